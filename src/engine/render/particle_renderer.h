// Draws the live particles of the ParticleSystem on the same object as quads facing the camera
// (the camera looks along +z, so the quads lie in the xy plane), each with its size, colour and
// rotation. One mesh, rebuilt every frame into the capacity it already has.
#pragma once

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer_component.h"

namespace engine {

class ParticleSystem;

class ParticleRenderer : public RendererComponent {
 public:
  // Starts with the shared additive particle material ("Particles/Additive").
  ParticleRenderer();

  // The material every particle renderer starts with; one for the whole run.
  static const std::shared_ptr<Material>& DefaultMaterial();

  // Rebuilds the mesh from the system's live particles, in world space. False (and an empty mesh)
  // when there is no system on this object or nothing is alive.
  bool UpdateMesh();
  const Mesh& GetMesh() const { return m_mesh; }
  // Quads in the mesh: one per live particle after UpdateMesh.
  int QuadCount() const { return static_cast<int>(m_mesh.vertices.size() / 4); }

  void Collect(RenderQueue& queue, const Camera& camera) override;

 private:
  ParticleSystem* System() const;

  Mesh m_mesh;
};

}  // namespace engine
