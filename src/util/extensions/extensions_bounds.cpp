// Rectangle growth and the edge cut.
#include "util/extensions/extensions_bounds.h"

namespace Qel {

// Resizes rectangles about their middle and shortens vectors at a rectangle's edges, using only
// the values passed in.
engine::Rect ExtensionsBounds::Expand(engine::Rect rect, engine::Vec2 expansion) {
  engine::Rect r{rect.x - expansion.x, rect.y - expansion.y, rect.width + 2.0f * expansion.x,
                 rect.height + 2.0f * expansion.y};
  // x 0 and width 4 shrunk by 3 give x 3 and width -2; adding half the width puts x at 2, the old
  // middle.
  if (r.width < 0.0f) {
    r.x += r.width / 2.0f;
    r.width = 0.0f;
  }
  if (r.height < 0.0f) {
    r.y += r.height / 2.0f;
    r.height = 0.0f;
  }
  return r;
}

engine::Vec2 ExtensionsBounds::ClampVectorToRect(const engine::Rect& rect, engine::Vec2 origin, engine::Vec2 toTarget,
                                                 bool& wasClamped) {
  wasClamped = false;
  if (origin.x + toTarget.x > rect.xMax()) {
    toTarget *= (rect.xMax() - origin.x) / toTarget.x;
    wasClamped = true;
  } else if (origin.x + toTarget.x < rect.xMin()) {
    toTarget *= (rect.xMin() - origin.x) / toTarget.x;
    wasClamped = true;
  }
  // Tests the vector as already scaled by the x cut, so a y overshoot that cut removed is not cut
  // again.
  if (origin.y + toTarget.y > rect.yMax()) {
    toTarget *= (rect.yMax() - origin.y) / toTarget.y;
    wasClamped = true;
  } else if (origin.y + toTarget.y < rect.yMin()) {
    toTarget *= (rect.yMin() - origin.y) / toTarget.y;
    wasClamped = true;
  }
  return toTarget;
}

}  // namespace Qel
