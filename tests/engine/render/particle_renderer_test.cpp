// The particle renderer: one quad per live particle with its size, rotation and colour, local-space
// systems carried into world space, a mesh that stops allocating once warm, and the draw it submits.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader_names.h"

namespace {

using engine::Engine;
using engine::ParticleRenderer;
using engine::ParticleSystem;
using engine::ParticleSystemSettings;
using engine::SceneObject;
using engine::Vec3;

// Nothing is emitted unless a test calls Emit or Play, and a particle then stays where it was born
// for ten seconds, so a quad's corners can be worked out by hand.
ParticleSystemSettings Still(float size) {
  ParticleSystemSettings s;
  s.emissionRate = 0.0f;
  s.startSpeed = 0.0f;
  s.startSize = size;
  s.startLifetime = 10.0f;
  s.playOnAwake = false;
  s.maxParticles = 500;
  return s;
}

// Plain pointers that free nothing. Each test declares its Engine before building a rig, so the
// engine is still there whenever these are used.
struct Rig {
  SceneObject* object;
  ParticleSystem* system;
  ParticleRenderer* renderer;
};

// The renderer is never handed the system here. Sitting on the same object is the one link between
// them.
Rig MakeRig(ParticleSystemSettings s) {
  SceneObject* o = SceneObject::Create("fx");
  auto* ps = o->AddComponent<ParticleSystem>(std::move(s));
  auto* r = o->AddComponent<ParticleRenderer>();
  return {o, ps, r};
}

// The tolerance absorbs float rounding from the rotation's sine and cosine.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(ParticleRendererTest, OneQuadPerLiveParticle) {
  Engine e;
  ParticleSystemSettings s = Still(0.1f);
  s.emissionRate = 60.0f;
  s.looping = true;
  s.startLifetime = 0.5f;
  Rig rig = MakeRig(s);
  // False means there is nothing to draw, here because no particle has been born yet.
  EXPECT_FALSE(rig.renderer->UpdateMesh());
  rig.system->Play();
  for (int frame = 0; frame < 90; ++frame) {
    e.Frame();
    rig.renderer->UpdateMesh();
    EXPECT_EQ(rig.renderer->QuadCount(), rig.system->ParticleCount());
    EXPECT_EQ(rig.renderer->GetMesh().TriangleCount(), 2 * rig.system->ParticleCount());
  }
  // 60 a second living 0.5 s settles near 30 alive. This bound keeps the loop's comparisons from
  // passing merely as zero equals zero.
  EXPECT_GT(rig.system->ParticleCount(), 20);
  rig.system->Clear();
  EXPECT_FALSE(rig.renderer->UpdateMesh());
  EXPECT_EQ(rig.renderer->QuadCount(), 0);
}

TEST(ParticleRendererTest, AQuadHasTheParticlesSizeRotationAndColour) {
  Engine e;
  ParticleSystemSettings s = Still(2.0f);
  s.startRotation = 90.0f;
  s.startColor = {1.0f, 0.5f, 0.25f, 0.75f};
  Rig rig = MakeRig(s);
  // Moved before Emit, so the quad's centre is (3, 4) in either simulation space.
  rig.object->GetTransform().SetPosition({3, 4, 0});
  rig.system->Emit(1);
  ASSERT_TRUE(rig.renderer->UpdateMesh());
  const engine::Mesh& mesh = rig.renderer->GetMesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  // Turned a quarter: the quad's right half axis points up.
  ExpectNear(mesh.vertices[0].position, {4, 3, 0});
  // Size 2 gives half extents of 1. A quarter turn maps an offset (x, y) to (-y, x): the lower
  // right corner (1, -1) becomes (1, 1), which lands on (4, 5).
  ExpectNear(mesh.vertices[1].position, {4, 5, 0});
  ExpectNear(mesh.vertices[2].position, {2, 5, 0});
  ExpectNear(mesh.vertices[3].position, {2, 3, 0});
  for (const engine::Vertex& v : mesh.vertices) EXPECT_EQ(v.color, s.startColor);
  // The uv belongs to the corner before the turn, so the picture rotates with the quad.
  EXPECT_EQ(mesh.vertices[2].uv, (engine::Vec2{1, 1}));
  EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(ParticleRendererTest, LocalSpaceParticlesAreDrawnWhereTheObjectTakesThem) {
  Engine e;
  ParticleSystemSettings s = Still(1.0f);
  s.simulationSpace = engine::SimulationSpace::Local;
  Rig rig = MakeRig(s);
  rig.system->Emit(1);
  // Moved after the particle was born and with no frame in between, so UpdateMesh itself has to
  // read the object's current transform.
  rig.object->GetTransform().SetPosition({10, -2, 0});
  ASSERT_TRUE(rig.renderer->UpdateMesh());
  Vec3 centre;
  // A quarter of each of the four corners sums to the centre, whatever the quad's size or
  // rotation.
  for (const engine::Vertex& v : rig.renderer->GetMesh().vertices) centre += v.position * 0.25f;
  ExpectNear(centre, {10, -2, 0});
}

TEST(ParticleRendererTest, TheMeshKeepsItsBuffersOnceWarm) {
  Engine e;
  Rig rig = MakeRig(Still(0.1f));
  // The largest fill comes first. The later ones are 100, 150, 200, 250 and 300 particles, so none
  // needs more room than this one reserved.
  rig.system->Emit(300);
  rig.renderer->UpdateMesh();
  const engine::Vertex* vertices = rig.renderer->GetMesh().vertices.data();
  const uint32_t* indices = rig.renderer->GetMesh().indices.data();
  const uint64_t version = rig.renderer->GetMesh().Version();
  for (int i = 0; i < 5; ++i) {
    rig.system->Clear();
    rig.system->Emit(100 + 50 * i);
    rig.renderer->UpdateMesh();
    EXPECT_EQ(rig.renderer->GetMesh().vertices.data(), vertices);
    EXPECT_EQ(rig.renderer->GetMesh().indices.data(), indices);
  }
  EXPECT_GT(rig.renderer->GetMesh().Version(), version);  // the device uploads each new frame
}

TEST(ParticleRendererTest, CollectSubmitsOneAdditiveDrawOnItsSortingLayerAndOnlyWhenAlive) {
  Engine e;
  Rig rig = MakeRig(Still(0.1f));
  rig.renderer->SetSortingLayer(3);
  rig.renderer->SetSortingOrder(-2);
  const engine::Camera& camera = *engine::SceneObject::Create("Camera")->AddComponent<engine::Camera>();
  engine::RenderQueue queue;
  // With no live particle, Collect must leave the queue untouched rather than submit an empty
  // draw.
  rig.renderer->Collect(queue, camera);
  EXPECT_TRUE(queue.Items().empty());
  rig.system->Emit(4);
  rig.renderer->Collect(queue, camera);
  ASSERT_EQ(queue.Items().size(), 1u);
  const engine::RenderItem& item = queue.Items()[0];
  EXPECT_EQ(item.sortingLayer, 3);
  EXPECT_EQ(item.sortingOrder, -2);
  // The item points at the renderer's own mesh, not at a copy, so the renderer has to outlive the
  // queued item.
  EXPECT_EQ(item.mesh, &rig.renderer->GetMesh());
  ASSERT_NE(item.material, nullptr);
  EXPECT_EQ(item.material->Shader(), engine::shaders::PARTICLE_ADDITIVE);
  EXPECT_EQ(item.material->Blend(), engine::BlendMode::Additive);
}

}  // namespace
