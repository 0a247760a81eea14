// The game's icon: the orb glowing over a disc of night sky, inside a faint thread of the dream
// catcher's ring, drawn from the engine's procedural images at any size (the same pixels every run).
#pragma once

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace icons {

class OrbIcon {
 public:
  static constexpr engine::Rgba NIGHT{0.07f, 0.05f, 0.20f, 1.0f};
  static constexpr engine::Rgba THREAD{0.80f, 0.62f, 1.0f, 0.55f};
  static constexpr engine::Rgba HALO{0.72f, 0.52f, 1.0f, 0.85f};
  static constexpr engine::Rgba CORONA{0.78f, 0.86f, 1.0f, 0.90f};

  // The icon at `size` pixels square (clamped to 1..4096 like every procedural image).
  static engine::Image Draw(int size);

 private:
  // `layer` painted over `base` ("over" with straight alpha), centred; `layer` is no larger.
  static void PaintCentred(engine::Image& base, const engine::Image& layer);
  // A share of `size`, rounded to the same parity so that a centred layer sits on whole pixels.
  static int InnerSize(int size, float share);
};

}  // namespace icons
