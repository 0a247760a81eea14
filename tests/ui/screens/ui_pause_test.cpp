// The pause screen on a real UI root, shown with the game's time stopped: the continue button is
// the back button while it shows, so the back key resumes play through the playing state's
// buttons; the quit button leaves through them too, and shows only once the player has been
// through the first skin selection.
#include "ui/screens/ui_pause.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "economy/inventory_fixture.h"
#include "engine/core/time.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "services/onboarding_manager.h"
#include "ui/qel_ui_test_support.h"
#include "ui/screens/playing_buttons.h"
#include "ui/screens/screen_services.h"
#include "ui/ui_button.h"

namespace {

using Qel::UiPause;

// Stands in for the playing state's buttons and keeps what the tests read back: the button handed
// over by each unpause call, in order, and a count of the back calls. The pause and next calls
// leave no trace.
struct FakePlayingButtons : Qel::IPlayingButtons {
  void OnTapPause() override {}
  void OnTapUnpause(Qel::UIButton* button) override { unpausedWith.push_back(button); }
  void OnTapBack() override { ++backs; }
  void OnTapNext() override {}
  std::vector<Qel::UIButton*> unpausedWith;
  int backs = 0;
};

class PauseTest : public ui_test::QelUiFixture {
 protected:
  // A failed ASSERT here returns from SetUp, and gtest then skips the test body, so the tests can
  // use screen without checking it for null.
  void SetUp() override {
    QelUiFixture::SetUp();
    engine::Time::SetTimeScale(0.0f);  // paused, as the playing state has it
    onboarding.RegisterOnboardingPoint("skinSelect");
    onboarding.Init();
    Qel::ScreenServices::Get().playingButtons = &buttons;
    Qel::ScreenServices::Get().onboarding = &onboarding;
    UiPause::RegisterBuilder();
    engine::SceneObject* object = engine::Resources::Instantiate(UiPause::RESOURCE_NAME, Root());
    ASSERT_NE(object, nullptr);
    screen = object->GetComponent<UiPause>();
    ASSERT_NE(screen, nullptr);
    screen->InitScreen();
  }
  // The time scale and the screen services are shared beyond this fixture. Left alone, they would
  // hand the next test a stopped clock and pointers to members that die with this one.
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    Qel::ScreenServices::Get() = {};
    QelUiFixture::TearDown();
  }

  // Counts the entries instead of asking whether one exists, so a button registered twice gives 2
  // and fails the test.
  int BackEntries() const {
    const std::vector<Qel::UIButton*> stack = ui->BackButtons();
    return static_cast<int>(std::count(stack.begin(), stack.end(), screen->m_continueButton));
  }
  engine::Vec2 CentreOf(Qel::UIButton* button) const {
    auto* rect = button->GetSceneObject()->GetComponent<engine::RectTransform>();
    return rect->LocalToScreenPoint(rect->GetRect().Center(), *camera);
  }

  // Declared before onboarding, which is given the address of its save: members are destroyed in
  // reverse order, so the save outlives the manager.
  inventory_test::Device device;
  Qel::OnboardingManager onboarding{"onboarding", &device.save};
  FakePlayingButtons buttons;
  UiPause* screen = nullptr;
};

TEST_F(PauseTest, ShowsFullyWhileTheGameIsPaused) {
  screen->Show();
  // Time scale is 0 here, so a fade that ran on scaled time would never bring the alpha to 1.
  Frames(30);
  EXPECT_TRUE(screen->IsShowing());
  EXPECT_FLOAT_EQ(screen->m_canvasGroup->Alpha(), 1.0f);
  EXPECT_TRUE(screen->m_canvasGroup->Interactable());
}

TEST_F(PauseTest, WhileShownTheBackKeyResumesWithTheContinueButton) {
  screen->Show();
  screen->Show();  // twice: still one entry
  EXPECT_EQ(BackEntries(), 1);
  EXPECT_EQ(ui->BackButtons().back(), screen->m_continueButton);
  Frames(30);
  PressBack();
  // Has to stop the test on failure, because reading element 0 of an empty vector is undefined.
  ASSERT_EQ(buttons.unpausedWith.size(), 1u);
  EXPECT_EQ(buttons.unpausedWith[0], screen->m_continueButton);

  screen->Hide();
  // Checked before any frame runs: the back entry must go with the Hide call itself, while the
  // screen gets 30 frames to disappear.
  EXPECT_EQ(BackEntries(), 0);
  Frames(30);
  EXPECT_FALSE(screen->IsShowing());
}

TEST_F(PauseTest, QuitShowsOnlyAfterTheFirstSkinSelection) {
  // The order matters: the acknowledgement is not undone between passes, so the pass without it
  // has to come first.
  for (const bool triggered : {false, true}) {
    if (triggered) onboarding.AcknowledgePoint("skinSelect");
    screen->Show();
    EXPECT_EQ(screen->m_quitButton->GetSceneObject()->ActiveSelf(), triggered) << triggered;
    screen->Hide();
    Frames(30);
  }
}

TEST_F(PauseTest, TheButtonsAnswerThroughThePlayingState) {
  onboarding.AcknowledgePoint("skinSelect");
  screen->Show();
  Frames(30);
  Tap(CentreOf(screen->m_quitButton));
  EXPECT_EQ(buttons.backs, 1);
  EXPECT_TRUE(buttons.unpausedWith.empty());
  // The fake only records the quit tap and hides nothing, so the same showing can take this second
  // tap.
  Tap(CentreOf(screen->m_continueButton));
  ASSERT_EQ(buttons.unpausedWith.size(), 1u);
  EXPECT_EQ(buttons.unpausedWith[0], screen->m_continueButton);
}

}  // namespace
