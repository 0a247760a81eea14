// The dialog queue: one dialog at a time in queue order, the blocker holding the queue, the back
// key's answers, the OK dialog, the front of the queue, missing assets answered NO, and touches
// through the toolkit reaching a dialog's buttons.
#include "ui/ui_dialog_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/uikit/rect_transform.h"
#include "qel_ui_test_support.h"

namespace {

using Qel::DialogResult;

// Drives the manager through the fixture's frames and records each answer as "title:RESULT", so
// that one comparison of `answers` checks who answered, what, how often and in which order.
class UIDialogManagerTest : public ui_test::QelUiFixture {
 protected:
  // A plain-text OK dialog titled `title` whose answer is recorded.
  void QueueOk(const std::string& title) {
    // The title is captured by value because the answer comes in a later frame, when the argument
    // of QueueOk is gone.
    Dialogs().ShowDialogOk(title, "body", [this, title](DialogResult r) { answers.push_back(title + ":" + Name(r)); },
                           false);
  }
  static std::string Name(DialogResult r) {
    return r == DialogResult::YES ? "YES" : r == DialogResult::NO ? "NO" : "OTHER";
  }
  // Corners 0 and 2 lie on a diagonal, so their midpoint is the middle of the button wherever its
  // pivot is. The camera then turns that into the screen position that the input layer takes.
  engine::Vec2 ScreenOf(Qel::UIButton* button) {
    engine::Vec3 corners[4];
    button->GetSceneObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    const engine::Vec3 mid = (corners[0] + corners[2]) * 0.5f;
    const engine::Vec3 s = camera->WorldToScreenPoint(mid);
    return {s.x, s.y};
  }
  std::vector<std::string> answers;
};

TEST_F(UIDialogManagerTest, ThreeQueuedDialogsShowOneAfterAnotherInOrderEachAfterThePreviousHid) {
  QueueOk("A");
  QueueOk("B");
  QueueOk("C");
  // Three were queued but two are counted: A left the queue at once to become the current dialog,
  // and B and C wait.
  EXPECT_EQ(Dialogs().GetNumDialogsOnStack(), 2);
  for (const char* title : {"A", "B", "C"}) {
    ASSERT_TRUE(UntilShown()) << title;
    EXPECT_EQ(CurrentTitle(), title);
    Qel::UIDialogBase* shown = Dialogs().CurrentDialog();
    Current()->m_button0->OnPointerClick();
    // Hiding: still the current dialog, nothing else made, until its "HIDDEN" has finished.
    for (int i = 0; i < 3; ++i) {
      Frame();
      EXPECT_EQ(Dialogs().CurrentDialog(), shown) << title;
    }
    // The loop condition is checked before `shown` is used again, so the pointer is followed only
    // while the manager still holds that dialog. The limit of 60 frames ends the wait if it never
    // lets go.
    for (int i = 0; i < 60 && Dialogs().CurrentDialog() == shown; ++i) {
      EXPECT_TRUE(shown->IsShowing() || shown->IsComplete());
      Frame();
    }
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"A:YES", "B:YES", "C:YES"}));
  EXPECT_EQ(Dialogs().CurrentDialog(), nullptr);
  EXPECT_FALSE(Dialogs().IsDialogsOnStack());
}

TEST_F(UIDialogManagerTest, ADialogQueuedWhileTheBlockerIsUpShowsWhenTheBlockerHasFinishedHiding) {
  ASSERT_TRUE(ui->ShowWaitingBlocker(nullptr));
  EXPECT_FALSE(ui->ShowWaitingBlocker(nullptr)) << "a second blocker is refused";
  Frames(30);
  QueueOk("A");
  Frames(5);
  EXPECT_EQ(Dialogs().CurrentDialog(), nullptr);
  bool hidden = false;
  ui->HideWaitingBlocker([&] { hidden = true; });
  Frame();
  EXPECT_EQ(Dialogs().CurrentDialog(), nullptr) << "the blocker is still fading out";
  // No frame runs between the callback and the title check, so A has to be up by the end of the
  // very frame in which the blocker finished hiding.
  for (int i = 0; i < 60 && !hidden; ++i) Frame();
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(ui->IsShowingWatingBlocker());
  EXPECT_EQ(CurrentTitle(), "A");
}

TEST_F(UIDialogManagerTest, BeforeLoadingHasFinishedDialogsWaitInTheQueue) {
  loaded = false;
  QueueOk("A");
  Frames(3);
  EXPECT_EQ(Dialogs().CurrentDialog(), nullptr);
  loaded = true;
  // No frame runs after `loaded` is set, so it is this call that takes A from the queue and shows
  // it before returning.
  EXPECT_TRUE(Dialogs().OnInitComplete());
  EXPECT_EQ(CurrentTitle(), "A");
}

TEST_F(UIDialogManagerTest, AnOkDialogShowsOnlyButtonZeroAndTheBackKeyAnswersNo) {
  QueueOk("A");
  ASSERT_TRUE(UntilShown());
  Qel::UIDialogGeneric* d = Current();
  EXPECT_TRUE(d->m_button0->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(d->m_button1->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(d->m_button2->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(d->BackButton(), d->m_button1) << "button 1's behaviour is enabled though it is hidden";
  // The back key goes to button 1, whose answer is NO, although the player can see only button 0.
  PressBack();
  EXPECT_EQ(answers, (std::vector<std::string>{"A:NO"}));
}

TEST_F(UIDialogManagerTest, AddToTopOfStackGoesBeforeTheQueuedOnes) {
  QueueOk("A");
  QueueOk("B");
  auto front = std::make_shared<Qel::UIDialogSetupGeneric>();
  front->title = "FRONT";
  front->buttonYes = "go";
  // The title is shown as written; without this it could be looked up as a localisation key.
  front->localiseFlags = Qel::LocaliseFlags::NONE;
  // With A up and B waiting, the queue becomes FRONT, B. The current dialog is not replaced.
  Dialogs().AddToTopOfStack(front);
  EXPECT_EQ(CurrentTitle(), "A") << "A is up, so the front one waits";
  std::vector<std::string> seen;
  for (int n = 0; n < 3; ++n) {
    ASSERT_TRUE(UntilShown());
    seen.push_back(CurrentTitle());
    Current()->m_button0->OnPointerClick();
    // Can be read after the click because a clicked dialog stays current while it hides. The loop
    // below then waits for the manager to move on.
    Qel::UIDialogBase* shown = Dialogs().CurrentDialog();
    for (int i = 0; i < 60 && Dialogs().CurrentDialog() == shown; ++i) Frame();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "FRONT", "B"}));

  // With nothing up, the front set-up shows at once.
  Frames(2);
  // The same set-up object is queued a second time, so showing it once must not use it up.
  Dialogs().AddToTopOfStack(front);
  EXPECT_EQ(CurrentTitle(), "FRONT");
}

TEST_F(UIDialogManagerTest, AMissingDialogAssetIsLoggedAnsweredNoAndTheQueueGoesOn) {
  struct Case {
    std::string asset;
    std::string message;
  };
  for (const Case& c : {Case{"Ui/noSuchDialog", "Missing custom dialog Ui/noSuchDialog"},
                        Case{"", "Missing custom dialog EMPTY_STRING_GIVEN"}}) {
    engine::LogCapture log;
    std::vector<DialogResult> got;
    // The answer has to arrive inside this call, as no frame runs before the checks. That is also
    // why the callback can capture the loop's locals by reference.
    Dialogs().ShowCustomDialog(c.asset, "T", [&](DialogResult r) { got.push_back(r); });
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message)) << c.asset;
    EXPECT_EQ(got, std::vector<DialogResult>{DialogResult::NO}) << c.asset;
    EXPECT_EQ(Dialogs().CurrentDialog(), nullptr);
  }
  // Behind a missing one, the next dialog still shows.
  loaded = false;
  bool answered = false;
  Dialogs().ShowCustomDialog("Ui/noSuchDialog", "T", [&](DialogResult) { answered = true; });
  QueueOk("NEXT");
  // Both requests were made while loading was unfinished, so they are still queued here. The
  // single OnInitComplete below must answer the missing one and go on to NEXT, with no frame in
  // between.
  loaded = true;
  engine::LogCapture log;
  Dialogs().OnInitComplete();
  EXPECT_TRUE(answered);
  EXPECT_EQ(CurrentTitle(), "NEXT");
}

TEST_F(UIDialogManagerTest, WithoutAGenericDialogAssetTheDialogIsLoggedAndAnsweredNo) {
  Dialogs().Init("");
  engine::LogCapture log;
  std::vector<DialogResult> got;
  Dialogs().ShowDialogYesNo("T", "B", [&](DialogResult r) { got.push_back(r); });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no generic dialog asset"));
  EXPECT_EQ(got, std::vector<DialogResult>{DialogResult::NO});
}

TEST_F(UIDialogManagerTest, ATouchOnADialogButtonReachesItAndClosesTheDialog) {
  Dialogs().ShowDialogYesNo("T", "B", [this](DialogResult r) { answers.push_back(Name(r)); }, false);
  ASSERT_TRUE(UntilShown());
  Qel::UIDialogGeneric* d = Current();
  const engine::Vec2 at = ScreenOf(d->m_button1);
  // Down and up are sent in separate frames with the same pointer id, since PRESSED can be
  // observed only between the two.
  engine::Input::PointerDown(0, at, engine::TouchSource::Finger);
  Frame();
  EXPECT_EQ(d->m_button1->CurrentState()->Name(), "PRESSED");
  engine::Input::PointerUp(0, at);
  Frame();
  EXPECT_EQ(answers, (std::vector<std::string>{"NO"}));
  for (int i = 0; i < 60 && Dialogs().CurrentDialog(); ++i) Frame();
  EXPECT_EQ(Dialogs().CurrentDialog(), nullptr);
}

TEST_F(UIDialogManagerTest, AButtonPressedTwiceWhileTheDialogHidesAnswersOnce) {
  QueueOk("A");
  ASSERT_TRUE(UntilShown());
  Qel::UIButton* b = Current()->m_button0;
  b->OnPointerClick();
  // No frame passes between the clicks, so the second finds the dialog already on its way out and
  // must add no answer.
  b->OnPointerClick();
  Frame();
  engine::LogCapture log;
  // Calls the dialog directly, past the button's own checks. Had it been accepted, "A:OTHER" would
  // stand in `answers` as a second entry.
  Current()->OnClick(DialogResult::OTHER);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UIDialogBase: Dismissing dialog that is not showing"));
  EXPECT_EQ(answers, (std::vector<std::string>{"A:YES"}));
}

TEST_F(UIDialogManagerTest, DismissingADialogThatIsNotShowingIsLoggedAndIgnored) {
  QueueOk("A");
  ASSERT_TRUE(UntilShown());
  Current()->Dismiss();
  for (int i = 0; i < 60 && !Current()->IsComplete(); ++i) Frame();
  ASSERT_TRUE(Current()->IsComplete());
  engine::LogCapture log;
  // A complete dialog is still the current one until the manager clears it, so no frame may run
  // between the check above and this call, or Current() could be null.
  Current()->HideDialog();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UIDialogBase: Dismissing dialog that is not showing"));
  EXPECT_TRUE(answers.empty()) << "Dismiss calls no action";
}

// The coroutine keeps references, not copies, so the manager and the flag must outlive it. The
// test below keeps both alive by running frames until `done` is set.
engine::Sequence WaitAndMark(Qel::UIDialogManager& dialogs, bool& done) {
  co_await dialogs.CoWaitForDialogClose();
  done = true;
}

TEST_F(UIDialogManagerTest, CoWaitForDialogCloseEndsWhenTheDialogHasClosed) {
  std::vector<Qel::UIDialogManager::DialogStateChange> changes;
  Dialogs().RegisterOnDialogStateChange([&](Qel::UIDialogManager::DialogStateChange c) { changes.push_back(c); });
  QueueOk("A");
  bool done = false;
  // Started after the dialog was queued, so that there is something to wait for.
  engine::StartSequence(WaitAndMark(Dialogs(), done));
  ASSERT_TRUE(UntilShown());
  EXPECT_FALSE(done);
  Current()->m_button0->OnPointerClick();
  for (int i = 0; i < 60 && !done; ++i) Frame();
  EXPECT_TRUE(done);
  Frames(2);
  using C = Qel::UIDialogManager::DialogStateChange;
  // The whole list is compared, so a repeated or missing notification fails as well as a wrong
  // order.
  EXPECT_EQ(changes, (std::vector<C>{C::DIALOGS_UP, C::DIALOGS_CLEARED}));
}

}  // namespace
