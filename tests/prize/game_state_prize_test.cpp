// Turns of the prize machine in the real game, the state driving the real machine: the launch that
// needs a fresh press after the screen's short wait, the energy bundle tallied on the status bar,
// the primary skin (owned, the major prize, kept by the forced save, no tally, a new primary picked),
// the roll of a new primary prize before the launch, the bumpers' coins paid once after the prize,
// and the skin choice that equips a newly won skin. The orb's win is steered by hitting the chosen
// bubble as its contact would.
#include "prize/game_state_prize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_state_machine.h"
#include "economy/catalog_item_definition.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "economy/owned_item.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/ui_text.h"
#include "game/game.h"
#include "level/view/game_camera.h"
#include "lifecycle/game_qel.h"
#include "prize/prize_machine.h"
#include "prize/prize_machine_prize.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"
#include "support/game_harness.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_prize.h"
#include "ui/screens/ui_skin_select.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_tally_text.h"
#include "util/localisation/localisation.h"

namespace {

using Prize = GameStatePrize;
using Slot = EconomyManager::PrizeSlot;

// Where a finished turn goes in these tests.
class HomeStandIn : public GameStateMachine::GameStateBase {
 public:
  std::string GetId() const override { return "home"; }
};

struct Event {
  std::string name;
  nlohmann::json params;
};

class PrizeStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Boot());
    Qel::Ui* ui = Game::Screens();
    screen = ui->Prize();
    ASSERT_NE(screen, nullptr);
    PrizeContext context;
    context.inventory = Game::Inventory();
    context.economy = Game::EconomyManager();
    context.songs = Game::SongManager();
    context.camera = Game::CameraController();
    context.entities = Game::Entities();
    context.audio = Game::Audio();
    context.ui = ui;
    context.leavePrize = [this] {
      ++leaves;
      Game::State()->SwitchState("home");
    };
    auto state = std::make_unique<Prize>(std::move(context));
    prize = state.get();
    Game::State()->AddState(std::move(state));
    Game::State()->AddState(std::make_unique<HomeStandIn>());
    prize->OnTurnFinished.Add([this](const Prize::TurnResult& r) { results.push_back(r); });
    Qel::GameQel::SetAnalyticsSink([this](const std::string& name, const nlohmann::json& params) {
      events.push_back({name, params});
    });
    ui->Status()->Hide();
    h.RunFrames(30);
  }
  void TearDown() override { Qel::GameQel::SetAnalyticsSink(nullptr); }

  ::Inventory* Inv() const { return Game::Inventory(); }
  ::EconomyManager* Economy() const { return Game::EconomyManager(); }
  Qel::UiStatus* Status() const { return Game::Screens()->Status(); }

  // Every slot filled (the "prizes" onboarding point has been passed), the new primary already seen.
  void FillPrizes() {
    Economy()->SelectNewPrizes(true);
    Economy()->AcknowledgePrimaryPrize();
  }
  void Enter() { Game::State()->SwitchState(Prize::ID); }
  template <typename Pred>
  bool Until(Pred done, int limit = 3000) {
    for (int i = 0; i < limit && !done(); ++i) h.RunFrames(1);
    return done();
  }
  // A finger down for a frame, then up.
  void Tap() {
    engine::Input::PointerDown(0, {270.0f, 480.0f}, engine::TouchSource::Finger);
    h.RunFrames(1);
    engine::Input::PointerUp(0, {270.0f, 480.0f});
    h.RunFrames(1);
  }
  // The first bubble of the machine holding `itemId`.
  PrizeMachinePrize* Bubble(const std::string& itemId) const {
    std::vector<PrizeMachinePrize*> bubbles;
    prize->Machine()->GetSceneObject()->GetComponentsInChildren(bubbles, true);
    for (PrizeMachinePrize* bubble : bubbles)
      if (bubble->Item() && bubble->Item()->Id == itemId) return bubble;
    return nullptr;
  }
  void Launch() {
    ASSERT_TRUE(Until([this] { return prize->WaitingForLaunch(); }));
    h.RunFrames(20);
    Tap();
    ASSERT_TRUE(prize->HasLaunched());
  }
  // Has the orb touch the bubble holding `itemId`, as its contact would.
  void Win(const std::string& itemId) {
    PrizeMachinePrize* bubble = Bubble(itemId);
    ASSERT_NE(bubble, nullptr) << itemId;
    prize->Machine()->HitPrize(bubble);
  }
  void LaunchAndWin(const std::string& itemId) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(Win(itemId));
  }
  std::string PrimaryId() const { return Economy()->GetPrizeBySlot(Slot::PRIMARY)->Id; }
  // The turn runs to its continue prompt; the skin choice, if any, is left to its own timer.
  bool UntilContinue() {
    return Until([this] { return prize->WaitingForContinue(); }, 4000);
  }
  const Event* Find(const std::string& name) const {
    for (const Event& e : events)
      if (e.name == name) return &e;
    return nullptr;
  }

  GameHarness h;
  Prize* prize = nullptr;
  Qel::UiPrize* screen = nullptr;
  int leaves = 0;
  std::vector<Prize::TurnResult> results;
  std::vector<Event> events;
};

TEST_F(PrizeStateTest, ATapBeforeTheScreensShortWaitOrAFingerHeldFromThenDoesNotLaunch) {
  FillPrizes();
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held from the first frame" : "tapped in the first frame");
    Enter();
    ASSERT_NE(prize->Machine(), nullptr);
    engine::Input::PointerDown(0, {270.0f, 480.0f}, engine::TouchSource::Finger);
    h.RunFrames(1);
    if (!held) engine::Input::PointerUp(0, {270.0f, 480.0f});
    h.RunFrames(60);
    EXPECT_TRUE(prize->WaitingForLaunch());
    EXPECT_FALSE(prize->HasLaunched());
    EXPECT_EQ(prize->Machine()->State(), PrizeMachine::PrizeState::WAITING_FOR_LAUNCH);
    // Until the launch the camera holds over the whole table.
    EXPECT_FLOAT_EQ(Game::CameraController()->Position3().z, GameCamera::PRIZE_MAX_DISTANCE);
    if (held) engine::Input::PointerUp(0, {270.0f, 480.0f});
    h.RunFrames(2);
    const float plays = Game::Stats()->GetStatPersistent(StatDefines::TOTAL_PRIZE_PLAYS);
    Tap();
    EXPECT_TRUE(prize->HasLaunched());
    EXPECT_FALSE(prize->WaitingForLaunch());
    EXPECT_EQ(Game::Stats()->GetStatPersistent(StatDefines::TOTAL_PRIZE_PLAYS), plays + 1.0f);
    Game::State()->SwitchState("home");
  }
}

TEST_F(PrizeStateTest, TheEnergyBundleWithNoCoinsIsTalliedOnTheStatusBarBeforeTheContinuePrompt) {
  FillPrizes();
  const int energy = Inv()->GetCurrency("en");
  const int coins = Inv()->GetCurrency("st");
  Enter();
  ASSERT_NO_FATAL_FAILURE(LaunchAndWin("bundle.energy1"));
  bool tallied = false;
  ASSERT_TRUE(Until(
      [&] {
        tallied = tallied || Status()->IsTallying();
        return prize->WaitingForContinue();
      },
      4000));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].prizeId, "bundle.energy1");
  EXPECT_EQ(results[0].coinsWon, 0);
  EXPECT_EQ(results[0].coinsAfter, coins);
  EXPECT_EQ(Inv()->GetCurrency("en"), energy + 1);
  EXPECT_TRUE(tallied);
  EXPECT_TRUE(Status()->IsShowing());
  EXPECT_EQ(Status()->m_meterEnergy->GetCurrentValue(), energy + 1);
  EXPECT_FALSE(Status()->IsTallying());
  const Event* won = Find(Prize::EVENT_PRIZE_WON);
  ASSERT_NE(won, nullptr);
  EXPECT_EQ(won->params.value(Prize::PARAM_IS_MAJOR_PRIZE, true), false);
  EXPECT_NE(Find(Prize::EVENT_PRIZE_START), nullptr);
  // The won slot is empty now; the primary stays.
  EXPECT_EQ(Economy()->GetPrizeBySlot(Slot::SECONDARY_0), nullptr);
  EXPECT_NE(Economy()->GetPrizeBySlot(Slot::PRIMARY), nullptr);
  EXPECT_FALSE(prize->ChoosingSkin());

  Tap();
  ASSERT_TRUE(Until([this] { return leaves > 0; }, 200));
  EXPECT_EQ(Game::State()->CurrentStateID(), "home");
  EXPECT_EQ(prize->Machine(), nullptr);
  EXPECT_FALSE(screen->IsShowing());
}

TEST_F(PrizeStateTest, ThePrimarySkinIsOwnedSavedAndNotTalliedAndTheNextEntryRollsInANewOne) {
  FillPrizes();
  const Qel::CatalogItemDefinition* skin = Economy()->GetPrizeBySlot(Slot::PRIMARY);
  ASSERT_NE(skin, nullptr);
  const std::string skinId = skin->Id;
  Enter();
  h.RunFrames(5);
  EXPECT_FALSE(prize->DoingNewPrizeSequence()) << "an acknowledged prize is not revealed again";
  ASSERT_NO_FATAL_FAILURE(LaunchAndWin(PrimaryId()));
  bool statusShown = false;
  ASSERT_TRUE(Until(
      [&] {
        statusShown = statusShown || Status()->IsShowing();
        return prize->WaitingForContinue();
      },
      4000));
  EXPECT_FALSE(statusShown) << "a skin without coins has nothing to tally";
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].prizeId, skinId);
  EXPECT_NE(Inv()->GetOwnedItemById(skinId), nullptr);
  const Event* won = Find(Prize::EVENT_PRIZE_WON);
  ASSERT_NE(won, nullptr);
  EXPECT_EQ(won->params.value(Prize::PARAM_IS_MAJOR_PRIZE, false), true);
  EXPECT_TRUE(Economy()->IsPrimaryPrizeNeedingAcknowledge());
  const Qel::CatalogItemDefinition* next = Economy()->GetPrizeBySlot(Slot::PRIMARY);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->Id, skinId);
  Tap();
  ASSERT_TRUE(Until([this] { return leaves > 0; }, 200));

  // The next entry rolls the new primary prize in before the launch: the camera flies in to the
  // primary bubble, the machine rolls, the camera flies back out over the table.
  Enter();
  GameCamera* camera = Game::CameraController();
  EXPECT_EQ(camera->Mode(), GameCamera::CameraMode::PRIZE);
  bool rolled = false;
  engine::Vec3 nearest{0.0f, 0.0f, -1000.0f};
  ASSERT_TRUE(Until(
      [&] {
        rolled = rolled || prize->DoingNewPrizeSequence();
        if (camera->Position3().z > nearest.z) nearest = camera->Position3();
        return prize->WaitingForLaunch();
      },
      3000));
  EXPECT_TRUE(rolled);
  EXPECT_FALSE(prize->DoingNewPrizeSequence());
  EXPECT_FALSE(Economy()->IsPrimaryPrizeNeedingAcknowledge());
  const engine::Vec3 centre = prize->Machine()->GetCenter();
  EXPECT_NEAR(nearest.x, centre.x, 0.05f);
  EXPECT_NEAR(nearest.y, centre.y, 0.05f);
  EXPECT_NEAR(nearest.z, GameCamera::NEW_PRIZE_DISTANCE, 0.05f);
  h.RunFrames(30);  // the flight out takes 2 s, half a second more than the reveal waits for it
  EXPECT_NEAR(camera->Position3().x, 0.0f, 0.05f);
  EXPECT_NEAR(camera->Position3().y, 0.0f, 0.05f);
  EXPECT_NEAR(camera->Position3().z, GameCamera::PRIZE_MAX_DISTANCE, 0.05f);

  // The forced write kept the prize: a restart over the same store has it.
  ASSERT_TRUE(h.Restart());
  EXPECT_NE(Game::Inventory()->GetOwnedItemById(skinId), nullptr);
}

TEST_F(PrizeStateTest, BumperCoinsArePaidOnceAfterThePrizeIsAwarded) {
  FillPrizes();
  const int coins = Inv()->GetCurrency("st");
  std::vector<std::string> changes;
  Inv()->OnCurrenciesUpdated.Add([&changes](const std::string& code, int, int) { changes.push_back(code); });
  Enter();
  ASSERT_NO_FATAL_FAILURE(Launch());
  // Two bumpers pop and report their coins, as they do through the machine's context.
  const PrizeMachineContext& machine = prize->Machine()->Context();
  ASSERT_TRUE(machine.onBumperReward);
  machine.onBumperReward(5);
  machine.onBumperReward(10);
  EXPECT_EQ(prize->CoinsCollected(), 15);
  EXPECT_EQ(Inv()->GetCurrency("st"), coins) << "nothing is paid before the prize";
  ASSERT_NO_FATAL_FAILURE(Win("bundle.energy1"));
  ASSERT_TRUE(UntilContinue());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].coinsWon, 15);
  EXPECT_EQ(results[0].coinsAfter, coins + 15);
  EXPECT_EQ(Inv()->GetCurrency("st"), coins + 15);
  // The bundle's energy first, the coins after it, each once.
  EXPECT_EQ(changes, (std::vector<std::string>{"en", "st"}));
  EXPECT_EQ(Status()->m_meterSoft->GetCurrentValue(), coins + 15);
  Tap();
  ASSERT_TRUE(Until([this] { return leaves > 0; }, 200));
  EXPECT_EQ(Inv()->GetCurrency("st"), coins + 15);
}

TEST_F(PrizeStateTest, ANewlyWonSkinIsOfferedToWearAndTheChoiceIsEquipped) {
  FillPrizes();
  const std::string skinId = Economy()->GetPrizeBySlot(Slot::PRIMARY)->Id;
  const Qel::OwnedItem* before = Inv()->GetEquippedItemInSet(::Inventory::ITEM_CLASS_PLAYER_SKIN);
  ASSERT_NE(before, nullptr);
  Enter();
  ASSERT_NO_FATAL_FAILURE(LaunchAndWin(PrimaryId()));
  ASSERT_TRUE(Until([this] { return prize->ChoosingSkin(); }));
  Qel::UiSkinSelect* select = Game::Screens()->SkinSelect();
  EXPECT_TRUE(select->IsShowing());
  EXPECT_FALSE(prize->WaitingForContinue());
  // The player scrolls to the new skin and leaves it there.
  int index = -1;
  for (size_t i = 0; i < select->m_skinItems.size(); ++i)
    if (select->m_skinItems[i]->Id == skinId) index = static_cast<int>(i);
  ASSERT_GE(index, 0);
  select->SetScrollPosition(static_cast<float>(index) / static_cast<float>(select->m_skinItems.size() - 1));
  ASSERT_TRUE(UntilContinue());
  EXPECT_FALSE(prize->ChoosingSkin());
  const Qel::OwnedItem* equipped = Inv()->GetEquippedItemInSet(::Inventory::ITEM_CLASS_PLAYER_SKIN);
  ASSERT_NE(equipped, nullptr);
  EXPECT_EQ(equipped->Id, skinId);
  EXPECT_TRUE(screen->IsShowing());
  EXPECT_EQ(screen->m_prizeText->Text(), Qel::Localisation::Localise(Inv()->GetCatalogItemById(skinId)->DisplayName()));
}

TEST(PrizeStateRules, TheSkinChoiceIsOfferedForAWonSkinWithTwoOrMoreOwned) {
  Qel::CatalogItemDefinition skin;
  skin.Id = "skin.tide";
  skin.ItemClass = "skin";
  Qel::CatalogItemDefinition bundle;
  bundle.Id = "bundle.energy1";
  bundle.ItemClass = "bundle";
  struct Case {
    const Qel::CatalogItemDefinition* prize;
    int owned;
    bool offered;
  };
  for (const Case& c : {Case{&skin, 1, false}, Case{&skin, 2, true}, Case{&skin, 7, true}, Case{&bundle, 5, false},
                        Case{nullptr, 3, false}})
    EXPECT_EQ(Prize::OffersSkinChoice(c.prize, c.owned), c.offered)
        << (c.prize ? c.prize->Id : std::string("none")) << " with " << c.owned;
}

}  // namespace
