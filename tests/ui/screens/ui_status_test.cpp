// The status bar: the energy line (the wait as mm:ss inside the localised text, or energy full),
// counting the meters to the inventory's amounts one after another on real time, hiding at once
// when nothing changed, and lifting the energy meter out.
#include "ui/screens/ui_status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "economy/currency_codes.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "screen_test_rig.h"
#include "util/localisation/localisation.h"

namespace {

using Qel::CurrencyCodes;
using Qel::Localisation;
using Qel::UiStatus;
using namespace std::chrono;

class UiStatusTest : public screen_test::ScreenFixture {
 protected:
  // The base runs first, because the clock and MakeScreen come from it. The screen is then pointed
  // at the test's clock, so a test can set the energy wait exactly. A failed assertion here keeps
  // the test body from running, so the tests use status without a null check.
  void SetUp() override {
    ScreenFixture::SetUp();
    UiStatus::RegisterBuilder();
    status = MakeScreen<UiStatus>(UiStatus::ASSET);
    ASSERT_NE(status, nullptr);
    status->m_clock = &clock;
  }
  void ShowAndSettle() {
    status->Show();
    ASSERT_TRUE(Until([&] { return !status->HasPendingTransitions(); }));
  }
  engine::Vec3 EnergyMeterScale() const { return status->m_meterEnergy->GetSceneObject()->GetTransform().LocalScale(); }
  engine::SceneObject* StatusLine() const { return status->m_energyStatus->GetSceneObject(); }
  engine::Vec2 StatusLinePosition() const {
    return StatusLine()->GetComponent<engine::RectTransform>()->AnchoredPosition();
  }

  UiStatus* status = nullptr;
};

TEST_F(UiStatusTest, InitShowsTheInventorysAmountsWithThousandsSeparated) {
  SetBalance(CurrencyCodes::SOFT, 12345);
  status->UpdateCurrency();
  EXPECT_EQ(status->m_meterSoft->ShownText(), "12,345");
  EXPECT_EQ(status->m_meterPremium->ShownText(), std::to_string(Balance(CurrencyCodes::PREMIUM)));
  EXPECT_EQ(status->m_meterEnergy->ShownText(), std::to_string(Balance(CurrencyCodes::ENERGY)));
  EXPECT_FALSE(status->IsShowing()) << "made hidden";
}

TEST_F(UiStatusTest, TheWaitForTheNextEnergyShowsItsMinutesAndSecondsInsideTheWaitText) {
  economy->EconomyTesting().energyTime = 120;  // minutes a unit
  SetBalance(CurrencyCodes::ENERGY, economy->EconomyTesting().maxEnergy);
  SetBalance(CurrencyCodes::ENERGY, Balance(CurrencyCodes::ENERGY) - 1);  // the refill clock starts now
  // A unit takes 120 * 60 = 7200 s and 1 h 5 min 9 s is 3909 s, so the clock moves 3291 s. The
  // hour is dropped from the text, which leaves 05:09.
  clock.AdvanceSeconds((120 * 60) - (1 * 3600 + 5 * 60 + 9));             // 1 h 5 min 9 s to go
  ShowAndSettle();
  EXPECT_EQ(status->EnergyStatusText(), Localisation::LocaliseWithInsertions("GAME/WAIT_PREFIX", "05:09"));
  EXPECT_NE(status->EnergyStatusText().find("05:09"), std::string::npos);
  EXPECT_EQ(status->EnergyStatusText().find("GAME/"), std::string::npos) << "localised, not the key";

  clock.AdvanceSeconds(1.0);
  // OnSecond is called by hand, so the line is refreshed without running frames; 3908 s are left,
  // which reads 05:08.
  status->OnSecond();
  EXPECT_NE(status->EnergyStatusText().find("05:08"), std::string::npos);
}

TEST_F(UiStatusTest, FullEnergyShowsTheLocalisedMaxText) {
  SetBalance(CurrencyCodes::ENERGY, economy->EconomyTesting().maxEnergy);
  ShowAndSettle();
  EXPECT_EQ(status->EnergyStatusText(), Localisation::Localise("GAME/MAX_ENERGY"));
  // If the key had no translation and came back unchanged, the comparison above would still pass;
  // this one would not.
  EXPECT_NE(status->EnergyStatusText(), "GAME/MAX_ENERGY");
  EXPECT_TRUE(StatusLine()->ActiveSelf());
}

TEST_F(UiStatusTest, WhileTheEnergyMeterIsLiftedOutTheLineIsNotRefreshed) {
  SetBalance(CurrencyCodes::ENERGY, economy->EconomyTesting().maxEnergy);
  ShowAndSettle();
  const std::string full = status->EnergyStatusText();
  status->HighlightEnergy(true, true);
  SetBalance(CurrencyCodes::ENERGY, 0);
  // The inventory is now empty, so a refresh would replace the full text. Equality with the old
  // text shows that OnSecond skips the line while the highlight is on.
  status->OnSecond();
  EXPECT_EQ(status->EnergyStatusText(), full);
  status->HighlightEnergy(false, true);
  status->OnSecond();
  EXPECT_NE(status->EnergyStatusText(), full);
}

struct SpanCase {
  milliseconds span;
  const char* text;
};

class MinutesSecondsTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(MinutesSecondsTest, WritesTwoDigitMinutesAndSecondsWithoutHours) {
  EXPECT_EQ(UiStatus::FormatMinutesSeconds(GetParam().span), GetParam().text);
}

// Whole hours are dropped, not added to the minutes: 1 h 5 min 9 s gives 05:09 and 2 h gives
// 00:00. Fractions are cut off, so 59.999 s stays 00:59 and does not round up to 01:00. A negative
// span reads 00:00, with no sign.
INSTANTIATE_TEST_SUITE_P(Spans, MinutesSecondsTest,
                         ::testing::Values(SpanCase{hours(1) + minutes(5) + seconds(9), "05:09"},
                                           SpanCase{seconds(59) + milliseconds(999), "00:59"},
                                           SpanCase{minutes(30), "30:00"}, SpanCase{hours(2), "00:00"},
                                           SpanCase{milliseconds(0), "00:00"}, SpanCase{seconds(-3), "00:00"}));

TEST_F(UiStatusTest, NothingChangedAndHideOnCompleteHidesAtOnce) {
  ShowAndSettle();
  engine::SequenceHandle run = engine::StartSequence(status->GetSceneObject(), status->CoUpdateCurrency(true, false));
  // No frame has run since StartSequence, so the sequence must have reached its end within the
  // start call itself. Any wait inside it would leave it running here.
  EXPECT_FALSE(run.IsRunning()) << "nothing to count, nothing to wait for";
  ASSERT_TRUE(status->CurrentState().has_value());
  EXPECT_EQ(status->CurrentState()->Name(), "HIDDEN");
  EXPECT_FALSE(status->IsTallying());
  EXPECT_TRUE(Until([&] { return !status->IsShowing(); }, 30)) << "gone after the fade";
}

TEST_F(UiStatusTest, AHiddenBarShowsItselfToCount) {
  SetBalance(CurrencyCodes::PREMIUM, Balance(CurrencyCodes::PREMIUM) + 3);
  ASSERT_FALSE(status->IsShowing());
  // The first stretch of the sequence runs inside StartSequence, so the bar is showing and the
  // tally flag is set before any frame passes.
  engine::StartSequence(status->GetSceneObject(), status->CoUpdateCurrency(false, false));
  EXPECT_TRUE(status->IsShowing());
  EXPECT_TRUE(status->IsTallying());
}

// The playing state's way: show the bar, put the coins back to where the level started, count up.
TEST_F(UiStatusTest, MetersCountUpOneAfterAnotherByTheAddedAmountsWhilePaused) {
  const int gems = Balance(CurrencyCodes::PREMIUM), coins = Balance(CurrencyCodes::SOFT);
  ShowAndSettle();
  // The coin meter is set to the starting amount before the inventory changes, so the count has a
  // known start and covers exactly the 25 added coins.
  status->SetSoftCurrency(coins);
  SetBalance(CurrencyCodes::PREMIUM, gems + 4);
  SetBalance(CurrencyCodes::SOFT, coins + 25);
  // With the scale at 0 a wait on scaled time would never end, and Until would give up instead of
  // seeing the sequence finish.
  engine::Time::SetTimeScale(0.0f);  // paused: everything runs on real time

  std::vector<std::string> order;  // which meter moved, frame by frame, without repeats
  std::string lastGems = status->m_meterPremium->ShownText(), lastCoins = status->m_meterSoft->ShownText();
  engine::SequenceHandle run = engine::StartSequence(status->GetSceneObject(), status->CoUpdateCurrency(false, false));
  ASSERT_TRUE(Until([&] {
    // An entry is added only when the moving meter differs from the last one recorded. Many steps
    // of one meter therefore give one entry, while interleaved counting would give gems, coins,
    // gems and fail the comparison below.
    if (status->m_meterPremium->ShownText() != lastGems && (order.empty() || order.back() != "gems"))
      order.push_back("gems");
    if (status->m_meterSoft->ShownText() != lastCoins && (order.empty() || order.back() != "coins"))
      order.push_back("coins");
    lastGems = status->m_meterPremium->ShownText();
    lastCoins = status->m_meterSoft->ShownText();
    EXPECT_EQ(status->IsTallying(), run.IsRunning());
    return !run.IsRunning();
  }));
  EXPECT_EQ(order, (std::vector<std::string>{"gems", "coins"})) << "gems first, coins only after";
  EXPECT_EQ(status->m_meterPremium->ShownText(), std::to_string(gems + 4));
  EXPECT_EQ(status->m_meterSoft->ShownText(), std::to_string(coins + 25));
  EXPECT_FALSE(status->IsTallying());
  EXPECT_TRUE(status->IsShowing()) << "not asked to hide";
}

TEST_F(UiStatusTest, CountingEnergyWithTheHighlightLiftsTheMeterAndPutsItBack) {
  ShowAndSettle();
  SetBalance(CurrencyCodes::ENERGY, Balance(CurrencyCodes::ENERGY) + 2);
  engine::SequenceHandle run = engine::StartSequence(status->GetSceneObject(), status->CoUpdateCurrency(true, true));
  float largest = 1.0f;
  ASSERT_TRUE(Until([&] {
    // The meter goes back to its normal size afterwards, so the peak has to be gathered on the
    // way. It must equal HIGHLIGHT_SCALE, which also rules out a tween that overshoots.
    largest = std::max(largest, EnergyMeterScale().x);
    return !run.IsRunning();
  }));
  EXPECT_FLOAT_EQ(largest, UiStatus::HIGHLIGHT_SCALE);
  EXPECT_EQ(status->m_meterEnergy->ShownText(), std::to_string(Balance(CurrencyCodes::ENERGY)));
  EXPECT_TRUE(Until([&] { return !status->IsShowing(); }, 240)) << "then the bar hides";
  EXPECT_FLOAT_EQ(EnergyMeterScale().x, 1.0f);
}

TEST_F(UiStatusTest, HighlightingTwiceIsANoOp) {
  ShowAndSettle();
  const engine::Vec2 rest = StatusLinePosition();
  status->HighlightEnergy(true, true);
  ASSERT_TRUE(Until([&] { return !engine::Tweens().IsTweening(status->m_meterEnergy->GetSceneObject()); }));
  EXPECT_FLOAT_EQ(EnergyMeterScale().x, 2.0f);
  EXPECT_NEAR(StatusLinePosition().y, rest.y - UiStatus::STATUS_DROP, 1e-3f);

  // The second argument differs from the first call's. Passing false when nothing is highlighted
  // hides the line, so a line that stays active shows that the repeated call leaves it alone.
  status->HighlightEnergy(true, false);  // already highlighted: the line is not hidden, nothing moves
  EXPECT_TRUE(StatusLine()->ActiveSelf());
  EXPECT_FALSE(engine::Tweens().IsTweening(status->m_meterEnergy->GetSceneObject()));
  EXPECT_FALSE(engine::Tweens().IsTweening(StatusLine()));
  EXPECT_TRUE(status->m_highlighted);
}

TEST_F(UiStatusTest, HighlightingWithoutTheLineHidesItAndPuttingBackShowsItTwoSecondsLater) {
  ShowAndSettle();
  const engine::Vec2 rest = StatusLinePosition();
  status->HighlightEnergy(true, false);
  EXPECT_FALSE(StatusLine()->ActiveSelf());
  Frames(30);
  status->HighlightEnergy(false, true);
  Frames(60);  // one second: back in place, still hidden
  EXPECT_FLOAT_EQ(EnergyMeterScale().x, 1.0f);
  EXPECT_NEAR(StatusLinePosition().y, rest.y, 1e-3f);
  EXPECT_FALSE(StatusLine()->ActiveSelf());
  // 60 and 62 frames make 122, just over two seconds at 60 a second. The checks above fall after
  // the meter is back but before the line returns, the one below right after the delay.
  Frames(62);
  EXPECT_TRUE(StatusLine()->ActiveSelf());
}

TEST_F(UiStatusTest, WaitingForTallyWaitsForTheMetersThenAMomentMore) {
  ShowAndSettle();
  SetBalance(CurrencyCodes::PREMIUM, Balance(CurrencyCodes::PREMIUM) + 2);
  status->m_meterPremium->SetTargetValue(Balance(CurrencyCodes::PREMIUM), std::nullopt, nullptr, true);
  status->m_meterPremium->StartTally();
  int calls = 0, framesAfterTally = 0;
  engine::StartSequence(status->GetSceneObject(), status->CoWaitForTally([&] { ++calls; }));
  ASSERT_TRUE(Until([&] { return !status->m_meterPremium->IsTallying(); }));
  ASSERT_TRUE(Until([&] {
    // Counting begins once the meter has stopped and ends when the callback comes. At 60 frames a
    // second the count divided by 60 is the extra wait, with three frames, 0.05 s, of slack.
    if (calls == 0) ++framesAfterTally;
    return calls > 0;
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(framesAfterTally / 60.0f, UiStatus::AFTER_TALLY_HIDE_DELAY, 3.0f / 60.0f);
}

}  // namespace
