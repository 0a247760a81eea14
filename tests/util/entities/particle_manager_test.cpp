// The particle manager: spawning by id and by source, classes that are no particles, duplicate
// names, and effects loaded and released at run time over the built-in ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/particle_system.h"
#include "entity_test_kinds.h"
#include "support/temp_folder.h"
#include "util/entities/entity_particle.h"
#include "util/entities/particle_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using Qel::Entities::EntityParticle;
using Qel::Entities::ParticleManager;
using Qel::Entities::SimpleEntityClass;

// With no steady emission and one burst at time 0, the particle count equals `burst` after the
// first frame, which tells apart effects that share a name. The short lifetime and duration let an
// effect end within a few frames.
void RegisterEffect(const std::string& builder, const std::string& name, int burst) {
  engine::Resources::RegisterBuilder(builder, [=](engine::SceneObject* parent) {
    engine::SceneObject* root = engine::SceneObject::Create(name, parent);
    engine::ParticleSystemSettings s;
    s.emissionRate = 0.0f;
    s.bursts = {{0.0f, burst}};
    s.startLifetime = 0.2f;
    s.duration = 0.1f;
    root->AddComponent<engine::ParticleSystem>(s);
    root->AddComponent<EntityParticle>();
    return root;
  });
}

// Builders are registered for every test, but each test calls Make with the ones it needs. The
// engine is declared before the manager and so outlives it.
class ParticleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEffect("ParticleManagerTest/spark", "spark", 5);
    // Makes an object named "spark" like the builder above, so both effects get the same id; only
    // the burst, 9 against 5, differs.
    RegisterEffect("ParticleManagerTest/sparkBig", "spark", 9);
    RegisterEffect("ParticleManagerTest/smoke", "smoke", 1);
    entity_test::RegisterKind<entity_test::CountingEntity>("ParticleManagerTest/plain", "plain");
  }
  void Make(std::vector<std::string> builders) {
    std::vector<std::unique_ptr<SimpleEntityClass>> pools;
    for (const std::string& b : builders) pools.push_back(std::make_unique<SimpleEntityClass>(b));
    m_manager = std::make_unique<ParticleManager>(std::move(pools));
    m_manager->Init(nullptr);
  }
  engine::Engine m_engine;
  std::unique_ptr<ParticleManager> m_manager;
};

TEST_F(ParticleManagerTest, EffectsSpawnByIdOrBySourceAndAnUnknownIdIsNamed) {
  Make({"ParticleManagerTest/spark", "ParticleManagerTest/smoke"});
  engine::LogCapture capture;
  EntityParticle* byId = m_manager->Spawn("smoke", {1, 2, 0});
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(byId->Position(), engine::Vec2(1, 2));
  SimpleEntityClass* sparks = m_manager->GetParticlePoolByName("spark");
  // The cast is valid because the "spark" builder puts an EntityParticle on its object. Passing
  // the pool's own source back must lead to that same pool.
  const auto* source = static_cast<const EntityParticle*>(sparks->GetPool().Source());
  EntityParticle* bySource = m_manager->Spawn(source, {});
  ASSERT_NE(bySource, nullptr);
  EXPECT_EQ(bySource->ParentPool(), &sparks->GetPool());
  // The cast selects the overload that takes a source, and a null source gives no effect.
  EXPECT_EQ(m_manager->Spawn(static_cast<const EntityParticle*>(nullptr), {}), nullptr);
  EXPECT_EQ(m_manager->Spawn("comet", {}), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "comet does not exist"));
  EXPECT_EQ(m_manager->GetParticlePoolByName(""), nullptr);
  EXPECT_EQ(m_manager->GetParticlePoolByName("comet"), nullptr);
}

TEST_F(ParticleManagerTest, AClassOfAnotherKindGivesNoneAndKeepsNothingOut) {
  Make({"ParticleManagerTest/plain"});
  engine::LogCapture capture;
  EXPECT_EQ(m_manager->Spawn("plain", {}), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "SpawnParticle plain not a particle"));
  // The entity taken from the pool before its kind was checked must be back, or each failed spawn
  // would leave one active.
  EXPECT_EQ(m_manager->ParticlePools()[0]->GetPool().GetNumActive(), 0);
}

TEST_F(ParticleManagerTest, ALoadedEffectStandsInForABuiltInOneUntilReleased) {
  Make({"ParticleManagerTest/spark"});
  // The frame is needed for the burst to fire before the particles are counted. A result of 5
  // means the built-in effect and 9 the loaded one.
  auto burstOf = [this] {
    EntityParticle* fx = m_manager->Spawn("spark", {});
    m_engine.Frame();
    return fx->Particle()->ParticleCount();
  };
  EXPECT_EQ(burstOf(), 5);
  // Loading enters the class under the name of its object, "spark", so it hides the built-in class
  // without removing it.
  SimpleEntityClass* loaded = m_manager->LoadExternalParticle("ParticleManagerTest/sparkBig", 2, 1);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetPool().GetNumInactive(), 2);
  EXPECT_EQ(burstOf(), 9);
  // Taken from the loaded class just before its release, to check at the end that it still returns
  // to that class's pool.
  EntityParticle* outlasting = m_manager->Spawn("spark", {});
  m_manager->ReleaseExternalParticle("spark");
  EXPECT_EQ(burstOf(), 5);

  m_manager->LoadExternalParticle("ParticleManagerTest/sparkBig", 1, 1);
  m_manager->LoadExternalParticle("ParticleManagerTest/smoke", 1, 1);
  EXPECT_EQ(m_manager->LoadExternalParticle("", 1, 1), nullptr);
  // Counts "spark" and "smoke"; the load with an empty name failed and adds nothing.
  EXPECT_EQ(m_manager->ReleaseAllExternalParticles(), 2);
  engine::LogCapture capture;
  EXPECT_EQ(m_manager->Spawn("spark", {}), nullptr);  // the built-in one is not looked up again
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "spark does not exist"));
  // An effect of a released class still finds its way home.
  m_engine.RunFrames(30);
  EXPECT_FALSE(outlasting->IsSpawned());
  // `loaded` is read after its release, so the manager has to keep a released class alive for
  // effects still playing.
  EXPECT_EQ(loaded->GetPool().GetNumActive(), 0);
}

TEST_F(ParticleManagerTest, AnAssetWithTwoEffectsOfOneNameEntersTheFirst) {
  const fs::path previous = engine::Resources::AssetRoot();
  const test_support::TempFolder temp("particles");
  const fs::path root = temp.Path();
  std::ofstream(root / "particles.json") << R"({"classes": [
      {"source": "ParticleManagerTest/spark", "PreAlloc": 3},
      {"source": "ParticleManagerTest/sparkBig"}]})";
  engine::Resources::SetAssetRoot(root);
  std::unique_ptr<ParticleManager> manager = ParticleManager::LoadAsset("particles");
  // Put back before the first ASSERT, which would leave the test early on failure and keep the
  // changed root for later tests.
  engine::Resources::SetAssetRoot(previous);
  // The asset is fully read by now: Init below needs only the registered builders, not the file.
  fs::remove_all(root);

  ASSERT_NE(manager, nullptr);
  engine::LogCapture capture;
  manager->Init(nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Multiple Particle Entities defined with same name! spark"));
  ASSERT_EQ(manager->ParticlePools().size(), 2u);
  EXPECT_EQ(manager->ParticlePools()[0]->GetPool().GetNumInactive(), 3);
  // The second class keeps its place and its default single entity, although its name is taken and
  // spawning "spark" uses the first.
  EXPECT_EQ(manager->ParticlePools()[1]->GetPool().GetNumInactive(), 1);
  EXPECT_EQ(manager->Spawn("spark", {})->ParentPool(), &manager->ParticlePools()[0]->GetPool());
}

}  // namespace
