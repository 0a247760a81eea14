// Draws the mesh of the MeshFilter on the same object, placed by the object's world matrix.
#pragma once

#include "engine/geom/rect.h"
#include "engine/render/renderer_component.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public RendererComponent {
 public:
  void Collect(RenderQueue& queue, const Camera& camera) override;
  // The mesh's bounding rectangle in world space (x and y); empty with no mesh or no vertices.
  Rect WorldBounds() const;

 private:
  const Mesh* DrawnMesh() const;
};

}  // namespace engine
