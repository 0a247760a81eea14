// A scripted session through the game's screens, for the pictures in docs/screens: a new player's
// first play (the tutorial's intro, hint and praise), its completion and complete buttons, "next"
// with its energy paid, the next level's intro, pause and resume, the home screen, and the skin
// choice once a second skin is owned, and a paid turn of the prize machine. The bot flies the orb; the tour presses the
// screens' buttons by touches at their places on the screen, as a player would, and writes a PNG of each step.
//
// It awards a skin to reach the skin choice, so it runs only over a save folder given for it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace Qel {
class UIButton;
}
class AutoplayBot;

class ScreenTour : public engine::Behaviour {
 public:
  static constexpr int FINGER_ID = 7;
  static constexpr float STEP_TIMEOUT = 240.0f;  // seconds of real time a step may wait

  void SetFolder(std::string folder) { m_folder = std::move(folder); }
  // The bot that flies the orb; the tour holds it still while it takes a picture of a moment that
  // play would sweep away (the tutorial's hint, a word of praise).
  void SetBot(AutoplayBot* bot) { m_bot = bot; }
  // The steps that were reached and photographed, and whether the tour ran to its end.
  int Shots() const { return m_shots; }
  bool Finished() const { return m_finished; }

  void Update() override;

 private:
  engine::Sequence CoTour();
  engine::Sequence CoTutorialPlay();
  engine::Sequence CoNextLevel();
  engine::Sequence CoPauseAndResume();
  engine::Sequence CoHome();
  engine::Sequence CoSkinChoice();
  engine::Sequence CoPrizeTurn();
  engine::Sequence CoTap(Qel::UIButton* button);
  void Shot(const std::string& name);

  void HoldBot(bool hold);

  std::string m_folder;
  AutoplayBot* m_bot = nullptr;
  int m_shots = 0;
  bool m_finished = false;
  bool m_started = false;
};
