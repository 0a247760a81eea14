/*
 * Loads a saved record through the class that uses it, queries it, optionally changes it, and has
 * it saved again. One static table pairs each kind with its runner. SaveKinds lists the kinds in
 * table order and RunSaveKind looks up the same table, so a position in that list is the index to
 * pass. MakeSaveAssets has to run beforehand, because the economy and stats runners read shipped
 * assets.
 */
#include "save_kinds.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/feature_manager.h"
#include "app/game_feature_event_types.h"
#include "app/game_save.h"
#include "app/time_manager.h"
#include "app/user_info.h"
#include "economy/currency_codes.h"
#include "economy_run.h"
#include "engine/core/resources.h"
#include "fuzz_support.h"
#include "game/player_save.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"
#include "util/options/player_options_custom.h"

namespace fuzz {
namespace {

constexpr int GAME_VERSION = 12;  // the version number a start reports to the user info

// As in the other runners, play decides whether the state is changed between loading and saving.
// Without it the record is written back straight after loading and a few queries, which exercises
// the plain round trip.
void RunPlayerSave(Qel::GameSave& save, bool play) {
  PlayerSave progress("playerSave", &save);
  progress.LoadState();
  (void)progress.CurrentLevel();
  if (play) progress.IncrementLevel();
  progress.SaveState();
}

void RunUserInfo(Qel::GameSave& save, bool play) {
  Qel::UserInfo info("userInfo", &save);
  info.Init(GAME_VERSION);
  (void)info.IsFirstPlay();
  (void)info.IsVersionJustUpdated();
  (void)info.ShouldShowWhatsNew(GAME_VERSION - 1);
  // Acknowledges version 12, the one Init was given, whereas the query above asks about 11.
  if (play) info.AcknowledgeWhatsNewShown(GAME_VERSION);
  info.SaveState();
}

void RunStats(Qel::GameSave& save, bool play) {
  Qel::FeatureManager features;
  features.SetRegistrationTable({Qel::FeatureRegistration::Of<Qel::StatsFeature, Qel::StatsFeature>()});
  // The save has to be shared before Init, which loads the saved set during that call.
  features.SetSharedProperty(Qel::SharedFeatureKeys::GAME_SAVE, static_cast<Qel::IGameSave*>(&save));
  features.Init([] { return false; });  // reads "statsSettings" and loads the saved set
  Qel::StatsFeature* stats = features.GetFeature<Qel::StatsFeature>();
  // Without the feature there is nothing to query, and the runner ends before the save event.
  if (!stats) return;
  const Qel::StatsFeature::StatsSet& saved = stats->GetStatsPersistent();
  // Loops over a copy of the keys, so the look-ups cannot disturb the sequence being iterated.
  for (const std::string& key : std::vector<std::string>(saved.Keys())) (void)stats->GetStatPersistent(key);
  if (play) {
    stats->AdjustStat(StatDefines::TOTAL_LEVELS_STARTED, 1.0f);
    stats->SetStatIfHigher("bestStreak", 3.0f);
    stats->SetStatIfLower("fastestLevel", 41.5f);
  }
  // This runner calls no save method itself; it announces the save as an event, with or without
  // play.
  features.BroadcastGameFeatureEvent(Qel::GameFeatureEventTypes::GAME_SAVED, nullptr);
}

void RunOptions(Qel::GameSave& save, bool play) {
  PlayerOptionsCustom options("options", &save);
  options.Init();
  (void)options.Music();
  (void)options.SoundEffects();
  for (const auto& option : options.RegisteredOptions()) (void)options.GetCustomOptionInt(option.id);
  if (play) {
    // Inverting the loaded value makes this a real change whichever way the record had it.
    options.SetMusic(!options.Music());
    options.SetCustomOption(PlayerOptionsCustom::OPTION_QUALITY, int32_t{30});
  }
  options.SaveState();
}

// The shipped catalog and economy record, parsed once: they are not what is fuzzed here.
const nlohmann::json& ShippedAsset(const char* name) {
  // References into a std::map stay valid when other entries are added. RunEconomy depends on
  // this: it holds the results of two calls at once, and the second may insert.
  static std::map<std::string, nlohmann::json> parsed;
  auto it = parsed.find(name);
  if (it == parsed.end()) {
    // An empty result stops the process, since the fault would then lie in the asset set-up and
    // not in the input.
    std::optional<nlohmann::json> json = engine::Resources::LoadJson(name);
    if (!json) Fail(std::string("the shipped asset ") + name + " does not read");
    it = parsed.emplace(name, std::move(*json)).first;
  }
  return it->second;
}

void RunEconomy(Qel::GameSave& save, bool play) {
  EconomyRun run(save);
  // The catalog here is the shipped one, so a refusal is reported as a failed check, unlike in a
  // run where the catalog itself is the input.
  if (!run.Start(ShippedAsset(Inventory::RESOURCE_NAME), ShippedAsset(EconomyManager::RESOURCE_PATH)))
    Fail("the shipped catalog was refused");
  if (play) run.Play();
  run.Save();
}

void RunTimeManager(Qel::GameSave& save, bool play) {
  // The callback returns a constant 5.0, so this time source gives the same reading in every run.
  Qel::TimeManager time("timeManager", &save, [] { return 5.0; });
  time.Init();
  time.UpdateTime();
  (void)time.NowAntiTamper();
  (void)time.GetTimeOffset();
  (void)time.SecondsSinceEpoch();
  if (play) time.OnReturnToApp();
  time.SaveState();
}

void RunOnboarding(Qel::GameSave& save, bool play) {
  Qel::OnboardingManager onboarding("onboarding", &save);
  // The points are registered before Init, and the two queried below are among them.
  for (const char* point : {OnboardingTriggers::DREAMSCAPE, OnboardingTriggers::PRIZES, OnboardingTriggers::SKIN_PLAY,
                            OnboardingTriggers::SKIN_SELECT, OnboardingTriggers::OPTIONS_AND_SHOP,
                            OnboardingTriggers::NEW_ZONE_INTRO, OnboardingTriggers::NEW_ZONE})
    onboarding.RegisterOnboardingPoint(point);
  onboarding.Init();
  (void)onboarding.HasTriggered(OnboardingTriggers::PRIZES);
  (void)onboarding.ShouldTrigger(OnboardingTriggers::DREAMSCAPE);
  if (play) onboarding.AcknowledgePoint(OnboardingTriggers::DREAMSCAPE, false);
  onboarding.Save();
}

using Runner = void (*)(Qel::GameSave&, bool);

struct KindRunner {
  SaveKind kind;
  Runner run;
};

// Row order defines the index: 0 is playerSave, 7 is inventory, 10 is onboarding. Rows 4 to 8
// share RunEconomy because one economy start reads the three balances, the inventory and the
// economy record together, so whichever of them is fuzzed, the same run covers it.
const std::vector<KindRunner>& Table() {
  static const std::vector<KindRunner> table = {
      {{"playerSave", "playerSave"}, RunPlayerSave},
      {{"userInfo", "userInfo"}, RunUserInfo},
      {{"stats", "stats"}, RunStats},
      {{"options", "options"}, RunOptions},
      {{"currencyPremium", Qel::CurrencyCodes::PREMIUM}, RunEconomy},
      {{"currencyEnergy", Qel::CurrencyCodes::ENERGY}, RunEconomy},
      {{"currencySoft", Qel::CurrencyCodes::SOFT}, RunEconomy},
      {{"inventory", Inventory::SAVE_KEY}, RunEconomy},
      {{"economy", EconomyManager::SAVE_KEY}, RunEconomy},
      {{"timeManager", "timeManager"}, RunTimeManager},
      {{"onboarding", "onboarding"}, RunOnboarding},
  };
  return table;
}

}  // namespace

const std::vector<SaveKind>& SaveKinds() {
  // Built once from the table, so a new row there appears here without a second list to maintain.
  static const std::vector<SaveKind> kinds = [] {
    std::vector<SaveKind> out;
    for (const KindRunner& entry : Table()) out.push_back(entry.kind);
    return out;
  }();
  return kinds;
}

void MakeSaveAssets() { AssetRoot::Make({"inventory.json", "economyManager.json", "statsSettings.json"}); }

// at() checks the range: with 11 rows, an index of 11 or more throws std::out_of_range instead of
// calling through a bad pointer.
void RunSaveKind(size_t index, Qel::GameSave& save, bool play) { Table().at(index).run(save, play); }

}  // namespace fuzz
