// A skilled player for tools and tests: it plays through the same touches a finger gives. Docked on
// a blob, it swipes towards the nearest unlit blob as soon as the jump can reach it within the
// orb's 75° limit, and otherwise waits; in flight it does nothing. Between levels it uses the
// screens as a player who wants to keep playing would: it answers a dialog with its first button
// (yes to a gem conversion), taps the home screen's start button, taps "next" where a level
// offers it, and goes back home from the zone map a new dream opens once it has watched the reveal.
// It prints one line per finished level (id, blobs, seconds of game time, jumps, and the coins,
// energy and gems after) and can end the run after a number of levels, or earlier when a
// play can no longer be paid.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "level/playing/game_state_playing.h"
#include "prize/game_state_prize.h"

class AutoplayBot : public engine::Behaviour {
 public:
  static constexpr int FINGER_ID = 9;  // a finger of its own, clear of the mouse and the keys
  // Docked this long without a reachable target, it taps to move on (a pocket of a concave blob).
  static constexpr float STUCK_SECONDS = 6.0f;
  // Seconds it looks at a settled home screen before tapping start.
  static constexpr float HOME_LOOK_SECONDS = 1.0f;
  // Seconds it looks at a zone map, once its new dreams are revealed, before going back home.
  static constexpr float MAP_LOOK_SECONDS = 1.5f;
  // Seconds it looks at the shop or the options before going back.
  static constexpr float MENU_LOOK_SECONDS = 1.0f;
  // A swipe over a map: from this fraction of the screen (left of every dream, mid height), this
  // fraction of the screen's width to the right.
  static constexpr engine::Vec2 MAP_SWIPE_START{0.12f, 0.5f};
  static constexpr float MAP_SWIPE_LENGTH = 0.25f;
  // The drag that moves the skin strip on the first skin choice.
  static constexpr float SKIN_DRAG_PIXELS = 120.0f;
  static constexpr int SKIN_DRAG_FRAMES = 8;
  static constexpr int SKIN_DRAG_PAUSE_FRAMES = 90;

  // Where the lines go (standard output unless set); whether the run ends after the first level.
  void SetOutput(std::function<void(const std::string&)> output) { m_output = std::move(output); }
  // The run ends once this many levels are finished (0: never).
  void SetLevelLimit(int levels) { m_levelLimit = levels; }
  void SetQuitAfterLevel(bool quit) { m_levelLimit = quit ? 1 : 0; }
  // Whether it also taps the screens' buttons between levels (a tour that presses them itself
  // turns this off).
  void SetUseScreens(bool use) { m_useScreens = use; }
  // Whether a prize turn prints its line too (a turn asked for on the command line).
  void SetPrizeLines(bool print) { m_prizeLines = print; }
  // While held the orb is left alone (a tour holds it still for a picture).
  void SetHold(bool hold) { m_hold = hold; }

  int Jumps() const { return m_jumps; }
  int LevelsFinished() const { return m_levelsFinished; }

  static std::string FormatLine(const GameStatePlaying::LevelResult& result, int jumps);
  static std::string FormatPrizeLine(const GameStatePrize::TurnResult& result);
  // Where a swipe over a zone map starts, in screen pixels.
  static engine::Vec2 MapSwipeStart();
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
  // Taps what the screens offer between levels; true while it is busy with them.
  bool UseScreens();
  // A prize turn: it launches at a moment of its own choosing and taps on once the turn is paid.
  void PlayPrize(GameStatePrize& prize);
  void OnTurnFinished(const GameStatePrize::TurnResult& result);
  void TapScreenPoint(engine::Vec2 point);
  bool UseHomeScreen();
  bool UseSkinSelect();
  bool UseZoneMap();
  bool UseMenuScreens();
  void SwipeAcrossMap();
  void Say(const std::string& line);

  enum class Step { IDLE, DOWN, MOVED };
  std::function<void(const std::string&)> m_output;
  int m_levelLimit = 0;
  bool m_useScreens = true;
  bool m_hold = false;
  bool m_prizeLines = true;
  bool m_quitPending = false;
  GameStatePlaying* m_subscribed = nullptr;
  std::optional<engine::EventHandlerId> m_subscription;
  Step m_step = Step::IDLE;
  bool m_screenTapDown = false;  // a tap on a screen's button is half done
  engine::Vec2 m_screenTapAt;
  float m_screenWait = 0.0f;  // seconds before the next tap on a screen
  float m_homeWait = HOME_LOOK_SECONDS;
  float m_mapWait = MAP_LOOK_SECONDS;
  float m_menuWait = MENU_LOOK_SECONDS;
  int m_mapSwipeFrame = -1;  // frames into a swipe over the map; -1: none
  bool m_startTapped = false;  // start was tapped and no level has begun since
  int m_skinDragFrame = -1;    // frames into the strip drag; below -1: pausing before the next
  GameStatePrize* m_prizeSubscribed = nullptr;
  std::optional<engine::EventHandlerId> m_prizeSubscription;
  float m_launchWait = -1.0f;  // seconds before the launch tap; below 0: not chosen yet
  engine::Vec2 m_downAt;
  std::optional<engine::Vec2> m_direction;
  Player::State m_lastState = Player::State::IDLE;
  float m_dockedSeconds = 0.0f;
  int m_jumps = 0;
  int m_levelsFinished = 0;
};
