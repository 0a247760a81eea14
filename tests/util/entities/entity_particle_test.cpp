// Pooled particle effects: the restart at spawn, despawning on the system's Stopped notice or after
// a delay (which a despawn cancels), recolouring, and the one allocation error.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/render/particle_system.h"
#include "util/entities/entity_particle.h"
#include "util/entities/particle_manager.h"

namespace {

using engine::ParticleSystem;
using engine::ParticleSystemSettings;
using Qel::Entities::EntityParticle;
using Qel::Entities::ParticleManager;
using Qel::Entities::SimpleEntityClass;

// Spawns pooled particle effects through a ParticleManager and runs engine frames until they stop,
// time out or are reused. A registered builder makes each effect from a root system and a child
// trail, and ParticleWorld pools it. Most checks turn on the pool handing the same effect out
// again, so that anything left from its previous use would show.
ParticleSystemSettings Burst(int count, float lifetime, bool looping = false) {
  ParticleSystemSettings s;
  s.emissionRate = 0.0f;
  s.bursts = {{0.0f, count}};
  s.startLifetime = lifetime;
  s.duration = 0.1f;
  s.looping = looping;
  return s;
}

// "spark": a burst with a recoloured child trail.
void RegisterSpark(const std::string& builder, ParticleSystemSettings settings) {
  // The settings are captured by value because the pool runs this builder later, after the
  // function's parameter is gone.
  engine::Resources::RegisterBuilder(builder, [settings](engine::SceneObject* parent) {
    engine::SceneObject* root = engine::SceneObject::Create("spark", parent);
    root->AddComponent<ParticleSystem>(settings);
    auto* trail = engine::SceneObject::Create("trail", root)->AddComponent<ParticleSystem>(Burst(2, 0.1f));
    // Only the trail is listed for recolouring. The root system is left out, which lets a test see
    // that unlisted systems keep their colour.
    root->AddComponent<EntityParticle>()->ParticlesToRecolor().push_back(trail);
    return root;
  });
}

// The engine is declared before the manager, so it exists when the constructor body spawns objects
// into the scene and is destroyed after the manager.
struct ParticleWorld {
  explicit ParticleWorld(ParticleSystemSettings settings) {
    RegisterSpark("EntityParticleTest/spark", settings);
    std::vector<std::unique_ptr<SimpleEntityClass>> pools;
    pools.push_back(std::make_unique<SimpleEntityClass>("EntityParticleTest/spark"));
    manager = std::make_unique<ParticleManager>(std::move(pools));
    manager->Init(nullptr);
  }
  const Qel::Entities::EntityPool& Pool() const { return manager->ParticlePools()[0]->GetPool(); }
  engine::Engine engine;
  std::unique_ptr<ParticleManager> manager;
};

TEST(EntityParticleTest, AnEffectDespawnsItselfOnceItsSystemHasStoppedAndPlaysAfreshNextTime) {
  ParticleWorld w(Burst(5, 0.25f));
  EntityParticle* fx = w.manager->Spawn("spark", {2, 3, 0});
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->Particle()->IsPlaying());
  w.engine.Frame();
  EXPECT_EQ(fx->Particle()->ParticleCount(), 5);
  EXPECT_EQ(fx->Particle()->Particles()[0].position.XY(), engine::Vec2(2, 3));
  w.engine.RunFrames(30);
  EXPECT_FALSE(fx->IsSpawned());
  EXPECT_EQ(w.Pool().GetNumActive(), 0);

  // The returned effect is handed out again, and five particles after one frame show that its
  // burst was restarted.
  EXPECT_EQ(w.manager->Spawn("spark", {}), fx);
  w.engine.Frame();
  EXPECT_EQ(fx->Particle()->ParticleCount(), 5);
  EXPECT_TRUE(fx->IsSpawned());
}

TEST(EntityParticleTest, WithoutAutoDespawnAnEffectStaysOutWhenItStops) {
  ParticleWorld w(Burst(5, 0.25f));
  EntityParticle* fx = w.manager->Spawn("spark", {});
  fx->SetAutoDespawn(false);
  w.engine.RunFrames(60);
  // The system has finished, yet the effect stays spawned, so without auto-despawn the caller must
  // return it.
  EXPECT_FALSE(fx->Particle()->IsAlive());
  EXPECT_TRUE(fx->IsSpawned());
}

TEST(EntityParticleTest, ADelayedDespawnComesAfterItsDelayAndNeverReachesALaterSpawn) {
  ParticleWorld w(Burst(5, 0.25f, true));  // looping: only the delay ends it
  EntityParticle* fx = w.manager->Spawn("spark", {});
  fx->DelayedDespawn(0.5f);
  w.engine.RunFrames(20);
  EXPECT_TRUE(fx->IsSpawned());
  // The delay ends somewhere between 20 and 40 frames.
  w.engine.RunFrames(20);
  EXPECT_FALSE(fx->IsSpawned());

  fx = w.manager->Spawn("spark", {});
  fx->DelayedDespawn(0.5f);
  w.engine.RunFrames(10);
  fx->Despawn();
  ASSERT_EQ(w.manager->Spawn("spark", {}), fx);
  // Forty frames were enough for the whole delay above. Had the despawn not cancelled the old
  // timer, it would end this new spawn within them.
  w.engine.RunFrames(40);
  EXPECT_TRUE(fx->IsSpawned());
}

TEST(EntityParticleTest, SetStartColorRecoloursTheListedSystemsOnly) {
  ParticleWorld w(Burst(5, 0.25f));
  EntityParticle* fx = w.manager->Spawn("spark", {});
  const engine::Rgba gold{1.0f, 0.8f, 0.2f, 1.0f};
  fx->SetStartColor(gold);
  ASSERT_EQ(fx->ParticlesToRecolor().size(), 1u);
  EXPECT_EQ(fx->ParticlesToRecolor()[0]->StartColor(), gold);
  EXPECT_EQ(fx->Particle()->StartColor(), engine::Rgba::White());
}

TEST(EntityParticleTest, AnEffectWithoutAParticleSystemCannotBePooled) {
  engine::Engine e;
  engine::Resources::RegisterBuilder("EntityParticleTest/bare", [](engine::SceneObject* parent) {
    engine::SceneObject* root = engine::SceneObject::Create("bare", parent);
    root->AddComponent<EntityParticle>();
    return root;
  });
  std::vector<std::unique_ptr<SimpleEntityClass>> pools;
  pools.push_back(std::make_unique<SimpleEntityClass>("EntityParticleTest/bare"));
  ParticleManager manager(std::move(pools));
  try {
    manager.Init(nullptr);
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    // The name bare0 belongs to the pool's first copy, so the error comes while Init makes copies
    // ahead, before anything is spawned.
    EXPECT_STREQ(error.what(), "EntityParticle with no Particle System! bare0");
  }
}

}  // namespace
