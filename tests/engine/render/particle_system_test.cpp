// The CPU particle emitter: bursts, rate and lifetime, stopping with particles still alive, the
// one Stopped notice per run, the particle cap, gravity, children, determinism, the fixed buffer
// and the settings read from an effect's JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"

namespace {

using engine::Engine;
using engine::ParticleSystem;
using engine::ParticleSystemSettings;
using engine::SceneObject;

ParticleSystemSettings BurstOf(int count, float lifetime) {
  ParticleSystemSettings s;
  s.emissionRate = 0.0f;
  s.bursts = {{0.0f, count}};
  s.startLifetime = lifetime;
  s.playOnAwake = false;
  return s;
}

ParticleSystem* MakeSystem(ParticleSystemSettings s, int* stops = nullptr) {
  auto* ps = SceneObject::Create("fx")->AddComponent<ParticleSystem>(std::move(s));
  if (stops) ps->Stopped.Add([stops] { ++*stops; });
  return ps;
}

TEST(ParticleSystemTest, ABurstLivesItsLifetimeAndThenStoppedIsRaisedOnce) {
  Engine e;
  int stops = 0;
  ParticleSystem* ps = MakeSystem(BurstOf(5, 0.25f), &stops);
  ps->Play();
  e.Frame();
  EXPECT_EQ(ps->ParticleCount(), 5);
  EXPECT_TRUE(ps->IsEmitting());  // the cycle lasts a second, though its burst is all it emits
  e.RunFrames(10);
  EXPECT_EQ(ps->ParticleCount(), 5);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(stops, 0);
  e.RunFrames(70);  // past the lifetime and the cycle
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_EQ(stops, 1);
  e.RunFrames(60);
  EXPECT_EQ(stops, 1);
}

TEST(ParticleSystemTest, TheRateEmitsOverTheDurationAndParticlesCarryTheirAge) {
  Engine e;
  ParticleSystemSettings s;
  s.emissionRate = 30.0f;
  s.duration = 1.0f;
  s.startLifetime = 10.0f;
  s.playOnAwake = false;
  ParticleSystem* ps = MakeSystem(s);
  ps->Play();
  e.RunFrames(30);
  EXPECT_NEAR(ps->ParticleCount(), 15, 1);
  e.RunFrames(90);
  EXPECT_NEAR(ps->ParticleCount(), 30, 1);
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsPlaying());  // not looping: it plays on while its particles live
  const engine::Particle& oldest = ps->Particles().front();
  EXPECT_NEAR(oldest.age, 2.0f, 0.05f);
  EXPECT_EQ(oldest.lifetime, 10.0f);
}

TEST(ParticleSystemTest, StoppingALoopingSystemLetsItsParticlesDieOutBeforeStopped) {
  Engine e;
  int stops = 0;
  ParticleSystemSettings s;
  s.looping = true;
  s.duration = 0.1f;
  s.emissionRate = 60.0f;
  s.startLifetime = 0.5f;
  s.playOnAwake = false;
  ParticleSystem* ps = MakeSystem(s, &stops);
  ps->Play();
  e.RunFrames(120);
  EXPECT_TRUE(ps->IsEmitting());
  ps->Stop();
  const int live = ps->ParticleCount();
  EXPECT_GT(live, 20);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive());
  e.Frame();
  EXPECT_LE(ps->ParticleCount(), live);  // no new particles
  EXPECT_EQ(stops, 0);
  e.RunFrames(40);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_EQ(stops, 1);
}

TEST(ParticleSystemTest, BurstsAreCutAtTheCapAndTheBufferNeverMoves) {
  Engine e;
  ParticleSystemSettings s = BurstOf(50, 1.0f);
  s.maxParticles = 20;
  s.looping = true;
  s.duration = 0.2f;
  ParticleSystem* ps = MakeSystem(s);
  ps->Play();
  e.Frame();
  const engine::Particle* buffer = ps->Particles().data();
  for (int i = 0; i < 120; ++i) {
    e.Frame();
    EXPECT_LE(ps->ParticleCount(), 20);
  }
  EXPECT_EQ(ps->ParticleCount(), 20);
  EXPECT_EQ(ps->Particles().data(), buffer);
}

TEST(ParticleSystemTest, GravityAndStartValuesShapeEachParticle) {
  Engine e;
  ParticleSystemSettings s = BurstOf(1, 5.0f);
  s.startSpeed = 0.0f;
  s.gravity = {0.0f, -10.0f, 0.0f};
  s.startSize = 0.4f;
  ParticleSystem* ps = MakeSystem(s);
  ps->GetTransform().SetPosition({3, 4, 0});
  ps->SetStartColor({1.0f, 0.5f, 0.0f, 1.0f});
  ps->Play();
  e.RunFrames(31);  // emitted in the first frame, then 30 frames of fall
  const engine::Particle& p = ps->Particles()[0];
  EXPECT_NEAR(p.velocity.y, -5.0f, 1e-3f);
  EXPECT_LT(p.position.y, 4.0f);
  EXPECT_EQ(p.position.x, 3.0f);
  EXPECT_EQ(p.size, 0.4f);
  EXPECT_EQ(p.color, (engine::Rgba{1.0f, 0.5f, 0.0f, 1.0f}));
}

TEST(ParticleSystemTest, TheSameRandomStateGivesTheSameParticles) {
  auto run = [](int seed) {
    Engine e;
    engine::Random::InitState(seed);
    ParticleSystemSettings s = BurstOf(8, 2.0f);
    s.startSpeed = 3.0f;
    ParticleSystem* ps = MakeSystem(s);
    ps->Play();
    e.RunFrames(10);
    std::vector<float> xs;
    for (const engine::Particle& p : ps->Particles()) xs.push_back(p.position.x);
    return xs;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

TEST(ParticleSystemTest, PlayStopAndClearReachChildSystemsAndPlayOnAwakeStartsOnActivation) {
  Engine e;
  SceneObject* root = SceneObject::Create("fx");
  root->SetActive(false);
  auto* parent = root->AddComponent<ParticleSystem>(BurstOf(3, 1.0f));
  ParticleSystemSettings childSettings = BurstOf(4, 1.0f);
  childSettings.playOnAwake = true;
  auto* child = SceneObject::Create("sparks", root)->AddComponent<ParticleSystem>(childSettings);
  EXPECT_FALSE(child->IsPlaying());
  root->SetActive(true);
  EXPECT_TRUE(child->IsPlaying());
  EXPECT_FALSE(parent->IsPlaying());

  parent->Play();
  e.Frame();
  EXPECT_EQ(parent->ParticleCount(), 3);
  EXPECT_EQ(child->ParticleCount(), 4);
  parent->Clear();
  EXPECT_EQ(child->ParticleCount(), 0);
  parent->Stop(false);
  EXPECT_TRUE(child->IsPlaying());
  parent->Stop();
  EXPECT_FALSE(child->IsPlaying());
}

TEST(ParticleSystemTest, StoppedWaitsForChildSystemsToDieOut) {
  Engine e;
  int stops = 0;
  ParticleSystem* parent = MakeSystem(BurstOf(1, 0.1f), &stops);
  SceneObject::Create("trail", parent->GetSceneObject())->AddComponent<ParticleSystem>(BurstOf(1, 1.0f));
  parent->Play();
  e.RunFrames(30);
  EXPECT_EQ(parent->ParticleCount(), 0);
  EXPECT_TRUE(parent->IsAlive());
  EXPECT_EQ(stops, 0);
  e.RunFrames(60);
  EXPECT_EQ(stops, 1);
}

TEST(ParticleSystemTest, SettingsFromJsonKeepDefaultsAndSortBursts) {
  const ParticleSystemSettings s = nlohmann::json::parse(R"({
      "duration": 2, "looping": true, "bursts": [{"time": 0.5, "count": 3}, {"time": 0.1}],
      "startColor": [1, 0.5, 0], "gravity": [0, -9.8], "maxParticles": 40})")
                                       .get<ParticleSystemSettings>();
  const ParticleSystemSettings d;
  EXPECT_EQ(s.duration, 2.0f);
  EXPECT_TRUE(s.looping);
  ASSERT_EQ(s.bursts.size(), 2u);
  EXPECT_EQ(s.bursts[0].time, 0.1f);
  EXPECT_EQ(s.bursts[0].count, engine::ParticleBurst{}.count);
  EXPECT_EQ(s.bursts[1].count, 3);
  EXPECT_EQ(s.startColor, (engine::Rgba{1.0f, 0.5f, 0.0f, 1.0f}));
  EXPECT_EQ(s.gravity, (engine::Vec3{0.0f, -9.8f, 0.0f}));
  EXPECT_EQ(s.maxParticles, 40);
  EXPECT_EQ(s.emissionRate, d.emissionRate);
  EXPECT_EQ(s.startLifetime, d.startLifetime);
  EXPECT_EQ(s.playOnAwake, d.playOnAwake);
}

}  // namespace
