// The zone maps in the real game: the reveal of newly found dreams (one gem each, saved at once and
// never given again after a restart), browsing that goes nowhere with one zone open, and a new
// player who opens the second zone, visits both maps by touches and dreams a level again from the
// map.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_state_machine.h"
#include "collection/dream_catcher.h"
#include "collection/dream_node.h"
#include "collection/game_state_collection.h"
#include "collection/game_state_home.h"
#include "collection/level_zone.h"
#include "economy/currency_codes.h"
#include "economy/inventory.h"
#include "economy/owned_item.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay_bot.h"
#include "game/game.h"
#include "game/player_save.h"
#include "level/playing/game_state_playing.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"
#include "support/game_flow.h"
#include "support/game_harness.h"
#include "support/ui_taps.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_hint_button.h"
#include "ui/screens/ui_home.h"
#include "ui/screens/ui_level_collection.h"
#include "ui/ui_button.h"

namespace {

using Collection = GameStateCollection;
using Playing = GameStatePlaying;
using game_flow::MapSettled;
using game_flow::RunUntil;
using game_flow::RunUntilHome;
using game_flow::SECOND;
using game_flow::TapDialogButton;

Collection* MapState() { return Game::State()->GetState<Collection>(); }
Qel::UiLevelCollection* MapScreen() { return Game::Screens()->LevelCollection(); }

int StoredGems(engine::PreferenceStore& store) { return game_flow::StoredBalance(store, Qel::CurrencyCodes::PREMIUM); }

// Owned as a finished level leaves them: not yet seen on the map.
void Own(const std::vector<std::string>& ids) {
  ::Inventory& inventory = *Game::Inventory();
  for (const std::string& id : ids) inventory.AwardItem(inventory.GetCatalogItemById(id), 1);
  Qel::GameQel::Stats()->SetStat(StatDefines::TOTAL_LEVELS_COMPLETED, static_cast<float>(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) Game::GetPlayerSave()->IncrementLevel();
}

void OpenMap(const std::string& zone) {
  Collection::EntryData entry(zone, true);
  Game::State()->SwitchState(Collection::ID, &entry);
}

Qel::AcknowledgeLevel AckOf(const std::string& id) {
  const Qel::OwnedItem* owned = Game::Inventory()->GetOwnedItemById(id);
  return owned ? owned->GetAckLevel() : Qel::AcknowledgeLevel::NONE;
}

TEST(GameStateCollectionTest, EachNewDreamGivesOneGemSavedAtOnceAndNeverAgainAfterARestart) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  Own({"bonsai", "acorn"});
  const int gems = Game::Inventory()->GetCurrency(Qel::CurrencyCodes::PREMIUM);
  OpenMap("forest");
  ASSERT_TRUE(RunUntil(h, MapSettled, 20 * SECOND));
  EXPECT_EQ(Game::Inventory()->GetCurrency(Qel::CurrencyCodes::PREMIUM), gems + 2);
  EXPECT_EQ(StoredGems(h.Store()), gems + 2) << "written as each dream was revealed";
  EXPECT_EQ(AckOf("bonsai"), Qel::AcknowledgeLevel::SEEN);
  EXPECT_EQ(AckOf("acorn"), Qel::AcknowledgeLevel::SEEN);
  const DreamNode* bonsai = MapState()->GetLevelZone()->FindNode("bonsai");
  ASSERT_NE(bonsai, nullptr);
  EXPECT_TRUE(bonsai->IsDiscovered());

  ASSERT_TRUE(h.Restart());
  EXPECT_EQ(AckOf("bonsai"), Qel::AcknowledgeLevel::SEEN) << "the acknowledgement was saved";
  OpenMap("forest");
  ASSERT_TRUE(RunUntil(h, MapSettled, 20 * SECOND));
  EXPECT_EQ(Game::Inventory()->GetCurrency(Qel::CurrencyCodes::PREMIUM), gems + 2) << "no second reward";
}

TEST(GameStateCollectionTest, WithOneZoneOpenBrowsingStaysOnItAndBackGoesHome) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  Own({"bonsai", "acorn"});
  OpenMap("forest");
  ASSERT_TRUE(RunUntil(h, MapSettled, 20 * SECOND));
  ASSERT_EQ(MapState()->OpenSets(), std::vector<std::string>{"forest"});
  EXPECT_EQ(MapState()->GetNextLevelSet("forest", 1), "forest");
  for (int direction : {-1, 1}) {
    MapState()->UiSelectNextZone(direction);
    h.RunFrames(SECOND);
    EXPECT_EQ(MapState()->CurrentLevelZoneId(), "forest");
    EXPECT_TRUE(MapSettled()) << "nothing started";
  }
  MapState()->UiTapBack();
  ASSERT_TRUE(RunUntil(h, [] { return Game::State()->CurrentStateID() == GameStateHome::ID; }, 5 * SECOND));
}

// The open zones in set order, stepped through with wrapping.
TEST(GameStateCollectionTest, TheNextZoneWrapsThroughTheOpenZonesInSetOrder) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  Own({"bonsai", "acorn"});
  ::Inventory& inventory = *Game::Inventory();
  std::vector<std::string> zones;
  for (const ItemSet& set : inventory.Sets()) zones.push_back(set.id);
  ASSERT_GE(zones.size(), 3u);
  // A level of the third zone: two zones open, the second one still closed.
  Qel::CatalogItemSpan levels;
  ASSERT_GT(inventory.GetLevelsInZone(zones[2], levels), 0);
  inventory.AwardItem(levels[0], 1);
  OpenMap(zones[2]);
  ASSERT_TRUE(RunUntil(h, MapSettled, 20 * SECOND));
  EXPECT_EQ(MapState()->OpenSets(), (std::vector<std::string>{zones[0], zones[2]}));
  EXPECT_EQ(MapState()->GetNextLevelSet(zones[0], 1), zones[2]);
  EXPECT_EQ(MapState()->GetNextLevelSet(zones[2], 1), zones[0]);
  EXPECT_EQ(MapState()->GetNextLevelSet(zones[0], -1), zones[2]);
}

// The player's own path: the first dreams from the home screen until a second zone opens, each new
// dream's map left by its continue button; then by touches alone the first zone's map from the dream
// catcher, the next zone by its arrow, a dream of it enlarged and dreamt again, and home.
TEST(ZoneMapLoopTest, ANewPlayerOpensTheSecondZoneVisitsBothMapsAndPlaysALevelChosenOnTheMap) {
  GameHarness h;
  ASSERT_TRUE(h.Boot());
  auto* bot = engine::SceneObject::Create("bot")->AddComponent<AutoplayBot>();
  bot->SetUseScreens(false);
  bot->SetOutput([](const std::string&) {});
  Game::Onboarding()->AcknowledgePoint(OnboardingTriggers::PRIZES);
  ::Inventory& inventory = *Game::Inventory();
  Game::State()->SwitchState(GameStateHome::ID);
  ASSERT_TRUE(TapDialogButton(h)) << "the welcome";
  constexpr int MAX_LEVELS = 12;
  int levels = 0;
  for (; levels < MAX_LEVELS; ++levels) {
    ASSERT_TRUE(RunUntil(h, [] { return Game::State()->CurrentStateID() == Playing::ID; }, 30 * SECOND));
    ASSERT_TRUE(RunUntilHome(h, 240 * SECOND)) << "played, its map seen and back home";
    if (Game::HasUnlockedSets(2)) break;
    // This player never runs dry: the energy is topped up between dreams.
    if (inventory.GetCurrency(Qel::CurrencyCodes::ENERGY) < 1) inventory.AddEnergy(1);
    TapAt(h, ScreenPointOf(Game::Screens()->Home()->StartButton()->GetSceneObject()), 2);
  }
  ASSERT_TRUE(Game::HasUnlockedSets(2)) << "after " << levels << " dreams";
  const std::string first = inventory.Sets()[0].id;

  // The first zone's node on the dream catcher opens its map.
  GameStateHome* home = Game::State()->GetState<GameStateHome>();
  const std::optional<engine::Vec2> node = home->GetDreamCatcher()->NodeScreenPoint(first);
  ASSERT_TRUE(node);
  TapAt(h, *node, 2);
  ASSERT_TRUE(RunUntil(h, MapSettled, 20 * SECOND));
  EXPECT_EQ(MapState()->CurrentLevelZoneId(), first);
  ASSERT_EQ(MapState()->OpenSets().size(), 2u);

  // Its arrow shows the other open zone.
  TapAt(h, ScreenPointOf(MapScreen()->m_nextButton->GetSceneObject()), 2);
  ASSERT_TRUE(RunUntil(h, [&] { return MapSettled() && MapState()->CurrentLevelZoneId() != first; }, 10 * SECOND));
  const std::string second = MapState()->CurrentLevelZoneId();

  // A dream of it, enlarged by a touch and dreamt again by the "Remember" button.
  const DreamNode* chosen = nullptr;
  for (const DreamNode* n : MapState()->GetLevelZone()->DreamNodes())
    if (n->IsDiscovered()) chosen = n;
  ASSERT_NE(chosen, nullptr) << "a dream of " << second << " is owned";
  const std::string chosenId = *chosen->Id();
  const std::optional<engine::Vec2> at = MapState()->GetLevelZone()->NodeScreenPoint(chosenId);
  ASSERT_TRUE(at);
  TapAt(h, *at, SECOND);
  ASSERT_EQ(MapState()->GetLevelZone()->SelectedNode(), chosen);
  EXPECT_EQ(Game::Instance()->SelectedLevel(), chosenId);
  if (inventory.GetCurrency(Qel::CurrencyCodes::ENERGY) < 1) inventory.AddEnergy(1);
  const int energy = inventory.GetCurrency(Qel::CurrencyCodes::ENERGY);
  TapAt(h, ScreenPointOf(MapScreen()->m_rememberButton->GetSceneObject()), 2);
  std::string played;
  auto* playing = Game::State()->GetState<Playing>();
  const auto subscription = playing->OnLevelFinished.Add([&played](const Playing::LevelResult& r) { played = r.levelId; });
  ASSERT_TRUE(RunUntil(h, [] { return Game::State()->CurrentStateID() == Playing::ID; }, 15 * SECOND));
  EXPECT_LT(inventory.GetCurrency(Qel::CurrencyCodes::ENERGY), energy) << "paid through the play flow";
  ASSERT_TRUE(RunUntilHome(h, 240 * SECOND));
  playing->OnLevelFinished.Remove(subscription);
  EXPECT_EQ(played, chosenId);
}

}  // namespace
