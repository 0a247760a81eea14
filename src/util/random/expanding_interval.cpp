// The closed forms of the widening intervals and their inverse, in floats like the rest of the game.
#include "util/random/expanding_interval.h"

#include <cmath>
#include <stdexcept>

namespace Qel {

namespace {
void CheckExponent(float exponent) {
  // Written so that NaN is refused too.
  if (!(exponent >= 1.0f)) throw std::invalid_argument("GetExpandingInterval exponent must be >= 1");
}
}  // namespace

float ExpandingInterval::GetExpandingInterval(int n, float initialInterval, float exponent) {
  CheckExponent(exponent);
  if (exponent == 1.0f) return static_cast<float>(n) * initialInterval;
  return initialInterval * (std::pow(exponent, static_cast<float>(n)) - 1.0f) / (exponent - 1.0f);
}

float ExpandingInterval::GetExpandingIntervalInverse(float x, float initialInterval, float exponent) {
  CheckExponent(exponent);
  if (exponent == 1.0f) return x / initialInterval;
  float k = initialInterval / (exponent - 1.0f);
  return (std::log(k + x) - std::log(k)) / std::log(exponent);
}

}  // namespace Qel
