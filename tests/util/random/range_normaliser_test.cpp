// Range normalising and mapping, clamped at both ends, and their asset form.
#include "util/random/range_mapper.h"
#include "util/random/range_normaliser.h"

#include <gtest/gtest.h>

namespace {

using Qel::RangeMapper;
using Qel::RangeNormaliser;

TEST(RangeNormaliserTest, OutputsClampAtBothEnds) {
  struct Case {
    RangeNormaliser range;
    float x, normalised, output, reversed;
  };
  // The empty braces stand for input and output ranges of 0 to 1. For 10 to 20 mapped to 0.2 to
  // 1.0, input 15 normalises to 0.5 and gives 0.2 + 0.5 × 0.8 = 0.6; the reversed output uses 1
  // minus the normalised value. The last row has a descending output range: 12 normalises to 0.2
  // and gives 0.8.
  const Case cases[] = {
      {{}, -3.0f, 0.0f, 0.0f, 1.0f},
      {{}, 7.0f, 1.0f, 1.0f, 0.0f},
      {{}, 0.25f, 0.25f, 0.25f, 0.75f},
      {{10, 20, 0.2f, 1.0f}, 15.0f, 0.5f, 0.6f, 0.6f},
      {{10, 20, 0.2f, 1.0f}, 5.0f, 0.0f, 0.2f, 1.0f},
      {{10, 20, 0.2f, 1.0f}, 25.0f, 1.0f, 1.0f, 0.2f},
      {{10, 20, 1.0f, 0.0f}, 12.0f, 0.2f, 0.8f, 0.2f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.range.Normalise(c.x), c.normalised) << c.x;
    EXPECT_FLOAT_EQ(c.range.GetOutput(c.x), c.output) << c.x;
    EXPECT_FLOAT_EQ(c.range.GetOutputReversed(c.x), c.reversed) << c.x;
  }
}

TEST(RangeNormaliserTest, FromNormalisedIsNotClamped) {
  RangeNormaliser range(0, 1, 2, 4);
  // The value goes straight into the formula: 2 + 1.5 × 2 = 5, above the output's upper bound of
  // 4.
  EXPECT_FLOAT_EQ(range.GetOutputFromNormalised(1.5f), 5.0f);
  EXPECT_FLOAT_EQ(range.GetOutputFromNormalised(-0.5f), 1.0f);
}

TEST(RangeNormaliserTest, ReadFromAssetJsonByFieldName) {
  // The keys carry the m_ prefix. The two left out keep the defaults of a 0 to 1 range.
  auto range = nlohmann::json::parse(R"({"m_inputUpper": 10, "m_outputLower": 0.3})").get<RangeNormaliser>();
  EXPECT_EQ(range.InputLower(), 0.0f);
  EXPECT_EQ(range.InputUpper(), 10.0f);
  EXPECT_EQ(range.OutputLower(), 0.3f);
  EXPECT_EQ(range.OutputUpper(), 1.0f);
}

TEST(RangeMapperTest, NormalisesAndMapsWithinItsBounds) {
  RangeMapper range(2, 6);
  struct Case {
    float in, normalised;
  };
  // Input 3 is a quarter of the way from 2 to 6; inputs outside the bounds give 0 or 1.
  const Case inputs[] = {{0, 0}, {2, 0}, {3, 0.25f}, {6, 1}, {9, 1}};
  for (const Case& c : inputs) EXPECT_FLOAT_EQ(range.GetNormalisedInput(c.in), c.normalised) << c.in;
  struct Out {
    float t, mapped;
  };
  // This direction clamps as well: 0.5 gives 2 + 0.5 × 4 = 4, while -1 and 2 stop at the bounds.
  const Out outputs[] = {{-1, 2}, {0, 2}, {0.5f, 4}, {1, 6}, {2, 6}};
  for (const Out& c : outputs) EXPECT_FLOAT_EQ(range.GetMappedOutput(c.t), c.mapped) << c.t;
}

}  // namespace
