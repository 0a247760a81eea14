// The swipe hint of the first play: a hand that fades in, presses (a ring marks the spot), sweeps
// to the right while straightening up, lifts off and fades, then does it again, for as long as its
// object is active. It runs on real time, so it keeps moving while the game is paused.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace engine {
class UiImage;
}

namespace Qel {

class TutorialSwipe : public engine::Behaviour {
 public:
  // Positions are the hand's anchored position in its parent, canvas units; angles degrees about
  // the view axis; times seconds.
  static constexpr engine::Vec2 START{-120.0f, 80.0f};
  static constexpr engine::Vec2 END{160.0f, 80.0f};
  static constexpr float START_ANGLE = 12.0f;
  static constexpr float START_SCALE = 1.2f;  // the hand hovers large and settles onto the screen
  static constexpr float FADE_TIME = 0.3f;
  static constexpr float PRESS_TIME = 0.3f;
  static constexpr float SWEEP_TIME = 1.0f;
  static constexpr float HOLD_TIME = 0.7f;  // the tap mark shows this long into the sweep
  static constexpr float REST_TIME = 1.5f;  // after lifting off, before the next round

  engine::UiImage* m_tutorialHand = nullptr;
  engine::UiImage* m_tutorialTap = nullptr;

  // Gives the hand and the tap mark, hides the mark, makes the hand transparent and starts the
  // rounds when the object is active.
  void Init(engine::UiImage* hand, engine::UiImage* tap);
  bool IsRunning() const { return m_sequence.IsRunning(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Start();
  void Stop();
  engine::Sequence CoSwipe();

  engine::SequenceHandle m_sequence;
};

}  // namespace Qel
