// Turns a blob's closed spline into its filled mesh: a tolerance polyline of the curve, filled by
// the triangulator. A shape that does not fill logs the triangulator's reason and gives no mesh.
#pragma once

#include <memory>
#include <string>

#include "engine/render/mesh.h"

namespace engine {
class ClosedSpline;
}

class MeshUtils {
 public:
  // `angle`: the largest turn of the curve between two polyline points, degrees (usually 3.5);
  // `distance`: the largest gap between the curve and a polyline chord, world units (usually 0.05).
  // Returns the mesh (uv zero, white; meshes carry no name here) or null after logging the error, prefixed
  // with `what` when given (the level and blob the shape belongs to).
  static std::shared_ptr<engine::Mesh> GenerateMesh(const engine::ClosedSpline& spline, float angle, float distance,
                                                    const std::string& what = "");
};
