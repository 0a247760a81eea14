// A skilled player for tools and tests: it plays through the same touches a finger gives. Docked on
// a blob, it swipes towards the nearest unlit blob as soon as the jump can reach it within the
// orb's 75° limit, and otherwise waits; in flight it does nothing. It prints one line per finished
// level (id, blobs, seconds of game time, jumps, coins after) and can end the run after one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "level/playing/game_state_playing.h"

class AutoplayBot : public engine::Behaviour {
 public:
  static constexpr int FINGER_ID = 9;  // a finger of its own, clear of the mouse and the keys
  // Docked this long without a reachable target, it taps to move on (a pocket of a concave blob).
  static constexpr float STUCK_SECONDS = 6.0f;

  // Where the lines go (standard output unless set); whether the run ends after the first level.
  void SetOutput(std::function<void(const std::string&)> output) { m_output = std::move(output); }
  void SetQuitAfterLevel(bool quit) { m_quitAfterLevel = quit; }

  int Jumps() const { return m_jumps; }
  int LevelsFinished() const { return m_levelsFinished; }

  static std::string FormatLine(const GameStatePlaying::LevelResult& result, int jumps);
  // The swipe that sends an orb with `velocity` towards `toTarget`, cancelling the grinding
  // momentum the jump keeps; none when it lies beyond the 75° limit of `normal`.
  static std::optional<engine::Vec2> SwipeTowards(engine::Vec2 normal, engine::Vec2 toTarget, engine::Vec2 velocity,
                                                  float jumpPower);

  void Update() override;
  void OnDestroy() override;

 private:
  GameStatePlaying* Playing() const;
  void Subscribe(GameStatePlaying* playing);
  void OnLevelFinished(const GameStatePlaying::LevelResult& result);
  std::optional<engine::Vec2> ChooseSwipe(const Player& player, const Level& level) const;
  void Gesture(std::optional<engine::Vec2> direction);

  enum class Step { IDLE, DOWN, MOVED };
  std::function<void(const std::string&)> m_output;
  bool m_quitAfterLevel = false;
  bool m_quitPending = false;
  GameStatePlaying* m_subscribed = nullptr;
  std::optional<engine::EventHandlerId> m_subscription;
  Step m_step = Step::IDLE;
  engine::Vec2 m_downAt;
  std::optional<engine::Vec2> m_direction;
  Player::State m_lastState = Player::State::IDLE;
  float m_dockedSeconds = 0.0f;
  int m_jumps = 0;
  int m_levelsFinished = 0;
};
