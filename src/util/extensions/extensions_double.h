// The few helpers the game needs on 64-bit floats (millisecond arithmetic in the time keeping).
#pragma once

#include <cmath>

namespace Qel {

class ExtensionsDouble {
 public:
  static double Abs(double v) { return std::fabs(v); }
  // The upper bound is tested first, as for floats.
  static double Clamp(double v, double min, double max) { return v > max ? max : (v < min ? min : v); }
  static double ClampToCeiling(double v, double ceiling) { return v > ceiling ? ceiling : v; }
  static double ClampToFloor(double v, double floor) { return v < floor ? floor : v; }
};

}  // namespace Qel
