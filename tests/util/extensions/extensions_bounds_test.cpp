// Rectangle growth, the edge cut of a vector, and the colour helpers.
#include "util/extensions/extensions_bounds.h"
#include "util/extensions/extensions_color.h"

#include <gtest/gtest.h>

namespace {

using engine::Rect;
using engine::Vec2;
using Qel::ExtensionsBounds;

// Checks rectangle growth, the cutting of a vector where it leaves a rectangle, and the alpha and
// blend helpers for colours. Rectangles are written as x, y, width, height, and growth applies to
// both sides of an axis: {0, 0, 2, 2} by 1 becomes {-1, -1, 4, 4}.
TEST(ExtensionsBoundsTest, ExpandGrowsShrinksAndCollapsesAtTheMiddle) {
  struct Case {
    Rect rect;
    Vec2 by;
    Rect expanded;
  };
  // Shrinking a width of 2 by 1.5 per side would give -1, so that axis collapses to size 0 at its
  // middle, 1. Each axis does this on its own, as the last row shows.
  const Case cases[] = {
      {{0, 0, 2, 2}, {1, 1}, {-1, -1, 4, 4}},
      {{0, 0, 2, 2}, {-0.5f, -0.5f}, {0.5f, 0.5f, 1, 1}},
      {{0, 0, 2, 2}, {-1.5f, -1.5f}, {1, 1, 0, 0}},
      {{0, 0, 4, 2}, {-1.5f, 0}, {1.5f, 0, 1, 2}},
      {{0, 0, 4, 2}, {0, -2}, {0, 1, 4, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionsBounds::Expand(c.rect, c.by), c.expanded);
  EXPECT_EQ(ExtensionsBounds::Expand(Rect{0, 0, 2, 2}, -1.5f), Rect(1, 1, 0, 0));
}

TEST(ExtensionsBoundsTest, ClampVectorToRectCutsAtTheFirstEdge) {
  struct Case {
    Vec2 toTarget, result;
    bool clamped;
  };
  const Rect rect{-5, -5, 10, 10};
  // The edge reached first sets the scale for both axes: {10, 20} could keep 5/10 in x but only
  // 5/20 in y, so it becomes {2.5, 5}. Ending exactly on the corner does not count as clamped.
  const Case cases[] = {
      {{10, 2}, {5, 1}, true},    {{10, 20}, {2.5f, 5}, true}, {{3, 4}, {3, 4}, false},
      {{-10, 2}, {-5, 1}, true},  {{2, -10}, {1, -5}, true},   {{5, 5}, {5, 5}, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected flag, so a call that never writes it fails.
    bool clamped = !c.clamped;
    Vec2 r = ExtensionsBounds::ClampVectorToRect(rect, {0, 0}, c.toTarget, clamped);
    EXPECT_NEAR(r.x, c.result.x, 1e-5f) << c.toTarget.x << "," << c.toTarget.y;
    EXPECT_NEAR(r.y, c.result.y, 1e-5f) << c.toTarget.x << "," << c.toTarget.y;
    EXPECT_EQ(clamped, c.clamped) << c.toTarget.x << "," << c.toTarget.y;
  }
  bool clamped = false;
  // From x = 4 the edge at 5 is one unit away, so a vector of length 2 is cut to 1.
  Vec2 fromCorner = ExtensionsBounds::ClampVectorToRect(rect, {4, 4}, {2, 0}, clamped);
  EXPECT_NEAR(fromCorner.x, 1.0f, 1e-5f);
  EXPECT_TRUE(clamped);
}

TEST(ExtensionsColorTest, SetAlphaAndClampedLerp) {
  using Qel::ExtensionsColor;
  EXPECT_EQ(ExtensionsColor::SetAlpha({0.1f, 0.2f, 0.3f, 1}, 0.5f), engine::Rgba(0.1f, 0.2f, 0.3f, 0.5f));
  engine::Rgba black = engine::Rgba::Black(), white = engine::Rgba::White();
  EXPECT_EQ(ExtensionsColor::LerpTo(black, white, 2.0f), white);
  EXPECT_EQ(ExtensionsColor::LerpTo(black, white, -1.0f), black);
  EXPECT_EQ(ExtensionsColor::LerpTo(black, white, 0.5f), engine::Rgba(0.5f, 0.5f, 0.5f, 1));
}

}  // namespace
