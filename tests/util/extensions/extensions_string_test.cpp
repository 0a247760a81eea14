// The text helpers: composite formatting and its logged failures, Base64, title case, comparison.
#include "util/extensions/extensions_string.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"

namespace {

using S = Qel::ExtensionsString;

// Checks composite formatting in the .NET style, then Base64, title case, case-blind comparison
// and the empty tests. Formatting is expected never to throw: a bad format logs one error and
// returns the format text as it was, while a null format quietly gives empty text. Text is handled
// as UTF-8, so several cases spell out bytes for letters beyond ASCII.
TEST(SafeFormatTest, FormatsItemsEscapesAndAlignment) {
  struct Case {
    std::string result, expected;
  };
  // A positive width pads on the left and a negative one on the right, and longer text is not cut:
  // "wide" survives a width of 2. Doubled braces stand for single ones, and an argument may be
  // used more than once.
  const Case cases[] = {
      {S::SafeFormat("{0} {1}-{2}", "1.4.0", 140, 7), "1.4.0 140-7"},
      {S::SafeFormat("{1} then {0} then {1}", "a", "b"), "b then a then b"},
      {S::SafeFormat("{{literal}} {0}", 5), "{literal} 5"},
      {S::SafeFormat("[{0,5}] [{0,-5}] [{1,2}]", 42, "wide"), "[   42] [42   ] [wide]"},
      {S::SafeFormat("no items"), "no items"},
      {S::SafeFormat("{0} {1} {2}", true, 'x', std::string("s")), "True x s"},
      {S::SafeFormat(std::string_view("ITEMS/{0}_NAME"), "SKIN_GOLD"), "ITEMS/SKIN_GOLD_NAME"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(SafeFormatTest, NumberFormats) {
  struct Case {
    std::string result, expected;
  };
  // Rounding works on the decimal text, not the stored binary value: 2.675f is held as slightly
  // less than 2.675 but still gives 2.68. A result that rounds to zero loses its minus sign, so
  // -0.4 with F0 is "0". Hex shows a negative int as its 32-bit two's complement, hence FFFFFFFF.
  // The percent formats multiply by 100 first, so 0.256 becomes 25.6 and then 26%.
  const Case cases[] = {
      {S::SafeFormat("Notifications {0} in {1:.00} hrs", "energy", 2.5), "Notifications energy in 2.50 hrs"},
      {S::SafeFormat("{0:.00}", 0.5), ".50"},
      {S::SafeFormat("{0:0.00}", 0.5), "0.50"},
      {S::SafeFormat("{0:#,##0}", 1234567), "1,234,567"},
      {S::SafeFormat("{0:0.#}", 2.0), "2"},
      {S::SafeFormat("{0:0%}", 0.256), "26%"},
      {S::SafeFormat("{0:F2}", 3.14159), "3.14"},
      {S::SafeFormat("{0:F2}", 2.675f), "2.68"},
      {S::SafeFormat("{0:F0}", -0.4), "0"},
      {S::SafeFormat("{0:F1}", 99.96), "100.0"},
      {S::SafeFormat("{0:N0}", 1234567), "1,234,567"},
      {S::SafeFormat("{0:N}", -1234.5), "-1,234.50"},
      {S::SafeFormat("{0:D3}", 7), "007"},
      {S::SafeFormat("{0:D}", -12), "-12"},
      {S::SafeFormat("{0:X}", 255), "FF"},
      {S::SafeFormat("{0:x4}", 255), "00ff"},
      {S::SafeFormat("{0:X}", -1), "FFFFFFFF"},
      {S::SafeFormat("{0:P1}", 0.125), "12.5 %"},
      {S::SafeFormat("{0:E2}", 1234.5678), "1.23E+003"},
      {S::SafeFormat("{0}", 0.1f), "0.1"},
      {S::SafeFormat("{0}", 1.5), "1.5"},
      {S::SafeFormat("{0}", 1e20), "1E+20"},
      {S::SafeFormat("{0}", 0.00001), "1E-05"},
      {S::SafeFormat("{0}", 1234567.0f), "1234567"},
      {S::SafeFormat("{0}", -0.0), "0"},
      {S::SafeFormat("{0:G3}", 1234.5678), "1.23E+03"},
      {S::SafeFormat("{0}", static_cast<unsigned long long>(18446744073709551615ull)), "18446744073709551615"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(SafeFormatTest, BadFormatsLogAnErrorAndComeBackUnchanged) {
  // Two arguments are passed, so {5} is out of range. "text {1} {x" starts with a valid item, yet
  // the whole text must come back untouched and not half filled in.
  const char* formats[] = {"{", "}", "{5}", "{0", "{a}", "{0:Q}", "{0,}", "text {1} {x", "{0:D2}"};
  for (const char* format : formats) {
    // A new capture per format, so that exactly one error can be expected of each.
    engine::LogCapture capture;
    const double argument = 1.5;  // two arguments; D needs an integer
    EXPECT_EQ(S::SafeFormat(format, argument, "second"), format);
    ASSERT_EQ(capture.Count(engine::LogLevel::Error), 1) << format;
    const std::string line = capture.Lines()[0].message;
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix.
    EXPECT_EQ(line.rfind("String SafeFormat Error: ", 0), 0u) << line;
    EXPECT_GT(line.size(), std::string("String SafeFormat Error: ").size()) << "a cause follows";
  }
}

TEST(SafeFormatTest, MissingFormatGivesEmptyText) {
  engine::LogCapture capture;
  // Typed as const char* so that the overload for C strings is chosen; a bare nullptr would not
  // name one.
  const char* missing = nullptr;
  EXPECT_EQ(S::SafeFormat(missing, 1, 2), "");
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

TEST(ExtensionsStringTest, ToBase64OfTheUtf8Bytes) {
  struct Case {
    const char* plain;
    const char* base64;
  };
  // Groups of three bytes become four characters, and the padding fills the last group: one byte
  // left over gives "==", two give "=". The accented word has five bytes, not four, so it ends in
  // one "=". Bytes that are not valid UTF-8 are encoded as they are, and "//4=" shows the standard
  // alphabet with its slash.
  const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                        {"foo", "Zm9v"},  {"foobar", "Zm9vYmFy"}, {"caf\xC3\xA9", "Y2Fmw6k="},
                        {"{\"u\":1}", "eyJ1IjoxfQ=="}, {"\xFF\xFE", "//4="}};
  for (const Case& c : cases) EXPECT_EQ(S::ToBase64(c.plain), c.base64) << c.plain;
}

TEST(ExtensionsStringTest, ToTitleCase) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A hyphen starts a new word, but an apostrophe does not, so "don't" becomes "Don't". A digit
  // counts as the start of a word, which keeps the r in "3rd" small. Words all in capitals are
  // lowered too, and spaces are kept as they stand.
  const Case cases[] = {
      {"", ""},
      {"hello wORLD", "Hello World"},
      {"DREAM CATCHER", "Dream Catcher"},
      {"rock-n-roll", "Rock-N-Roll"},
      {"don't stop", "Don't Stop"},
      {"3rd time", "3rd Time"},
      {"  two  spaces", "  Two  Spaces"},
      {"\xC3\xA9T\xC3\x89 \xC3\xA0 paris", "\xC3\x89t\xC3\xA9 \xC3\x80 Paris"},  // été à paris
      {"\xD0\xBC\xD0\x98\xD0\xA0", "\xD0\x9C\xD0\xB8\xD1\x80"},                  // мИР
      {"\xE6\x97\xA5\xE6\x9C\xAC go", "\xE6\x97\xA5\xE6\x9C\xAC Go"},            // no case: unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(S::ToTitleCase(c.in), c.out) << c.in;
  // The cast selects the C string overload, where null gives empty text.
  EXPECT_EQ(S::ToTitleCase(static_cast<const char*>(nullptr)), "");
}

TEST(ExtensionsStringTest, CompareCaseInsensitive) {
  struct Case {
    const char *a, *b;
    bool equal;
  };
  // Case is ignored beyond ASCII as well: the accented pair differs in its bytes but compares
  // equal. A shared beginning is not enough, and an invalid byte still equals itself.
  const Case cases[] = {{"Bonsai", "bONSAI", true},
                        {"bonsai", "bonsai2", false},
                        {"", "", true},
                        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", true},
                        {"a", "b", false},
                        {"\xFF", "\xFF", true}};
  for (const Case& c : cases) EXPECT_EQ(S::CompareCaseInsensitive(c.a, c.b), c.equal) << c.a << " " << c.b;
}

TEST(ExtensionsStringTest, NullOrEmpty) {
  const char* missing = nullptr;
  // Null counts as empty, so callers need no null test of their own before asking.
  EXPECT_TRUE(S::IsNullOrEmpty(missing));
  EXPECT_TRUE(S::IsNullOrEmpty(""));
  EXPECT_TRUE(S::IsNullOrEmpty(std::string()));
  EXPECT_FALSE(S::IsNullOrEmpty("x"));
  EXPECT_TRUE(S::NotNullOrEmpty(std::string("x")));
  EXPECT_FALSE(S::NotNullOrEmpty(missing));
}

}  // namespace
