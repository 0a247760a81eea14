// The CPU particle emitter: bursts, rate and lifetime, stopping with particles still alive, the
// one Stopped notice per run, the particle cap, gravity, children, determinism, the fixed buffer,
// the settings read from an effect's JSON, simulation space, a moving emitter's spread, lifetime
// blends, drag, shapes, ranges and the clock's speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"

namespace {

using engine::Engine;
using engine::ParticleSystem;
using engine::ParticleSystemSettings;
using engine::SceneObject;

// Runs particle systems on a real Engine and checks the particles after a known number of frames.
// Tests commonly take settings from BurstOf, build the component with MakeSystem, call Play or
// Emit, step the engine and read Particles(). The Engine is created before any scene object. A
// frame is 1/60 s, and a particle emitted by a frame starts to age and move in the next one, which
// is why several tests run one frame more than the time they measure. Zero start speeds, long
// lifetimes and fixed seeds keep the other influences out of a result.
ParticleSystemSettings BurstOf(int count, float lifetime) {
  ParticleSystemSettings s;
  s.emissionRate = 0.0f;
  s.bursts = {{0.0f, count}};
  s.startLifetime = lifetime;
  s.playOnAwake = false;
  return s;
}

// `stops`, when given, is counted up at each Stopped notice. The handler keeps the pointer, so the
// int must outlive the system.
ParticleSystem* MakeSystem(ParticleSystemSettings s, int* stops = nullptr) {
  auto* ps = SceneObject::Create("fx")->AddComponent<ParticleSystem>(std::move(s));
  if (stops) ps->Stopped.Add([stops] { ++*stops; });
  return ps;
}

// The 0.25 s lifetime is 15 frames, so the burst is whole after 11 frames. After 81 frames both
// the lifetime and the one-second cycle are over, and 60 idle frames more must not raise a second
// notice.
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

// The 10 s lifetime outlasts the test, so the live count equals the number emitted so far. Thirty
// frames at 30 a second give 15; after 120 frames emission has ended at the one-second duration
// with 30.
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
  // The oldest particle is at the front; emitted near the start, it is about 2 s old after 120
  // frames.
  const engine::Particle& oldest = ps->Particles().front();
  EXPECT_NEAR(oldest.age, 2.0f, 0.05f);
  EXPECT_EQ(oldest.lifetime, 10.0f);
}

// At 60 a second and half a second of life about 30 particles are alive at once, which leaves room
// above the 20 asked for below.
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
  // Read after Stop, which must leave the live particles in place.
  const int live = ps->ParticleCount();
  EXPECT_GT(live, 20);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive());
  e.Frame();
  EXPECT_LE(ps->ParticleCount(), live);  // no new particles
  EXPECT_EQ(stops, 0);
  // With the frame before, this makes 41 frames, or 0.68 s, which is past the 0.5 s lifetime of
  // the last particle.
  e.RunFrames(40);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_EQ(stops, 1);
}

// The burst of 50 repeats every 0.2 s while particles live for 1 s, so the system keeps trying to
// go over its cap of 20.
TEST(ParticleSystemTest, BurstsAreCutAtTheCapAndTheBufferNeverMoves) {
  Engine e;
  ParticleSystemSettings s = BurstOf(50, 1.0f);
  s.maxParticles = 20;
  s.looping = true;
  s.duration = 0.2f;
  ParticleSystem* ps = MakeSystem(s);
  ps->Play();
  e.Frame();
  // Taken once the buffer is in use; a reallocation in a later frame would change the address
  // compared at the end.
  const engine::Particle* buffer = ps->Particles().data();
  for (int i = 0; i < 120; ++i) {
    e.Frame();
    EXPECT_LE(ps->ParticleCount(), 20);
  }
  EXPECT_EQ(ps->ParticleCount(), 20);
  EXPECT_EQ(ps->Particles().data(), buffer);
}

// With no start speed the velocity comes from gravity alone: 30 frames are 0.5 s, and -10 * 0.5 =
// -5.
TEST(ParticleSystemTest, GravityAndStartValuesShapeEachParticle) {
  Engine e;
  ParticleSystemSettings s = BurstOf(1, 5.0f);
  s.startSpeed = 0.0f;
  s.gravity = {0.0f, -10.0f, 0.0f};
  s.startSize = 0.4f;
  ParticleSystem* ps = MakeSystem(s);
  ps->GetTransform().SetPosition({3, 4, 0});
  // Set before Play, because the colour is checked on a particle emitted afterwards.
  ps->SetStartColor({1.0f, 0.5f, 0.0f, 1.0f});
  ps->Play();
  e.RunFrames(31);  // emitted in the first frame, then 30 frames of fall
  const engine::Particle& p = ps->Particles()[0];
  EXPECT_NEAR(p.velocity.y, -5.0f, 1e-3f);
  EXPECT_LT(p.position.y, 4.0f);
  // Compared exactly, as nothing pushes the particle sideways.
  EXPECT_EQ(p.position.x, 3.0f);
  EXPECT_EQ(p.size, 0.4f);
  EXPECT_EQ(p.color, (engine::Rgba{1.0f, 0.5f, 0.0f, 1.0f}));
}

// A run builds its own Engine and seeds the generator before anything is emitted, so two runs
// differ in the seed alone.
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
  // Guards against a result that ignores the seed, which would pass the line above.
  EXPECT_NE(run(7), run(8));
}

TEST(ParticleSystemTest, PlayStopAndClearReachChildSystemsAndPlayOnAwakeStartsOnActivation) {
  Engine e;
  SceneObject* root = SceneObject::Create("fx");
  // Deactivated before the components are added, so that the child's playOnAwake has to wait for
  // SetActive(true).
  root->SetActive(false);
  auto* parent = root->AddComponent<ParticleSystem>(BurstOf(3, 1.0f));
  ParticleSystemSettings childSettings = BurstOf(4, 1.0f);
  childSettings.playOnAwake = true;
  auto* child = SceneObject::Create("sparks", root)->AddComponent<ParticleSystem>(childSettings);
  EXPECT_FALSE(child->IsPlaying());
  root->SetActive(true);
  EXPECT_TRUE(child->IsPlaying());
  EXPECT_FALSE(parent->IsPlaying());

  // The child is already playing by now; it still ends up with one burst of 4.
  parent->Play();
  e.Frame();
  EXPECT_EQ(parent->ParticleCount(), 3);
  EXPECT_EQ(child->ParticleCount(), 4);
  parent->Clear();
  EXPECT_EQ(child->ParticleCount(), 0);
  // Passing false stops the parent alone; the plain Stop() below takes the child with it.
  parent->Stop(false);
  EXPECT_TRUE(child->IsPlaying());
  parent->Stop();
  EXPECT_FALSE(child->IsPlaying());
}

// The parent's particle is gone after 0.1 s, but the child's lives for 1 s. At 30 frames the
// parent still counts as alive through its child; by 90 frames both are done and the notice comes
// once.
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

// The bursts are written out of order, 0.5 before 0.1, and must come back sorted by time. Keys
// that are absent are compared with a default-constructed object, so the test does not repeat the
// defaults.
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
  // The burst at 0.1 gives no count and takes the default of ParticleBurst.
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

namespace {

using engine::EmissionShape;
using engine::Rgba;
using engine::SimulationSpace;
using engine::Vec3;

// The particle is emitted at the origin and the object then moves 5 units. In world space it is
// still seen at 0; in local space its stored position is relative to the object, so it is seen at
// 0 + 5 = 5.
TEST(ParticleSystemTest, LocalParticlesTravelWithTheEmitterAndWorldParticlesStayBehind) {
  struct Case {
    SimulationSpace space;
    float expectedX;  // where a motionless particle is seen after the object moved 5 units
  };
  for (const Case& c : {Case{SimulationSpace::World, 0.0f}, Case{SimulationSpace::Local, 5.0f}}) {
    Engine e;
    ParticleSystemSettings s = BurstOf(1, 10.0f);
    s.startSpeed = 0.0f;
    s.simulationSpace = c.space;
    ParticleSystem* ps = MakeSystem(s);
    ps->Play();
    e.Frame();
    ps->GetTransform().SetPosition({5, 0, 0});
    e.Frame();
    ASSERT_EQ(ps->ParticleCount(), 1);
    EXPECT_NEAR(ps->WorldPosition(ps->Particles()[0]).x, c.expectedX, 1e-4f);
  }
}

TEST(ParticleSystemTest, AMovingEmitterSpreadsItsParticlesAlongItsPath) {
  Engine e;
  ParticleSystemSettings s;
  s.looping = true;
  s.emissionRate = 600.0f;  // ten a frame
  s.startSpeed = 0.0f;
  s.startLifetime = 5.0f;
  s.playOnAwake = false;
  ParticleSystem* ps = MakeSystem(s);
  ps->Play();
  e.Frame();
  // Drops what the first frame emitted at the origin, so that the particles checked come from the
  // frame with the move.
  ps->Clear();
  // One jump of 10 units, which the next frame has to treat as a path from 0 to 10.
  ps->GetTransform().SetPosition({10, 0, 0});
  e.Frame();
  ASSERT_NEAR(ps->ParticleCount(), 10, 1);
  float lo = 100.0f, hi = -100.0f;
  // Position and age must agree: a particle at x = 4 left the emitter with 6 of the 10 units to
  // go, so it is 0.6 of a frame old, or 0.01 s.
  for (const engine::Particle& p : ps->Particles()) {
    lo = std::min(lo, p.position.x);
    hi = std::max(hi, p.position.x);
    // The one emitted at the start of the frame is the oldest.
    EXPECT_NEAR(p.age, (10.0f - p.position.x) / 10.0f / 60.0f, 1e-4f);
  }
  EXPECT_GE(lo, -1e-3f);
  EXPECT_LE(hi, 10.0f + 1e-3f);
  // Ten particles spaced evenly over 10 units lie about 1 apart, so they span roughly 9.
  EXPECT_GT(hi - lo, 8.0f);  // not bunched at the new position
}

// The lifetime values multiply the start values. Half way the alpha is 0.5 and the size factor
// 0.75, giving 2 * 0.75 = 1.5. At the end green is 0.5 * 1 = 0.5 and size 2 * 0.5 = 1.
TEST(ParticleSystemTest, ColourAndSizeOverLifetimeReachTheirEndValues) {
  Engine e;
  ParticleSystemSettings s = BurstOf(1, 1.0f);
  s.startColor = {1.0f, 0.5f, 0.25f, 1.0f};
  s.colorOverLifetimeEnd = {0.0f, 1.0f, 1.0f, 0.0f};
  s.startSize = 2.0f;
  s.sizeOverLifetimeEnd = 0.5f;
  ParticleSystem* ps = MakeSystem(s);
  ps->Play();
  e.RunFrames(30);  // half way
  ASSERT_EQ(ps->ParticleCount(), 1);
  EXPECT_NEAR(ps->Particles()[0].color.a, 0.5f, 0.03f);
  EXPECT_NEAR(ps->Particles()[0].size, 1.5f, 0.03f);
  // After 60 frames the particle is 59/60 s old, just short of its 1 s lifetime, so it still
  // exists.
  e.RunFrames(30);  // just before death
  ASSERT_EQ(ps->ParticleCount(), 1);
  const engine::Particle& p = ps->Particles()[0];
  EXPECT_NEAR(p.color.r, 0.0f, 0.03f);
  EXPECT_NEAR(p.color.g, 0.5f, 0.01f);
  EXPECT_NEAR(p.color.b, 0.25f, 0.01f);
  EXPECT_NEAR(p.color.a, 0.0f, 0.03f);
  EXPECT_NEAR(p.size, 1.0f, 0.03f);
  // The blend must not overwrite the start colour, or it would compound from frame to frame.
  EXPECT_EQ(p.startColor, s.startColor);
}

TEST(ParticleSystemTest, DragSlowsParticlesExponentially) {
  Engine e;
  ParticleSystemSettings s = BurstOf(1, 5.0f);
  s.startSpeed = 4.0f;
  s.drag = 1.0f;
  ParticleSystem* ps = MakeSystem(s);
  ps->Play();
  e.RunFrames(61);  // one second of drag after the emitting frame
  const Vec3 v = ps->Particles()[0].velocity;
  // A drag of 1 for one second leaves the speed at 4 * e^-1, about 1.47.
  EXPECT_NEAR(v.Length(), 4.0f * std::exp(-1.0f), 0.02f);
}

// Equal minimum and maximum radii pin the point to the centre and the edge to exactly 2; the
// circle may place particles anywhere between 0 and 2.
TEST(ParticleSystemTest, EmissionShapesPlaceParticlesOnTheirArea) {
  struct Case {
    EmissionShape shape;
    float minRadius;
    float maxRadius;
  };
  for (const Case& c : {Case{EmissionShape::Point, 0.0f, 0.0f}, Case{EmissionShape::Circle, 0.0f, 2.0f},
                        Case{EmissionShape::CircleEdge, 2.0f, 2.0f}}) {
    Engine e;
    ParticleSystemSettings s = BurstOf(50, 5.0f);
    s.startSpeed = 1.0f;
    s.shape = c.shape;
    s.shapeRadius = 2.0f;
    ParticleSystem* ps = MakeSystem(s);
    ps->GetTransform().SetPosition({1, 1, 0});
    // Works without Play and without a frame, so the positions are still those picked by the
    // shape.
    ps->Emit(50);  // emitted now, not yet moved
    ASSERT_EQ(ps->ParticleCount(), 50);
    for (const engine::Particle& p : ps->Particles()) {
      const Vec3 offset = p.position - Vec3{1, 1, 0};
      EXPECT_GE(offset.Length(), c.minRadius - 1e-4f);
      EXPECT_LE(offset.Length(), c.maxRadius + 1e-4f);
      // Very near the centre the offset is too short to give a reliable direction.
      if (c.shape != EmissionShape::Point && offset.Length() > 0.01f) {  // heading outwards
        EXPECT_GT(Vec3::Dot(offset.Normalized(), p.velocity.Normalized()), 0.999f);
      }
    }
  }
}

TEST(ParticleSystemTest, StartRangesAndRotationPickWithinTheirBounds) {
  Engine e;
  ParticleSystemSettings s = BurstOf(40, 1.0f);
  s.startLifetime = {1.0f, 2.0f};
  s.startSize = {0.1f, 0.3f};
  s.startSpeed = {2.0f, 3.0f};
  s.startRotation = {10.0f, 20.0f};
  s.rotationSpeed = 90.0f;
  ParticleSystem* ps = MakeSystem(s);
  ps->Emit(40);
  bool sizesDiffer = false;
  for (const engine::Particle& p : ps->Particles()) {
    EXPECT_GE(p.lifetime, 1.0f);
    EXPECT_LE(p.lifetime, 2.0f);
    EXPECT_GE(p.size, 0.1f);
    EXPECT_LE(p.size, 0.3f);
    EXPECT_GE(p.velocity.Length(), 2.0f - 1e-4f);
    EXPECT_LE(p.velocity.Length(), 3.0f + 1e-4f);
    EXPECT_GE(p.rotation, 10.0f);
    EXPECT_LE(p.rotation, 20.0f);
    // Would stay false if the same size were picked for all 40 particles, which the bounds alone
    // would accept.
    sizesDiffer = sizesDiffer || p.size != ps->Particles()[0].size;
  }
  EXPECT_TRUE(sizesDiffer);
  const float before = ps->Particles()[0].rotation;
  // Emit placed the particles before any frame ran, so the 30 frames count in full: 90 degrees a
  // second * 0.5 s = 45. The shortest lifetime, 1 s, keeps the particle alive.
  e.RunFrames(30);
  EXPECT_NEAR(ps->Particles()[0].rotation, before + 45.0f, 0.01f);
}

TEST(ParticleSystemTest, SimulationSpeedScalesTheClock) {
  Engine e;
  ParticleSystem* ps = MakeSystem(BurstOf(3, 1.0f));
  // Even the burst at time 0 has to wait while the speed is 0.
  ps->SetSimulationSpeed(0.0f);
  ps->Play();
  e.RunFrames(120);
  EXPECT_EQ(ps->ParticleCount(), 0);  // a frozen clock never moves into the cycle
  ps->SetSimulationSpeed(2.0f);
  // Twenty frames at double speed are 20 * 2 / 60 s of effect time. The particles miss the first
  // of them, so their age is 19 * 2 / 60 = 19/30.
  e.RunFrames(20);  // 2/3 s of effect time
  ASSERT_EQ(ps->ParticleCount(), 3);
  EXPECT_NEAR(ps->Particles()[0].age, 19.0f / 30.0f, 1e-3f);  // emitted as the first frame ended
}

TEST(ParticleSystemTest, NewSettingsReadFromJsonAndBadValuesThrow) {
  const ParticleSystemSettings s = nlohmann::json::parse(R"({
      "startSize": [0.1, 0.3], "startSpeed": 2, "simulationSpace": "local", "shape": "circleEdge",
      "shapeRadius": 0.5, "drag": 1.5, "colorOverLifetime": [[1, 1, 1], [1, 0, 0, 0]],
      "sizeOverLifetime": [1, 0], "startVelocity": [1, 2], "rotationSpeed": [-90, 90]})")
                                       .get<ParticleSystemSettings>();
  // A range may be written as a pair or, like startSpeed, as one number.
  EXPECT_EQ(s.startSize, (engine::FloatRange{0.1f, 0.3f}));
  EXPECT_EQ(s.startSpeed, engine::FloatRange(2.0f));
  EXPECT_EQ(s.simulationSpace, SimulationSpace::Local);
  EXPECT_EQ(s.shape, EmissionShape::CircleEdge);
  EXPECT_EQ(s.shapeRadius, 0.5f);
  EXPECT_EQ(s.drag, 1.5f);
  EXPECT_EQ(s.colorOverLifetimeStart, Rgba::White());
  EXPECT_EQ(s.colorOverLifetimeEnd, (Rgba{1, 0, 0, 0}));
  EXPECT_EQ(s.sizeOverLifetimeEnd, 0.0f);
  EXPECT_EQ(s.startVelocity, (Vec3{1, 2, 0}));
  EXPECT_EQ(s.rotationSpeed, (engine::FloatRange{-90.0f, 90.0f}));
  // Unknown names, arrays of the wrong length and a number where an array belongs. The kind of
  // exception is left open.
  for (const char* bad : {R"({"simulationSpace": "screen"})", R"({"shape": "cone"})", R"({"startSize": [1, 2, 3]})",
                          R"({"sizeOverLifetime": [1]})", R"({"gravity": 3})"})
    EXPECT_ANY_THROW(nlohmann::json::parse(bad).get<ParticleSystemSettings>()) << bad;
}

}  // namespace

namespace {

TEST(ParticleSystemTest, AbsurdCapsAndRatesAreCutNotObeyed) {
  Engine e;
  // In place before the system is made, because the cap is cut and reported while it is being
  // built.
  engine::LogCapture log;
  ParticleSystemSettings s;
  s.maxParticles = 2000000000;
  s.emissionRate = 1e12f;
  s.looping = true;
  s.playOnAwake = false;
  ParticleSystem* ps = MakeSystem(s);
  EXPECT_EQ(ps->Settings().maxParticles, ParticleSystem::MAX_PARTICLES_LIMIT);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "maxParticles"));
  ps->Play();
  // At this rate one frame asks for about 1.7e10 particles, so a single frame fills the buffer to
  // the limit.
  e.Frame();
  EXPECT_EQ(ps->ParticleCount(), ParticleSystem::MAX_PARTICLES_LIMIT);
}

}  // namespace

namespace {

// Rates and bursts set in code (or scaled by an effect's properties) past any asset's limits: an
// infinite rate keeps the buffer full frame after frame (its carry must not turn NaN and stop it),
// NaN and negative rates emit nothing, and a burst is cut to what the buffer can hold.
TEST(ParticleSystemTest, RatesAndBurstsBeyondReasonKeepEmittingWithinTheCap) {
  struct Case {
    const char* label;
    float rate;
    int expected;  // particles alive after many frames
  };
  const Case cases[] = {
      {"infinite", std::numeric_limits<float>::infinity(), 10},
      {"largest float", std::numeric_limits<float>::max(), 10},
      {"NaN", std::nanf(""), 0},
      {"negative", -5.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Lives for one pass of the loop, so it is gone before the next Engine is created, including
    // the one after the loop.
    Engine e;
    ParticleSystemSettings s;
    s.emissionRate = c.rate;
    s.maxParticles = 10;
    s.startLifetime = 0.02f;  // dies within two frames, so only fresh emission keeps the count up
    s.looping = true;
    s.playOnAwake = false;
    ParticleSystem* ps = MakeSystem(s);
    ps->Play();
    e.RunFrames(30);
    EXPECT_EQ(ps->ParticleCount(), c.expected);
  }
  // The largest int is cut twice: to MAX_PARTICLES_LIMIT in the stored settings, then to the 50
  // places of this system's buffer when it is emitted.
  ParticleSystemSettings s = BurstOf(2147483647, 1.0f);
  s.maxParticles = 50;
  Engine e;
  ParticleSystem* ps = MakeSystem(s);
  EXPECT_EQ(ps->Settings().bursts.front().count, ParticleSystem::MAX_PARTICLES_LIMIT);
  ps->Play();
  e.Frame();
  EXPECT_EQ(ps->ParticleCount(), 50);
}

}  // namespace
