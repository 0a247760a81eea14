// The one computation the others build on.
#include "util/random/range_normaliser.h"

#include <algorithm>

namespace Qel {

float RangeNormaliser::Normalise(float x) const {
  float above = std::max(std::min(x, m_inputUpper) - m_inputLower, 0.0f);
  return above / (m_inputUpper - m_inputLower);
}

}  // namespace Qel
