// Moving a harness game along as a player would between levels: frames until something holds, the
// current dialog's first button, the home screen once it has settled, and the zone map a new dream
// opens, left by its continue button once its reveal is over.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "collection/game_state_collection.h"
#include "collection/game_state_home.h"
#include "engine/core/display.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay_bot.h"
#include "game/game.h"
#include "support/game_harness.h"
#include "support/ui_taps.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_home.h"
#include "ui/screens/ui_level_collection.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_base.h"
#include "ui/ui_dialog_manager.h"

namespace game_flow {

constexpr int SECOND = 60;  // frames

inline Qel::UIDialogBase* Dialog() { return Game::Screens()->DialogManager()->CurrentDialog(); }

// Runs frames until `done` or `maxFrames`; whether it came true.
inline bool RunUntil(GameHarness& h, const std::function<bool()>& done, int maxFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    h.RunFrames(1);
  }
  return done();
}

inline bool HomeSettled() {
  const GameStateHome* home = Game::State()->GetCurrentState<GameStateHome>();
  const Qel::UiHome* screen = Game::Screens()->Home();
  return home && home->IsIdle() && screen->IsShowing() && !screen->HasPendingTransitions();
}

// The zone map shows and takes taps: its reveal is over.
inline bool MapSettled() {
  const GameStateCollection* map = Game::State()->GetCurrentState<GameStateCollection>();
  const Qel::UiLevelCollection* screen = Game::Screens()->LevelCollection();
  return map && map->IsInteractive() && map->IsIdle() && screen->IsShowing() && !screen->HasPendingTransitions();
}

// A currency's balance as the store holds it: what a restart would find.
inline int StoredBalance(engine::PreferenceStore& store, const std::string& code) {
  const nlohmann::json b = nlohmann::json::parse(store.GetString(code, "{}"));
  return b.value("serverBal", 0) + b.value("localBal", 0) + b.value("syncBal", 0);
}

// Taps the current dialog's first button, as a finger would, once it has finished showing.
inline bool TapDialogButton(GameHarness& h) {
  if (!RunUntil(h, [] { return Dialog() && !Dialog()->HasPendingTransitions(); }, 10 * SECOND)) return false;
  TapAt(h, ScreenPointOf(Dialog()->m_button0->GetSceneObject()), 2);
  return true;
}

// A finger across the map, left of every dream, to the right: the previous zone.
inline void SwipeAcrossMap(GameHarness& h) {
  const engine::Vec2 from = AutoplayBot::MapSwipeStart();
  const engine::Vec2 to = from + engine::Vec2{engine::Display::ScreenWidth() * AutoplayBot::MAP_SWIPE_LENGTH, 0.0f};
  engine::Input::PointerDown(0, from, engine::TouchSource::Finger);
  h.RunFrames(1);
  engine::Input::PointerMove(0, to);
  h.RunFrames(1);
  engine::Input::PointerUp(0, to);
  h.RunFrames(1);
}

// Runs until home has settled. A new dream opens its zone's map first: once it settles, a touch on
// its continue button goes on home. A map that teaches swiping hides that button until the player
// has swiped once.
inline bool RunUntilHome(GameHarness& h, int maxFrames) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (HomeSettled()) return true;
    if (MapSettled()) {
      Qel::UiLevelCollection* screen = Game::Screens()->LevelCollection();
      if (screen->IsShowingSwipeHint()) SwipeAcrossMap(h);
      else TapAt(h, ScreenPointOf(screen->m_backButton->GetSceneObject()), 2);
      frame += 3;
      continue;
    }
    h.RunFrames(1);
  }
  return HomeSettled();
}

}  // namespace game_flow
