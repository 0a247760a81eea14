// The home screen: the dream catcher floats in the dreamscape with one line of text in its middle,
// and the home screen's buttons start a level, open the prize machine, the shop and the options.
// On entry the state greets a first-time player, runs the prompts, the first-zone sequence, what's
// new and the onboarding points, then shows a quote, a prize reminder or the tally of dreams found.
// Every way out is a timed sequence ending in a state switch; only one runs at a time, and taps
// arriving meanwhile are ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/game_state_machine.h"
#include "collection/energy_refill.h"
#include "collection/home_context.h"
#include "economy/play_game_result.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace engine {
struct DateTime;
class SceneObject;
}  // namespace engine
namespace Qel {
class CatalogItemDefinition;
class StatsFeature;
class TimeManager;
class UiHome;
class UiScreen;
class UiStatus;
}  // namespace Qel
class DreamCatcher;

class GameStateHome : public GameStateMachine::GameStateBase {
 public:
  static constexpr const char* ID = "home";
  static constexpr const char* DREAMSCAPE_THEME = "dreamscape";
  static constexpr float CAMERA_START_Z = -50.0f;     // (0, 0, -50): the returning player's zoom
  static constexpr float CAMERA_RETURN_Z = -10.0f;    // back from a level or a map
  static constexpr float CAMERA_ZOOM_SECONDS = 2.0f;
  static constexpr float START_LEVEL_DROP = 1.4f;     // the zoom into a level aims this far below the ring
  static constexpr float MUSIC_FADE_SECONDS = 1.5f;
  static constexpr float LEAVE_FADE_HALF_TIME = 0.75f;
  static constexpr int PRIZE_REMINDER_PERIOD = 3;     // every third entry, from the second
  static constexpr int PRIZE_REMINDER_PHASE = 2;

  using PlayGameResult = ::PlayGameResult;

  class EntryData : public EntryDataBase {
   public:
    EntryData() = default;
    explicit EntryData(std::string set) : prevSet(std::move(set)) {}
    std::string prevSet;  // the zone the player comes back from
  };

  explicit GameStateHome(HomeContext context);
  ~GameStateHome() override;

  std::string GetId() const override { return ID; }
  void Init(GameStateMachine* parent) override;
  void OnEnter(EntryDataBase* entryData) override;
  void OnExit() override;
  void OnReturnToApp() override {}

  // The home screen's buttons.
  void OnTapStart();
  void OnTapPrize();
  void UiTapShop();
  void UiTapOptions();
  // A zone node of the dream catcher was tapped.
  void OnTapLevelZone(const std::string& setId, engine::Vec2 pos);
  // The map has shown a newly unlocked level: the next tally is shown with effects.
  void SetUnlockedLevel() { m_incrementDreamTally = true; }
  void UiHideSkinSelect();

  void ShowLevelTally(bool flash);
  void ShowNextQuote();
  void ShowDreamscape();
  void OnGotNewPrizes();
  bool IsPromptRequiredNotifications() const;
  // No sequence runs: taps are taken.
  bool IsIdle() const { return !m_currentSequence.IsRunning(); }
  void OnSecond();

  DreamCatcher* GetDreamCatcher() const { return m_dreamCatcher; }
  int NumEntries() const { return m_numEntries; }
  bool IncrementDreamTallyPending() const { return m_incrementDreamTally; }

  // Whole days from the Unix epoch to `now` (UTC).
  static int64_t DaysSinceEpoch(const engine::DateTime& now);
  // Whether an entry shows the prize reminder: the attraction is on and it is the 2nd, 5th, 8th ...
  static bool IsPrizeReminderEntry(bool attract, int numEntries);

 private:
  engine::Sequence CoEnterHome(EntryData entryData);
  engine::Sequence CoShowWelcome();
  engine::Sequence CoShowPrompts();
  engine::Sequence CoProcessOnboarding();
  engine::Sequence CoHandleOnboarding(std::string point);
  engine::Sequence CoStartLevel(const Qel::CatalogItemDefinition* item, bool tally);
  engine::Sequence CoTallyAndTryAgain(const Qel::CatalogItemDefinition* item, bool isRemembering);
  engine::Sequence CoToStatePrize(bool tallyCurrency);
  engine::Sequence CoToStateCollection(std::string setId, engine::Vec2 pos);
  engine::Sequence CoUpdateCurrency();
  engine::Sequence CoLeaveThroughCamera(engine::Vec2 at);
  void DoPlayLevelFlow(const Qel::CatalogItemDefinition* item, bool isRemembering);
  void ShowSettledText();
  void PlaceCamera(const EntryData& entryData);
  void ApplyBackgroundTheme();
  void FadeMusicOut();
  void OpenMenuScreen(Qel::UiScreen* screen, const std::function<void(std::function<void()>)>& setCompletion);
  void StartSequence(engine::Sequence sequence);
  bool PrizeAvailable() const;
  bool IsCurrent() const;
  Qel::StatsFeature* Stats() const;
  Qel::TimeManager* Clock() const;
  Qel::UiHome* HomeScreen() const;
  Qel::UiStatus* StatusBar() const;
  float LevelsCompleted() const;
  engine::Vec3 DreamCatcherPosition() const;

  HomeContext m_context;
  engine::SequenceHandle m_currentSequence;
  DreamCatcher* m_dreamCatcher = nullptr;
  bool m_incrementDreamTally = false;
  int m_numEntries = 0;

  engine::SceneObject* m_owner = nullptr;  // runs the state's sequences; lives with the state
  engine::SceneObject* m_dreamCatcherObject = nullptr;
  EnergyRefill m_energyRefill;  // the second ticks while the state is current
  std::optional<engine::EventHandlerId> m_prizeRefresh;
};
