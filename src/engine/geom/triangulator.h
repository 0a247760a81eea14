// Fills a closed outline with plain triangles through the GLU tessellator (positive winding rule),
// for blob meshes. Needs no GL context. It does not log: the caller logs ErrorText() as the blob's
// mesh builder does.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Triangles in the xy plane: points, and three indices into them per triangle.
struct Triangles {
  std::vector<Vec2> vertices;     // world units, as the outline's
  std::vector<uint32_t> indices;  // three per triangle, counter-clockwise

  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  void Clear() {
    vertices.clear();
    indices.clear();
  }
};

class Triangulator {
 public:
  // Tessellates `outline` (closed; the last point need not repeat the first) under the positive
  // winding rule, with the projection normal +z: only regions the outline winds round
  // counter-clockwise are filled, so a clockwise outline gives nothing and is reported as an
  // error. Self-intersections are split at their crossing points. On success `out` holds the
  // triangles, counter-clockwise: the outline's points first, in order, then any crossing points.
  // On failure it returns false, `out` is left empty and ErrorText() says why.
  bool Triangulate(std::span<const Vec2> outline, Triangles& out);

  // The same for an outline of either winding: a clockwise one (as blob splines run, so that their
  // left-hand normal points out) is reversed first, so both windings fill the same area.
  bool TriangulateClosed(std::span<const Vec2> outline, Triangles& out);

  // Empty after a success.
  const std::string& ErrorText() const { return m_error; }

  // Shoelace area of a closed outline: positive when it runs counter-clockwise.
  static double SignedArea(std::span<const Vec2> outline);

 private:
  bool Fail(std::string text, Triangles& out);

  std::string m_error;
};

}  // namespace engine
