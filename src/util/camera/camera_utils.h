// Field-of-view conversions for perspective cameras: the vertical angle that frames a height at a
// distance, and the height framed by an angle at a distance. Degrees and world units.
#pragma once

namespace Qel {

class CameraUtils {
 public:
  // 2 × atan(height ÷ 2 ÷ distance), in degrees.
  static float GetVerticalFovInDegrees(float distance, float height);
  // 2 × distance × tan(fov ÷ 2), fov in degrees.
  static float GetViewableHeightFromFovInDegrees(float fov, float distance);
};

}  // namespace Qel
