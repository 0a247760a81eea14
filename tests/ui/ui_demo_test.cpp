// `--demo ui` under the real game: after loading the generic dialog is up with its title, body and
// two buttons; a touch on a button closes it, and a second after it has gone it is back.
#include "ui/ui_demo.h"

#include <gtest/gtest.h>

#include "game/game.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/pointer_events.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "support/game_harness.h"
#include "support/ui_taps.h"
#include "ui/qel_ui.h"
#include "ui/ui_button.h"
#include "ui/ui_dialog_generic.h"
#include "ui/ui_dialog_manager.h"
#include "util/localisation/localisation.h"

namespace {

// Boots the real game, builds the demo on top of it and then drives frames by hand, reading the
// dialog on show back through the game's dialog manager. The input and event state is static and
// outlives a test, so it is reset on both sides; at the end the game quits first, while that state
// is still as the game left it. Touches go in at the button's screen point, so they take the whole
// way through the input layer.
class UiDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    engine::UiEventSystem::Reset();
  }
  void TearDown() override {
    harness.Quit();
    engine::Input::Reset();
    engine::UiEventSystem::Reset();
  }
  Qel::UIDialogGeneric* Current() {
    // Null stands both for no dialog at all and for a dialog of another kind.
    return dynamic_cast<Qel::UIDialogGeneric*>(Qel::GameQel::QelUI()->DialogManager()->CurrentDialog());
  }
  void Touch(Qel::UIButton* button) { TapAt(harness, ScreenPointOf(button->GetSceneObject())); }

  GameHarness harness;
};

TEST_F(UiDemoTest, AfterLoadingTheDialogIsUpATouchClosesItAndItComesBackASecondLater) {
  ASSERT_TRUE(harness.Boot());
  Qel::UiDemo* demo = Qel::UiDemo::Build();
  harness.GetEngine()->inputHook = [] {
    engine::Input::BeginFrame();
    engine::UiEventSystem::Update();
  };
  harness.RunFrames(1);
  Qel::UIDialogGeneric* dialog = Current();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(demo->TimesShown(), 1);
  EXPECT_EQ(dialog->m_title->Text(), Qel::Localisation::Localise(Qel::UiDemo::TITLE));
  EXPECT_EQ(dialog->m_body->Text(), Qel::Localisation::Localise(Qel::UiDemo::BODY));
  EXPECT_TRUE(dialog->m_button0->GetSceneObject()->ActiveSelf());
  EXPECT_TRUE(dialog->m_button1->GetSceneObject()->ActiveSelf());
  EXPECT_FALSE(dialog->m_button2->GetSceneObject()->ActiveSelf());

  harness.RunFrames(300);
  EXPECT_EQ(Current(), dialog) << "it stays up until tapped";
  Touch(dialog->m_button1);
  EXPECT_EQ(demo->TimesAnswered(), 1);
  int framesGone = 0;
  // From here the old dialog is only compared, not dereferenced, since closing may destroy it.
  for (int i = 0; i < 30 && Current() == dialog; ++i) harness.RunFrames(1);
  ASSERT_EQ(Current(), nullptr) << "closed";
  // The cap turns a dialog that stays away into a failed check instead of an endless loop.
  while (!Current() && framesGone < 120) {
    harness.RunFrames(1);
    ++framesGone;
  }
  EXPECT_NEAR(framesGone, 60, 3) << "back a second after it closed";
  EXPECT_EQ(demo->TimesShown(), 2);
}

}  // namespace
