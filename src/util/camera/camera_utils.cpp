// The two field-of-view formulas.
#include "util/camera/camera_utils.h"

#include <cmath>

#include "engine/core/math.h"

namespace Qel {

// The distance must not be 0; height 2 at distance 1 gives 90 degrees.
float CameraUtils::GetVerticalFovInDegrees(float distance, float height) {
  return 2.0f * std::atan(height / 2.0f / distance) * engine::RAD2DEG;
}

// Inverse of the above: 90 degrees at distance 1 gives 2.
float CameraUtils::GetViewableHeightFromFovInDegrees(float fov, float distance) {
  return 2.0f * distance * std::tan(fov * engine::DEG2RAD / 2.0f);
}

}  // namespace Qel
