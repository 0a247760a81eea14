// Axis-aligned rectangle (x, y, width, height): xMin = x, xMax = x + width, yMin = y, yMax = y + height.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vec2 Size() const { return {width, height}; }
  // Half-open: the left and bottom edges belong to the rectangle, the right and top ones do not,
  // so two rectangles sharing an edge never both claim a point. A zero width or height contains
  // nothing.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  constexpr bool operator==(const Rect&) const = default;
  // Stores extents rather than corners: MinMax(1, 2, 4, 6) becomes {1, 2, 3, 4}. The arguments
  // must be ordered, since a reversed pair gives a negative size.
  static constexpr Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
};

}  // namespace engine
