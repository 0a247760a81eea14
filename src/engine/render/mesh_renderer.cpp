/*
 * Looks the mesh up through the object's MeshFilter on each call and keeps no copy, so a swapped
 * mesh is picked up at once. Drawing and measuring both place it by the object's local-to-world
 * matrix.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_filter.h"

namespace engine {

const Mesh* MeshRenderer::DrawnMesh() const {
  const MeshFilter* filter = GetSceneObject() ? GetSceneObject()->GetComponent<MeshFilter>() : nullptr;
  return filter ? filter->SharedMesh().get() : nullptr;
}

void MeshRenderer::Collect(RenderQueue& queue, const Camera&) {
  const Mesh* mesh = DrawnMesh();
  if (!mesh || mesh->TriangleCount() == 0) return;
  Submit(queue, *mesh, GetTransform().LocalToWorldMatrix());
}

Rect MeshRenderer::WorldBounds() const {
  const Mesh* mesh = DrawnMesh();
  if (!mesh || mesh->vertices.empty()) return {};
  const Mat4& model = GetTransform().LocalToWorldMatrix();
  // Starting from a real vertex instead of zero keeps the origin out of the bounds when the mesh
  // lies away from it.
  Vec3 first = model.MultiplyPoint3x4(mesh->vertices.front().position);
  float xmin = first.x, xmax = first.x, ymin = first.y, ymax = first.y;
  for (const Vertex& v : mesh->vertices) {
    Vec3 p = model.MultiplyPoint3x4(v.position);
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  return Rect::MinMax(xmin, ymin, xmax, ymax);
}

}  // namespace engine
