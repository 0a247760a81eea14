// What `--demo ui` shows: once the game has loaded, the generic dialog with a title, a body and two
// buttons. It stays up until a button is tapped; a second after it has closed it comes back, so
// the dialog can be looked at (and pressed) again and again.
#pragma once

#include "engine/core/component.h"

namespace Qel {

class UiDemo : public engine::Behaviour {
 public:
  static constexpr float REPEAT_DELAY = 1.0f;  // seconds, real time, from closing to showing again
  static constexpr const char* TITLE = "GAME/WELCOME_TITLE";
  static constexpr const char* BODY = "GAME/WELCOME_BODY";

  // Puts the demo in the scene ("UiDemo"); it waits for the game by itself.
  static UiDemo* Build();

  void Update() override;
  // Dialogs the demo has queued, and answers it has heard.
  int TimesShown() const { return m_timesShown; }
  int TimesAnswered() const { return m_timesAnswered; }

 private:
  enum class Phase { WaitingForGame, Showing, Closing, Pausing };
  void Queue();

  Phase m_phase = Phase::WaitingForGame;
  float m_pause = 0.0f;  // seconds left before the next showing
  int m_timesShown = 0;
  int m_timesAnswered = 0;
};

}  // namespace Qel
