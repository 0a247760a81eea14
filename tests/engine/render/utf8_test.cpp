// UTF-8 decoding: valid text of every length, each kind of malformed sequence giving exactly one
// U+FFFD with the text after it intact, and the encoder round trip.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/render/utf8.h"

namespace {

using engine::Utf8;
constexpr char32_t R = Utf8::REPLACEMENT;

struct DecodeCase {
  const char* name;
  // Built from a C literal, so it ends at the first zero byte; a case cannot contain one without
  // another way of building the string.
  std::string bytes;
  std::u32string expected;
  // GoogleTest finds this friend by argument lookup and prints the case name in place of the raw
  // bytes.
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class Utf8DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodesToTheExpectedCodePoints) {
  EXPECT_EQ(Utf8::Decode(GetParam().bytes), GetParam().expected) << GetParam().name;
}

// A hex escape swallows every hex digit after it, so "\xAC" "5" is split; z is no hex digit and
// needs no split. That z also shows decoding resumes straight after the bad sequence. The refused
// values are well formed in shape: C0 AF would give U+002F, which fits in one byte, ED A0 80 gives
// U+D800, and F4 90 80 80 gives 0x110000. The lambda's names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8DecodeTest,
    ::testing::Values(
        DecodeCase{"ascii", "Hi!", U"Hi!"},
        DecodeCase{"two_bytes", "caf\xC3\xA9", U"caf\u00E9"},
        DecodeCase{"three_bytes", "\xE2\x82\xAC" "5", U"\u20AC5"},
        DecodeCase{"four_bytes", "\xF0\x9F\x8E\xB5", U"\U0001F3B5"},
        DecodeCase{"highest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        DecodeCase{"lone_continuation", "a\x80z", std::u32string{U'a', R, U'z'}},
        DecodeCase{"two_lone_continuations", "\x80\xBF", std::u32string{R, R}},
        DecodeCase{"bad_lead_byte", "a\xFFz", std::u32string{U'a', R, U'z'}},
        DecodeCase{"five_byte_lead", "\xF8z", std::u32string{R, U'z'}},
        DecodeCase{"overlong_two", "\xC0\xAFz", std::u32string{R, U'z'}},
        DecodeCase{"overlong_three", "\xE0\x80\xAFz", std::u32string{R, U'z'}},
        DecodeCase{"overlong_four", "\xF0\x80\x80\xAFz", std::u32string{R, U'z'}},
        DecodeCase{"surrogate_high", "\xED\xA0\x80z", std::u32string{R, U'z'}},
        DecodeCase{"surrogate_low", "\xED\xBF\xBFz", std::u32string{R, U'z'}},
        DecodeCase{"above_max", "\xF4\x90\x80\x80z", std::u32string{R, U'z'}},
        // A truncated sequence stops at the byte that broke it: that byte is read again as itself.
        DecodeCase{"truncated_then_ascii", "\xE2\x82z", std::u32string{R, U'z'}},
        DecodeCase{"truncated_then_valid", "\xE2\xC3\xA9", std::u32string{R, U'\u00E9'}},
        DecodeCase{"truncated_at_end", "ab\xF0\x9F\x8E", std::u32string{U'a', U'b', R}},
        DecodeCase{"lead_at_end", "ab\xC3", std::u32string{U'a', U'b', R}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Test, NextStepsOverOneSequenceAndStopsAtTheEnd) {
  const std::string text = "\xC3\xA9x";
  size_t pos = 0;
  EXPECT_EQ(Utf8::Next(text, pos), U'\u00E9');
  EXPECT_EQ(pos, 2u);
  EXPECT_EQ(Utf8::Next(text, pos), U'x');
  // At the end Next returns zero and leaves pos at 3, the size of the text.
  EXPECT_EQ(Utf8::Next(text, pos), U'\0');
  EXPECT_EQ(pos, 3u);
}

TEST(Utf8Test, EncodeRoundTripsAndReplacesWhatCannotBeEncoded) {
  // One character for each encoded length, from one byte to four.
  const std::u32string text = U"a\u00E9\u20AC\U0001F3B5";
  EXPECT_EQ(Utf8::Decode(Utf8::Encode(text)), text);
  // A surrogate and the first value past U+10FFFF have no UTF-8 form. Both come out as EF BF BD,
  // the encoding of U+FFFD.
  EXPECT_EQ(Utf8::Encode(std::u32string{char32_t{0xD800}}), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8::Encode(std::u32string{char32_t{0x110000}}), "\xEF\xBF\xBD");
}

struct Utf16Case {
  const char* name;
  std::string bytes;
  std::u16string expected;
};

TEST(Utf8Test, ToUtf16PairsAboveTheBmpAndReplacesEachMalformedByte) {
  // For the surrogate pair, U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D
  // and its lower ten, 0x200, give DE00. The last case needs round brackets, as braces would make
  // a two-character string instead of four copies.
  const Utf16Case cases[] = {
      {"ascii", "zone", u"zone"},
      {"two_bytes", "caf\xC3\xA9", u"caf\u00E9"},
      {"surrogate_pair", "\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
      {"highest", "\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},
      {"bad_byte", "a\xFF" "b", std::u16string{u'a', 0xFFFD, u'b'}},
      // unlike Decode, every byte of a refused sequence is a replacement of its own
      {"overlong_two", "\xC0\xAF", std::u16string{0xFFFD, 0xFFFD}},
      {"surrogate", "\xED\xA0\x80", std::u16string{0xFFFD, 0xFFFD, 0xFFFD}},
      {"truncated_then_ascii", "\xE2\x82z", std::u16string{0xFFFD, 0xFFFD, u'z'}},
      {"above_max_lead", "\xF5\x80\x80\x80", std::u16string(4, char16_t{0xFFFD})},
  };
  for (const Utf16Case& c : cases) EXPECT_EQ(Utf8::ToUtf16(c.bytes), c.expected) << c.name;
}

TEST(Utf8Test, NextStrictStepsOneByteOnAnythingMalformed) {
  // Five bytes: a valid pair, then a three-byte sequence cut short by z.
  const std::string text = "\xC3\xA9\xE2\x82z";
  size_t pos = 0;
  char32_t cp = 0;
  EXPECT_TRUE(Utf8::NextStrict(text, pos, cp));
  EXPECT_EQ(cp, U'\u00E9');
  EXPECT_EQ(pos, 2u);
  EXPECT_FALSE(Utf8::NextStrict(text, pos, cp));
  EXPECT_EQ(cp, char32_t{0xE2});  // the byte itself
  EXPECT_EQ(pos, 3u);
  // 0x82 is now read on its own and refused as a stray continuation byte, so the broken sequence
  // costs two calls.
  EXPECT_FALSE(Utf8::NextStrict(text, pos, cp));
  EXPECT_EQ(pos, 4u);
  EXPECT_TRUE(Utf8::NextStrict(text, pos, cp));
  EXPECT_EQ(cp, U'z');
  // False means either a malformed byte or the end of the text. They differ in pos, which moves by
  // one on a bad byte and stays put at the end.
  EXPECT_FALSE(Utf8::NextStrict(text, pos, cp));  // at the end
  EXPECT_EQ(cp, char32_t{0});
  EXPECT_EQ(pos, 5u);
}

}  // namespace
