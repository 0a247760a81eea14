/*
 * Samples a spline into a polyline, triangulates it and copies the result into a flat mesh at z 0.
 */
#include "level/blobs/mesh_utils.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/geom/closed_spline.h"
#include "engine/geom/triangulator.h"

std::shared_ptr<engine::Mesh> MeshUtils::GenerateMesh(const engine::ClosedSpline& spline, float angle, float distance,
                                                      const std::string& what) {
  std::vector<engine::Vec2> outline = spline.Polyline(angle, distance);
  engine::Triangles triangles;
  engine::Triangulator triangulator;
  // On failure the reason is read from this same triangulator, and callers must handle the null
  // result.
  if (!triangulator.TriangulateClosed(outline, triangles)) {
    engine::Log::Error((what.empty() ? std::string() : what + ": ") + triangulator.ErrorText());
    return nullptr;
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->vertices.reserve(triangles.vertices.size());
  for (const engine::Vec2& p : triangles.vertices) {
    engine::Vertex v;
    v.position = engine::Vec3{p.x, p.y, 0.0f};
    v.uv = engine::Vec2{0.0f, 0.0f};
    v.color = engine::Rgba::White();
    mesh->vertices.push_back(v);
  }
  // The indices stay valid because the loop above copies the vertices one for one in the same
  // order.
  mesh->indices = std::move(triangles.indices);
  mesh->MarkChanged();
  return mesh;
}
