// Right-to-left fixing: characters (whole UTF-8 code points) reversed line by line, digit runs kept
// reading left to right.
#include "util/localisation/right_to_left_fixer.h"

#include <gtest/gtest.h>

namespace {

TEST(RightToLeftFixerTest, ReversesCharactersButKeepsDigitRunsInOrder) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "cba"},
      {"ab 123 cd", "dc 123 ba"},
      {"a12b345", "345b12a"},
      {"2024", "2024"},
      {"שלום 42", "42 םולש"},                 // Hebrew letters are two bytes each
      {"مرحبا ١٢٣", "١٢٣ ابحرم"},             // Arabic-Indic digits are digits too
      {"one\ntwo 10", "eno\n10 owt"},         // lines keep their order
      {"x\n", "x\n"},
      {"é\xff", "\xffé"},                     // a malformed byte travels as one unit
  };
  for (const Case& c : cases) EXPECT_EQ(Qel::RightToLeftFixer::Fix(c.text), c.expected) << c.text;
}

}  // namespace
