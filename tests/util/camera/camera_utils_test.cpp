// Field-of-view conversions, both ways.
#include <gtest/gtest.h>

#include "util/camera/camera_utils.h"

namespace {

using Qel::CameraUtils;

// Checks each conversion against the same table, using height = 2 × distance × tan(fov ÷ 2): at
// distance 5 and 90° the tangent is 1, which gives 10.
TEST(CameraUtilsTest, FovAndViewableHeightAreInversesOfEachOther) {
  struct Case {
    float distance;
    float height;
    float fov;
  };
  const Case cases[] = {{5.0f, 10.0f, 90.0f}, {10.0f, 10.0f, 53.130102f}, {20.0f, 11.547005f, 32.204228f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(CameraUtils::GetVerticalFovInDegrees(c.distance, c.height), c.fov, 1e-3f) << c.distance;
    EXPECT_NEAR(CameraUtils::GetViewableHeightFromFovInDegrees(c.fov, c.distance), c.height, 1e-3f) << c.distance;
  }
}

}  // namespace
