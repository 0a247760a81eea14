// Bursts: they play at spawn, end themselves after their template's seconds of scaled time, stay
// until stopped when that is 0, and a stop after the end changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/visual_effect.h"
#include "level/effects/burst_vfx.h"
#include "level/effects/effect_builders.h"
#include "util/entities/entity_manager.h"

namespace {

using Qel::Entities::EntityManager;

class BurstVFXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousRoot = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    engine::Resources::SetAssetRoot(m_previousRoot);
  }
  // A manager with one burst class "burst" lasting `seconds`.
  void MakeBurst(float seconds) {
    EffectBuilderSettings settings;
    settings.kind = "BurstVFX";
    settings.name = "burst";
    settings.effect = "Effects/bumperDestroy";
    settings.effectSeconds = seconds;
    ASSERT_TRUE(EffectBuilders::Register("BurstVFXTest/burst", settings));
    std::vector<std::unique_ptr<EntityManager::EntityClass>> classes;
    classes.push_back(std::make_unique<EntityManager::EntityClass>("BurstVFXTest/burst"));
    m_manager = std::make_unique<EntityManager>(std::move(classes));
    m_manager->Init(engine::SceneObject::Create("entityPool"));
  }
  BurstVFX* Spawn() { return m_manager->Spawn<BurstVFX>("burst", "", {1, 2, 0}); }
  // Frames until the burst is back in its pool (at most `limit`).
  int FramesUntilDespawned(BurstVFX* burst, int limit) {
    int frames = 0;
    while (burst->IsSpawned() && frames < limit) {
      m_engine.Frame();
      ++frames;
    }
    return frames;
  }

  engine::Engine m_engine;
  std::filesystem::path m_previousRoot;
  std::unique_ptr<EntityManager> m_manager;
};

TEST_F(BurstVFXTest, ABurstPlaysAtSpawnAndEndsAfterItsSeconds) {
  struct Case {
    float seconds;
    float timeScale;
    int frames;  // at 1/60 s each
  };
  const Case cases[] = {{0.5f, 1.0f, 30}, {1.0f, 1.0f, 60}, {0.5f, 0.5f, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at time scale " << c.timeScale);
    MakeBurst(c.seconds);
    engine::Time::SetTimeScale(c.timeScale);
    BurstVFX* burst = Spawn();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->DespawnsWhenDone());
    EXPECT_FLOAT_EQ(burst->Timer(), c.seconds);
    m_engine.Frame();
    EXPECT_GT(burst->Vfx()->AliveParticleCount(), 0);  // it played where it was put
    const int frames = 1 + FramesUntilDespawned(burst, 600);
    EXPECT_FALSE(burst->IsSpawned());
    EXPECT_NEAR(frames, c.frames, 1);
    EXPECT_EQ(m_manager->GetNumActiveEntities("burst"), 0);
    EXPECT_EQ(burst->Vfx()->AliveParticleCount(), 0);  // back in the pool, hidden and empty
  }
}

TEST_F(BurstVFXTest, ABurstOfZeroSecondsStaysUntilItsOwnerStopsIt) {
  MakeBurst(0.0f);
  BurstVFX* burst = Spawn();
  ASSERT_NE(burst, nullptr);
  EXPECT_FALSE(burst->DespawnsWhenDone());
  m_engine.RunFrames(600);
  EXPECT_TRUE(burst->IsSpawned());
  burst->Stop();
  EXPECT_FALSE(burst->IsSpawned());
  EXPECT_EQ(m_manager->GetNumActiveEntities("burst"), 0);
}

TEST_F(BurstVFXTest, StoppingABurstThatHasAlreadyEndedChangesNothing) {
  MakeBurst(0.25f);
  BurstVFX* burst = Spawn();
  ASSERT_NE(burst, nullptr);
  FramesUntilDespawned(burst, 600);
  ASSERT_FALSE(burst->IsSpawned());
  const int free = m_manager->EntityClasses()[0]->GetPool().GetNumInactive();
  engine::LogCapture log;
  burst->Stop();  // a holder that kept it past its end
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(m_manager->EntityClasses()[0]->GetPool().GetNumInactive(), free);
}

TEST_F(BurstVFXTest, ARespawnedBurstCountsItsTimeAfresh) {
  MakeBurst(0.5f);
  BurstVFX* first = Spawn();
  ASSERT_NE(first, nullptr);
  m_engine.RunFrames(20);
  first->Stop();
  BurstVFX* again = Spawn();
  ASSERT_EQ(again, first);  // the same copy, out of the pool again
  EXPECT_FLOAT_EQ(again->Timer(), 0.5f);
  EXPECT_NEAR(FramesUntilDespawned(again, 600), 30, 1);
}

}  // namespace
