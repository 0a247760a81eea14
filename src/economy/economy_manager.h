// The game's economic rules ("economyManager"): the energy cap and its refill over time, also while
// the game is closed; what levels and prize turns cost, with the gem conversions when the player is
// short; which level is offered next; and the prize machine's six prizes. Saved state: "Economy".
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/game_feature_args.h"
#include "app/i_time_manager.h"
#include "economy/catalog_item_definition.h"
#include "economy/economy_dialogs.h"
#include "economy/economy_types.h"
#include "economy/play_game_result.h"
#include "economy/prize_state_data.h"
#include "economy/remote_config_economy.h"
#include "economy/state_save_container_so.h"
#include "engine/core/date_time.h"
#include "engine/core/event.h"

class Inventory;
struct ItemSet;
namespace Qel {
class FeatureManager;
class OnboardingManager;
class StatsFeature;
class TimeManager;
}  // namespace Qel

// Main thread only. The inventory given at construction, and every collaborator in Dependencies,
// must outlive the manager. Dialog answers that arrive after the manager is gone are dropped.
class EconomyManager : public Qel::StateSaveContainerSO<PrizeStateData> {
 public:
  using PrizeStateData = ::PrizeStateData;
  using PrizeRecord = PrizeStateData::PrizeRecord;
  using PlayLevelFlow = ::PlayLevelFlow;
  using PrizeSlot = ::PrizeSlot;
  using AckState = ::AckState;
  using CatalogItem = Qel::CatalogItemDefinition;
  using TimeSpan = std::chrono::milliseconds;
  // Where the answers to the flows' prompts are reported: event name and its parameters (the
  // economy's events carry none, so params is an empty object).
  using EconomyAnalytics = std::function<void(const std::string& event, const nlohmann::json& params)>;
  using PlayLevelAnswer = std::function<void(PlayGameResult)>;
  using BoolAnswer = std::function<void(bool)>;

  // The energy-full notification as the notification feature schedules it.
  struct NotificationInfo {
    std::string body;    // localised "GAME/NOTIFY_FULL_ENERGY_BODY"
    std::string action;  // localised "GAME/NOTIFY_FULL_ENERGY_ACTION"
    std::string sound;   // empty: none chosen, the feature's default
    TimeSpan timeTillFire{0};
  };
  using NotificationBuilder = std::function<std::optional<NotificationInfo>()>;
  // How the notification feature takes a notification source: id, priority, builder.
  using NotificationRegistrar = std::function<void(int id, int priority, NotificationBuilder builder)>;

  // What the economy reads of the rest of the game. Members left empty are taken from the running
  // application at Init (the time manager, its stats feature, the feature manager and the user id);
  // the game gives the onboarding points; the level size test defaults to 0 (no test).
  struct Dependencies {
    const Qel::ITimeManager* clock = nullptr;       // NowAntiTamper: all economy timing
    Qel::TimeManager* ticks = nullptr;              // the once-a-second tick
    Qel::StatsFeature* stats = nullptr;             // the persistent "levelsStarted"
    Qel::OnboardingManager* onboarding = nullptr;   // whether "prizes" has triggered
    Qel::FeatureManager* featureManager = nullptr;  // remote config and notification events
    std::function<std::string()> userId;            // seeds the per-player orders
    std::function<int()> levelSizeTest;             // 0 none, 1 small, 2 medium, 3 large first
  };

  static constexpr const char* SAVE_KEY = "Economy";
  static constexpr const char* RESOURCE_PATH = "economyManager";
  static constexpr int COINS_PER_GEM = 10;                          // a coin cost paid in gems: cost / 10, whole gems
  static constexpr int LEVEL_SELECT_NUM_PLAYS_TO_PREFER_SMALL = 8;  // levels started
  static constexpr int NUM_LEVELS_FOR_FIRST_UNLOCK = 3;             // owned in the first zone before a second opens
  static constexpr float LEVELSELECT_INITIAL_INTERVAL = 1.7f;       // plays, first repeat-schedule interval
  static constexpr float LEVELSELECT_EXPONENT = 1.05f;              // growth of each interval
  static constexpr float LEVELSELECT_RANDOM_RANGE = 0.5f;           // random share of each interval
  static constexpr int NOTIFY_ID_ENERGY_FULL = 1;
  static constexpr int NOTIFY_PRIORITY_ENERGY_FULL = 1;

  // `gameSave` null: the application's save store. Nothing is read until Init.
  explicit EconomyManager(Inventory& inventory, Qel::IGameSave* gameSave = nullptr);
  ~EconomyManager() override;
  EconomyManager(const EconomyManager&) = delete;
  EconomyManager& operator=(const EconomyManager&) = delete;

  // The authored record "economyManager"; a missing asset warns "economyManager does not exist" and a
  // malformed one logs an error, and either gives the built-in values.
  static std::unique_ptr<EconomyManager> Load(Inventory& inventory, Qel::IGameSave* gameSave = nullptr);
  // The same from authored JSON in hand: m_economyRemoteConfig, m_initialLevels, m_initialSkins and
  // m_initialSkinCount, members missing keeping their defaults. Throws when a member has the wrong type.
  static std::unique_ptr<EconomyManager> Create(const nlohmann::json& authored, Inventory& inventory,
                                                Qel::IGameSave* gameSave = nullptr);

  void SetDependencies(Dependencies dependencies) { m_deps = std::move(dependencies); }
  // Null: every dialog answers NO at once.
  void SetDialogs(IEconomyDialogs* dialogs) { m_dialogs = dialogs; }
  void SetAnalytics(EconomyAnalytics analytics) { m_analytics = std::move(analytics); }
  // Set by whoever wires the notification feature; when set before Init the energy-full
  // notification is registered at Init, otherwise on "OnNotificationsReady".
  void SetNotificationRegistrar(NotificationRegistrar registrar) { m_notificationRegistrar = std::move(registrar); }

  // The load step: reads the saved state (refusing, each with a warning, a negative repeat count,
  // which becomes 0, and times before 1970 or more than a day ahead of the economy's clock: the
  // refill clock becomes now, the last completion never), follows the energy balance, computes the
  // unlock order, starts the remote record, joins the second tick, catches up the energy refilled
  // while the game was closed and picks prizes when there are none.
  void Init();

  // ---- Costs and tuning
  // rememberCost once every level is owned, else dreamCost (energy).
  int CostToPlay() const;
  int CostToRemember() const { return m_economyRemoteConfig.rememberCost; }
  int CostPrizeMachine() const { return m_economyRemoteConfig.prizeCost; }
  float GetSecondsPerEnergyRestore() const { return static_cast<float>(m_economyRemoteConfig.energyTime) * 60.0f; }
  // The shown play cost: the inventory's "en" price of "playLevel", as text.
  std::string GetLevelPlayCost() const;
  RemoteConfigEconomy& EconomyTesting() { return m_economyRemoteConfig; }
  const RemoteConfigEconomy& EconomyTesting() const { return m_economyRemoteConfig; }
  std::string GetInfoString() const { return m_economyRemoteConfig.GetInfoString(); }
  // Applies held remote values (keeping the energy's distance to the cap); true when there were any.
  bool TriggerRemoteConfigUpdate();

  // ---- Energy
  // Units refilled since the refill clock's base, up to the cap; 0 or less at or above the cap.
  int GetNumEnergyReplenished() const;
  // Adds the refilled units, moves the clock on by whole units only, and saves both at once.
  void ApplyEnergyReplenish();
  // None at or above the cap; zero when a unit is due on the next tick.
  std::optional<TimeSpan> GetTimeTillNextEnergy(engine::DateTime now) const;
  std::optional<TimeSpan> GetTimeTillFullEnergy(engine::DateTime now) const;
  // Listener of the inventory's balance changes: the refill clock starts when energy leaves the cap.
  void OnCurrencyUpdated(const std::string& code, int previous, int now);
  // Fires when the energy will be full, or in a day when it is full already.
  std::optional<NotificationInfo> OnSetFullEnergyNotification() const;
  bool IsReadyForEnergyNotification() const { return true; }
  // Listener of "OnNotificationsReady".
  void SetupNotifications(const std::string& event, void* sender, Qel::GameFeatureArgs* args);

  // ---- Play flows (answers may come later, when the dialogs close). Whatever a flow pays or buys
  // is saved and flushed before its answer is given.
  // Pays a level's energy, or offers gems for energy, or the restore-energy dialog.
  void DoPlayLevelFlow(PlayLevelAnswer onComplete, PlayLevelFlow variation);
  // Pays a prize turn's coins, or offers gems for it, or the prize-entry dialog.
  void DoPlayPrizeFlow(BoolAnswer onComplete);
  // Answers true when energy was bought with gems.
  void ShowInsufficientEnergy(BoolAnswer onComplete, bool showShop);
  void ShowEnergyForPremiumPrompt(BoolAnswer onComplete, const CatalogItem& recharge);
  // Answers true when `gems` were paid instead of `coinCost` coins.
  void ShowCoinsForPremiumPrompt(int coinCost, int gems, BoolAnswer onComplete);
  void ShowRestoreEnergyIapPrompt(BoolAnswer onComplete, bool showShop);
  void ShowPrizeMachineIap(BoolAnswer onComplete);

  // ---- Level choice
  // The level to offer: an unfinished new level again, then the initial levels, then the schedule.
  // Null only when there is no level at all to offer.
  const CatalogItem* SelectLevelToPlayRandom();
  const CatalogItem* SelectLevelToPlayRandomInternal(int numLevelsPlayed, int numRepeats);
  // A level starts: tracks it as recent and counts the repeats in a row.
  void RegisterLevelPlay(const CatalogItem* entry);
  void OnLevelComplete();
  // The calendar date of `now` (default: the economy's clock) differs from the last completion's.
  bool IsNewDay(std::optional<engine::DateTime> now = std::nullopt) const;
  // 0..100 from "levelsStarted"; the screens hide it at 100.
  int EstimatePercentageChanceOfNewLevel() const;

  // ---- Unlock order (per player; offered for display, not consulted by the level choice)
  void RefreshLevelOrder();
  const std::vector<const CatalogItem*>& GetUnlockableLevelsInOrder() const { return m_levelUnlockOrder; }
  // The entry's place in the unlock order, or -1.
  int GetLevelUnlockOrder(const CatalogItem* entry) const;
  // The levels a player can be offered, shuffled under `seed` (the tested size first for a size
  // test 1..3), with the first level "bonsai" moved to the front. The global generator is put back.
  std::vector<const CatalogItem*> CalcUnlockOrder(int levelSizeTest, int32_t seed) const;

  // ---- Prizes
  bool IsReadyForPrizes() const { return true; }
  // New prizes (secondaries too once "prizes" has triggered), then the refresh listeners.
  void RefreshPrizes();
  void SelectNewPrizes(bool refreshSecondaries);
  // A skin for the primary slot: the player's own order of the initial skins first, then a random
  // winnable skin not in `exclusions` when possible; none when no skin can be won. Adds the
  // random pick to `exclusions`.
  std::optional<std::string> SelectPrize(std::vector<std::string>& exclusions);
  const std::string& SelectSecondaryPrize() const { return SECONDARY_PRIZE; }
  // Null for an empty slot or one out of range.
  const CatalogItem* GetPrizeBySlot(PrizeSlot slot) const;
  void AcknowledgePrimaryPrize();
  bool IsPrimaryPrizeNeedingAcknowledge() const;
  // Empties the first slot holding the entry; a won primary brings new prizes. Called before the
  // prize is awarded, so the won skin is never offered again.
  void WinPrize(const CatalogItem* entry);
  engine::EventHandlerId RegisterListenerOnPrizeRefresh(std::function<void()> listener);
  bool UnregisterListenerOnPrizeRefresh(engine::EventHandlerId id) { return m_onPrizeRefresh.Remove(id); }

  // Joined to the time manager's second tick; the states apply the refill on their own ticks.
  void OnSecond() {}

  // A stable, non-negative 32-bit hash of a user id (FNV-1a, top bit cleared): the seed of every
  // per-player order, the same on every start.
  static int32_t UserSeed(const std::string& userId);

  // ---- The authored values
  const std::vector<std::string>& InitialLevels() const { return m_initialLevels; }
  const std::vector<std::string>& InitialSkins() const { return m_initialSkins; }
  int InitialSkinCount() const { return m_initialSkinCount; }

  const std::string SECONDARY_PRIZE = "bundle.energy1";  // item id of every secondary prize

 private:
  // The sets of the map sorted by how far the player has got in each.
  struct SetSurvey {
    std::vector<const ItemSet*> complete;   // every winnable level owned
    std::vector<const ItemSet*> partial;    // some owned
    std::vector<const ItemSet*> untouched;  // none owned
    bool allPartialsAdvanced = true;        // every partial set is at least 40 % owned
    size_t total = 0;
  };

  void ReadAuthored(const nlohmann::json& authored);
  void ResolveDependencies();
  void RefuseUnsaneState();
  // Logs and replaces a stored time (ms since 1970) before 1970 or more than a day after `now`.
  void RefuseUnsaneTime(const char* field, int64_t& millis, int64_t now, int64_t replacement) const;
  // The state and the inventory written and flushed at once (they share one store): the end of
  // every operation that spends or gives currency, so a kill straight after cannot undo it.
  void SavePaid();
  void StopListening();
  void InitUnlockOrder();
  void ListenForNotifications();
  void RegisterEnergyNotification();

  engine::DateTime Now() const;
  int64_t NowMillis() const;
  int Energy() const;
  int64_t MillisPerEnergy() const;
  int64_t MillisSinceEnergyAwarded(engine::DateTime now) const;
  void RestartRefillClock();
  void ApplyNewEnergyCap(int oldCap, int energyBefore);

  IEconomyDialogs& Dialogs() const;
  void LogEvent(const std::string& event) const;
  IEconomyDialogs::Answer Guarded(std::function<void(Qel::DialogResult)> answer) const;
  void AnswerRestoreEnergy(Qel::DialogResult result, const BoolAnswer& onComplete);
  void AnswerPrizeEntry(Qel::DialogResult result, const BoolAnswer& onComplete);
  void AnswerEnergyConversion(Qel::DialogResult result, const CatalogItem* recharge, const BoolAnswer& onComplete);
  void AnswerCoinConversion(Qel::DialogResult result, int gems, const BoolAnswer& onComplete);
  static int GemsForCoins(int coinCost);

  SetSurvey SurveySets() const;
  int OwnedWinnable(const ItemSet& set) const;
  const CatalogItem* RandomUnownedOutside(const ItemSet* skip) const;
  std::vector<const CatalogItem*> CollectCandidates(const SetSurvey& survey, bool openAll, bool wantNew) const;
  void AppendWinnable(std::vector<const CatalogItem*>& out, const ItemSet& set, bool owned) const;
  void AvoidRecentLevels(std::vector<const CatalogItem*>& candidates) const;
  const CatalogItem* FallbackOwnedLevel(const SetSurvey& survey);
  int LevelsStarted() const;
  int32_t PlayerSeed() const;

  void RefreshPrizes(const std::string& justWon);
  void SelectNewPrizes(bool refreshSecondaries, const std::string& justWon);
  std::optional<std::string> SelectPrize(std::vector<std::string>& exclusions, const std::string& justWon);
  std::optional<std::string> NextInitialSkin(const std::string& justWon) const;
  bool PrizesOnboarded() const;

  Inventory* m_inventory;
  RemoteConfigEconomy m_economyRemoteConfig;
  std::vector<std::string> m_initialLevels;  // offered first, in order, until each is owned
  std::vector<std::string> m_initialSkins;   // the first primary prizes, in a per-player order
  int32_t m_initialSkinCount = 4;            // how many first primaries come from m_initialSkins
  engine::Event<> m_onPrizeRefresh;
  std::vector<const CatalogItem*> m_levelUnlockOrder;

  Dependencies m_deps;
  IEconomyDialogs* m_dialogs = nullptr;
  EconomyAnalytics m_analytics;
  NotificationRegistrar m_notificationRegistrar;
  engine::EventHandlerId m_currencyHandler = 0;
  engine::EventHandlerId m_secondHandler = 0;
  Qel::TimeManager* m_ticksJoined = nullptr;     // where m_secondHandler was added
  Qel::FeatureManager* m_listeningTo = nullptr;  // where "OnNotificationsReady" is listened for
  bool m_followingNewCap = false;  // the energy is being moved to a new cap, which decides the clock itself
  // Dialog answers and notification builders hold a weak copy, so they do nothing once we are gone.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
