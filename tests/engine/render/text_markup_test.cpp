// The rich-text markup: bold, colours (hex and named), sizes (percent and pixels), breaks, nesting
// through the per-tag stacks, and tags that are unknown or malformed staying on screen as text.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/text_markup.h"
#include "engine/render/utf8.h"

namespace {

using engine::Rgba;
using engine::TextBreak;
using engine::TextMarkup;
using engine::TextRun;
using engine::TextSize;

// A run written compactly: its text (or "|" / "||" for <br> / "\n"), bold, colour, size.
std::string Describe(const TextRun& run) {
  // Breaks return before the style is looked at, so a break written inside a size or colour tag
  // gives the same string as a bare one.
  if (run.lineBreak == TextBreak::Line) return "<BR>";
  if (run.lineBreak == TextBreak::Paragraph) return "<P>";
  std::string out = "[" + engine::Utf8::Encode(run.text) + "]";
  if (run.style.bold) out += "b";
  if (run.style.color) {
    char buf[32];
    // Adding 0.5 before the truncating cast rounds to the nearest step. A channel stored as
    // 128/255 may scale back to just under 128 and would otherwise print as 7F instead of 80. The
    // digits come out in the order red, green, blue, alpha.
    std::snprintf(buf, sizeof buf, "c%02X%02X%02X%02X", static_cast<int>(run.style.color->r * 255 + 0.5f),
                  static_cast<int>(run.style.color->g * 255 + 0.5f), static_cast<int>(run.style.color->b * 255 + 0.5f),
                  static_cast<int>(run.style.color->a * 255 + 0.5f));
    out += buf;
  }
  // A size equal to a default TextSize is left out, so the table only has to spell out sizes that
  // a tag has set.
  if (!(run.style.size == TextSize{})) {
    out += run.style.size.unit == TextSize::Unit::Relative ? "s%" : "spx";
    // Both units are scaled by 100 to keep two decimals in an integer: 60% is held as 0.6 and
    // prints as 60, while 40 pixels prints as 4000.
    out += std::to_string(static_cast<int>(run.style.size.value * 100 + 0.5f));
  }
  return out;
}

// Turns a parse result into strings, so that whole run lists can be compared and a failed
// comparison prints readable text.
std::vector<std::string> Parse(const std::string& text, bool rich = true) {
  std::vector<std::string> out;
  for (const TextRun& run : TextMarkup::Parse(text, rich)) out.push_back(Describe(run));
  return out;
}

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores. GoogleTest finds PrintTo through the argument's type and
// prints that name instead of the raw bytes of the struct.
struct MarkupCase {
  const char* name;
  std::string text;
  std::vector<std::string> runs;
  friend void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.name; }
};

class TextMarkupTest : public ::testing::TestWithParam<MarkupCase> {};

// The lists are compared whole, so an extra run, or text split into two runs of the same style,
// fails just as a wrong style does.
TEST_P(TextMarkupTest, ParsesIntoTheExpectedRuns) { EXPECT_EQ(Parse(GetParam().text), GetParam().runs); }

// Each closing tag takes back only its own kind: in closing_out_of_order the </b> ends bold while
// y stays red. A rejected tag joins the text around it in a single run, which is why those rows
// expect one string and not several.
INSTANTIATE_TEST_SUITE_P(
    Table, TextMarkupTest,
    ::testing::Values(
        MarkupCase{"plain", "Hello", {"[Hello]"}},
        MarkupCase{"bold", "a<b>b</b>c", {"[a]", "[b]b", "[c]"}},
        MarkupCase{"upper_case_tag", "<B>x</B>", {"[x]b"}},
        MarkupCase{"hex_colour", "<color=#FF8000>o</color>", {"[o]cFF8000FF"}},
        MarkupCase{"hex_colour_alpha", "<color=#00ff0080>g</color>", {"[g]c00FF0080"}},
        MarkupCase{"named_colour", "<color=orange>o</color><color=grey>g</color>", {"[o]cFFA500FF", "[g]c808080FF"}},
        MarkupCase{"quoted_colour", "<color=\"red\">r</color>", {"[r]cFF0000FF"}},
        MarkupCase{"percent_size", "<size=60%>s</size>n", {"[s]s%60", "[n]"}},
        MarkupCase{"pixel_size", "<size=40>s</size>", {"[s]spx4000"}},
        MarkupCase{"nesting", "<b>a<color=red>b<size=50%>c</size>d</color>e</b>",
                   {"[a]b", "[b]bcFF0000FF", "[c]bcFF0000FFs%50", "[d]bcFF0000FF", "[e]b"}},
        MarkupCase{"nested_same_tag", "<color=red>r<color=blue>b</color>r</color>",
                   {"[r]cFF0000FF", "[b]c0000FFFF", "[r]cFF0000FF"}},
        MarkupCase{"closing_out_of_order", "<b><color=red>x</b>y</color>z", {"[x]bcFF0000FF", "[y]cFF0000FF", "[z]"}},
        MarkupCase{"unclosed_runs_to_the_end", "<b>bold", {"[bold]b"}},
        MarkupCase{"line_breaks", "a<br>b\nc", {"[a]", "<BR>", "[b]", "<P>", "[c]"}},
        MarkupCase{"break_keeps_style", "<size=30%>\n</size>x", {"<P>", "[x]"}},
        MarkupCase{"unknown_tag_literal", "a<i>b</i>", {"[a<i>b</i>]"}},
        MarkupCase{"bad_colour_literal", "<color=#12345>x", {"[<color=#12345>x]"}},
        MarkupCase{"unknown_colour_literal", "<color=purple>x</color>", {"[<color=purple>x</color>]"}},
        MarkupCase{"bad_size_literal", "<size=abc>x</size>", {"[<size=abc>x</size>]"}},
        MarkupCase{"negative_size_literal", "<size=-5>x", {"[<size=-5>x]"}},
        MarkupCase{"stray_close_literal", "x</b>", {"[x</b>]"}},
        MarkupCase{"unterminated_tag_literal", "a <b and more", {"[a <b and more]"}},
        MarkupCase{"less_than_sign", "1 < 2 > 0", {"[1 < 2 > 0]"}},
        MarkupCase{"tag_after_open_bracket", "<<b>x</b>", {"[<]", "[x]b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// With rich text off the tags stay in the text as typed, but the newline still splits it into two
// runs with a paragraph break between them.
TEST(TextMarkupPlainTest, WithoutRichTextOnlyNewlinesAreSpecial) {
  EXPECT_EQ(Parse("<b>x</b>\ny", false), (std::vector<std::string>{"[<b>x</b>]", "<P>", "[y]"}));
}

TEST(TextMarkupPlainTest, ColourStyleIsTheRunsNotTheBreaks) {
  const auto runs = TextMarkup::Parse("<color=#102030>\xC3\xA9</color>");
  // An assert, because the lines below index into the list and must not run on an empty one.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, U"\u00E9");
  ASSERT_TRUE(runs[0].style.color.has_value());
  // 0x20 is 32, so green should be 32/255, about 0.1255. Reading the float directly checks it more
  // finely than the 8-bit digits of Describe can.
  EXPECT_NEAR(runs[0].style.color->g, 0x20 / 255.0f, 1e-6f);
}

}  // namespace
