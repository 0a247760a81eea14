// Easing by kind (the linear fall-backs, the Penner shapes, overshoot), curves as functions with
// the unsupported kinds reported, and the stepped-progress staircase.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "util/tweening/animation_utils.h"

namespace {

using Qel::AnimationUtils;
using Qel::EaseKind;
using Flags = Qel::AnimationUtils::SteppedProgressOptionFlags;

// Checks three ways of easing: DoTweenFunc evaluates a kind between a start and an end,
// ToTweenFunc hands the curve back as a callable, and GetSteppedProgress turns a progress into
// levels joined by eased risers. The expected values stand in tables worked out from the formulas,
// and a log capture shows whether an unsupported kind was reported. Kind casts plain integers so
// that values without a name, such as 40 or -1, can be passed as well.
EaseKind Kind(int value) { return static_cast<EaseKind>(value); }

TEST(AnimationUtilsTest, KindsZeroOneAndAboveThirtyOneAreLinearWithTheProgressClamped) {
  struct Case {
    int kind;
    float progress;
    float expected;
  };
  // From 2 to 4 a progress of 0.25 gives 2 + 2 * 0.25 = 2.5. Progress 1.5 stops at the end value 4
  // and -0.5 at the start value 2.
  const Case cases[] = {{0, 0.5f, 3.0f}, {1, 0.5f, 3.0f},  {32, 0.5f, 3.0f},  {99, 0.5f, 3.0f},
                        {0, 1.5f, 4.0f}, {1, -0.5f, 2.0f}, {40, 2.0f, 4.0f},  {-1, 0.25f, 2.5f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(AnimationUtils::DoTweenFunc(Kind(c.kind), 2.0f, 4.0f, c.progress, 1.0f), c.expected)
        << "kind " << c.kind << " at " << c.progress;
}

TEST(AnimationUtilsTest, NamedKindsFollowTheirPennerShapes) {
  // Values worked out by hand from the equations, over 0..1.
  struct Case {
    EaseKind kind;
    float progress;
    float expected;
  };
  // Some of the sums: easeOutQuad is 1 - 0.5² = 0.75, easeInCirc at 0.6 is 1 - √(1 - 0.36) = 0.2,
  // easeOutExpo is 1 - 2^-5 = 0.96875. EaseInBack is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0877,
  // so results outside 0..1 must not be clamped.
  const Case cases[] = {{EaseKind::easeOutQuad, 0.5f, 0.75f},        {EaseKind::easeInQuad, 0.5f, 0.25f},
                        {EaseKind::easeInOutQuad, 0.25f, 0.125f},    {EaseKind::easeInCubic, 0.5f, 0.125f},
                        {EaseKind::easeOutCubic, 0.5f, 0.875f},      {EaseKind::easeInQuart, 0.5f, 0.0625f},
                        {EaseKind::easeOutQuint, 0.5f, 0.96875f},    {EaseKind::easeInOutSine, 0.25f, 0.1464466f},
                        {EaseKind::easeOutSine, 1.0f / 3.0f, 0.5f},  {EaseKind::easeOutExpo, 0.5f, 0.96875f},
                        {EaseKind::easeInCirc, 0.6f, 0.2f},          {EaseKind::easeOutBounce, 0.5f, 0.765625f},
                        {EaseKind::easeInBounce, 0.5f, 0.234375f},   {EaseKind::easeInBack, 0.5f, -0.0876975f},
                        {EaseKind::easeOutBack, 0.5f, 1.0876975f},   {EaseKind::easeInOutElastic, 0.5f, 0.5f}};
  for (const Case& c : cases)
    EXPECT_NEAR(AnimationUtils::DoTweenFunc(c.kind, 0.0f, 1.0f, c.progress, 1.0f), c.expected, 1e-5f)
        << Qel::EaseKindName(c.kind);
}

TEST(AnimationUtilsTest, OvershootScalesTheBackCurvesAndTheElasticAmplitude) {
  // With the classic factor 1 this is 0.09 * (2.70158 * 0.3 - 1.70158), about -0.08. A factor of 2
  // has to dip lower.
  const float backClassic = AnimationUtils::DoTweenFunc(EaseKind::easeInBack, 0.0f, 1.0f, 0.3f, 1.0f);
  const float backMore = AnimationUtils::DoTweenFunc(EaseKind::easeInBack, 0.0f, 1.0f, 0.3f, 2.0f);
  EXPECT_LT(backMore, backClassic);
  EXPECT_LT(backClassic, 0.0f);
  // Elastic: the curve swings past its end; a bigger amplitude factor swings further.
  float peakClassic = 0.0f, peakMore = 0.0f;
  // Samples 0.01 to 0.99. The ends are left out because the curve is pinned to 0 and 1 there,
  // whatever the amplitude.
  for (int i = 1; i < 100; ++i) {
    const float p = static_cast<float>(i) / 100.0f;
    peakClassic = std::max(peakClassic, AnimationUtils::DoTweenFunc(EaseKind::easeOutElastic, 0.0f, 1.0f, p, 1.0f));
    peakMore = std::max(peakMore, AnimationUtils::DoTweenFunc(EaseKind::easeOutElastic, 0.0f, 1.0f, p, 2.0f));
  }
  EXPECT_GT(peakClassic, 1.0f);
  EXPECT_GT(peakMore, peakClassic);
}

TEST(AnimationUtilsTest, ToTweenFuncGivesTheCurveForTheKindsWithoutOvershoot) {
  engine::LogCapture capture;
  EXPECT_FLOAT_EQ(AnimationUtils::ToTweenFunc(EaseKind::linear)(2.0f, 4.0f, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(AnimationUtils::ToTweenFunc(EaseKind::easeOutQuad)(0.0f, 1.0f, 0.5f), 0.75f);
  // The callable has no overshoot argument, so it is compared with DoTweenFunc at overshoot 1. The
  // range 0..2 shows that it scales to its end value.
  EXPECT_NEAR(AnimationUtils::ToTweenFunc(EaseKind::easeInOutBounce)(0.0f, 2.0f, 0.75f),
              AnimationUtils::DoTweenFunc(EaseKind::easeInOutBounce, 0.0f, 2.0f, 0.75f, 1.0f), 1e-6f);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

TEST(AnimationUtilsTest, ToTweenFuncOfAnUnsupportedKindLogsItsNameAndGivesLinear) {
  struct Case {
    int kind;
    const char* name;
  };
  // The integers are the raw values of the named kinds. 40 has no name, so the message carries the
  // number itself.
  const Case cases[] = {{26, "easeInBack"}, {29, "easeInElastic"}, {31, "easeInOutElastic"}, {0, "notUsed"}, {40, "40"}};
  for (const Case& c : cases) {
    // One capture per case, so that a message logged for an earlier kind can't satisfy this one.
    engine::LogCapture capture;
    AnimationUtils::TweenFunc f = AnimationUtils::ToTweenFunc(Kind(c.kind));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                                 std::string("ToTweenFunc ") + c.name + " Not supported in this signature"))
        << c.name;
    // The fallback is usable, not an empty function: halfway from 2 to 4 is 3.
    EXPECT_FLOAT_EQ(f(2.0f, 4.0f, 0.5f), 3.0f) << c.name;
  }
}

TEST(AnimationUtilsTest, SteppedProgress) {
  struct Case {
    const char* name;
    float progress;
    int steps;
    // The share of a step taken by the riser: 0 jumps at once, 1 climbs over the whole step.
    float transition;
    EaseKind kind;
    Flags flags;
    float expected;
  };
  const Flags none = Flags::NONE;
  const Flags flip = Flags::FLIP_FLOP;
  const Flags both = Flags::FLIP_FLOP | Flags::CENTERED;
  // Progress times steps splits into a level and a remainder. 0.3 * 4 = 1.2 is level 1, or 0.25;
  // with a riser over half a step the remainder 0.2 becomes 0.4, so 1.4 / 4 = 0.35. Flip-flop
  // doubles the progress first and folds after the stepping: 0.8 becomes 1.6, over two steps 3.2,
  // level 3, or 1.5, which folds to 2 - 1.5 = 0.5. Centring takes 0.5 off at the end.
  const Case cases[] = {
      {"four levels, jump", 0.3f, 4, 0.0f, EaseKind::easeOutBounce, none, 0.25f},
      {"flip-flop doubles eight levels", 0.3f, 4, 0.0f, EaseKind::easeInBack, flip, 0.5f},
      {"flip-flop and centred", 0.3f, 4, 0.0f, EaseKind::linear, both, 0.0f},
      {"centred alone", 0.3f, 4, 0.0f, EaseKind::linear, Flags::CENTERED, -0.25f},
      {"progress 1 is used as it is", 1.0f, 4, 0.0f, EaseKind::linear, none, 1.0f},
      {"progress 1.25 uses its fraction", 1.25f, 4, 0.0f, EaseKind::linear, none, 0.25f},
      {"progress 1 folds back under flip-flop", 1.0f, 4, 0.0f, EaseKind::linear, flip, 0.0f},
      {"past the top, flip-flop folds down", 0.8f, 2, 0.0f, EaseKind::linear, flip, 0.5f},
      {"linear riser over the whole step", 0.3f, 4, 1.0f, EaseKind::linear, none, 0.3f},
      {"riser over half a step", 0.3f, 4, 0.5f, EaseKind::linear, none, 0.35f},
      {"riser done, level held", 0.45f, 4, 0.5f, EaseKind::linear, none, 0.5f},
      {"eased riser", 0.125f, 2, 1.0f, EaseKind::easeInQuad, none, 0.03125f},
      {"no steps counts as one", 0.3f, 0, 0.0f, EaseKind::linear, none, 0.0f},
      {"flip-flop riser on the way down", 0.75f, 1, 1.0f, EaseKind::linear, flip, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(AnimationUtils::GetSteppedProgress(c.progress, c.steps, c.transition, c.kind, c.flags, 1.0f),
                c.expected, 1e-5f)
        << c.name;
}

}  // namespace
