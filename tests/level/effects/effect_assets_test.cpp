// The shipped pool assets: every template of "entityManager" and "particles" builds into the kind
// the game spawns it as, the effects they name load and carry the properties the game sets, bad
// builder entries are named and skipped, and the game loads both pools and runs their pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "collection/level_zone_builder.h"
#include "collection/web_node.h"
#include "game/game.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/scene_object.h"
#include "engine/render/effect_asset.h"
#include "engine/render/visual_effect.h"
#include "level/effects/burst_vfx.h"
#include "level/effects/effect_builders.h"
#include "level/effects/entity_vfx.h"
#include "level/effects/ripple_effect.h"
#include "support/game_harness.h"
#include "support/temp_folder.h"
#include "util/entities/entity_manager.h"
#include "util/entities/entity_particle.h"
#include "util/entities/particle_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using Qel::Entities::EntityBase;
using Qel::Entities::EntityManager;
using Qel::Entities::EntityParticle;
using Qel::Entities::ParticleManager;

// Most pool tests here follow one path: builders are registered from an asset's table, a manager
// is loaded from the same asset and given Init, and only then are effects spawned and frames run.
// GAME_ENTITY_IDS is the shared list of expectations, read both by the template test and by the
// test that boots the game. The fixture swaps the static asset root for the shipped one and puts
// the old one back. Log captures opened ahead of the work turn errors that were only logged into
// failures.
enum class Kind { Ripple, Burst, Vfx, Web };

// The ids the game spawns by name, and the kind each must be.
const std::map<std::string, Kind> GAME_ENTITY_IDS = {
    {"ripple", Kind::Ripple},       {"zoneLock", Kind::Burst},     {"premiumCollect", Kind::Vfx},
    {"prizeHit", Kind::Vfx},        {"bumperReward", Kind::Burst}, {"bumperDestroy", Kind::Burst},
    {"prizeExplode", Kind::Burst},  {"prizeExplodeFlash", Kind::Vfx}, {"webNode", Kind::Web},
};

// Judges by dynamic type, so a subclass of the expected type passes too, and a null entity is no
// kind at all. There is no default case; the return after the switch serves only a value outside
// the enum.
bool IsKind(EntityBase* entity, Kind kind) {
  switch (kind) {
    case Kind::Ripple: return dynamic_cast<RippleEffect*>(entity) != nullptr;
    case Kind::Burst: return dynamic_cast<BurstVFX*>(entity) != nullptr;
    case Kind::Vfx: return dynamic_cast<EntityVFX*>(entity) != nullptr;
    case Kind::Web: return dynamic_cast<WebNode*>(entity) != nullptr;
  }
  return false;
}

class EffectAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The asset root is static and outlives the fixture, so the old value is kept for TearDown.
    // That also undoes a test that moves the root again, as the malformed table test does.
    m_previousRoot = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  }
  void TearDown() override { engine::Resources::SetAssetRoot(m_previousRoot); }

  engine::Engine m_engine;
  fs::path m_previousRoot;
};

TEST_F(EffectAssetsTest, EveryEntityTemplateBuildsIntoTheKindTheGameSpawns) {
  // Opened before the asset is read, so that complaints from registering, loading and spawning all
  // count in the two checks at the end.
  engine::LogCapture log;
  const std::optional<nlohmann::json> asset = engine::Resources::LoadJson("entityManager");
  ASSERT_TRUE(asset.has_value());
  // The number registered must equal the size of the asset's own table, so an entry that was
  // skipped fails here, before any spawn.
  ASSERT_EQ(EffectBuilders::RegisterFromAsset("entityManager"), static_cast<int>(asset->at("builders").size()));
  // The map's anchors are built by code, not from the asset's table.
  LevelZoneBuilder::RegisterBuilders();
  std::unique_ptr<EntityManager> manager = EntityManager::LoadAsset("entityManager");
  ASSERT_NE(manager, nullptr);
  manager->Init(engine::SceneObject::Create("entityPool"));
  // Equal sizes close the gap the spawn loop below leaves open: that loop finds a missing id,
  // while this finds a class added to the asset without a row in GAME_ENTITY_IDS.
  ASSERT_EQ(manager->EntityClasses().size(), GAME_ENTITY_IDS.size());
  for (const auto& entityClass : manager->EntityClasses()) {
    ASSERT_NE(entityClass, nullptr);
    EXPECT_TRUE(entityClass->IsValid()) << entityClass->GetPool().SourceBuilder();
  }
  for (const auto& [id, kind] : GAME_ENTITY_IDS) {
    // Spawned through the base type, so that an entity of the wrong kind still comes back and is
    // reported by IsKind under its id.
    EntityBase* entity = manager->Spawn(id, "", {0, 0, 0});
    ASSERT_NE(entity, nullptr) << id;
    EXPECT_TRUE(IsKind(entity, kind)) << id;
  }
  // Gives the spawned entities two frames to run, so that errors and warnings from their updates
  // are counted as well as those from building.
  m_engine.RunFrames(2);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(EffectAssetsTest, EveryParticleTemplateBuildsAPooledParticleEffect) {
  engine::LogCapture log;
  // The two builders are those of the two ids spawned below; a third in the asset needs a new id
  // in that list.
  ASSERT_EQ(EffectBuilders::RegisterFromAsset("particles"), 2);
  std::unique_ptr<ParticleManager> particles = ParticleManager::LoadAsset("particles");
  ASSERT_NE(particles, nullptr);
  particles->Init(nullptr);
  for (const char* id : {"landingDust", "coinSparkle"}) {
    EntityParticle* effect = particles->Spawn(id, {1, 1, 0});
    ASSERT_NE(effect, nullptr) << id;
    m_engine.Frame();
    EXPECT_GT(effect->Particle()->ParticleCount(), 0) << id;
    EXPECT_FALSE(effect->ParticlesToRecolor().empty()) << id;
    // At most 120 frames, which is 2 s at 60 frames a second. Only the engine is stepped: unlike
    // an EntityVFX, this effect needs no pass of its manager to go back.
    for (int frame = 0; frame < 120 && effect->IsSpawned(); ++frame) m_engine.Frame();
    EXPECT_FALSE(effect->IsSpawned()) << id << " goes back by itself once it has died out";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(EffectAssetsTest, TheEffectsCarryThePropertiesTheGameSets) {
  struct Case {
    const char* effect;
    const char* property;
    engine::EffectPropertyKind kind;
  };
  using K = engine::EffectPropertyKind;
  // The kinds matter as much as the names, since the game calls a setter for one type.
  // "spawnCount", for example, must be an Int because it is set through SetInt.
  const Case cases[] = {{"Effects/zoneLock", "direction", K::Vector3},  {"Effects/zoneLock", "color", K::Vector4},
                        {"Effects/bumperReward", "spawnCount", K::Int}, {"Effects/prizeExplode", "color", K::Vector4}};
  for (const Case& c : cases) {
    const std::optional<engine::EffectAsset> asset = engine::EffectAsset::Load(c.effect);
    ASSERT_TRUE(asset.has_value()) << c.effect;
    const engine::EffectProperty* p = asset->FindProperty(engine::Material::PropertyToID(c.property));
    ASSERT_NE(p, nullptr) << c.effect << " " << c.property;
    EXPECT_EQ(p->kind, c.kind) << c.effect << " " << c.property;
  }
}

TEST_F(EffectAssetsTest, ARewardBurstShowsAsManyCoinsAsItsSpawnCount) {
  EffectBuilders::RegisterFromAsset("entityManager");
  std::unique_ptr<EntityManager> manager = EntityManager::LoadAsset("entityManager");
  manager->Init(engine::SceneObject::Create("entityPool"));
  // A small and a large count, so that an effect that ignored the property and emitted a fixed
  // number would fail at least one of them.
  for (int count : {4, 40}) {
    BurstVFX* burst = manager->Spawn<BurstVFX>("bumperReward", "", {0, 0, 0});
    ASSERT_NE(burst, nullptr);
    burst->Vfx()->SetInt("spawnCount", count);  // set after the spawn, as the bumper does
    m_engine.RunFrames(31);  // past the half second of emission, before the first particle dies
    const int alive = burst->Vfx()->AliveParticleCount();
    // Integer arithmetic leaves some slack below and one particle above: 4 allows 3 to 5 (36 / 10
    // rounds down to 3), and 40 allows 36 to 41.
    EXPECT_GE(alive, count * 9 / 10) << count;
    EXPECT_LE(alive, count + 1) << count;
    // Ends this burst before the next count is tried, so the second pass does not run beside a
    // burst that is still playing.
    burst->Stop();
  }
}

TEST_F(EffectAssetsTest, BadBuilderEntriesAreNamedAndSkipped) {
  struct Case {
    EffectBuilderSettings settings;
    // Kept apart from the logged text because the two are independent: an entry can log an error
    // and still be registered.
    bool registers;
    const char* logged;  // in the error, or null
  };
  auto make = [](std::string kind, std::string effect, std::string layer = "") {
    EffectBuilderSettings s;
    s.kind = std::move(kind);
    s.effect = std::move(effect);
    s.sortingLayer = std::move(layer);
    return s;
  };
  // An unknown kind, or a missing effect for a kind that plays one, refuses the entry. An unknown
  // sorting layer is only reported and the builder is still made. A ripple needs no effect, so its
  // row expects no error.
  const Case cases[] = {
      {make("Comet", "Effects/zoneLock"), false, "unknown kind \"Comet\""},
      {make("BurstVFX", ""), false, "names no effect"},
      {make("EntityVFX", ""), false, "names no effect"},
      {make("EntityParticle", ""), false, "names no effect"},
      {make("BurstVFX", "Effects/zoneLock", "Sky"), true, "unknown sorting layer \"Sky\""},
      {make("RippleEffect", ""), true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.kind + " " + c.settings.effect);
    // The loop variable is a reference into the array, so the pointer difference is the row's
    // index: the first row registers "BadEntry/0". Iterating by value would break this. A name of
    // its own for each row keeps HasBuilder from finding what another row registered.
    const std::string builder = "BadEntry/" + std::to_string(&c - cases);
    // A new capture for each row, so that the errors of earlier rows do not reach the last row's
    // count of 0.
    engine::LogCapture log;
    EXPECT_EQ(EffectBuilders::Register(builder, c.settings), c.registers);
    EXPECT_EQ(engine::Resources::HasBuilder(builder), c.registers);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, builder));
      EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
    } else {
      EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
  }
  // The builder's objects are named after its last segment unless told otherwise.
  EffectBuilderSettings named;
  // An explicit name wins over the path. Without one the last segment is used, and a path with no
  // slash is its own last segment.
  named.name = "custom";
  EXPECT_EQ(EffectBuilders::RootName("Entities/ripple", EffectBuilderSettings{}), "ripple");
  EXPECT_EQ(EffectBuilders::RootName("ripple", EffectBuilderSettings{}), "ripple");
  EXPECT_EQ(EffectBuilders::RootName("Entities/ripple", named), "custom");
}

TEST_F(EffectAssetsTest, AMissingAssetOrAMalformedTableIsLoggedByName) {
  const test_support::TempFolder temp("effect_assets");
  const fs::path root = temp.Path();
  // Each temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before it is read. An asset with no "builders" table registers 0 and is no error.
  std::ofstream(root / "plain.json") << R"({"classes": []})";
  // Here "builders" is an array where a table keyed by builder name is needed, so nothing
  // registers and the error names the asset.
  std::ofstream(root / "listed.json") << R"({"builders": ["Entities/ripple"]})";
  // A string stands where a number is needed, so only "A/bad" is dropped, and the error names that
  // entry rather than the asset. "A/good" still registers, hence the 1 expected below.
  std::ofstream(root / "mixed.json")
      << R"({"builders": {"A/good": {"kind": "RippleEffect"}, "A/bad": {"kind": "BurstVFX", "effectSeconds": "soon"}}})";
  engine::Resources::SetAssetRoot(root);
  struct Case {
    const char* asset;
    int registered;
    const char* logged;
  };
  const Case cases[] = {{"plain", 0, nullptr}, {"nowhere", 0, "nowhere"}, {"listed", 0, "listed"}, {"mixed", 1, "A/bad"}};
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(EffectBuilders::RegisterFromAsset(c.asset), c.registered) << c.asset;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.asset;
    } else {
      EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.asset;
    }
  }
}

// Uses no fixture because the harness brings an engine of its own.
TEST(EffectPoolsInGameTest, TheGameLoadsBothPoolsAndRunsTheirPassEachFrame) {
  GameHarness h;
  // Opened before Boot, since the pools are loaded while the game boots.
  engine::LogCapture log;
  ASSERT_TRUE(h.Boot());
  EntityManager* entities = Game::Entities();
  ParticleManager* particles = Game::Particles();
  ASSERT_NE(entities, nullptr);
  ASSERT_NE(particles, nullptr);
  engine::SceneObject* pool = h.GetEngine()->GetScene().Find("entityPool");
  ASSERT_NE(pool, nullptr);
  EXPECT_NE(pool->Find("ripple"), nullptr);  // each class's container waits under it
  for (const auto& [id, kind] : GAME_ENTITY_IDS) EXPECT_TRUE(entities->DoesEntityExist(id, "")) << id;
  EXPECT_NE(particles->GetParticlePoolByName("landingDust"), nullptr);
  EXPECT_NE(particles->GetParticlePoolByName("coinSparkle"), nullptr);
  // Only errors that mention these three classes fail the test; whatever else the boot may log is
  // left alone.
  EXPECT_FALSE(log.Contains(LogLevel::Error, "EffectBuilders"));
  EXPECT_FALSE(log.Contains(LogLevel::Error, "EntityManager"));
  EXPECT_FALSE(log.Contains(LogLevel::Error, "ParticleManager"));

  // Nothing but the game's own per-frame pass ends an effect entity.
  EntityVFX* flash = entities->Spawn<EntityVFX>("prizeExplodeFlash", "", {0, 0, 0});
  ASSERT_NE(flash, nullptr);
  h.RunFrames(10);
  // The timer counts updates, so 10 frames must give exactly 10. A pass that ran twice a frame
  // would give 20, and one that never ran would give 0.
  EXPECT_EQ(flash->Timer(), 10);
  // 130 frames in all, a little over 2 s, which is well past both the minimum number of updates
  // and the life of the flash's particles.
  h.RunFrames(120);
  EXPECT_FALSE(flash->IsSpawned());
}

}  // namespace
