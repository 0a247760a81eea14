// The easing curves, written from Penner's equations with duration 1 and change = end - start.
#include "engine/core/easing.h"

#include <cmath>

#include "engine/core/math.h"

namespace engine::Easing {
namespace {

// Turns a start value, an end value and a progress t into one eased value, keeping no state
// between calls. Evaluate reduces the range to a change c and then picks a curve: the bounce and
// elastic cases go through the helpers, the others are computed in place. The helpers take that
// change where Evaluate takes the end, so handing them an end value gives a wrong result unless
// the start is 0.
constexpr float BACK = 1.70158f;
constexpr float ELASTIC_PERIOD = 0.3f;

// Four parabolas of equal steepness, shifted so that neighbours meet at the full change c. At t =
// 1 / 2.75 the first gives 7.5625 / 7.5625 = 1 and the second 0.25 + 0.75 = 1; altering one offset
// alone would leave a jump.
float OutBounce(float b, float c, float t) {
  if (t < 1.0f / 2.75f) return c * (7.5625f * t * t) + b;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return c * (7.5625f * t * t + 0.75f) + b;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return c * (7.5625f * t * t + 0.9375f) + b;
  }
  t -= 2.625f / 2.75f;
  return c * (7.5625f * t * t + 0.984375f) + b;
}
// Plays OutBounce backwards and upside down: t = 0 reads its end, giving c - c + b = b.
float InBounce(float b, float c, float t) { return c - OutBounce(0.0f, c, 1.0f - t) + b; }

// Amplitude and phase shared by the three elastic forms.
void ElasticShape(float c, float overshoot, float period, float& a, float& s) {
  a = c * overshoot;
  // asin needs c / a within -1..1, so an amplitude smaller than the change is raised to it. This
  // also catches c = 0, which would divide 0 by 0. A factor of 2 takes the other branch: asin(0.5)
  // gives a phase of period / 12.
  if (a == 0.0f || std::fabs(a) < std::fabs(c)) {
    a = c;
    s = period / 4.0f;
  } else {
    s = period / (2.0f * PI) * std::asin(c / a);
  }
}

float InElastic(float b, float c, float t, float o) {
  // At its faint end the wave still has 2^-10 of its amplitude, so both end values are returned
  // directly.
  if (t <= 0.0f) return b;
  if (t >= 1.0f) return b + c;
  float a, s;
  ElasticShape(c, o, ELASTIC_PERIOD, a, s);
  // With t in -1..0 the envelope grows from 2^-10 to 1, and at 0 the phase s brings the wave to c.
  t -= 1.0f;
  return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * PI) / ELASTIC_PERIOD)) + b;
}

float OutElastic(float b, float c, float t, float o) {
  if (t <= 0.0f) return b;
  if (t >= 1.0f) return b + c;
  float a, s;
  ElasticShape(c, o, ELASTIC_PERIOD, a, s);
  return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * PI) / ELASTIC_PERIOD) + c + b;
}

float InOutElastic(float b, float c, float t, float o) {
  if (t <= 0.0f) return b;
  if (t >= 1.0f) return b + c;
  const float p = ELASTIC_PERIOD * 1.5f;
  float a, s;
  ElasticShape(c, o, p, a, s);
  // Maps t to -1..1 so each half has its own envelope; at 0 both formulas give b + c / 2, which
  // keeps the join smooth.
  t = t * 2.0f - 1.0f;
  if (t < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * PI) / p)) + b;
  return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * PI) / p) * 0.5f + c + b;
}

}  // namespace

float Evaluate(Ease ease, float b, float end, float t, float o) {
  const float c = end - b;
  switch (ease) {
    case Ease::Linear: return c * t + b;
    case Ease::InQuad: return c * t * t + b;
    case Ease::OutQuad: return -c * t * (t - 2.0f) + b;
    case Ease::InOutQuad: {
      float u = t * 2.0f;
      if (u < 1.0f) return c / 2.0f * u * u + b;
      u -= 1.0f;
      // The second half restarts u at 0: u = 0 gives c / 2, u = 1 gives c.
      return -c / 2.0f * (u * (u - 2.0f) - 1.0f) + b;
    }
    case Ease::InCubic: return c * t * t * t + b;
    case Ease::OutCubic: { float u = t - 1.0f; return c * (u * u * u + 1.0f) + b; }
    case Ease::InOutCubic: {
      float u = t * 2.0f;
      if (u < 1.0f) return c / 2.0f * u * u * u + b;
      // Subtracting 2 puts u in -1..0, so the cube runs from -1 to 0 and the result from c / 2 to
      // c.
      u -= 2.0f;
      return c / 2.0f * (u * u * u + 2.0f) + b;
    }
    case Ease::InQuart: return c * t * t * t * t + b;
    case Ease::OutQuart: { float u = t - 1.0f; return -c * (u * u * u * u - 1.0f) + b; }
    case Ease::InOutQuart: {
      float u = t * 2.0f;
      if (u < 1.0f) return c / 2.0f * u * u * u * u + b;
      u -= 2.0f;
      return -c / 2.0f * (u * u * u * u - 2.0f) + b;
    }
    case Ease::InQuint: return c * t * t * t * t * t + b;
    case Ease::OutQuint: { float u = t - 1.0f; return c * (u * u * u * u * u + 1.0f) + b; }
    case Ease::InOutQuint: {
      float u = t * 2.0f;
      if (u < 1.0f) return c / 2.0f * u * u * u * u * u + b;
      u -= 2.0f;
      return c / 2.0f * (u * u * u * u * u + 2.0f) + b;
    }
    case Ease::InSine: return -c * std::cos(t * (PI / 2.0f)) + c + b;
    case Ease::OutSine: return c * std::sin(t * (PI / 2.0f)) + b;
    case Ease::InOutSine: return -c / 2.0f * (std::cos(PI * t) - 1.0f) + b;
    // 2^-10 is not 0, so without the test the curve would start at b + c / 1024.
    case Ease::InExpo: return t <= 0.0f ? b : c * std::pow(2.0f, 10.0f * (t - 1.0f)) + b;
    case Ease::OutExpo: return t >= 1.0f ? b + c : c * (-std::pow(2.0f, -10.0f * t) + 1.0f) + b;
    case Ease::InOutExpo: {
      if (t <= 0.0f) return b;
      if (t >= 1.0f) return b + c;
      float u = t * 2.0f;
      if (u < 1.0f) return c / 2.0f * std::pow(2.0f, 10.0f * (u - 1.0f)) + b;
      return c / 2.0f * (-std::pow(2.0f, -10.0f * (u - 1.0f)) + 2.0f) + b;
    }
    // The max keeps sqrt from returning NaN if t * t ends up above 1.
    case Ease::InCirc: return -c * (std::sqrt(std::max(0.0f, 1.0f - t * t)) - 1.0f) + b;
    case Ease::OutCirc: { float u = t - 1.0f; return c * std::sqrt(std::max(0.0f, 1.0f - u * u)) + b; }
    case Ease::InOutCirc: {
      float u = t * 2.0f;
      if (u < 1.0f) return -c / 2.0f * (std::sqrt(std::max(0.0f, 1.0f - u * u)) - 1.0f) + b;
      u -= 2.0f;
      return c / 2.0f * (std::sqrt(std::max(0.0f, 1.0f - u * u)) + 1.0f) + b;
    }
    case Ease::InBounce: return InBounce(b, c, t);
    case Ease::OutBounce: return OutBounce(b, c, t);
    case Ease::InOutBounce:
      // Each half runs a whole bounce at half height from 0; b is added afterwards so that it is
      // not halved too.
      if (t < 0.5f) return InBounce(0.0f, c, t * 2.0f) * 0.5f + b;
      return OutBounce(0.0f, c, t * 2.0f - 1.0f) * 0.5f + c * 0.5f + b;
    // Goes below the start while t < s / (s + 1), about 0.63 for o = 1; at t = 1 the bracket is 1
    // whatever s is.
    case Ease::InBack: { float s = BACK * o; return c * t * t * ((s + 1.0f) * t - s) + b; }
    case Ease::OutBack: {
      float s = BACK * o;
      float u = t - 1.0f;
      return c * (u * u * ((s + 1.0f) * u + s) + 1.0f) + b;
    }
    case Ease::InOutBack: {
      float s = BACK * o * 1.525f;
      float u = t * 2.0f;
      if (u < 1.0f) return c / 2.0f * (u * u * ((s + 1.0f) * u - s)) + b;
      u -= 2.0f;
      return c / 2.0f * (u * u * ((s + 1.0f) * u + s) + 2.0f) + b;
    }
    case Ease::InElastic: return InElastic(b, c, t, o);
    case Ease::OutElastic: return OutElastic(b, c, t, o);
    case Ease::InOutElastic: return InOutElastic(b, c, t, o);
  }
  // Reached only by an Ease value without a case, such as one cast from an integer; it is treated
  // as linear.
  return c * t + b;
}

}  // namespace engine::Easing
