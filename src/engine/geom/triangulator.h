// Fills a closed outline with triangles through the GLU tessellator (positive winding rule), for
// blob meshes. Needs no GL context. It does not log: the caller logs ErrorText() as the blob's mesh
// builder does.
#pragma once

#include <span>
#include <string>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class Triangulator {
 public:
  // Tessellates `outline` (closed; the last point need not repeat the first) under the positive
  // winding rule, with the projection normal +z: only regions the outline winds round
  // counter-clockwise are filled, so a clockwise outline gives nothing and is reported as an
  // error. Self-intersections are split at their crossing points. On success `out` holds plain
  // triangles, counter-clockwise, vertices at z = 0 with uv (0, 0) and white. On failure it returns
  // false, `out` is left empty and ErrorText() says why.
  bool Triangulate(std::span<const Vec2> outline, Mesh& out);

  // The same for an outline of either winding: a clockwise one (as blob splines run, so that their
  // left-hand normal points out) is reversed first, so both windings fill the same area.
  bool TriangulateClosed(std::span<const Vec2> outline, Mesh& out);

  // Empty after a success.
  const std::string& ErrorText() const { return m_error; }

  // Shoelace area of a closed outline: positive when it runs counter-clockwise.
  static double SignedArea(std::span<const Vec2> outline);

 private:
  bool Fail(std::string text, Mesh& out);

  std::string m_error;
};

}  // namespace engine
