// Maps an input range onto an output range, clamping at both ends: below the input range gives the
// lower output, above it the upper output. The tally texts use one for their tick volume.
// The input bounds must differ.
#pragma once

#include <nlohmann/json.hpp>

namespace Qel {

class RangeNormaliser {
 public:
  RangeNormaliser() = default;
  RangeNormaliser(float inputLower, float inputUpper, float outputLower, float outputUpper)
      : m_inputLower(inputLower), m_inputUpper(inputUpper), m_outputLower(outputLower), m_outputUpper(outputUpper) {}

  float InputLower() const { return m_inputLower; }
  float InputUpper() const { return m_inputUpper; }
  float OutputLower() const { return m_outputLower; }
  float OutputUpper() const { return m_outputUpper; }

  // (min(x, inputUpper) − inputLower), floored at 0, ÷ (inputUpper − inputLower): 0..1.
  float Normalise(float x) const;
  float GetOutput(float x) const { return GetOutputFromNormalised(Normalise(x)); }
  // Runs from the upper output down to the lower one.
  float GetOutputReversed(float x) const { return m_outputUpper + (m_outputLower - m_outputUpper) * Normalise(x); }
  // t is not clamped.
  float GetOutputFromNormalised(float t) const { return m_outputLower + (m_outputUpper - m_outputLower) * t; }

  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(RangeNormaliser, m_inputLower, m_inputUpper, m_outputLower,
                                              m_outputUpper)

 private:
  float m_inputLower = 0.0f;
  float m_inputUpper = 1.0f;
  float m_outputLower = 0.0f;
  float m_outputUpper = 1.0f;
};

}  // namespace Qel
