// The shipped skins: every skin of the catalog has its asset and it loads; every effect it names
// loads and offers the properties the orb's effect manager writes, bound so that writing them
// moves, throws, tints and throttles the particles; every modifier fits its effect; and no two
// skins look or sound alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <array>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/game_save.h"
#include "economy/inventory.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/effect_asset.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture_library.h"
#include "engine/render/visual_effect.h"
#include "level/orb/player_skin.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::VisualEffect;
using SkinPtr = std::shared_ptr<const PlayerSkin>;

// The value types a property can be asked for. Has maps each one to its own query, so a new
// enumerator needs a case there, or Has answers false for it.
enum class Kind { Float, Int, Vector2, Vector3, Vector4 };

struct Offered {
  const char* name;
  Kind kind;
};

// What the effect manager writes on a skin's particle effect and on its trail.
constexpr std::array<Offered, 8> PARTICLE_PROPERTIES{{{"velocity", Kind::Vector3},
                                                      {"position", Kind::Vector3},
                                                      {"positionCenter", Kind::Vector3},
                                                      {"velocityMagnitude", Kind::Float},
                                                      {"spawnRateMultiplier", Kind::Float},
                                                      {"normal", Kind::Vector2},
                                                      {"clockwise", Kind::Int},
                                                      {"color", Kind::Vector4}}};
// A trail has its own names for colour and alpha and takes no velocity. A row added without
// raising the 7 does not compile.
constexpr std::array<Offered, 7> TRAIL_PROPERTIES{{{"position", Kind::Vector3},
                                                   {"positionCenter", Kind::Vector3},
                                                   {"colorTrail", Kind::Vector4},
                                                   {"alphaTrailMultiplier", Kind::Float},
                                                   {"spawnRateMultiplier", Kind::Float},
                                                   {"normal", Kind::Vector2},
                                                   {"clockwise", Kind::Int}}};

// Picks the typed query that belongs to the row's kind, so one call checks the name and the type
// together. The name alone would not tell a Float from an Int.
bool Has(const VisualEffect& fx, const Offered& p) {
  switch (p.kind) {
    case Kind::Float: return fx.HasFloat(p.name);
    case Kind::Int: return fx.HasInt(p.name);
    case Kind::Vector2: return fx.HasVector2(p.name);
    case Kind::Vector3: return fx.HasVector3(p.name);
    case Kind::Vector4: return fx.HasVector4(p.name);
  }
  return false;
}

// Searches both tables, so a name reserved for either effect counts. "colorTrail" stands only in
// the trail's table, yet it is reported for a particle effect's modifier too.
bool ManagerWrites(const std::string& name) {
  auto named = [&](const Offered& p) { return name == p.name; };
  return std::any_of(PARTICLE_PROPERTIES.begin(), PARTICLE_PROPERTIES.end(), named) ||
         std::any_of(TRAIL_PROPERTIES.begin(), TRAIL_PROPERTIES.end(), named);
}

float Brightest(engine::Rgba c) { return std::max({c.r, c.g, c.b}); }

// Loads the whole catalog afresh for each test. m_skinIds keeps the ids in catalog order, while
// m_skins holds just the skins that loaded, so a test that walks m_skins says nothing about a skin
// that failed.
class PlayerSkinContentTest : public ::testing::Test {
 protected:
  // The asset root is switched before anything is loaded, because the skin reader resolves names
  // against it. The old root is kept for TearDown, since the setting is static and outlives the
  // fixture.
  void SetUp() override {
    m_previousRoot = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    m_inventory = Inventory::Load(Inventory::RESOURCE_NAME, &m_save);
    Inventory::CatalogItemSpan items;
    const int count = m_inventory->GetPlayerSkinItems(items);
    for (int i = 0; i < count; ++i) m_skinIds.push_back(items[static_cast<size_t>(i)]->Id);
    // A skin that does not load leaves no entry instead of a null one, so the tests may
    // dereference the map's values without a check.
    for (const std::string& id : m_skinIds)
      if (SkinPtr skin = PlayerSkin::LoadResource(id)) m_skins[id] = skin;
  }
  void TearDown() override { engine::Resources::SetAssetRoot(m_previousRoot); }

  // A live effect on its own object, as the orb holds it.
  VisualEffect* MakeEffect(const std::string& asset) {
    // The caller only borrows the pointer. The object stays in the scene when a test's loop moves
    // on, so a test that runs frames has to switch it off itself.
    auto* fx = engine::SceneObject::Create(asset)->AddComponent<VisualEffect>();
    fx->SetAsset(asset);
    return fx;
  }

  // Every effect the skins name, particle effects and trails apart.
  std::set<std::string> Effects(bool trails) const {
    std::set<std::string> names;
    for (const auto& [id, skin] : m_skins) {
      const std::string& name = trails ? skin->m_trailVisualEffect : skin->m_visualEffect;
      if (!name.empty()) names.insert(name);
    }
    return names;
  }

  engine::Engine m_engine;
  fs::path m_previousRoot;
  // The save points at this store and the inventory at the save. Members are destroyed in reverse
  // order, so both pointers stay valid as long as they are needed; keep the three in this order.
  std::unique_ptr<engine::PreferenceStore> m_store = engine::PreferenceStore::InMemory();
  Qel::GameSave m_save{m_store.get()};
  std::unique_ptr<Inventory> m_inventory;
  std::vector<std::string> m_skinIds;
  std::map<std::string, SkinPtr> m_skins;
};

TEST_F(PlayerSkinContentTest, EverySkinOfTheCatalogHasItsAssetAndItLoads) {
  ASSERT_FALSE(m_skinIds.empty());
  EXPECT_NE(std::find(m_skinIds.begin(), m_skinIds.end(), Inventory::ITEM_ID_PRIZE_MACHINE_SKIN), m_skinIds.end());
  engine::LogCapture log;
  for (const std::string& id : m_skinIds) {
    const SkinPtr skin = PlayerSkin::LoadResource(id);
    ASSERT_NE(skin, nullptr) << id;
    EXPECT_EQ(skin->m_name, id);
    EXPECT_FALSE(skin->m_visualEffect.empty()) << id << " has no particle effect";
    if (!skin->m_customSprite.empty()) {
      EXPECT_TRUE(engine::TextureLibrary::Has(skin->m_customSprite)) << id << ": " << skin->m_customSprite;
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PlayerSkinContentTest, TheDefaultSkinIsTheClassicGlowingOrb) {
  const Qel::CatalogItemDefinition* item = m_inventory->GetDefaultEquippable(PlayerEquippables::SKIN);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(m_skins.count(item->Id), 1u) << item->Id;
  const PlayerSkin& skin = *m_skins.at(item->Id);
  EXPECT_TRUE(skin.m_customSprite.empty()) << "the orb's own sprite";
  EXPECT_FALSE(skin.m_trailVisualEffect.empty());
  EXPECT_EQ(skin.m_jumpingStyle, PlayerSkin::JumpingStyle::CONSTANT);
  EXPECT_TRUE(skin.m_vfxMods.empty());
}

// Colours here may exceed 1. The brightest channel has to lie between 1.5 and 4: {3.2, 1.4, 0.3}
// passes with 3.2, while plain white, with 1 in each channel, would fail.
TEST_F(PlayerSkinContentTest, EveryOrbColourGlows) {
  for (const auto& [id, skin] : m_skins) {
    const float brightest = Brightest(skin->m_playerColor);
    EXPECT_GE(brightest, 1.5f) << id;
    EXPECT_LE(brightest, 4.0f) << id;
    EXPECT_FLOAT_EQ(skin->m_playerColor.a, 1.0f) << id;
    if (!skin->m_trailVisualEffect.empty()) {
      EXPECT_GT(skin->m_trailColor.a, 0.0f) << id;
    }
  }
}

TEST_F(PlayerSkinContentTest, EveryNamedEffectLoadsAndOffersWhatTheManagerWrites) {
  // The effects are gathered from m_skins, so a skin that failed to load would take its effects
  // out of the test unseen. Equal sizes rule that out.
  ASSERT_EQ(m_skins.size(), m_skinIds.size());
  engine::LogCapture log;
  for (bool trails : {false, true}) {
    for (const std::string& name : Effects(trails)) {
      SCOPED_TRACE(name);
      VisualEffect* fx = MakeEffect(name);
      ASSERT_TRUE(fx->HasAsset());
      ASSERT_GT(fx->EmitterCount(), 0);
      if (trails) {
        for (const Offered& p : TRAIL_PROPERTIES) EXPECT_TRUE(Has(*fx, p)) << p.name;
      } else {
        for (const Offered& p : PARTICLE_PROPERTIES) EXPECT_TRUE(Has(*fx, p)) << p.name;
      }
      // World space leaves particles where they were emitted while the emitter moves on with the
      // orb. In local space the whole cloud would be dragged along with it.
      for (int i = 0; i < fx->EmitterCount(); ++i)
        EXPECT_EQ(fx->Emitter(i)->Settings().simulationSpace, engine::SimulationSpace::World) << i;
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PlayerSkinContentTest, TheSpawnRateMultiplierScalesEveryEmittersRate) {
  std::set<std::string> all = Effects(false);
  // merge moves over the names not yet present, so an effect used both as particles and as trail
  // is tested once.
  all.merge(Effects(true));
  for (const std::string& name : all) {
    SCOPED_TRACE(name);
    VisualEffect* fx = MakeEffect(name);
    // The rates are read before the first multiplier is written, and each result is compared with
    // them, not with the rate before it. An emitter authored at 50 must give 0, 20 and 200; if the
    // factors piled up, the first 0 would hold it at 0.
    std::vector<float> authored;
    for (int i = 0; i < fx->EmitterCount(); ++i) authored.push_back(fx->Emitter(i)->Settings().emissionRate);
    ASSERT_TRUE(std::any_of(authored.begin(), authored.end(), [](float r) { return r > 0.0f; }));
    for (float multiplier : {0.0f, 0.4f, 4.0f}) {
      fx->SetFloat("spawnRateMultiplier", multiplier);
      for (int i = 0; i < fx->EmitterCount(); ++i)
        EXPECT_FLOAT_EQ(fx->Emitter(i)->Settings().emissionRate, authored[static_cast<size_t>(i)] * multiplier)
            << "emitter " << i << " at " << multiplier;
    }
  }
}

TEST_F(PlayerSkinContentTest, NoEmitterIsCutShortByItsParticleCap) {
  // A jump starts with a burst at 4x the rate (the jumping styles); a trail always runs at 1x.
  for (bool trails : {false, true}) {
    const float peak = trails ? 1.0f : 4.0f;
    for (const std::string& name : Effects(trails)) {
      const std::optional<engine::EffectAsset> asset = engine::EffectAsset::Load(name);
      ASSERT_TRUE(asset.has_value()) << name;
      for (const engine::EffectEmitter& e : asset->emitters) {
        // Particles alive at once level off at rate times lifetime, taken here with the longest
        // lifetime. A rate of 40 at 4x with 1.5 s gives 240, so the cap must be at least 240; a
        // lower one would hold back new particles during the burst.
        const float alive = e.settings.emissionRate * peak * e.settings.startLifetime.max;
        EXPECT_LE(alive, static_cast<float>(e.settings.maxParticles)) << name << " " << e.name;
      }
    }
  }
}

TEST_F(PlayerSkinContentTest, AnEffectEmitsOnlyWhileItsMultiplierIsAboveZero) {
  std::set<std::string> all = Effects(false);
  all.merge(Effects(true));
  for (const std::string& name : all) {
    SCOPED_TRACE(name);
    VisualEffect* fx = MakeEffect(name);
    // Zero comes first: particles from an earlier run at 1 could still be alive and would spoil
    // the count of 0.
    fx->SetFloat("spawnRateMultiplier", 0.0f);  // as the manager prepares a particle effect
    m_engine.RunFrames(20);
    EXPECT_EQ(fx->AliveParticleCount(), 0);
    fx->SetFloat("spawnRateMultiplier", 1.0f);
    m_engine.RunFrames(20);
    EXPECT_GT(fx->AliveParticleCount(), 0);
    fx->GetSceneObject()->SetActive(false);  // the next effect runs alone
  }
}

TEST_F(PlayerSkinContentTest, EveryEmitterFollowsTheContactPointOrTheOrbsCentre) {
  // The two points differ, and neither is the origin, so an emitter that ignores both properties
  // is caught where it stands.
  const engine::Vec3 contact{3, -2, 0}, centre{3.2f, -1.6f, 0};
  for (bool trails : {false, true}) {
    for (const std::string& name : Effects(trails)) {
      SCOPED_TRACE(name);
      VisualEffect* fx = MakeEffect(name);
      fx->SetVector3("position", contact);
      fx->SetVector3("positionCenter", centre);
      for (int i = 0; i < fx->EmitterCount(); ++i) {
        const engine::Vec3 at = fx->Emitter(i)->GetTransform().Position();
        EXPECT_TRUE(at == contact || at == centre) << "emitter " << i << " stays at " << at.x << ", " << at.y;
      }
      if (trails) continue;  // a trail is laid where the orb goes; the manager leaves its centre alone
      // The check above is met by an effect sitting wholly at the centre; at least one emitter
      // must also be at the contact point.
      bool onContact = false;
      for (int i = 0; i < fx->EmitterCount(); ++i) onContact |= fx->Emitter(i)->GetTransform().Position() == contact;
      EXPECT_TRUE(onContact) << "no emitter sits at the contact point";
    }
  }
}

TEST_F(PlayerSkinContentTest, TheOrbsMotionThrowsTheParticlesAndItsColourTintsThem) {
  for (const std::string& name : Effects(false)) {
    SCOPED_TRACE(name);
    VisualEffect* fx = MakeEffect(name);
    fx->SetVector3("velocity", {-4, 0, 0});  // the orb flies to the right
    fx->SetVector4("color", {2.5f, 0.0f, 0.0f, 1.0f});
    bool thrownBack = false, tinted = false;
    // One emitter is enough for each check, and it need not be the same one for both. Pure red is
    // written so that an emitter taking the colour keeps green and blue at exactly 0, while a
    // white one has green above 0 and is not counted.
    for (int i = 0; i < fx->EmitterCount(); ++i) {
      const engine::ParticleSystemSettings& s = fx->Emitter(i)->Settings();
      thrownBack |= s.startVelocity.x < 0.0f && s.startVelocity.y == 0.0f;
      tinted |= s.startColor.r > 0.0f && s.startColor.g == 0.0f && s.startColor.b == 0.0f;
    }
    EXPECT_TRUE(thrownBack) << "no emitter takes the orb's velocity";
    EXPECT_TRUE(tinted) << "no emitter takes the orb's colour";
  }
}

TEST_F(PlayerSkinContentTest, TheTrailTakesTheSkinsColourAndFadesWithItsAlpha) {
  for (const std::string& name : Effects(true)) {
    SCOPED_TRACE(name);
    VisualEffect* fx = MakeEffect(name);
    const engine::Vec4 colour{0.0f, 1.6f, 0.0f, 0.5f};
    fx->SetVector4("colorTrail", colour);
    // A copy, taken before the alpha multiplier changes the settings. The first emitter has to
    // take the colour unchanged; the others have only to fade with it.
    const engine::Rgba first = fx->Emitter(0)->Settings().startColor;
    EXPECT_EQ(first, (engine::Rgba{colour.x, colour.y, colour.z, colour.w}));
    fx->SetFloat("alphaTrailMultiplier", 0.0f);  // the orb dissolving
    for (int i = 0; i < fx->EmitterCount(); ++i) EXPECT_EQ(fx->Emitter(i)->Settings().startColor.a, 0.0f) << i;
  }
}

TEST_F(PlayerSkinContentTest, EveryModifierNamesAPropertyOfItsEffectWithItsKind) {
  for (const auto& [id, skin] : m_skins) {
    if (skin->m_vfxMods.empty()) continue;
    VisualEffect* fx = MakeEffect(skin->m_visualEffect);
    for (const auto& mod : skin->m_vfxMods) {
      SCOPED_TRACE(id + " " + mod->propertyName);
      ASSERT_FALSE(mod->propertyName.empty());
      EXPECT_FALSE(ManagerWrites(mod->propertyName)) << "the manager overwrites it";
      // The modifiers are held through a common base, so the cast tells which typed query applies.
      // A new modifier type needs its own branch here; until then it lands in the failure at the
      // end.
      if (dynamic_cast<const PlayerSkin::VfxModifierColour*>(mod.get())) {
        EXPECT_TRUE(fx->HasVector4(mod->propertyName));
      } else if (dynamic_cast<const PlayerSkin::VfxModifierFloat*>(mod.get())) {
        EXPECT_TRUE(fx->HasFloat(mod->propertyName));
      } else if (dynamic_cast<const PlayerSkin::VfxModifierVec3*>(mod.get())) {
        EXPECT_TRUE(fx->HasVector3(mod->propertyName));
      } else {
        ADD_FAILURE() << "a modifier of no known kind";
      }
    }
  }
}

TEST_F(PlayerSkinContentTest, NoTwoSkinsLookOrSoundAlike) {
  std::vector<SkinPtr> skins;
  for (const auto& [id, skin] : m_skins) skins.push_back(skin);
  for (size_t a = 0; a < skins.size(); ++a)
    for (size_t b = a + 1; b < skins.size(); ++b) {
      const PlayerSkin& x = *skins[a];
      const PlayerSkin& y = *skins[b];
      // The custom sprite takes no part, so two skins that differ only in their sprite still count
      // as alike.
      const bool sameLook = x.m_playerColor == y.m_playerColor && x.m_visualEffect == y.m_visualEffect &&
                            x.m_trailVisualEffect == y.m_trailVisualEffect;
      EXPECT_FALSE(sameLook) << x.m_name << " and " << y.m_name;
    }

  // Sounds and style together form the key. Two skins may share a triple, a third may not: with
  // three names the message gives the first and "2".
  std::map<std::tuple<int, int, int>, std::vector<std::string>> bySound;
  std::set<int> landings, jumpings, styles;
  for (const SkinPtr& s : skins) {
    const int landing = static_cast<int>(s->m_landingSound), jumping = static_cast<int>(s->m_jumpingSound),
              style = static_cast<int>(s->m_jumpingStyle);
    bySound[{landing, jumping, style}].push_back(s->m_name);
    landings.insert(landing);
    jumpings.insert(jumping);
    styles.insert(style);
  }
  for (const auto& [triple, names] : bySound) {
    EXPECT_LE(names.size(), 2u) << names.front() << " shares its sounds and style with " << names.size() - 1;
  }
  // The sounds run from 0 and TOTAL follows the last, so it doubles as the count. The set reaches
  // that size only if some skin uses each sound.
  EXPECT_EQ(landings.size(), static_cast<size_t>(PlayerSkin::LandingSound::TOTAL));
  EXPECT_EQ(jumpings.size(), static_cast<size_t>(PlayerSkin::JumpingSound::TOTAL));
  EXPECT_EQ(styles.size(), 4u) << "every jumping style is worn by some skin";
}

}  // namespace
