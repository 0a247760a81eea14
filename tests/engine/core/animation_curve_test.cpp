// Keyframed curves: Hermite between keys with tangents scaled by the key gap, flat outside the
// keys, key order, stepped keys, the stock shapes and the JSON form.
#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/animation_curve.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurveTest, HermiteBetweenKeysWithTangentsScaledByTheGap) {
  // Flat ends give a smoothstep; a rising out-tangent and falling in-tangent over a gap of 2 give a
  // bump of 0.5 in the middle, which only holds if the tangents are scaled by the gap.
  const AnimationCurve smooth({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)});
  // The last two arguments of a key are its in- and out-tangent. In the middle both tangent
  // weights are 0.125 in size, so scaled by the gap they give 0.125 * 2 + 0.125 * 2 = 0.5;
  // unscaled they would give 0.25.
  const AnimationCurve bump({Keyframe(0.0f, 0.0f, 0.0f, 1.0f), Keyframe(2.0f, 0.0f, -1.0f, 0.0f)});
  struct Case {
    const AnimationCurve* curve;
    float time;
    float expected;
  };
  // At a quarter of the gap, the smoothstep is 3 * 0.0625 - 2 * 0.015625 = 0.15625. For the bump,
  // time 0.5 is also a quarter, with weights 0.140625 and 0.046875, doubled and summed to 0.375.
  const Case cases[] = {{&smooth, 0.25f, 0.15625f}, {&smooth, 0.5f, 0.5f}, {&smooth, 0.75f, 0.84375f},
                        {&bump, 1.0f, 0.5f},        {&bump, 0.5f, 0.375f}, {&bump, 2.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-5f) << c.time;
}

TEST(AnimationCurveTest, HoldsTheEndValuesOutsideTheKeysAndPassesThroughEveryKey) {
  // The tangents of 3 and 5 at the outer keys make extrapolation visible: continuing the curve to
  // 0.999 would give about 3.997, not 4.
  const AnimationCurve curve({Keyframe(1.0f, 4.0f, 0.0f, 3.0f), Keyframe(2.0f, -1.0f), Keyframe(3.0f, 7.0f, 5.0f, 0.0f)});
  struct Case {
    float time;
    float expected;
  };
  const Case cases[] = {{-100.0f, 4.0f}, {0.999f, 4.0f}, {1.0f, 4.0f}, {2.0f, -1.0f},
                        {3.0f, 7.0f},    {3.001f, 7.0f}, {1e6f, 7.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.expected) << c.time;
}

TEST(AnimationCurveTest, NoKeysGivesZeroAndOneKeyGivesItsValueEverywhere) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  // With a single key there is no segment, so its steep tangents must have no effect.
  const AnimationCurve one({Keyframe(2.0f, 3.5f, 9.0f, 9.0f)});
  for (float t : {-1.0f, 2.0f, 10.0f}) EXPECT_EQ(one.Evaluate(t), 3.5f);
}

TEST(AnimationCurveTest, KeysAreKeptInTimeOrderWhateverOrderTheyArrive) {
  AnimationCurve curve({Keyframe(2.0f, 20.0f), Keyframe(0.0f, 0.0f)});
  // `AddKey` returns the index where the key landed after sorting: 1 for a key between two others,
  // 3 for one at the end.
  EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 1);
  EXPECT_EQ(curve.AddKey(3.0f, 30.0f), 3);
  ASSERT_EQ(curve.Length(), 4);
  // Each value is ten times its sorted position, so this loop checks the order of all four keys.
  for (int i = 0; i < curve.Length(); ++i) EXPECT_EQ(curve.Keys()[i].value, 10.0f * static_cast<float>(i));
  EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);
}

TEST(AnimationCurveTest, AnInfiniteTangentHoldsTheValueUntilTheNextKey) {
  const float inf = std::numeric_limits<float>::infinity();
  // Infinity put into the Hermite sum would give infinity or NaN, so such a segment has to be
  // handled apart. The step happens exactly at the next key's time, where the new value already
  // counts.
  const AnimationCurve stepped({Keyframe(0.0f, 1.0f, 0.0f, inf), Keyframe(1.0f, 5.0f, inf, 0.0f)});
  EXPECT_EQ(stepped.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(stepped.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, StockShapes) {
  const AnimationCurve linear = AnimationCurve::Linear(0.0f, 2.0f, 2.0f, 6.0f);
  const AnimationCurve constant = AnimationCurve::Constant(0.0f, 1.0f, 0.3f);
  const AnimationCurve ease = AnimationCurve::EaseInOut(1.0f, 0.0f, 3.0f, 10.0f);
  struct Case {
    const char* name;
    const AnimationCurve* curve;
    float time;
    float expected;
  };
  // The line climbs 4 over 2 seconds, so time 0.5 gives 2 + 0.5 * 2 = 3. Time 1.5 is a quarter of
  // the ease, so it gives 10 * 0.15625 = 1.5625.
  const Case cases[] = {{"linear quarter", &linear, 0.5f, 3.0f},   {"linear three quarters", &linear, 1.5f, 5.0f},
                        {"constant", &constant, 0.6f, 0.3f},       {"ease start", &ease, 1.0f, 0.0f},
                        {"ease middle", &ease, 2.0f, 5.0f},        {"ease slow start", &ease, 1.5f, 1.5625f}};
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-5f) << c.name;
  // A line of no length holds its end value rather than dividing by zero.
  const AnimationCurve point = AnimationCurve::Linear(1.0f, 2.0f, 1.0f, 6.0f);
  EXPECT_EQ(point.Evaluate(0.0f), 6.0f);
  EXPECT_EQ(point.Evaluate(2.0f), 6.0f);
}

TEST(AnimationCurveTest, ReadsAndWritesItsJsonForm) {
  const nlohmann::json json = nlohmann::json::parse(R"({"keys": [
      {"time": 1, "value": 3, "inTangent": 0.5, "outTangent": -2},
      {"time": 0, "value": 1}]})");
  const AnimationCurve curve = json.get<AnimationCurve>();
  ASSERT_EQ(curve.Length(), 2);
  EXPECT_EQ(curve.Keys()[0], Keyframe(0.0f, 1.0f, 0.0f, 0.0f));  // sorted; missing members are 0
  EXPECT_EQ(curve.Keys()[1], Keyframe(1.0f, 3.0f, 0.5f, -2.0f));

  const nlohmann::json written = curve;
  // 0.5 is exact in float and double, so the comparison needs no tolerance.
  EXPECT_EQ(written["keys"][1]["inTangent"], 0.5);
  EXPECT_EQ(written.get<AnimationCurve>(), curve);
  // `ordered_json` is a separate type from `json`, so the conversions must work for both.
  const nlohmann::ordered_json ordered = curve;
  EXPECT_EQ(ordered.get<AnimationCurve>(), curve);

  // A missing `keys` member means an empty curve and isn't an error, unlike a `keys` of the wrong
  // type.
  EXPECT_EQ(nlohmann::json::object().get<AnimationCurve>().Length(), 0);
}

TEST(AnimationCurveTest, RejectsJsonOfTheWrongShape) {
  // The wrong shape sits one level deeper each time: the root, the list, then a key. All three
  // texts are valid JSON, so it is the conversion that throws, and it must be `invalid_argument`,
  // not the library's own type error.
  for (const char* text : {R"([1, 2])", R"({"keys": 3})", R"({"keys": [5]})"}) {
    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_THROW(json.get<AnimationCurve>(), std::invalid_argument) << text;
  }
}

}  // namespace
