// Visual effects: emitters built from the asset, events (burst, play, stop, unknown), properties
// driving their bound settings by name and by id, the empty effect of a missing asset, play rate,
// sorting, reinitialising and the live count falling to zero.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/visual_effect.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Engine;
using engine::SceneObject;
using engine::Vec3;
using engine::Vec4;
using engine::VisualEffect;

// Two emitters: "core" emits by rate, "sparks" only through events.
constexpr const char* TWO_EMITTERS = R"({
  "emitters": [
    {"name": "core", "looping": true, "emissionRate": 0, "startLifetime": 0.5, "startSize": 0.2,
     "sortingLayer": 1, "sortingOrder": 4, "maxParticles": 500},
    {"name": "sparks", "blend": "alpha", "emissionRate": 0, "startLifetime": 0.3, "maxParticles": 500,
     "offset": [0, 1, 0]}
  ],
  "properties": [
    {"name": "SpawnRate", "kind": "float", "default": 0, "bindings": [{"emitter": 0, "target": "emissionRate"}]},
    {"name": "Size", "kind": "float", "default": 1, "bindings": [{"target": "startSize", "op": "multiply"}]},
    {"name": "Color", "kind": "color", "default": [1, 1, 1, 1], "bindings": [{"target": "startColor"}]},
    {"name": "Level", "kind": "int", "default": 2, "bindings": [{"emitter": 1, "target": "shapeRadius"}]},
    {"name": "Wind", "kind": "vector3", "default": [0, 0, 0], "bindings": [{"target": "gravity"}]},
    {"name": "Push", "kind": "vector2", "default": [0, 0], "bindings": [{"emitter": 0, "target": "startVelocity"}]},
    {"name": "Tint", "kind": "vector4", "default": [1, 1, 1, 1], "bindings": [{"target": "endColor"}]},
    {"name": "position", "kind": "vector3", "default": [0, 0, 0], "bindings": [{"emitter": 1, "target": "position"}]},
    {"name": "unbound", "kind": "float", "default": 5}
  ],
  "events": {
    "Burst": [{"action": "burst", "emitter": 1, "count": 17}],
    "OnStop": [{"action": "stop", "emitter": 0}]
  }
})";

// Each test gets its own asset folder and engine. SetUp points the global asset root at the folder
// and writes the two-emitter asset there, so tests can add further assets with Write and load them
// by name through MakeEffect.
class VisualEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is shared by the whole process, so it is kept here and put back in TearDown;
    // otherwise later tests would look in a deleted folder.
    m_previous = engine::Resources::AssetRoot();
    m_root = m_temp.Path();
    // Must come before Write, since opening a file stream does not create missing folders.
    fs::create_directories(m_root / "Effects");
    engine::Resources::SetAssetRoot(m_root);
    Write("Effects/two", TWO_EMITTERS);
  }
  void TearDown() override { engine::Resources::SetAssetRoot(m_previous); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before an
  // effect loads it. Names carry no extension, just as in SetAsset.
  void Write(const std::string& name, const std::string& text) { std::ofstream(m_root / (name + ".json")) << text; }
  VisualEffect* MakeEffect(const std::string& asset = "Effects/two") {
    auto* fx = SceneObject::Create("effect")->AddComponent<VisualEffect>();
    fx->SetAsset(asset);
    return fx;
  }

  // Members are destroyed in reverse order, so the folder declared first outlives the engine.
  test_support::TempFolder m_temp{"vfx"};
  Engine m_engine;
  fs::path m_root, m_previous;
};

TEST_F(VisualEffectTest, EmittersAreBuiltAsChildrenWithTheAssetsRenderers) {
  VisualEffect* fx = MakeEffect();
  // ASSERT, because the lines below index both emitters.
  ASSERT_EQ(fx->EmitterCount(), 2);
  EXPECT_EQ(fx->AssetName(), "Effects/two");
  EXPECT_EQ(fx->Emitter(0)->GetSceneObject()->Parent(), fx->GetSceneObject());
  EXPECT_EQ(fx->Emitter(1)->GetSceneObject()->Name(), "sparks");
  EXPECT_EQ(fx->Emitter(1)->GetTransform().LocalPosition(), (Vec3{0, 1, 0}));
  EXPECT_EQ(fx->Renderer(0)->SortingLayer(), 1);
  EXPECT_EQ(fx->Renderer(0)->SortingOrder(), 4);
  EXPECT_EQ(fx->Renderer(0)->GetSceneObject()->GetComponent<engine::ParticleRenderer>(), fx->Renderer(0));
  // "core" names no blend in the asset, so this pins additive as the default.
  EXPECT_EQ(fx->Renderer(0)->SharedMaterial()->Blend(), engine::BlendMode::Additive);
  EXPECT_EQ(fx->Renderer(1)->SharedMaterial()->Blend(), engine::BlendMode::Alpha);
  // An index past the last emitter gives null.
  EXPECT_EQ(fx->Emitter(2), nullptr);
  EXPECT_TRUE(fx->Emitter(0)->IsPlaying());  // enabled: the initial event played every emitter
}

TEST_F(VisualEffectTest, ASpawnRateOfZeroEmitsNothingAndTheLiveCountFallsToZero) {
  VisualEffect* fx = MakeEffect();
  m_engine.RunFrames(30);
  EXPECT_EQ(fx->AliveParticleCount(), 0);
  fx->SetFloat("SpawnRate", 120.0f);
  m_engine.RunFrames(30);
  // 30 frames are half a second, so 120 per second gives 60. The first particles are just reaching
  // their 0.5 s lifetime, which the tolerance of 2 allows for.
  EXPECT_NEAR(fx->AliveParticleCount(), 60, 2);
  EXPECT_EQ(fx->Emitter(1)->ParticleCount(), 0);  // the rate drives emitter 0 only
  fx->SetFloat("SpawnRate", 0.0f);
  m_engine.RunFrames(31);  // past the half second the last ones live
  EXPECT_EQ(fx->AliveParticleCount(), 0);
  EXPECT_TRUE(fx->Emitter(0)->IsPlaying());  // still running, just not spawning
}

TEST_F(VisualEffectTest, ABurstEventEmitsExactlyItsCountOnItsEmitter) {
  VisualEffect* fx = MakeEffect();
  fx->SendEvent("Burst");
  // The burst happens inside SendEvent, before any frame has run.
  EXPECT_EQ(fx->Emitter(1)->ParticleCount(), 17);
  EXPECT_EQ(fx->AliveParticleCount(), 17);
  fx->SendEvent("Burst");
  m_engine.Frame();
  // One frame is far shorter than the 0.3 s lifetime, so both bursts of 17 are still alive.
  EXPECT_EQ(fx->AliveParticleCount(), 34);
  // 21 frames in all, or 0.35 s, which outlasts the sparks.
  m_engine.RunFrames(20);
  EXPECT_EQ(fx->AliveParticleCount(), 0);
}

TEST_F(VisualEffectTest, PropertiesDriveTheirBoundSettings) {
  VisualEffect* fx = MakeEffect();
  // References to the live settings, so each check below sees the latest change without fetching
  // them again.
  const engine::ParticleSystemSettings& core = fx->Emitter(0)->Settings();
  const engine::ParticleSystemSettings& sparks = fx->Emitter(1)->Settings();

  fx->SetFloat("Size", 3.0f);
  fx->SetFloat("Size", 2.0f);  // from the authored size, not the last one
  // 0.2 times 2 is 0.4. Multiplying the previous result would have given 0.2 * 3 * 2 = 1.2.
  EXPECT_EQ(core.startSize, engine::FloatRange(0.4f));
  EXPECT_EQ(sparks.startSize, engine::FloatRange(0.2f));  // authored default 0.1
  EXPECT_EQ(fx->GetFloat("Size"), 2.0f);

  fx->SetInt("Level", 7);
  // An int property can drive a float setting. Its binding names emitter 1, so the radius of
  // "core" stays at 0.
  EXPECT_EQ(sparks.shapeRadius, 7.0f);
  EXPECT_EQ(core.shapeRadius, 0.0f);
  EXPECT_EQ(fx->GetInt("Level"), 7);

  fx->SetVector3("Wind", {1, -2, 0});
  // This binding names no emitter, so it reaches both.
  EXPECT_EQ(core.gravity, (Vec3{1, -2, 0}));
  EXPECT_EQ(sparks.gravity, (Vec3{1, -2, 0}));

  fx->SetVector2("Push", {0.5f, 0.25f});
  // A two-component value fills x and y and leaves z at 0.
  EXPECT_EQ(core.startVelocity, (Vec3{0.5f, 0.25f, 0}));
  EXPECT_EQ(fx->GetVector2("Push"), (engine::Vec2{0.5f, 0.25f}));

  fx->SetVector4("Color", {1, 0, 0, 0.5f});  // a colour takes a vector 4
  EXPECT_EQ(core.startColor, (engine::Rgba{1, 0, 0, 0.5f}));
  EXPECT_EQ(sparks.startColor, (engine::Rgba{1, 0, 0, 0.5f}));

  const int tint = engine::Material::PropertyToID("Tint");  // ids work as names do
  EXPECT_TRUE(fx->HasVector4(tint));
  fx->SetVector4(tint, {1, 1, 1, 0});
  // The asset's "endColor" target is this setting.
  EXPECT_EQ(core.colorOverLifetimeEnd, (engine::Rgba{1, 1, 1, 0}));
  EXPECT_EQ(fx->GetVector4(tint), (Vec4{1, 1, 1, 0}));

  // Moving the effect first tells world from local: a local write would put emitter 1 at (103, 4,
  // 0). Its authored offset of (0, 1, 0) is replaced as well, not added.
  fx->GetTransform().SetPosition({100, 0, 0});
  fx->SetVector3("position", {3, 4, 0});  // a world position for emitter 1
  EXPECT_EQ(fx->Emitter(1)->GetTransform().Position(), (Vec3{3, 4, 0}));
  EXPECT_EQ(fx->Emitter(0)->GetTransform().Position(), (Vec3{100, 0, 0}));
  fx->SendEvent("Burst");
  // Particle positions are in world space here, so a new particle starts at the emitter's own
  // position.
  EXPECT_EQ(fx->Emitter(1)->Particles()[0].position, (Vec3{3, 4, 0}));

  // Puts the asset's defaults back and applies them again: Size returns to 1, so the start size is
  // the authored 0.2.
  fx->ResetProperties();
  EXPECT_EQ(core.startSize, engine::FloatRange(0.2f));
  EXPECT_EQ(fx->GetInt("Level"), 2);
}

TEST_F(VisualEffectTest, UnknownPropertiesAndEventsAreNoOps) {
  VisualEffect* fx = MakeEffect();
  // A copy, unlike the references in the test above, so it keeps the values from before the calls.
  const engine::ParticleSystemSettings before = fx->Emitter(0)->Settings();
  EXPECT_FALSE(fx->HasFloat("Missing"));
  EXPECT_FALSE(fx->HasVector3("Size"));  // a float, not a vector
  EXPECT_FALSE(fx->HasFloat("Level"));   // an int
  EXPECT_FALSE(fx->HasVector3("Color")); // a colour is a vector 4 only
  EXPECT_TRUE(fx->HasFloat("unbound"));
  EXPECT_TRUE(fx->HasInt("Level"));
  EXPECT_TRUE(fx->HasVector2("Push"));
  EXPECT_TRUE(fx->HasVector4("Color"));
  fx->SetFloat("Missing", 9.0f);
  // A setter of the wrong kind is ignored without conversion, so Size stays 1 and Level stays 2,
  // even though a float could have been turned into an int.
  fx->SetVector3("Size", {9, 9, 9});
  fx->SetFloat("Level", 9.0f);
  fx->SetFloat("unbound", 9.0f);
  EXPECT_EQ(fx->GetFloat("Missing"), 0.0f);
  EXPECT_EQ(fx->GetFloat("Size"), 1.0f);
  EXPECT_EQ(fx->GetInt("Level"), 2);
  // A property without bindings still stores its value; it just drives no setting.
  EXPECT_EQ(fx->GetFloat("unbound"), 9.0f);
  EXPECT_EQ(fx->Emitter(0)->Settings().startSize, before.startSize);
  EXPECT_EQ(fx->Emitter(1)->Settings().shapeRadius, 2.0f);

  engine::LogCapture log;
  fx->SendEvent("Explode");
  fx->SendEvent("Explode");
  fx->SendEvent("Fizzle");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);  // once per name
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Explode"));
  // An unknown event neither emits nor stops anything.
  EXPECT_EQ(fx->AliveParticleCount(), 0);
  EXPECT_TRUE(fx->Emitter(0)->IsPlaying());
}

TEST_F(VisualEffectTest, AMissingAssetGivesAnEmptyEffectAndAnErrorNamingIt) {
  engine::LogCapture log;
  VisualEffect* fx = MakeEffect("Effects/nowhere");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Effects/nowhere"));
  EXPECT_FALSE(fx->HasAsset());
  // The name is empty after a failed load, not the name that was asked for.
  EXPECT_EQ(fx->AssetName(), "");
  EXPECT_EQ(fx->EmitterCount(), 0);
  EXPECT_EQ(fx->GetSceneObject()->ChildCount(), 0);
  // Every call from here to Stop must do nothing when there are no emitters. SendEvent is quiet as
  // well: with no asset loaded, an unknown event name gives no warning, unlike on a loaded effect.
  fx->Play();
  fx->SendEvent("Burst");
  fx->SetFloat("SpawnRate", 10.0f);
  fx->SetVector4("Color", {1, 1, 1, 1});
  fx->SetSortingLayer(2);
  fx->SetPlayRate(2.0f);
  fx->Reinit();
  fx->Stop();
  m_engine.RunFrames(3);
  EXPECT_FALSE(fx->HasFloat("SpawnRate"));
  EXPECT_EQ(fx->AliveParticleCount(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

  fx->SetAsset("Effects/two");  // a later good asset still builds
  EXPECT_EQ(fx->EmitterCount(), 2);
}

TEST_F(VisualEffectTest, PlayStopAndTheInitialEventFollowTheAsset) {
  Write("Effects/quiet", R"({"initialEvent": "", "emitters": [{"emissionRate": 60, "looping": true}]})");
  VisualEffect* quiet = MakeEffect("Effects/quiet");
  EXPECT_FALSE(quiet->Emitter(0)->IsPlaying());
  quiet->Play();  // no OnPlay entry: plays every emitter
  EXPECT_TRUE(quiet->Emitter(0)->IsPlaying());
  // The asset has no OnStop entry either, so Stop stops its emitter directly.
  quiet->Stop();
  EXPECT_FALSE(quiet->Emitter(0)->IsPlaying());

  VisualEffect* two = MakeEffect();
  two->Stop();  // its OnStop stops emitter 0 only
  EXPECT_FALSE(two->Emitter(0)->IsPlaying());
  // Still running from the initial event, since the asset's OnStop entry names emitter 0.
  EXPECT_TRUE(two->Emitter(1)->IsPlaying());

  two->GetSceneObject()->SetActive(false);
  two->GetSceneObject()->SetActive(true);  // enabling sends the initial event again
  EXPECT_TRUE(two->Emitter(0)->IsPlaying());
}

TEST_F(VisualEffectTest, AnEffectNamedAtConstructionLoadsOnAwakeAndPlaysOnce) {
  Write("Effects/pop", R"({"emitters": [{"emissionRate": 0, "maxParticles": 100}],
                          "events": {"OnPlay": [{"action": "burst", "count": 5}]}})");
  // The asset name goes to the constructor, so there is no SetAsset call: the emitters must exist
  // as soon as AddComponent returns.
  auto* fx = SceneObject::Create("pop")->AddComponent<VisualEffect>("Effects/pop");
  EXPECT_EQ(fx->EmitterCount(), 1);
  // The emission rate is 0, so every particle comes from the OnPlay burst. Five and not ten means
  // that loading and enabling sent the event once between them.
  EXPECT_EQ(fx->AliveParticleCount(), 5);
}

TEST_F(VisualEffectTest, PlayRateScalesTimeForEveryEmitter) {
  VisualEffect* fx = MakeEffect();
  fx->SendEvent("Burst");
  fx->SetPlayRate(0.0f);
  // A full second, more than three times the sparks' lifetime, so they survive because their age
  // stands still.
  m_engine.RunFrames(60);
  EXPECT_EQ(fx->AliveParticleCount(), 17);  // frozen
  EXPECT_EQ(fx->PlayRate(), 0.0f);
  fx->SetPlayRate(2.0f);
  m_engine.RunFrames(10);  // a third of a second at double speed outlives the sparks' 0.3 s
  EXPECT_EQ(fx->AliveParticleCount(), 0);
}

TEST_F(VisualEffectTest, SortingSetOnTheEffectReachesEveryRendererAndOutlastsAnAssetChange) {
  // Three emitters against the first asset's two, one with an order of its own, so the override
  // has to reach new renderers and beat an authored value.
  Write("Effects/other", R"({"emitters": [{"sortingOrder": 9}, {}, {}]})");
  VisualEffect* fx = MakeEffect();
  fx->SetSortingLayer(5);
  fx->SetSortingOrder(-3);
  for (int i = 0; i < fx->EmitterCount(); ++i) {
    EXPECT_EQ(fx->Renderer(i)->SortingLayer(), 5);
    EXPECT_EQ(fx->Renderer(i)->SortingOrder(), -3);
  }
  // Fetched before the change, because afterwards Emitter(0) is the new one. The old object can be
  // read until the frame ends.
  SceneObject* oldEmitter = fx->Emitter(0)->GetSceneObject();
  fx->SetAsset("Effects/other");
  EXPECT_FALSE(oldEmitter->ActiveSelf());  // the old emitters go at the end of the frame
  ASSERT_EQ(fx->EmitterCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fx->Renderer(i)->SortingLayer(), 5);
    EXPECT_EQ(fx->Renderer(i)->SortingOrder(), -3);
  }
  // Until this frame ends the old emitters are merely inactive; afterwards the three new ones are
  // the only children.
  m_engine.Frame();
  EXPECT_EQ(fx->GetSceneObject()->ChildCount(), 3);
}

TEST_F(VisualEffectTest, ReinitClearsAndRestartsButKeepsPropertyValues) {
  VisualEffect* fx = MakeEffect();
  fx->SetFloat("SpawnRate", 60.0f);
  fx->SendEvent("Burst");
  m_engine.RunFrames(10);
  // Ten frames at 60 per second add about 10 to the 17 sparks, none of which has reached 0.3 s
  // yet.
  EXPECT_GT(fx->AliveParticleCount(), 17);
  fx->Reinit();
  EXPECT_EQ(fx->AliveParticleCount(), 0);
  EXPECT_TRUE(fx->Emitter(0)->IsPlaying());
  EXPECT_EQ(fx->GetFloat("SpawnRate"), 60.0f);
  m_engine.RunFrames(10);
  // About 10 from the kept rate alone. Sparks left over from before Reinit would bring it near 27.
  EXPECT_NEAR(fx->AliveParticleCount(), 10, 1);
}

TEST_F(VisualEffectTest, AnInactiveEffectGetsItsInitialEventOnceWhenItWakes) {
  Write("Effects/pop", R"({"emitters": [{"emissionRate": 0, "maxParticles": 100}],
                          "events": {"OnPlay": [{"action": "burst", "count": 5}]}})");
  SceneObject* holder = SceneObject::Create("holder");
  // Done before the component is added, so the component does not wake while it is being set up.
  holder->SetActive(false);
  auto* fx = holder->AddComponent<VisualEffect>();
  fx->SetAsset("Effects/pop");
  // On an active effect both SetAsset and Reinit start the emitters. Here both are held back, and
  // waking sends the event once: 5 particles, not 10.
  fx->Reinit();
  EXPECT_EQ(fx->AliveParticleCount(), 0);
  holder->SetActive(true);
  EXPECT_EQ(fx->AliveParticleCount(), 5);
}

TEST_F(VisualEffectTest, TheShippedEffectsBuildAndRun) {
  // Replaces the temporary root set in SetUp; TearDown still restores the one from before the
  // test.
  engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  engine::LogCapture log;
  VisualEffect* spark = MakeEffect("Effects/sparkBurst");
  VisualEffect* trail = MakeEffect("Effects/orbTrail");
  VisualEffect* dust = MakeEffect("Effects/glowDust");
  spark->Play();
  // Counts whatever loading and Play emitted together, so an extra burst on load would break the
  // exact 30.
  EXPECT_EQ(spark->AliveParticleCount(), 30);
  // Setting an unknown property does nothing and logs nothing, so these checks are what would
  // reveal a property renamed in the assets.
  EXPECT_TRUE(trail->HasFloat("spawnRateMultiplier"));
  EXPECT_TRUE(trail->HasVector4("colorTrail"));
  EXPECT_TRUE(dust->HasVector3("playerPosition"));
  // Moves the trail 0.2 units before each frame, 5.8 in all, so it emits while its position
  // changes.
  for (int i = 0; i < 30; ++i) {
    trail->SetVector3("position", {0.2f * static_cast<float>(i), 0, 0});
    m_engine.Frame();
  }
  EXPECT_GT(trail->AliveParticleCount(), 40);
  EXPECT_GT(dust->AliveParticleCount(), 0);
  // One more second lets the sparks die out.
  m_engine.RunFrames(60);
  EXPECT_EQ(spark->AliveParticleCount(), 0);
  // Covers loading and running all three effects, since the capture began before the first was
  // made.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
