// The prize screen over a real UI root: the tap line through a turn (launch, gone while the orb
// runs, continue), the won prize's localised name, the skin nudge only while "skinPlay" should
// trigger, and words that never catch a touch.
#include "ui/screens/ui_prize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/uikit/ui_graphic.h"
#include "engine/uikit/ui_text.h"
#include "screen_test_rig.h"
#include "services/onboarding_triggers.h"
#include "util/localisation/localisation.h"

namespace {

using Qel::Localisation;
using Qel::UiPrize;

class UiPrizeTest : public screen_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // The condition reads the flag through this each time it is evaluated, so a test can change
    // secondSkinOwned after SetUp and have the new value count.
    onboarding.RegisterOnboardingPoint(OnboardingTriggers::SKIN_PLAY, [this] { return secondSkinOwned; });
    UiPrize::RegisterBuilder();
    screen = MakeScreen<UiPrize>(UiPrize::ASSET);
    ASSERT_NE(screen, nullptr);
  }
  // A null text counts as not shown, so an ASSERT_TRUE on this also guards the dereference after
  // it. An inactive parent hides the text too.
  static bool Shown(engine::UiText* text) { return text && text->GetSceneObject()->ActiveInHierarchy(); }
  bool HintShown() const { return screen->m_hint && screen->m_hint->ActiveInHierarchy(); }
  const Qel::CatalogItemDefinition* Item(const char* id) const { return inventory->GetCatalogItemById(id); }

  bool secondSkinOwned = false;
  UiPrize* screen = nullptr;
};

TEST_F(UiPrizeTest, ShownItAsksForTheLaunchWithNoPrizeOrHint) {
  secondSkinOwned = true;
  screen->SetPrize(Item("skin.ember"));  // left over from the last turn
  // Proves the hint was really up beforehand; otherwise the check after Show that it is gone would
  // pass even if Show cleared nothing.
  ASSERT_TRUE(HintShown());
  screen->Show();
  Frames(30);
  EXPECT_TRUE(screen->IsShowing());
  ASSERT_TRUE(Shown(screen->m_tapToStart));
  EXPECT_EQ(screen->m_tapToStart->Text(), Localisation::Localise(UiPrize::TERM_TAP_TO_LAUNCH));
  // If a missing translation came back as the bare term, both sides of the line above would match.
  // This line catches that case.
  EXPECT_NE(screen->m_tapToStart->Text(), UiPrize::TERM_TAP_TO_LAUNCH);
  EXPECT_FALSE(Shown(screen->m_prizeText));
  EXPECT_FALSE(HintShown());
}

TEST_F(UiPrizeTest, TheTapLineGoesAtLaunchAndComesBackAskingToContinue) {
  screen->Show();
  screen->OnLaunched();
  // No frame runs between the call and the check, so the line has to go at once and not at the end
  // of a fade.
  EXPECT_FALSE(Shown(screen->m_tapToStart));
  screen->SetPrize(Item("bundle.energy1"));
  // Setting the prize must not bring the tap line back; that is left to ShowTapToContinue, called
  // next.
  EXPECT_FALSE(Shown(screen->m_tapToStart));
  screen->ShowTapToContinue();
  ASSERT_TRUE(Shown(screen->m_tapToStart));
  EXPECT_EQ(screen->m_tapToStart->Text(), Localisation::Localise(UiPrize::TERM_TAP_TO_CONTINUE));
  EXPECT_NE(screen->m_tapToStart->Text(), UiPrize::TERM_TAP_TO_CONTINUE);
}

TEST_F(UiPrizeTest, ThePrizeShowsItsLocalisedNameAndTheHintOnlyWhileSkinPlayShouldTrigger) {
  struct Case {
    const char* name;
    const char* item;
    bool secondSkinOwned;
    bool acknowledged;
    bool hint;
  };
  // The rows share one onboarding manager and an acknowledgement lasts, so the acknowledged row
  // comes last. In it the second skin is owned, which alone gave a hint in the row before, yet the
  // acknowledgement keeps the hint away.
  const std::vector<Case> cases = {
      {"the energy bundle, one skin", "bundle.energy1", false, false, false},
      {"a second skin", "skin.tide", true, false, true},
      {"a later skin, the nudge already given", "skin.nova", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    secondSkinOwned = c.secondSkinOwned;
    if (c.acknowledged) onboarding.AcknowledgePoint(OnboardingTriggers::SKIN_PLAY);
    // Showing again puts away the prize and hint of the row before, so the second row's hint
    // cannot carry over into the third, where none is expected.
    screen->Show();
    const Qel::CatalogItemDefinition* item = Item(c.item);
    // The name is read through this pointer below, so an id the catalog does not know must end the
    // test here.
    ASSERT_NE(item, nullptr);
    screen->SetPrize(item);
    ASSERT_TRUE(Shown(screen->m_prizeText));
    EXPECT_EQ(screen->m_prizeText->Text(), Localisation::Localise(item->DisplayName()));
    EXPECT_NE(screen->m_prizeText->Text(), item->DisplayName()) << "the name has its text";
    EXPECT_EQ(HintShown(), c.hint);
  }
}

TEST_F(UiPrizeTest, NothingOnTheScreenCatchesATouch) {
  screen->Show();
  screen->SetPrize(Item("skin.tide"));
  std::vector<engine::UiGraphic*> graphics;
  screen->GetSceneObject()->GetComponentsInChildren<engine::UiGraphic>(graphics, true);
  // With no graphics found, the loop below would check nothing and the test would pass emptily.
  ASSERT_FALSE(graphics.empty());
  for (const engine::UiGraphic* graphic : graphics)
    EXPECT_FALSE(graphic->RaycastTarget()) << graphic->GetSceneObject()->Name();
}

}  // namespace
