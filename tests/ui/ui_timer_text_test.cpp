// Durations written with their units, and the timer text showing them.
#include "ui/ui_timer_text.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/ui_text.h"

namespace {

using Qel::UITimerText;
using C = UITimerText::TimerComponent;
using namespace std::chrono;

// Checks the timer text in two parts: a table of spans run through the static formatter, which
// needs no engine or scene, and then one timer component writing to the text on its own object.
// Each row gives the span, the smallest unit allowed, the most units to write and whether they
// carry letters or colons.
struct FormatCase {
  milliseconds span;
  C componentMin;
  int components;
  bool tags;
  const char* text;
};
void PrintTo(const FormatCase& c, std::ostream* os) {
  // Indexed by the enumerator's number, so the names must stay in the enum's order.
  const char* names[] = {"SPLITS", "SECONDS", "MINS", "HOURS", "DAYS"};
  *os << std::boolalpha << c.span.count() << " ms down to " << names[static_cast<int>(c.componentMin)] << ", "
      << c.components << " units, tags " << c.tags << " -> \"" << c.text << '"';
}

class TimerFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TimerFormatTest, WritesTheUnitsAsked) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(UITimerText::Format(c.span, c.componentMin, c.components, c.tags, "d", "h", "m", "s"), c.text);
}

// Counting starts at the largest unit that is not zero: 52 hours are 2 x 24 + 4, so one unit gives
// the days alone and two add the 4 hours. Units above seconds keep their trailing space even when
// they come last. A negative span gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Spans, TimerFormatTest,
    ::testing::Values(
        // 1 h 5 min 30 s
        FormatCase{hours(1) + minutes(5) + seconds(30), C::SECONDS, 3, true, "1h 5m 30s"},
        FormatCase{hours(1) + minutes(5) + seconds(30), C::SECONDS, 3, false, "1:5:30"},
        FormatCase{hours(1) + minutes(5) + seconds(30), C::SECONDS, 2, true, "1h 5m "},
        FormatCase{hours(1) + minutes(5) + seconds(30), C::MINS, 3, true, "1h 5m "},
        FormatCase{hours(1) + minutes(5) + seconds(30), C::HOURS, 3, true, "1h "},
        // 2 days 4 h: one unit stops after the days
        FormatCase{hours(52), C::MINS, 1, true, "2d "}, FormatCase{hours(52), C::MINS, 2, true, "2d 4h "},
        FormatCase{hours(52), C::DAYS, 3, true, "2d "},
        // Under a minute: nothing for minutes at MINS, the seconds at SECONDS
        FormatCase{seconds(45), C::MINS, 2, true, ""}, FormatCase{seconds(45), C::SECONDS, 2, true, "45s"},
        FormatCase{milliseconds(-5), C::SECONDS, 2, true, ""}));

TEST(UITimerTextTest, RoundsUpByItsSmallestUnitAndShowsOnItsText) {
  engine::Engine e;
  engine::SceneObject* o = engine::SceneObject::Create("timer");
  auto* text = o->AddComponent<engine::UiText>();
  text->SetText("placeholder");
  auto* timer = o->AddComponent<UITimerText>();
  EXPECT_EQ(text->Text(), "") << "cleared when made";
  timer->m_componentMin = C::MINS;
  // With minutes as the smallest unit, 4 min 20 s rounds up to 5, so a running countdown does not
  // read low. The empty hours are left out and the colon after the minutes stays.
  timer->Set(minutes(4) + seconds(20), true, 2, false);
  EXPECT_EQ(timer->Shown(), "5:");
  EXPECT_EQ(text->Text(), "5:");
  // Plain text replaces the time as it is, without formatting.
  timer->SetText("ready");
  EXPECT_EQ(text->Text(), "ready");
}

}  // namespace
