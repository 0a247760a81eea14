// The UI root: the back key (the newest back button, else the quit question on the exit screen),
// the clean-up of removed elements one a frame, the UI time scale, the waiting blocker, panels and
// hiding the UI.
#include "ui/qel_ui.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "util/localisation/localisation.h"
#include "qel_ui_test_support.h"
#include "ui/ui_scale_transition.h"
#include "ui/ui_waiting_blocker.h"

namespace {

using Qel::DialogResult;

// Drives a QelUI built by the shared fixture, whose application is a few flags, with key presses
// and stepped frames, and reads the outcome from counters, the current dialog and the canvas.
// Where a dialog or blocker needs time to come or go, the tests step frames up to a limit of 60,
// so one that gets stuck fails the check after it and does not hang the run. The last test stands
// outside this class: it boots the whole game and checks the UI root that the load sequence makes.
class QelUITest : public ui_test::QelUiFixture {
 protected:
  Qel::UIButton* MakeButton(const char* name, int* clicks) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    auto* b = o->AddComponent<Qel::UIButton>();
    // The handler keeps the pointer itself, so the counter has to outlive every press; the tests
    // pass the addresses of their own locals.
    b->OnClick().push_back([clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(QelUITest, BecomesTheCurrentRootWhileItLives) { EXPECT_EQ(Qel::IUIRoot::Current(), ui); }

TEST_F(QelUITest, TheBackKeyPressesTheMostRecentBackButton) {
  int first = 0, second = 0;
  Qel::UIButton* a = MakeButton("A", &first);
  Qel::UIButton* b = MakeButton("B", &second);
  ui->RegisterBackButton(a);
  ui->RegisterBackButton(b);
  ui->RegisterBackButton(nullptr);  // ignored
  // Null was registered last, so a press that reaches B shows that it did not take the place of
  // the newest button.
  PressBack();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  b->Disable();
  // B is still the newest one registered and takes the press without acting on it. The press does
  // not fall through to A either: after the next press A's count is exactly 1.
  PressBack();
  EXPECT_EQ(second, 1) << "a disabled back button is not pressed";
  ui->UnregisterBackButton(b);
  PressBack();
  EXPECT_EQ(first, 1);
  Frame();
  EXPECT_EQ(first, 1) << "only a frame with the back key presses";
}

TEST_F(QelUITest, BackWithNoBackButtonOnTheExitScreenAsksToQuitAndBackAgainAnswersNo) {
  inExitState = true;
  PressBack();
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->m_title->Text(), Qel::Localisation::Localise("Qel/QUIT_TITLE"));
  EXPECT_EQ(Current()->m_body->Text(), Qel::Localisation::Localise("Qel/QUIT_MSG"));
  EXPECT_EQ(Current()->m_txtButton0->Text(), Qel::Localisation::Localise("Qel/YES"));
  EXPECT_EQ(Current()->m_txtButton1->Text(), Qel::Localisation::Localise("Qel/NO"));
  ASSERT_TRUE(UntilShown());
  Qel::UIDialogBase* quitDialog = Dialogs().CurrentDialog();
  // NO is button 1, and it alone is registered as the back button, which is why a second back
  // press answers no.
  ASSERT_EQ(ui->BackButtons(), std::vector<Qel::UIButton*>{quitDialog->m_button1});
  PressBack();
  EXPECT_EQ(quits, 0) << "NO keeps the game running";
  // The answer has been given, but the dialog is not complete in the same frame; the loop below
  // steps frames until it is no longer the current one.
  EXPECT_FALSE(quitDialog->IsComplete());
  for (int i = 0; i < 60 && Dialogs().CurrentDialog(); ++i) Frame();
  EXPECT_EQ(Dialogs().CurrentDialog(), nullptr);
  EXPECT_TRUE(ui->BackButtons().empty());

  // Asked again and answered YES, the game quits.
  PressBack();
  ASSERT_TRUE(UntilShown());
  // YES is pressed directly and the counter is read with no frame in between, so the quit hook has
  // to run within the click.
  Current()->m_button0->OnPointerClick();
  EXPECT_EQ(quits, 1);
}

TEST_F(QelUITest, BackOutsideTheExitScreenOrOverADialogOrTheBlockerAsksNothing) {
  PressBack();
  EXPECT_EQ(Dialogs().CurrentDialog(), nullptr) << "not the exit screen";
  inExitState = true;
  // On the exit screen the question would now be allowed, so the blocker is what holds it back.
  ASSERT_TRUE(ui->ShowWaitingBlocker(nullptr));
  PressBack();
  EXPECT_EQ(Dialogs().CurrentDialog(), nullptr) << "blocker up";
  // The question must not be waiting on the stack to appear later, either.
  EXPECT_FALSE(Dialogs().IsDialogsOnStack());
}

TEST_F(QelUITest, FiveElementsDestroyedInOneFrameAreUnregisteredOverFiveFrames) {
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < 5; ++i) {
    engine::SceneObject* o = engine::SceneObject::Create("E" + std::to_string(i));
    o->AddComponent<Qel::UIElement>()->SetState("SHOWN");  // a root element registers on first use
    objects.push_back(o);
  }
  Frame();
  // The baseline is taken with the five still registered, so the baseline minus the current count
  // is the number cleaned up so far.
  const int before = ui->RegisteredElementCount();
  for (engine::SceneObject* o : objects) engine::Destroy(o);
  Frame();  // destroyed at the end of this frame
  std::vector<int> counts;
  // One frame more than there are elements: the sixth reading has to stay at 5, which shows that
  // no further entry is dropped.
  for (int i = 0; i < 6; ++i) {
    Frame();
    counts.push_back(before - ui->RegisteredElementCount());
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 5}));
}

TEST_F(QelUITest, ElementsAdvanceByUnscaledTimeTimesTheUiTimeScale) {
  engine::SceneObject* o = engine::SceneObject::Create("Grow");
  auto* scale = o->AddComponent<Qel::UIScaleTransition>();
  Qel::UIScaleEntry e;
  e.state = "BIG";
  e.transitionTime = 1.0f;
  e.scale = {3.0f, 3.0f, 3.0f};
  scale->m_states = {e};
  auto* element = o->AddComponent<Qel::UIElement>();
  element->SetState("BIG");
  engine::Time::SetTimeScale(0.0f);  // a paused game: the UI still moves
  ui->m_uiTimeScale = 2.0f;
  Frames(15);  // 0.25 s of real time, 0.5 s for the UI
  // The time scale is set by a static call and not on this test's engine, so the test puts it back
  // itself.
  engine::Time::SetTimeScale(1.0f);
  // 0.5 s of a 1 s transition is half way from scale 1 to 3: 1 + 0.5 x 2 = 2. Without the UI time
  // scale it would be 1.5, and on the paused game's time it would still be 1.
  EXPECT_NEAR(o->GetTransform().LocalScale().x, 2.0f, 0.02f);
}

TEST_F(QelUITest, TheWaitingBlockerShowsReportsAndGoesAway) {
  bool shown = false;
  ASSERT_TRUE(ui->ShowWaitingBlocker([&] { shown = true; }));
  Qel::UIWaitingBlocker* blocker = ui->CurrentWaitingBlocker();
  ASSERT_NE(blocker, nullptr);
  EXPECT_EQ(blocker->GetSceneObject()->Parent(), canvas->GetSceneObject());
  for (int i = 0; i < 60 && !shown; ++i) Frame();
  EXPECT_TRUE(shown);
  bool hidden = false;
  ui->HideWaitingBlocker([&] { hidden = true; });
  for (int i = 0; i < 60 && !hidden; ++i) Frame();
  EXPECT_TRUE(hidden);
  // The callback can run before the blocker's destruction has taken effect, so one more frame
  // passes before the children are counted.
  Frame();
  EXPECT_FALSE(ui->IsShowingWatingBlocker());
  EXPECT_EQ(canvas->GetSceneObject()->ChildCount(), 0) << "the blocker was destroyed";
  bool called = false;
  ui->HideWaitingBlocker([&] { called = true; });
  EXPECT_TRUE(called) << "with no blocker, at once";
}

TEST_F(QelUITest, AnUnknownBlockerVariantIsRefused) {
  engine::LogCapture log;
  EXPECT_FALSE(ui->ShowWaitingBlocker(nullptr, "Ui/noSuchBlocker"));
  EXPECT_FALSE(ui->IsShowingWatingBlocker());
  EXPECT_GT(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(QelUITest, AddPanelPutsTheCopyOnTopOfTheScreenSurface) {
  engine::SceneObject* existing = Element("Existing", Root(), {10, 10})->GetSceneObject();
  auto* panel = ui->AddPanel<Qel::UIWaitingBlocker>(Qel::UiBuilders::WAIT_BLOCKER);
  ASSERT_NE(panel, nullptr);
  // With two children, index 1 is the last place, the one on top.
  EXPECT_EQ(panel->GetSceneObject()->SiblingIndex(), 1);
  EXPECT_EQ(existing->SiblingIndex(), 0);
  engine::LogCapture log;
  // The same asset worked above, so the null comes from asking for a component it does not carry.
  EXPECT_EQ(ui->AddPanel<Qel::UIDialogGeneric>(Qel::UiBuilders::WAIT_BLOCKER), nullptr) << "not a dialog";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no component of the kind"));
}

TEST_F(QelUITest, HideUiSwitchesTheScreenSurfaceOffAndOnAgain) {
  ui->HideUi();
  EXPECT_FALSE(canvas->Enabled());
  // The call is a toggle: the same method that hid the UI brings it back.
  ui->HideUi();
  EXPECT_TRUE(canvas->Enabled());
}

}  // namespace

#include "game/game.h"
#include "engine/uikit/canvas.h"
#include "support/game_harness.h"

namespace {

// The fixture above sets the canvas and the application hooks by hand, so this is the test that
// notices when the game's own start-up fails to supply the canvas, its camera or the dialog's
// asset.
TEST(QelUIGameTest, TheLoadSequenceMakesTheUiRootAndGivesItTheGenericDialog) {
  GameHarness harness;
  ASSERT_TRUE(harness.Boot());
  Qel::QelUI* ui = Qel::GameQel::QelUI();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(Qel::IUIRoot::Current(), ui);
  ASSERT_NE(ui->ScreenCanvas(), nullptr);
  ASSERT_NE(ui->ScreenCanvas()->GetCamera(), nullptr);
  EXPECT_FALSE(ui->ScreenCanvas()->GetCamera()->Hdr());
  EXPECT_EQ(ui->DialogManager()->GenericDialogAsset(), "dialogGeneric");
  // Loaded: a dialog shows at once, with the game's texts.
  ui->DialogManager()->ShowDialogOk("Qel/QUIT_TITLE", "Qel/QUIT_MSG", nullptr);
  auto* dialog = dynamic_cast<Qel::UIDialogGeneric*>(ui->DialogManager()->CurrentDialog());
  ASSERT_NE(dialog, nullptr);
  // Compared with the literal wording, which also proves that the language table is loaded; two
  // lookups of the same key would agree even if both fell back to the same text.
  EXPECT_EQ(dialog->m_title->Text(), "Leave Orbdream?");
  harness.RunFrames(30);
  EXPECT_TRUE(dialog->IsShowing());
}

}  // namespace
