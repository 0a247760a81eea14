// Helpers on rectangles (x, y, width, height): growing or shrinking them, and cutting a vector at a
// rectangle's edge.
#pragma once

#include "engine/core/math.h"
#include "engine/geom/rect.h"

namespace Qel {

class ExtensionsBounds {
 public:
  static engine::Rect Expand(engine::Rect rect, float expansion) { return Expand(rect, engine::Vec2{expansion, expansion}); }
  // Grows by ex on the left and right and ey at the top and bottom; a negative expansion shrinks.
  // A side that would go negative collapses to 0 at the middle of the over-shrunk rectangle.
  static engine::Rect Expand(engine::Rect rect, engine::Vec2 expansion);

  // toTarget from origin, scaled down so that origin + result stays within the rectangle: first cut
  // at the x edges, then what is left at the y edges. With the origin inside, the result keeps the
  // direction and ends inside or on the first edge the segment crosses. wasClamped says whether a
  // cut happened.
  static engine::Vec2 ClampVectorToRect(const engine::Rect& rect, engine::Vec2 origin, engine::Vec2 toTarget,
                                        bool& wasClamped);
};

}  // namespace Qel
