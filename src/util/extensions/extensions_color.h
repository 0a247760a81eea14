// Helpers on colours. The form that sets a UI graphic's alpha arrives with the UI toolkit.
#pragma once

#include "engine/core/math.h"

namespace Qel {

class ExtensionsColor {
 public:
  static engine::Rgba SetAlpha(engine::Rgba col, float a) { return {col.r, col.g, col.b, a}; }
  // Per component, amount clamped to 0..1.
  static engine::Rgba LerpTo(engine::Rgba col, engine::Rgba target, float amount) {
    return engine::Rgba::Lerp(col, target, engine::Clamp01(amount));
  }
};

}  // namespace Qel
