// Self-ending effects: the per-frame pass drives them, they live at least eleven updates, and they
// go back to their pool once their particles have died out, drawn where their template says.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/visual_effect.h"
#include "level/effects/effect_builders.h"
#include "level/effects/entity_vfx.h"
#include "util/entities/entity_manager.h"
#include "util/layers.h"

namespace {

using Qel::Entities::EntityManager;

// Each test builds a pool of one class with Make, takes the effect out with Spawn and then chooses
// how time passes. UpdateEntities alone advances the effect's update count while its particles
// stand still; GameFrame advances both. An effect goes back only when the count is past its
// minimum and no particle is alive, so the tests hold one condition fixed to see the other. Make
// creates the manager and so has to come before Spawn.
class EntityVFXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousRoot = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  }
  void TearDown() override { engine::Resources::SetAssetRoot(m_previousRoot); }
  void Make(const std::string& effect) {
    EffectBuilderSettings settings;
    settings.kind = "EntityVFX";
    settings.name = "fx";
    settings.effect = effect;
    // The layer and the order 7 are what the sorting test at the end looks for on each renderer.
    settings.sortingLayer = "PlayerFront";
    settings.sortingOrder = 7;
    ASSERT_TRUE(EffectBuilders::Register("EntityVFXTest/fx", settings));
    std::vector<std::unique_ptr<EntityManager::EntityClass>> classes;
    classes.push_back(std::make_unique<EntityManager::EntityClass>("EntityVFXTest/fx"));
    m_manager = std::make_unique<EntityManager>(std::move(classes));
    m_manager->Init(engine::SceneObject::Create("entityPool"));
  }
  EntityVFX* Spawn() { return m_manager->Spawn<EntityVFX>("fx", "", {0, 0, 0}); }
  // One game frame: the engine's, then the entity manager's per-frame pass.
  void GameFrame() {
    // The engine goes first, so that the update after it sees the particles as this frame left
    // them.
    m_engine.Frame();
    m_manager->UpdateEntities();
  }

  engine::Engine m_engine;
  std::filesystem::path m_previousRoot;
  // Declared after the engine, so it is destroyed first, while the engine still exists.
  std::unique_ptr<EntityManager> m_manager;
};

TEST_F(EntityVFXTest, AnEmptyEffectLivesElevenUpdatesAndEndsOnTheTwelfth) {
  Make("Effects/sparkBurst");  // plays only when told to: no particles ever
  EntityVFX* fx = Spawn();
  ASSERT_NE(fx, nullptr);
  // The engine is never stepped here, so the count of updates alone decides. The timer reads 1 to
  // 11 while the effect stays out, and the twelfth update sends it back.
  for (int update = 1; update <= EntityVFX::MIN_UPDATES; ++update) {
    m_manager->UpdateEntities();
    ASSERT_TRUE(fx->IsSpawned()) << update;
    EXPECT_EQ(fx->Timer(), update);
  }
  m_manager->UpdateEntities();
  EXPECT_FALSE(fx->IsSpawned());
  EXPECT_EQ(m_manager->GetNumActiveEntities("fx"), 0);
}

TEST_F(EntityVFXTest, AnEffectStaysWhileItsParticlesLiveAndEndsWhenTheyAreGone) {
  Make("Effects/prizeExplodeFlash");  // particles of 0.5 to 0.7 s
  EntityVFX* fx = Spawn();
  ASSERT_NE(fx, nullptr);
  // 25 frames are about 0.42 s: past the eleven-update minimum but short of the shortest particle
  // life of 0.5 s, so only living particles can be holding the effect.
  for (int frame = 0; frame < 25; ++frame) GameFrame();
  ASSERT_TRUE(fx->IsSpawned());
  EXPECT_GT(fx->VisualEffect()->AliveParticleCount(), 0);
  // Starts at 25 to include the frames already run, so the bound below is measured from the spawn.
  int frames = 25;
  while (fx->IsSpawned() && frames < 600) {
    GameFrame();
    ++frames;
  }
  EXPECT_FALSE(fx->IsSpawned());
  EXPECT_LE(frames, 50);  // gone within a few frames of its last particle (0.7 s = 42 frames)
  EXPECT_EQ(fx->VisualEffect()->AliveParticleCount(), 0);
}

TEST_F(EntityVFXTest, ARespawnedEffectPlaysAgainAndCountsFromZero) {
  Make("Effects/prizeExplodeFlash");
  EntityVFX* fx = Spawn();
  ASSERT_NE(fx, nullptr);
  for (int frame = 0; frame < 120 && fx->IsSpawned(); ++frame) GameFrame();
  ASSERT_FALSE(fx->IsSpawned());
  EntityVFX* again = Spawn();
  ASSERT_EQ(again, fx);
  EXPECT_EQ(again->Timer(), 0);
  // Five frames are still within the eleven-update minimum, so being spawned proves little here;
  // the live particles are what show that the effect played again.
  for (int frame = 0; frame < 5; ++frame) GameFrame();
  EXPECT_TRUE(again->IsSpawned());
  EXPECT_GT(again->VisualEffect()->AliveParticleCount(), 0);
}

TEST_F(EntityVFXTest, TheEffectDrawsOnTheTemplatesSortingLayerAndOrder) {
  Make("Effects/prizeHit");
  EntityVFX* fx = Spawn();
  ASSERT_NE(fx, nullptr);
  engine::VisualEffect* vfx = fx->VisualEffect();
  // Without an emitter the loop below would check nothing and pass.
  ASSERT_GT(vfx->EmitterCount(), 0);
  for (int i = 0; i < vfx->EmitterCount(); ++i) {
    EXPECT_EQ(vfx->Renderer(i)->SortingLayer(), static_cast<int>(Qel::Layers::SortingLayerIds::PlayerFront)) << i;
    EXPECT_EQ(vfx->Renderer(i)->SortingOrder(), 7) << i;
  }
}

}  // namespace
