// The home screen: the chance text in its three cases, the prize button's main prize and its five
// small-prize markers, the turn's cost, what shows once onboarding and play have got far enough, and
// the buttons reaching the home state's handlers.
#include "ui/screens/ui_home.h"

#include <gtest/gtest.h>

#include <string>

#include "economy/level_repeat_schedule.h"
#include "engine/render/procedural_images.h"
#include "engine/render/texture_library.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "screen_test_rig.h"
#include "services/stat_defines.h"
#include "ui/screens/ui_alpha_pulse.h"
#include "ui/screens/ui_hint_button.h"
#include "util/localisation/localisation.h"

namespace {

using Qel::Localisation;
using Qel::UiHome;

// Checks the home screen against a working inventory, economy, stats and onboarding manager, which
// the base fixture builds on an in-memory save. A test first brings these into the state it needs,
// then calls the method that reads them, such as SetChanceText, SetupPrizeButton, OnSecond or
// Show, and looks at which parts are active and what they say. Changing the state is not enough:
// the method has to be called after the change. SetUp makes the screen but does not show it, so
// tests that depend on Show call it themselves.
class UiHomeTest : public screen_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // The base SetUp comes first because it makes the canvas and the services; the builder has to
    // be registered before MakeScreen can make the screen from its asset.
    UiHome::RegisterBuilder();
    home = MakeScreen<UiHome>(UiHome::ASSET);
    // A fatal failure in SetUp keeps the test body from running, so the tests use home without
    // checking it for null.
    ASSERT_NE(home, nullptr);
    // The base fixture puts no stats into ScreenServices, so the screen is given them directly.
    home->m_stats = stats;
  }
  // The screen pixel at the middle of the object's rectangle.
  engine::Vec2 ScreenPointOf(const engine::SceneObject* object) const {
    engine::Vec3 corners[4];
    object->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonally opposite, so half their sum is the centre: (0, 0) and (100,
    // 40) give (50, 20).
    const engine::Vec3 s = camera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    return {s.x, s.y};
  }
  // A null part counts as not shown. The object's own flag is read and not its parents', so parts
  // can be checked while the screen itself is still hidden.
  bool Shown(engine::SceneObject* o) const { return o && o->ActiveSelf(); }
  bool Shown(engine::UiText* text) const { return text && text->GetSceneObject()->ActiveSelf(); }
  void OwnEveryLevel() {
    // One of every level in the catalog leaves nothing to unlock, which the caller checks before
    // it relies on it.
    for (const auto& entry : *inventory->GetCatalogItemsByClass(Inventory::ITEM_CLASS_LEVEL))
      inventory->AwardItem(entry, 1);
  }
  // The fewest levels started for which the economy estimates `percent`.
  static int LevelsStartedFor(int percent) {
    // The count is searched for with the economy's own interval and exponent, so the tests follow
    // a change to those constants. Counting up from 0 makes the first match the smallest.
    for (int n = 0; n < 5000; ++n)
      if (LevelRepeatSchedule::EstimatePercentageChanceOfNewLevel(n, EconomyManager::LEVELSELECT_INITIAL_INTERVAL,
                                                                  EconomyManager::LEVELSELECT_EXPONENT) == percent)
        return n;
    // No count below 5000 gives exactly this percentage.
    return -1;
  }

  UiHome* home = nullptr;
};

TEST_F(UiHomeTest, MadeWithItsPartsAndTheLocalisedPlayText) {
  // The parts have different types, so they are cast to one pointer type to share a list.
  for (const void* part : {static_cast<const void*>(home->m_startButton), static_cast<const void*>(home->m_prizeButton),
                           static_cast<const void*>(home->m_shopButton), static_cast<const void*>(home->m_costPrize),
                           static_cast<const void*>(home->m_mainPrize), static_cast<const void*>(home->m_prizePulse),
                           static_cast<const void*>(home->m_hint), static_cast<const void*>(home->m_feedbackButton)})
    EXPECT_NE(part, nullptr);
  EXPECT_EQ(home->m_playText->Text(), Localisation::Localise("GAME/DREAM"));
  // If the lookup merely returned its key, the comparison above would still pass; this one would
  // not.
  EXPECT_NE(home->m_playText->Text(), "GAME/DREAM");
  for (engine::SceneObject* marker : home->m_subPrizesEnergy)
    EXPECT_FALSE(Shown(marker)) << "energy markers start hidden";
  EXPECT_NE(home->m_startButtonRenderer->GetMaterial(), nullptr) << "a material of its own";
  EXPECT_FALSE(home->IsShowing());
}

TEST_F(UiHomeTest, AllDreamsFoundShowsTheLocalisedTextAndHidesTheHint) {
  OwnEveryLevel();
  ASSERT_EQ(inventory->GetNumLevelsToUnlock(), 0);
  home->SetChanceText();
  EXPECT_TRUE(Shown(home->m_chanceText));
  EXPECT_EQ(home->m_chanceText->Text(), Localisation::Localise("GAME/ALL_DREAMS_FOUND"));
  EXPECT_FALSE(Shown(home->m_hint));
}

TEST_F(UiHomeTest, ACertainNewDreamHidesTheChanceAndShowsTheHint) {
  stats->SetStat(StatDefines::TOTAL_LEVELS_STARTED, static_cast<float>(LevelsStartedFor(100)));
  // Confirms that the economy reads the stat just set and agrees with the search, so a failure
  // further down points at the screen.
  ASSERT_EQ(economy->EstimatePercentageChanceOfNewLevel(), 100);
  home->SetChanceText();
  EXPECT_FALSE(Shown(home->m_chanceText));
  EXPECT_TRUE(Shown(home->m_hint));
}

TEST_F(UiHomeTest, ALesserChanceIsWrittenIntoTheChanceText) {
  const int started = LevelsStartedFor(37);
  // The search needs an exact 37, which a change to the schedule's constants could skip over; this
  // stops the test before -1 is stored as a stat.
  ASSERT_GE(started, 0);
  stats->SetStat(StatDefines::TOTAL_LEVELS_STARTED, static_cast<float>(started));
  ASSERT_EQ(economy->EstimatePercentageChanceOfNewLevel(), 37);
  home->SetChanceText();
  EXPECT_TRUE(Shown(home->m_chanceText));
  EXPECT_EQ(home->m_chanceText->Text(), Localisation::LocaliseWithInsertions("GAME/NEW_DREAM_CHANCE", 37));
  // The comparison above would also pass if the text had no place for the number, so the digits
  // are looked for as well.
  EXPECT_NE(home->m_chanceText->Text().find("37"), std::string::npos);
  EXPECT_FALSE(Shown(home->m_hint));
}

TEST_F(UiHomeTest, TheMarkersShowWhichSmallPrizesAreStillThere) {
  onboarding.AcknowledgePoint(OnboardingTriggers::PRIZES);
  economy->RefreshPrizes();
  const auto* small = inventory->GetCatalogItemById(economy->SECONDARY_PRIZE);
  economy->WinPrize(small);  // the first two go
  economy->WinPrize(small);
  home->SetupPrizeButton();
  for (int i = 0; i < UiHome::SUB_PRIZE_COUNT; ++i) {
    // The markers empty from the front: with two of the five prizes won, 0 and 1 are empty and 2
    // to 4 still show energy. At each place exactly one of the pair shows.
    const bool held = i >= 2;
    EXPECT_EQ(Shown(home->m_subPrizesEnergy[i]), held) << "marker " << i;
    EXPECT_EQ(Shown(home->m_subPrizesEmpty[i]), !held) << "marker " << i;
  }
  home->Hide();
  for (engine::SceneObject* marker : home->m_subPrizesEnergy) EXPECT_FALSE(Shown(marker)) << "hidden with the screen";
}

TEST_F(UiHomeTest, TheMainPrizeIsAMysteryUntilAcknowledgedThenItsOwnIcon) {
  // A drawn star is registered under this name when the library has no such texture; one that is
  // already there is kept.
  if (!engine::TextureLibrary::Has(UiHome::MYSTERY_ICON))
    engine::TextureLibrary::Register(UiHome::MYSTERY_ICON, [] { return engine::ProceduralImages::Star(64); });
  ASSERT_NE(economy->GetPrizeBySlot(PrizeSlot::PRIMARY), nullptr);
  ASSERT_TRUE(economy->IsPrimaryPrizeNeedingAcknowledge());
  home->SetupPrizeButton();
  EXPECT_EQ(home->m_mainPrize->SpriteName(), UiHome::MYSTERY_ICON);

  economy->AcknowledgePrimaryPrize();
  // Called again because this is where the icon is chosen, now from the acknowledged state.
  home->SetupPrizeButton();
  // The icon's name is built from the prize's id, so the check holds whichever prize the economy
  // put in the slot.
  const std::string primary = economy->GetPrizeBySlot(PrizeSlot::PRIMARY)->Id;
  EXPECT_EQ(home->m_mainPrize->SpriteName(), "ItemIcons/" + primary);
  EXPECT_TRUE(engine::TextureLibrary::Has(home->m_mainPrize->SpriteName())) << "never the placeholder";
}

TEST_F(UiHomeTest, TheCostShowsThePrizeMachinesPriceWhileThereIsAMainPrize) {
  // Called directly, so the cost is filled in without stepping a second of frames.
  home->OnSecond();
  EXPECT_TRUE(Shown(home->m_costPrize));
  EXPECT_EQ(home->m_costPrize->Text(), std::to_string(economy->CostPrizeMachine()));
}

// One row of the feedback test: the completed levels to store, and whether the button should then
// show.
struct FeedbackCase {
  int levelsCompleted;
  bool shown;
};

class UiHomeFeedbackTest : public UiHomeTest, public ::testing::WithParamInterface<FeedbackCase> {};

TEST_P(UiHomeFeedbackTest, TheFeedbackButtonShowsOnlyFromTheSixthCompletedLevel) {
  // Stored before Show, because the button is checked straight after it with no frame in between.
  stats->SetStat(StatDefines::TOTAL_LEVELS_COMPLETED, static_cast<float>(GetParam().levelsCompleted));
  home->Show();
  EXPECT_EQ(Shown(home->m_feedbackButton), GetParam().shown);
}

// 5 and 6 sit on either side of the threshold; 0 and 40 check that the button stays hidden well
// below it and stays shown well above it.
INSTANTIATE_TEST_SUITE_P(Levels, UiHomeFeedbackTest,
                         ::testing::Values(FeedbackCase{0, false}, FeedbackCase{5, false}, FeedbackCase{6, true},
                                           FeedbackCase{40, true}));

TEST_F(UiHomeTest, OnboardingDecidesWhatShowsAndCanOpenItUp) {
  home->Show();
  EXPECT_FALSE(Shown(home->m_shopAndOptionsContainer)) << "before the new-zone intro";
  EXPECT_FALSE(Shown(home->m_prizeButton->GetSceneObject())) << "prizes not due yet";

  home->OnboardingShowOptionsAndShop();
  EXPECT_FALSE(Shown(home->m_shopAndOptionsContainer)) << "no shop or options to open yet";
  Qel::UiHome::Handlers handlers;
  // A shop handler alone is enough to open the container; the options handler is still unset.
  handlers.shop = [] {};
  home->SetHandlers(handlers);
  home->OnboardingShowOptionsAndShop();
  EXPECT_TRUE(Shown(home->m_shopAndOptionsContainer));
  // Stops the test before the first hint is read from an empty list.
  ASSERT_FALSE(home->m_shopButton->Hints().empty());
  EXPECT_TRUE(Shown(home->m_shopButton->Hints()[0]));
  // prizesReady is still false here, so this call shows the button ahead of its onboarding point.
  home->OnboardingShowPrize();
  EXPECT_TRUE(Shown(home->m_prizeButton->GetSceneObject()));

  home->Hide();
  prizesReady = true;  // due now: shown before it has been acknowledged
  home->Show();
  EXPECT_TRUE(Shown(home->m_prizeButton->GetSceneObject()));
  // The prize button needed its point only to be due, while the container waits until its own has
  // been acknowledged.
  onboarding.AcknowledgePoint(OnboardingTriggers::NEW_ZONE_INTRO);
  home->Hide();
  home->Show();
  EXPECT_TRUE(Shown(home->m_shopAndOptionsContainer));
}

TEST_F(UiHomeTest, ThePrizeAttractionSwitchesThePulseOnAndOff) {
  EXPECT_FALSE(Shown(home->m_prizePulse->GetSceneObject()));
  home->ShowPrizeAttract(true);
  EXPECT_TRUE(home->m_prizePulse->IsActiveAndEnabled());
  // Read with no frame in between, so the pulse has to stop at once and not fade out first.
  home->ShowPrizeAttract(false);
  EXPECT_FALSE(home->m_prizePulse->IsActiveAndEnabled());
}

TEST_F(UiHomeTest, ButtonsReachTheirHandlersOnceTheScreenIsShown) {
  // The three conditions that bring out the buttons: prizes due, the new-zone intro acknowledged,
  // and six completed levels for feedback.
  prizesReady = true;
  onboarding.AcknowledgePoint(OnboardingTriggers::NEW_ZONE_INTRO);
  stats->SetStat(StatDefines::TOTAL_LEVELS_COMPLETED, 6.0f);
  std::vector<std::string> taps;
  UiHome::Handlers handlers;
  handlers.start = [&] { taps.push_back("start"); };
  handlers.shop = [&] { taps.push_back("shop"); };
  handlers.prize = [&] { taps.push_back("prize"); };
  handlers.options = [&] { taps.push_back("options"); };
  handlers.feedback = [&] { taps.push_back("feedback"); };
  home->SetHandlers(handlers);
  home->Show();
  // The taps wait until the showing transitions are over; the wait gives up after 600 frames.
  ASSERT_TRUE(Until([&] { return !home->HasPendingTransitions(); }));
  for (const char* name : {"StartButton", "PrizeButton", "ShopButton", "OptionsButton", "FeedbackButton"}) {
    engine::SceneObject* button = nullptr;
    std::vector<Qel::UIButton*> buttons;
    home->GetSceneObject()->GetComponentsInChildren(buttons);
    for (Qel::UIButton* b : buttons)
      if (b->GetSceneObject()->Name() == name) button = b->GetSceneObject();
    ASSERT_NE(button, nullptr) << name;
    // A tap at a screen point, unlike a direct click call, also depends on where the button is and
    // on what lies over it.
    Tap(ScreenPointOf(button));
  }
  // Same order as the loop, with one entry for each button, so a tap that reached the wrong
  // handler or fired twice would show.
  EXPECT_EQ(taps, (std::vector<std::string>{"start", "prize", "shop", "options", "feedback"}));
}

}  // namespace
