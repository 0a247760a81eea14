// What the economy tests share: a small catalog of three zones, skins and the energy bundles; an
// in-memory store that survives restarts of the inventory and the economy; a clock the tests move;
// the stats and onboarding the economy reads; dialogs whose answers the tests script; and the
// analytics events the flows log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/extensions_time.h"
#include "app/feature_manager.h"
#include "app/game_feature_event_types.h"
#include "app/game_save.h"
#include "economy/economy_dialogs.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "engine/prefs/preference_store.h"
#include "fake_economy_clock.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"

namespace economy_test {

// Levels by zone; sizes S(mall), M(edium), L(arge).
struct FixtureLevel {
  const char* id;
  const char* zone;
  char size;
};
// Built on the first call and shared afterwards. The order matters: CatalogFixture numbers the
// cards by it, from bonsai as 1 to quasar as 18.
inline const std::vector<FixtureLevel>& Levels() {
  static const std::vector<FixtureLevel> levels = {
      {"bonsai", "forest", 'S'}, {"acorn", "forest", 'S'}, {"fern", "forest", 'M'}, {"moss", "forest", 'S'},
      {"willow", "forest", 'M'}, {"birch", "forest", 'L'}, {"coral", "ocean", 'S'}, {"kelp", "ocean", 'M'},
      {"pearl", "ocean", 'L'},   {"shell", "ocean", 'S'},  {"wave", "ocean", 'M'},  {"reef", "ocean", 'L'},
      {"moon", "space", 'S'},    {"star", "space", 'M'},   {"orbit", "space", 'L'}, {"meteor", "space", 'S'},
      {"nebula", "space", 'M'},  {"quasar", "space", 'L'},
  };
  return levels;
}
// Gives an empty string for ids outside Levels(), which includes the catalog's dusty and tutorial.
inline std::string ZoneOf(const std::string& id) {
  for (const FixtureLevel& l : Levels())
    if (id == l.id) return l.zone;
  return "";
}
// Looks in Levels() alone, so dusty and tutorial give false although their catalog size is 0, the
// same as a small level.
inline bool IsSmallLevel(const std::string& id) {
  for (const FixtureLevel& l : Levels())
    if (id == l.id) return l.size == 'S';
  return false;
}
inline const std::vector<std::string>& InitialSkins() {
  static const std::vector<std::string> skins = {"skin.ember", "skin.tide", "skin.petal", "skin.comet"};
  return skins;
}
// Winnable skins besides the initial ones.
inline const std::vector<std::string>& OtherSkins() {
  static const std::vector<std::string> skins = {"skin.frost", "skin.leaf", "skin.nova"};
  return skins;
}

inline nlohmann::json Entry(const std::string& id, const std::string& itemClass) {
  return {{"Id", id}, {"ItemClass", itemClass}};
}

// Builds the JSON that Inventory::Create reads: the items under m_catalog.Catalog and the zones of
// the map under m_sets. It is built anew on each call, so a test may change its copy.
inline nlohmann::json CatalogFixture() {
  nlohmann::json catalog = nlohmann::json::array();
  int card = 0;
  for (const FixtureLevel& l : Levels()) {
    nlohmann::json e = Entry(l.id, "level");
    const int size = l.size == 'S' ? 0 : l.size == 'M' ? 1 : 2;
    // The size letter becomes 0, 1 or 2. Card numbers run on through all zones instead of starting
    // again in each: coral, the first ocean level, is 7.
    e["CustomData"] = {{"dist", 1}, {"set", l.zone}, {"cardNumber", ++card}, {"size", size}};
    catalog.push_back(e);
  }
  // A level whose zone is not on the map: never offered by the schedule, only by the fall-back.
  nlohmann::json dusty = Entry("dusty", "level");
  dusty["CustomData"] = {{"dist", 1}, {"set", "attic"}, {"cardNumber", 1}, {"size", 0}};
  catalog.push_back(dusty);
  nlohmann::json tutorial = Entry("tutorial", "level");
  // Its dist is 0 where the other levels have 1. It is absent from Levels(), so tests that loop
  // over those must own it separately.
  tutorial["CustomData"] = {{"dist", 0}, {"set", "forest"}, {"cardNumber", 0}, {"size", 0}};
  catalog.push_back(tutorial);
  int order = 0;
  // Captures the counter by reference, so order follows the calls: skin.glow 0, the initial skins
  // 1 to 4, the other skins 5 to 7 and skin.prizeMachine 8. Inserting a call shifts all later
  // numbers.
  auto skin = [&](const std::string& id, int dist) {
    nlohmann::json e = Entry(id, "skin");
    e["CustomData"] = {{"dist", dist}, {"set", ""}, {"order", order++}};
    catalog.push_back(e);
  };
  skin("skin.glow", 3);
  for (const std::string& id : InitialSkins()) skin(id, 1);
  for (const std::string& id : OtherSkins()) skin(id, 2);
  skin("skin.prizeMachine", 0);
  nlohmann::json recharge = Entry("rechargeEnergy", "bundle");
  // The inner braces hold name and value pairs and become an object; the outer pair makes an array
  // of that one object. Dropping a pair of braces would change the shape of the JSON. The entry
  // sells 5 "en" for 10 "pr".
  recharge["PricesSerialised"] = {{{"code", "pr"}, {"amount", 10}}};
  recharge["CatalogItemBundleInfo"] = {{"BundledCurrencyAmounts", {{{"code", "en"}, {"amount", 5}}}}};
  catalog.push_back(recharge);
  nlohmann::json energy1 = Entry("bundle.energy1", "bundle");
  energy1["CatalogItemBundleInfo"] = {{"BundledCurrencyAmounts", {{{"code", "en"}, {"amount", 1}}}}};
  catalog.push_back(energy1);
  nlohmann::json play = Entry("playLevel", "utility");
  play["PricesSerialised"] = {{{"code", "en"}, {"amount", 1}}};
  catalog.push_back(play);
  nlohmann::json sets = nlohmann::json::array();
  // "attic" is left out here, which is what puts dusty's zone off the map.
  for (const char* zone : {"forest", "ocean", "space"}) sets.push_back({{"id", zone}});
  return {{"m_catalog", {{"Catalog", catalog}}}, {"m_sets", sets}};
}

// The single-element braces around "bonsai" make a JSON array, not a string. Tests that need other
// numbers change a copy and pass it to Start or Restart.
inline nlohmann::json EconomyFixture() {
  return {{"m_economyRemoteConfig",
           {{"maxEnergy", 5},
            {"energyTime", 30},
            {"energyPerAd", 1},
            {"dreamCost", 1},
            {"rememberCost", 1},
            {"prizeCost", 30}}},
          {"m_initialLevels", {"bonsai"}},
          {"m_initialSkins", InitialSkins()},
          {"m_initialSkinCount", 4}};
}

// Holds each dialog's answer until the test gives it, as a real dialog would.
class ScriptedDialogs : public IEconomyDialogs {
 public:
  // One record for all three kinds of dialog. Fields a kind does not use are empty, 0 or false.
  struct Shown {
    std::string kind;  // "conversion", "restoreEnergy", "prizeEntry"
    std::string title, body;
    int sourceAmount = 0, destinationAmount = 0;
    bool isEnergyPrompt = false, showShopButton = false;
  };

  void ShowConversionDialog(const std::string& title, const std::string& body, int sourceAmount, bool isEnergyPrompt,
                            int destinationAmount, Answer answer) override {
    // Filled by position. Shown holds both amounts before the flags, while the parameters have
    // isEnergyPrompt between them, so the order here differs from the signature on purpose.
    Show({"conversion", title, body, sourceAmount, destinationAmount, isEnergyPrompt, false}, std::move(answer));
  }
  void ShowRestoreEnergyDialog(int energyAmount, bool showShopButton, Answer answer) override {
    // The energy offered is recorded as destinationAmount; there is no source amount.
    Show({"restoreEnergy", "", "", 0, energyAmount, false, showShopButton}, std::move(answer));
  }
  void ShowPrizeEntryDialog(const std::string& title, const std::string& body, Answer answer) override {
    Show({"prizeEntry", title, body}, std::move(answer));
  }
  void HighlightEnergy(bool on) override { highlighted = on; }
  void OpenShop() override { ++shopOpened; }

  bool Waiting() const { return static_cast<bool>(m_pending); }
  // Answers the dialog that is up.
  void Reply(Qel::DialogResult result) {
    ASSERT_TRUE(m_pending) << "no dialog is up";
    // The answer is moved out and the slot cleared before the call, because an answer may open the
    // next dialog. With the slot still filled, Show would report that as a second dialog on top.
    // The explicit nullptr is needed because a moved-from callable is not sure to be empty.
    Answer answer = std::move(m_pending);
    m_pending = nullptr;
    answer(result);
  }

  std::vector<Shown> shown;
  bool highlighted = false;
  int shopOpened = 0;

 private:
  void Show(Shown s, Answer answer) {
    // The message is built when the check fails, and then a dialog is pending, so shown has at
    // least one entry for back().
    EXPECT_FALSE(m_pending) << "a second dialog opened over " << shown.back().kind;
    shown.push_back(std::move(s));
    m_pending = std::move(answer);
  }
  Answer m_pending;
};

class EconomyTest : public ::testing::Test {
 protected:
  EconomyTest() : EconomyTest(engine::PreferenceStore::InMemory()) {}
  // Over the given store (a file-backed one for the tests of what reaches the disk).
  explicit EconomyTest(std::unique_ptr<engine::PreferenceStore> store) : m_store(std::move(store)) {
    // Registration, the shared save and the stats settings are in place before Init, and the
    // feature is fetched after it. All this happens once per test, so stats and onboarding objects
    // outlive the restarts made by Start.
    m_features.SetRegistrationTable({Qel::FeatureRegistration::Of<Qel::StatsFeature, Qel::StatsFeature>()});
    m_features.SetSharedProperty(Qel::SharedFeatureKeys::GAME_SAVE, static_cast<Qel::IGameSave*>(&m_save));
    auto settings = std::make_shared<Qel::StatsSettings>();
    settings->saveKey = "stats";
    m_features.ApplySettings<Qel::StatsSettings>(settings);
    m_features.Init([] { return false; });
    m_stats = m_features.GetFeature<Qel::StatsFeature>();
    m_onboarding.RegisterOnboardingPoint(OnboardingTriggers::PRIZES);
    m_onboarding.Init();
  }

  void SetUp() override { Start(); }

  // A new run of the game over the same store: the inventory, then the economy with its load step.
  void Start(const nlohmann::json& economy = EconomyFixture()) {
    // The economy is built on a reference to the inventory, so it goes first and is created last.
    m_economy.reset();
    m_inventory.reset();
    m_inventory = Inventory::Create(CatalogFixture(), &m_save);
    m_economy = EconomyManager::Create(economy, *m_inventory, &m_save);
    EconomyManager::Dependencies deps;
    deps.clock = &m_clock;
    deps.stats = m_stats;
    deps.onboarding = &m_onboarding;
    deps.featureManager = &m_features;
    // Reads m_userId at the time of the call, so a test can change the user without a restart.
    deps.userId = [this] { return m_userId; };
    m_economy->SetDependencies(deps);
    m_economy->SetDialogs(&m_dialogs);
    m_economy->SetAnalytics([this](const std::string& event, const nlohmann::json& params) {
      // Checks on every logged event that its parameters are an empty object; m_events then keeps
      // just the names, across restarts too.
      EXPECT_TRUE(params.is_object() && params.empty()) << event;
      m_events.push_back(event);
    });
    // Comes last, since the load step needs the clock to work out the energy gained while closed.
    m_economy->Init();
  }
  // Quits (the inventory is saved, as the application's save does) and starts again.
  void Restart(const nlohmann::json& economy = EconomyFixture()) {
    // Without this, changes of balance or items not yet stored would be lost, as Start destroys
    // the inventory. The economy's own state is not saved here: a test that edits State() calls
    // SaveState first.
    m_inventory->Save();
    Start(economy);
  }

  int Balance(const char* code) const { return m_inventory->GetCurrency(code); }
  // Goes through ModifyCurrency with the difference, so 5 to 3 is a change of -2 and anything tied
  // to currency changes runs as well.
  void SetBalance(const char* code, int value) { m_inventory->ModifyCurrency(code, value - Balance(code)); }
  const Qel::CatalogItemDefinition* Item(const std::string& id) const { return m_inventory->GetCatalogItemById(id); }
  void Own(const std::string& id) { m_inventory->AwardItem(id, 1); }
  void SetLevelsStarted(int n) { m_stats->SetStat(StatDefines::TOTAL_LEVELS_STARTED, static_cast<float>(n)); }
  int64_t NowMillis() const { return Qel::ExtensionsTime::ToJsMillis(m_clock.NowAntiTamper()); }
  // Sends a remote economy text as the remote configuration feature does.
  void SendRemote(const std::string& text) {
    // Delivers the text as the event's payload. The economy holds it until
    // TriggerRemoteConfigUpdate is called.
    m_features.BroadcastGameFeatureEvent(
        Qel::GameFeatureEventTypes::Cloud::RemoteConfigItemUpdatedEventName("economy_testing"), nullptr, text);
  }
  // A reference to the live state, so writes take effect at once but are not saved. Do not keep it
  // over Start or Restart, which replace the economy.
  PrizeStateData& State() { return m_economy->State(); }

  // Declaration order counts from here on: the save takes a pointer to the store, and onboarding
  // one to the save. Destruction runs backwards, so the economy goes before the inventory and both
  // go before the store.
  std::unique_ptr<engine::PreferenceStore> m_store;
  Qel::GameSave m_save{m_store.get()};
  FakeEconomyClock m_clock;
  Qel::FeatureManager m_features;
  Qel::StatsFeature* m_stats = nullptr;
  Qel::OnboardingManager m_onboarding{"onboarding", &m_save};
  std::string m_userId = "6f1c2d3e-0000-4000-8000-00000000abcd";
  ScriptedDialogs m_dialogs;
  std::vector<std::string> m_events;
  std::unique_ptr<Inventory> m_inventory;
  std::unique_ptr<EconomyManager> m_economy;
};

}  // namespace economy_test
