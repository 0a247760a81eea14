// The economy's set-up: the authored record, what it reads of the application, Init and its
// listeners, the remote numbers and the costs.
#include "economy/economy_manager.h"

#include <utility>

#include "app/corrupt_record.h"
#include "app/extensions_time.h"
#include "app/feature_manager.h"
#include "app/game_feature_event_types.h"
#include "app/logging.h"
#include "app/time_manager.h"
#include "app/user_info.h"
#include "economy/inventory.h"
#include "engine/core/resource_load.h"
#include "engine/core/wall_clock.h"
#include "lifecycle/game_qel.h"
#include "services/onboarding_manager.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"

namespace {
using Events = Qel::GameFeatureEventTypes;
constexpr int64_t MILLIS_PER_DAY = 24 * 60 * 60 * 1000;

template <typename T>
void ReadMember(const nlohmann::json& j, const char* name, T& field) {
  if (auto it = j.find(name); it != j.end() && !it->is_null()) it->get_to(field);
}
}  // namespace

EconomyManager::EconomyManager(Inventory& inventory, Qel::IGameSave* gameSave)
    : Qel::StateSaveContainerSO<PrizeStateData>(SAVE_KEY, gameSave), m_inventory(&inventory) {}

EconomyManager::~EconomyManager() { StopListening(); }

std::unique_ptr<EconomyManager> EconomyManager::Create(const nlohmann::json& authored, Inventory& inventory,
                                                       Qel::IGameSave* gameSave) {
  auto manager = std::make_unique<EconomyManager>(inventory, gameSave);
  manager->ReadAuthored(authored);
  return manager;
}

std::unique_ptr<EconomyManager> EconomyManager::Load(Inventory& inventory, Qel::IGameSave* gameSave) {
  auto manager = std::make_unique<EconomyManager>(inventory, gameSave);
  std::optional<nlohmann::json> authored = engine::Resources::LoadJson(RESOURCE_PATH);
  if (!authored) {
    if (!engine::Resources::Exists(RESOURCE_PATH)) Qel::DebugLog::LogMissingEntity(RESOURCE_PATH);
    return manager;
  }
  try {
    manager->ReadAuthored(*authored);
  } catch (const std::exception& e) {
    Qel::Logging::LogError(std::string(RESOURCE_PATH) + " does not fit its record: " + e.what());
    return std::make_unique<EconomyManager>(inventory, gameSave);
  }
  return manager;
}

void EconomyManager::ReadAuthored(const nlohmann::json& authored) {
  if (!authored.is_object()) throw std::invalid_argument("the economy record is a JSON object");
  if (auto it = authored.find("m_economyRemoteConfig"); it != authored.end() && !it->is_null())
    m_economyRemoteConfig.FromJson(nlohmann::ordered_json::parse(it->dump()));
  ReadMember(authored, "m_initialLevels", m_initialLevels);
  ReadMember(authored, "m_initialSkins", m_initialSkins);
  ReadMember(authored, "m_initialSkinCount", m_initialSkinCount);
}

void EconomyManager::ResolveDependencies() {
  if (!m_deps.clock || !m_deps.ticks) {
    Qel::TimeManager* timeManager = Qel::GameQel::GetTimeManager();
    if (!m_deps.clock) m_deps.clock = timeManager;
    if (!m_deps.ticks) m_deps.ticks = timeManager;
  }
  if (!m_deps.featureManager) m_deps.featureManager = Qel::GameQel::GetFeatureManager();
  if (!m_deps.stats && Qel::GameQel::InstanceQel()) m_deps.stats = Qel::GameQel::Stats();
  if (!m_deps.userId) {
    m_deps.userId = [] {
      Qel::UserInfo* info = Qel::GameQel::GetUserInfo();
      return info ? info->GetUserId() : std::string();
    };
  }
}

void EconomyManager::Init() {
  StopListening();  // a second Init re-joins rather than doubling every subscription
  ResolveDependencies();
  LoadState();
  RefuseUnsaneState();
  m_currencyHandler = m_inventory->OnCurrenciesUpdated.Add(this, &EconomyManager::OnCurrencyUpdated);
  InitUnlockOrder();
  m_economyRemoteConfig.InitRemoteConfig(m_deps.featureManager);
  if (m_deps.ticks) {
    m_secondHandler = m_deps.ticks->RegisterOnSecond(this, &EconomyManager::OnSecond);
    m_ticksJoined = m_deps.ticks;
  }
  ApplyEnergyReplenish();
  if (m_state.prizes.empty() || !m_state.prizes.front().HasPrize()) RefreshPrizes();
  ListenForNotifications();
}

// A stored time before 1970 or more than a day ahead of now cannot be right: play never makes one
// (a day ahead only comes from a device clock once set far ahead), and such values overflow the
// date arithmetic. A refill clock ahead of now would also hold the refill back until now caught up.
void EconomyManager::RefuseUnsaneState() {
  if (m_state.numRepeatLevels < 0) {
    Qel::CorruptRecord::LogUnsaneValue(m_key, "numRepeatLevels", std::to_string(m_state.numRepeatLevels),
                                       "is a negative count", "0");
    m_state.numRepeatLevels = 0;
  }
  const int64_t now = NowMillis();
  RefuseUnsaneTime("lastEnergyAwardedMillis", m_state.lastEnergyAwardedMillis, now, now);
  RefuseUnsaneTime("lastLevelCompleteMillis", m_state.lastLevelCompleteMillis, now, 0);
}

void EconomyManager::RefuseUnsaneTime(const char* field, int64_t& millis, int64_t now, int64_t replacement) const {
  const bool ahead = millis > now + MILLIS_PER_DAY;
  if (millis >= 0 && !ahead) return;
  Qel::CorruptRecord::LogUnsaneValue(
      m_key, field, std::to_string(millis),
      ahead ? "is more than a day ahead of now (" + std::to_string(now) + ")" : std::string("is before 1970"),
      std::to_string(replacement));
  millis = replacement;
}

void EconomyManager::SavePaid() {
  SaveState();
  m_inventory->SaveNow();
}

void EconomyManager::StopListening() {
  if (m_currencyHandler) m_inventory->OnCurrenciesUpdated.Remove(m_currencyHandler);
  m_currencyHandler = 0;
  if (m_ticksJoined) m_ticksJoined->UnregisterOnSecond(m_secondHandler);
  m_ticksJoined = nullptr;
  if (m_listeningTo) m_listeningTo->StopListeningForAllEventsOf(this);
  m_listeningTo = nullptr;
}

// ---- Notifications

void EconomyManager::ListenForNotifications() {
  if (m_notificationRegistrar) {
    // The notification feature is already wired; its ready notice went out before we listened.
    RegisterEnergyNotification();
    return;
  }
  if (!m_deps.featureManager) return;
  m_listeningTo = m_deps.featureManager;
  m_listeningTo->ListenForGameFeatureEvent(
      Events::Notifications::NOTIFICATIONS_READY,
      Qel::GameFeatureEventCallback::Bind(this, &EconomyManager::SetupNotifications));
}

void EconomyManager::SetupNotifications(const std::string&, void*, Qel::GameFeatureArgs*) {
  RegisterEnergyNotification();
  if (m_listeningTo)
    m_listeningTo->StopListeningForGameFeatureEvent(
        Events::Notifications::NOTIFICATIONS_READY,
        Qel::GameFeatureEventCallback::Bind(this, &EconomyManager::SetupNotifications));
  m_listeningTo = nullptr;
}

void EconomyManager::RegisterEnergyNotification() {
  if (!m_notificationRegistrar) return;
  std::weak_ptr<int> alive = m_alive;
  m_notificationRegistrar(NOTIFY_ID_ENERGY_FULL, NOTIFY_PRIORITY_ENERGY_FULL,
                          [this, alive]() -> std::optional<NotificationInfo> {
                            if (alive.expired()) return std::nullopt;
                            return OnSetFullEnergyNotification();
                          });
}

// ---- Time and balances

engine::DateTime EconomyManager::Now() const {
  if (m_deps.clock) return m_deps.clock->NowAntiTamper();
  return engine::SystemWallClock().NowLocal();  // no game running and no clock given
}

int64_t EconomyManager::NowMillis() const { return Qel::ExtensionsTime::ToJsMillis(Now()); }

int EconomyManager::Energy() const { return m_inventory->GetCurrency(Qel::CurrencyCodes::ENERGY); }

int32_t EconomyManager::UserSeed(const std::string& userId) {
  uint32_t hash = 2166136261u;  // FNV-1a 32-bit offset basis
  for (unsigned char c : userId) {
    hash ^= c;
    hash *= 16777619u;  // FNV 32-bit prime
  }
  // Non-negative: the repeat schedule would take a negative seed as "pick one at random".
  return static_cast<int32_t>(hash & 0x7fffffffu);
}

int32_t EconomyManager::PlayerSeed() const { return UserSeed(m_deps.userId ? m_deps.userId() : std::string()); }

int EconomyManager::LevelsStarted() const {
  if (!m_deps.stats) return 0;
  return static_cast<int>(m_deps.stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_STARTED));
}

// ---- Costs and remote numbers

int EconomyManager::CostToPlay() const {
  return m_inventory->GetNumLevelsToUnlock() < 1 ? m_economyRemoteConfig.rememberCost : m_economyRemoteConfig.dreamCost;
}

std::string EconomyManager::GetLevelPlayCost() const { return m_inventory->GetLevelPlayCost(); }

bool EconomyManager::TriggerRemoteConfigUpdate() {
  if (!m_economyRemoteConfig.HasFreshData()) return false;
  const int oldCap = m_economyRemoteConfig.maxEnergy;
  const int energy = Energy();
  m_economyRemoteConfig.m_extraEnergy = energy - oldCap;
  // A text that is rejected puts the built-in numbers back, which may move the cap as well, so the
  // energy follows whatever cap results.
  m_economyRemoteConfig.ApplyNewData();
  ApplyNewEnergyCap(oldCap, energy);
  return true;
}

// Below the cap the energy keeps its distance to it (3 of 5 becomes 8 of 10); at or above the old
// cap it stays where it is while the new cap is not below it, and follows a cap that falls below it.
// It never drops below empty. Energy that leaves the cap this way starts the refill clock; a clock
// that was running keeps running.
void EconomyManager::ApplyNewEnergyCap(int oldCap, int energyBefore) {
  const int newCap = m_economyRemoteConfig.maxEnergy;
  if (newCap == oldCap) return;
  const int extra = m_economyRemoteConfig.m_extraEnergy;
  const int room = newCap - energyBefore;
  int change = (extra < 0 || room < 0) ? extra + room : 0;
  if (change < -energyBefore) change = -energyBefore;
  if (change != 0) {
    m_followingNewCap = true;
    m_inventory->AddEnergy(change);
    m_followingNewCap = false;
  }
  if (energyBefore >= oldCap && energyBefore + change < newCap) RestartRefillClock();
  if (change != 0) SavePaid();
}
