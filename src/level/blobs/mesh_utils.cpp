#include "level/blobs/mesh_utils.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/geom/closed_spline.h"
#include "engine/geom/triangulator.h"

std::shared_ptr<engine::Mesh> MeshUtils::GenerateMesh(const engine::ClosedSpline& spline, float angle, float distance,
                                                      const std::string& what) {
  std::vector<engine::Vec2> outline = spline.Polyline(angle, distance);
  auto mesh = std::make_shared<engine::Mesh>();
  engine::Triangulator triangulator;
  if (!triangulator.TriangulateClosed(outline, *mesh)) {
    engine::Log::Error((what.empty() ? std::string() : what + ": ") + triangulator.ErrorText());
    return nullptr;
  }
  return mesh;
}
