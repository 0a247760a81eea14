// Intervals that widen by a fixed factor, each e times wider than the one before; the economy's
// repeat schedule is built on them.
#pragma once

namespace Qel {

// Interval n starts at n × w for exponent 1, otherwise at w × (eⁿ − 1) ÷ (e − 1). An exponent
// below 1 is a configuration error: std::invalid_argument "GetExpandingInterval exponent must be >= 1".
class ExpandingInterval {
 public:
  ExpandingInterval() = default;
  ExpandingInterval(float initialInterval, float exponent)
      : m_exponent(exponent), m_initialInterval(initialInterval) {}

  float Exponent() const { return m_exponent; }
  float InitialInterval() const { return m_initialInterval; }

  float GetIntervalStart(int n) const { return GetExpandingInterval(n, m_initialInterval, m_exponent); }
  // The fractional interval number of position x (3.5: halfway through interval 3).
  float GetIntervalNumber(float x) const { return GetExpandingIntervalInverse(x, m_initialInterval, m_exponent); }

  static float GetExpandingInterval(int n, float initialInterval, float exponent);
  // x ÷ w for exponent 1, otherwise (ln(w ÷ (e − 1) + x) − ln(w ÷ (e − 1))) ÷ ln e.
  static float GetExpandingIntervalInverse(float x, float initialInterval, float exponent);

 private:
  float m_exponent = 1.0f;         // >= 1; 1 gives equal intervals
  float m_initialInterval = 1.0f;  // width of interval 0, in whatever unit the caller counts
};

}  // namespace Qel
