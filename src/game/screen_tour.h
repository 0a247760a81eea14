// A scripted session through the game's screens, for the pictures in docs/screens: a new player's
// real first session. The welcome at home, the first dream (the tutorial's texts, its swipe hint, a
// word of praise, the level's shine), the first zone's map with the dream's reveal and its
// preview, home with the first zone opening and the start button's
// hint, the start tap's zone pulse, the next dream with pause and resume, home with the prize
// button's hint, a turn of the prize machine, and home once more with the skin hint, then the skin
// choice before a dream. The bot flies the orb (and plays the prize machine); the tour presses the
// buttons that are drawn, by touches at their places on the screen as a player would, and writes a
// PNG of each step. A step that does not come logs a warning and the tour goes on.
//
// It may award a skin when the prize turn won none, so it runs only over a save folder given for it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

class AutoplayBot;

class ScreenTour : public engine::Behaviour {
 public:
  static constexpr int FINGER_ID = 7;
  static constexpr float STEP_TIMEOUT = 240.0f;  // seconds of real time a step may wait
  static constexpr float LOOK_SECONDS = 2.5f;    // a settled home screen's text has flashed and rests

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
  engine::Sequence CoWelcome();
  engine::Sequence CoTutorialPlay();
  engine::Sequence CoFirstMap();
  engine::Sequence CoFirstZone();
  engine::Sequence CoStartFromHome();
  engine::Sequence CoNextLevel();
  engine::Sequence CoHomePrizeHint();
  engine::Sequence CoPrizeTurn();
  engine::Sequence CoHomeSkinHint();
  engine::Sequence CoSkinChoice();
  void Shot(const std::string& name);
  void HoldBot(bool hold);

  std::string m_folder;
  AutoplayBot* m_bot = nullptr;
  int m_shots = 0;
  bool m_finished = false;
  bool m_started = false;
};
