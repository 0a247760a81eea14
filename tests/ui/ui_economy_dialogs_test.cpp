// The economy's prompts on the real game: the play flow short of energy opens the real
// restore-energy dialog (or the gem conversion when the gems suffice), a real touch on its button
// answers the flow; and the adapter's own duties: the highlight and shop callbacks, and NO at once
// when there is no UI root.
#include "ui/ui_economy_dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/pointer_events.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "qel_ui_test_support.h"
#include "support/game_harness.h"
#include "support/ui_taps.h"
#include "ui/qel_ui.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_conversion.h"
#include "ui/ui_dialog_manager.h"
#include "ui/ui_dialog_restore_energy.h"
#include "util/localisation/localisation.h"

namespace {

using Qel::DialogResult;

// The real game, with touches going through the input layer to the UI as the runtime does it.
class EconomyDialogsGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    engine::UiEventSystem::Reset();
    ASSERT_TRUE(harness.Boot());
    harness.GetEngine()->inputHook = [] {
      engine::Input::BeginFrame();
      engine::UiEventSystem::Update();
    };
    harness.RunFrames(2);
    economy = Game::EconomyManager();
    inventory = Game::Inventory();
    ASSERT_NE(economy, nullptr);
    ASSERT_NE(inventory, nullptr);
  }
  void TearDown() override {
    harness.Quit();
    engine::Input::Reset();
    engine::UiEventSystem::Reset();
  }

  void SetBalance(const char* code, int amount) {
    inventory->ModifyCurrency(code, amount - inventory->GetCurrency(code));
  }
  Qel::UIDialogManager& Dialogs() { return *Qel::GameQel::QelUI()->DialogManager(); }
  void PlayLevel(PlayLevelFlow flow) {
    result.reset();
    economy->DoPlayLevelFlow([this](PlayGameResult r) { result = r; }, flow);
  }
  // Until the button answers touches; false after two seconds.
  bool UntilUsable(Qel::UIButton* button) {
    for (int i = 0; i < 120; ++i) {
      if (button->Interactable() && !Dialogs().CurrentDialog()->HasPendingTransitions()) return true;
      harness.RunFrames(1);
    }
    return false;
  }
  // A finger down and up on the button's middle, where the game's UI camera shows it.
  void TouchButton(Qel::UIButton* button) { TapAt(harness, ScreenPointOf(button->GetSceneObject())); }

  GameHarness harness;
  EconomyManager* economy = nullptr;
  Inventory* inventory = nullptr;
  std::optional<PlayGameResult> result;
};

TEST_F(EconomyDialogsGameTest, OutOfEnergyAndGemsTheRealRestoreDialogOpensAndItsNoButtonAnswersTheFlow) {
  struct Case {
    PlayLevelFlow flow;
    bool shopButton;
  };
  economy->EconomyTesting().maxEnergy = 7;  // told apart from the recharge bundle's 5
  for (const Case& c : {Case{PlayLevelFlow::HOME_NORMAL, true}, Case{PlayLevelFlow::INGAME, false}}) {
    SetBalance("en", 0);
    SetBalance("pr", 0);
    PlayLevel(c.flow);
    EXPECT_FALSE(result.has_value()) << "the flow waits for the player";
    auto* dialog = dynamic_cast<Qel::UIDialogRestoreEnergy*>(Dialogs().CurrentDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_rechargeAmount->Text(), "7") << "the energy cap";
    EXPECT_EQ(dialog->m_button2->GetSceneObject()->ActiveSelf(), c.shopButton);
    ASSERT_TRUE(UntilUsable(dialog->m_button1));
    TouchButton(dialog->m_button1);
    EXPECT_EQ(result, PlayGameResult::FAIL);
    EXPECT_EQ(inventory->GetCurrency("en"), 0);
    for (int i = 0; i < 90 && Dialogs().CurrentDialog(); ++i) harness.RunFrames(1);
    EXPECT_EQ(Dialogs().CurrentDialog(), nullptr);
  }
}

TEST_F(EconomyDialogsGameTest, WithGemsEnoughTheRealConversionOpensAndItsButtonsAnswerTheFlow) {
  struct Case {
    int button;
    PlayGameResult result;
    int gemsLeft;
  };
  for (const Case& c : {Case{1, PlayGameResult::FAIL, 12}, Case{0, PlayGameResult::NEED_TALLY, 2}}) {
    SetBalance("en", 0);
    SetBalance("pr", 12);
    PlayLevel(PlayLevelFlow::HOME_NORMAL);
    auto* dialog = dynamic_cast<Qel::UIDialogConversion*>(Dialogs().CurrentDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_title->Text(), Qel::Localisation::Localise("GAME/NO_ENERGY_TITLE"));
    EXPECT_EQ(dialog->m_body->Text(), Qel::Localisation::Localise("GAME/NO_ENERGY_GEMS"));
    EXPECT_EQ(dialog->m_sourceAmount->Text(), "10") << "the recharge's gem price";
    EXPECT_EQ(dialog->m_destinationAmount->Text(), "5") << "the energy it brings";
    EXPECT_TRUE(dialog->m_energyIcon->ActiveSelf());
    EXPECT_FALSE(dialog->m_softIcon->ActiveSelf());
    Qel::UIButton* button = c.button == 0 ? dialog->m_button0 : dialog->m_button1;
    ASSERT_TRUE(UntilUsable(button));
    TouchButton(button);
    EXPECT_EQ(result, c.result) << "button " << c.button;
    EXPECT_EQ(inventory->GetCurrency("pr"), c.gemsLeft);
    for (int i = 0; i < 90 && Dialogs().CurrentDialog(); ++i) harness.RunFrames(1);
  }
}

// ---- The adapter on its own

class UiEconomyDialogsTest : public ui_test::QelUiFixture {};

TEST_F(UiEconomyDialogsTest, TheHighlightAndShopGoToTheirCallbacksAndDoNothingUnset) {
  UiEconomyDialogs dialogs(ui);
  dialogs.HighlightEnergy(true);  // nothing set: nothing happens
  dialogs.OpenShop();
  std::vector<bool> highlights;
  int shops = 0;
  dialogs.SetHighlightEnergy([&](bool on) { highlights.push_back(on); });
  dialogs.SetOpenShop([&] { ++shops; });
  dialogs.HighlightEnergy(true);
  dialogs.HighlightEnergy(false);
  dialogs.OpenShop();
  EXPECT_EQ(highlights, (std::vector<bool>{true, false}));
  EXPECT_EQ(shops, 1);
}

TEST_F(UiEconomyDialogsTest, WithoutAUiRootEveryPromptAnswersNoAtOnce) {
  std::vector<DialogResult> got;
  auto record = [&](DialogResult r) { got.push_back(r); };
  {
    UiEconomyDialogs none(nullptr);
    engine::LogCapture log;
    none.ShowConversionDialog("T", "B", 1, true, 1, record);
    none.ShowRestoreEnergyDialog(5, true, record);
    none.ShowPrizeEntryDialog("T", "B", record);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UiEconomyDialogs: no UI root for the restore-energy dialog"));
  }
  EXPECT_EQ(got, std::vector<DialogResult>(3, DialogResult::NO));
}

}  // namespace
