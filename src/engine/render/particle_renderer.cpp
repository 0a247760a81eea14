// Meshing the particles: four corners per particle, turned by its rotation and placed in world
// space (local-space systems are carried through the object's matrix), with the colour in every
// corner and uv 0..1 across the quad for the shader's soft dot.
#include "engine/render/particle_renderer.h"

#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader_names.h"

namespace engine {

ParticleRenderer::ParticleRenderer() { SetSharedMaterial(DefaultMaterial()); }

const std::shared_ptr<Material>& ParticleRenderer::DefaultMaterial() {
  static const std::shared_ptr<Material> material =
      std::make_shared<Material>(std::string(shaders::PARTICLE_ADDITIVE), BlendMode::Additive);
  return material;
}

// Looked up each frame rather than kept, so a system removed from the object is never read.
ParticleSystem* ParticleRenderer::System() const {
  return GetSceneObject() ? GetSceneObject()->GetComponent<ParticleSystem>() : nullptr;
}

bool ParticleRenderer::UpdateMesh() {
  m_mesh.vertices.clear();  // clear keeps the capacity: no allocation once warm
  m_mesh.indices.clear();
  m_mesh.MarkChanged();
  ParticleSystem* system = System();
  if (!system || system->ParticleCount() == 0) return false;
  const bool local = system->Settings().simulationSpace == SimulationSpace::Local;
  const Mat4 toWorld = local ? GetTransform().LocalToWorldMatrix() : Mat4::Identity();
  const float objectTurn = local ? GetTransform().EulerAngles().z : 0.0f;  // degrees
  for (const Particle& p : system->Particles()) {
    const Vec3 centre = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
    const float radians = (p.rotation + objectTurn) * DEG2RAD;
    const float half = 0.5f * p.size;
    // The quad's half axes: right (c, s) and up (-s, c), scaled to half the size.
    const Vec3 right{std::cos(radians) * half, std::sin(radians) * half, 0.0f};
    const Vec3 up{-right.y, right.x, 0.0f};
    const auto base = static_cast<uint32_t>(m_mesh.vertices.size());
    m_mesh.vertices.push_back({centre - right - up, {0.0f, 0.0f}, p.color});
    m_mesh.vertices.push_back({centre + right - up, {1.0f, 0.0f}, p.color});
    m_mesh.vertices.push_back({centre + right + up, {1.0f, 1.0f}, p.color});
    m_mesh.vertices.push_back({centre - right + up, {0.0f, 1.0f}, p.color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m_mesh.indices.push_back(base + i);
  }
  return true;
}

void ParticleRenderer::Collect(RenderQueue& queue, const Camera& /*camera*/) {
  // The quads already face a camera that looks along +z; nothing here depends on which camera.
  if (UpdateMesh()) Submit(queue, m_mesh, Mat4::Identity());
}

}  // namespace engine
