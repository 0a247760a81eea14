// The orb's effect manager: which properties it finds and feeds in each state, the flight emission
// by jumping style, the trail that only a skin with a trail has, the prize ball and the dissolve.
#include "level/orb/player_effect_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/visual_effect.h"
#include "level/orb/player_skin.h"
#include "player_test_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::VisualEffect;
using OrbState = PlayerState;
using Style = PlayerSkin::JumpingStyle;
using M = PlayerEffectManager;

// Feeds the manager states by hand and reads the results back from the effect properties, so the
// tests check what the effects receive and not how they are drawn.
class PlayerEffectManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orb = engine::SceneObject::Create("orb");
    // Away from the origin and from the contact points used below, so a position taken from the
    // wrong source shows up.
    orb->GetTransform().SetPosition({1, 2, 0});
    body = orb->AddComponent<engine::RigidBody2D>(engine::RigidBodyType2D::Kinematic);
    orb->AddComponent<engine::CircleCollider2D>(0.3f);
    effect = engine::SceneObject::Create("effect", orb)->AddComponent<VisualEffect>();
    trail = engine::SceneObject::Create("trail", orb)->AddComponent<VisualEffect>();
    sprite = engine::SceneObject::Create("sprite", orb)->AddComponent<engine::SpriteRenderer>();
    manager = orb->AddComponent<PlayerEffectManager>();
  }
  // The jumping style decides the emission in flight. Without a trail the trail's effect name is
  // left at its default, which the manager takes as having none.
  std::shared_ptr<PlayerSkin> Skin(Style style = Style::CONSTANT, bool withTrail = true) {
    auto skin = std::make_shared<PlayerSkin>();
    skin->m_name = "skin.fx";
    skin->m_jumpingStyle = style;
    skin->m_playerColor = {2, 1, 0.5f, 1};
    skin->m_trailColor = {0.2f, 0.4f, 0.6f, 0.8f};
    skin->m_visualEffect = "Effects/testOrbFull";
    if (withTrail) skin->m_trailVisualEffect = "Effects/testOrbTrail";
    return skin;
  }
  // Reads the value stored in the effect, so it also shows when an update wrote nothing and the
  // old rate stayed.
  float Rate() const { return effect->GetFloat(M::PROP_SPAWN_RATE); }

  player_test::TestAssetRoot assets;
  engine::Engine eng;
  engine::PhysicsWorld world;
  engine::SceneObject* orb = nullptr;
  engine::RigidBody2D* body = nullptr;
  VisualEffect* effect = nullptr;
  VisualEffect* trail = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
  PlayerEffectManager* manager = nullptr;
};

TEST_F(PlayerEffectManagerTest, SetSkinLoadsBothEffectsAndPreparesTheirProperties) {
  manager->Init(body, Skin(), effect, trail);
  EXPECT_TRUE(manager->IsInitialized());
  EXPECT_TRUE(manager->HasVfx());
  EXPECT_TRUE(manager->HasTrail());
  EXPECT_EQ(manager->CurrentVisualEffectName(), "Effects/testOrbFull");
  for (const char* name : {M::PROP_VELOCITY, M::PROP_VELOCITY_MAGNITUDE, M::PROP_POSITION, M::PROP_POSITION_CENTER,
                           M::PROP_NORMAL, M::PROP_CLOCKWISE, M::PROP_SPAWN_RATE, M::PROP_COLOR})
    EXPECT_NE(manager->ParticlePropertyId(name), M::UNUSED_VAR) << name;
  EXPECT_FLOAT_EQ(Rate(), 0.0f);  // nothing until the orb moves
  EXPECT_EQ(effect->GetVector3(M::PROP_POSITION), (Vec3{1, 2, 0}));
  EXPECT_EQ(effect->GetVector4(M::PROP_COLOR), (Vec4{2, 1, 0.5f, 1}));
  EXPECT_EQ(trail->GetVector4(M::PROP_COLOR_TRAIL), (Vec4{0.2f, 0.4f, 0.6f, 0.8f}));
  // The trail's rate is 1 from the start, while the orb's own effect waits at 0 for the first
  // update.
  EXPECT_FLOAT_EQ(trail->GetFloat(M::PROP_SPAWN_RATE), 1.0f);
  EXPECT_FLOAT_EQ(trail->GetFloat(M::PROP_ALPHA_TRAIL), 1.0f);
}

// The manager looks up an id for each property name and keeps UNUSED_VAR where the effect lacks
// it. Updates have to skip those entries.
TEST_F(PlayerEffectManagerTest, AnEffectWithoutAPropertyHasNoIdForItAndIsNeverWrittenTo) {
  auto skin = Skin();
  skin->m_visualEffect = "Effects/testOrbBare";
  manager->Init(body, skin, effect, trail);
  EXPECT_TRUE(manager->HasVfx());
  for (const char* name : {M::PROP_VELOCITY, M::PROP_POSITION, M::PROP_SPAWN_RATE, M::PROP_COLOR})
    EXPECT_EQ(manager->ParticlePropertyId(name), M::UNUSED_VAR) << name;
  manager->UpdatePlayer(OrbState::ATTACHED, {3, 0}, {1, 1}, {0, 1}, 1);  // no property: nothing to break
  EXPECT_TRUE(manager->HasVfx());
}

TEST_F(PlayerEffectManagerTest, ASkinWithoutATrailLeavesTheTrailEmptyAndUntouched) {
  // Starts with a trail so that there are valid ids to lose. Without this the checks after SetSkin
  // would also pass if old ids were left in place.
  manager->Init(body, Skin(), effect, trail);
  ASSERT_TRUE(manager->HasTrail());
  manager->SetSkin(body, Skin(Style::CONSTANT, false), effect, trail);
  EXPECT_FALSE(manager->HasTrail());
  EXPECT_FALSE(trail->HasAsset());
  for (const char* name : {M::PROP_POSITION, M::PROP_POSITION_CENTER, M::PROP_NORMAL, M::PROP_CLOCKWISE,
                           M::PROP_SPAWN_RATE, M::PROP_COLOR_TRAIL, M::PROP_ALPHA_TRAIL})
    EXPECT_EQ(manager->TrailPropertyId(name), M::UNUSED_VAR) << name;
  // An update in flight after the change must leave the emptied trail alone.
  manager->UpdatePlayer(OrbState::FREE, {3, 0}, {}, {}, 1);
  EXPECT_EQ(trail->EmitterCount(), 0);

  // No trail effect at all is the same.
  manager->SetSkin(body, Skin(), effect, nullptr);
  EXPECT_FALSE(manager->HasTrail());
}

// SetSkin loads the effects without marking the manager as initialised, and until that flag is set
// UpdatePlayer writes nothing. Init covers both steps.
TEST_F(PlayerEffectManagerTest, NothingIsFedUntilInitialised) {
  manager->SetSkin(body, Skin(), effect, trail);
  manager->UpdatePlayer(OrbState::ATTACHED, {3, 0}, {5, 5}, {0, 1}, 1);
  EXPECT_FLOAT_EQ(Rate(), 0.0f);
  manager->SetInitialized(true);
  manager->UpdatePlayer(OrbState::ATTACHED, {3, 0}, {5, 5}, {0, 1}, 1);
  EXPECT_FLOAT_EQ(Rate(), 1.0f);
}

TEST_F(PlayerEffectManagerTest, DockedTheEffectsSitOnTheContactPointAndSprayAlongTheNormal) {
  manager->Init(body, Skin(), effect, trail);
  // The arguments are state, velocity, contact point, surface normal and running direction.
  manager->UpdatePlayer(OrbState::ATTACHED, {0, -3}, {5, 6}, {1, 0}, -1);
  EXPECT_FLOAT_EQ(Rate(), 1.0f);
  EXPECT_EQ(effect->GetVector3(M::PROP_POSITION), (Vec3{5, 6, 0}));
  EXPECT_EQ(trail->GetVector3(M::PROP_POSITION), (Vec3{5, 6, 0}));
  // The centre stays on the orb's own position while the position property moves to the contact
  // point.
  EXPECT_EQ(effect->GetVector3(M::PROP_POSITION_CENTER), (Vec3{1, 2, 0}));
  EXPECT_EQ(effect->GetVector2(M::PROP_NORMAL), (Vec2{1, 0}));
  EXPECT_EQ(effect->GetInt(M::PROP_CLOCKWISE), -1);
  EXPECT_EQ(trail->GetInt(M::PROP_CLOCKWISE), -1);
  // This is the real speed, the length of (0, -3); the velocity property below uses only the
  // direction.
  EXPECT_FLOAT_EQ(effect->GetFloat(M::PROP_VELOCITY_MAGNITUDE), 3.0f);
  // ((normal x 0.2 - unit velocity) x 4, 0)
  const Vec3 v = effect->GetVector3(M::PROP_VELOCITY);
  // The unit velocity is (0, -1), so ((0.2, 0) - (0, -1)) x 4 = (0.8, 4).
  EXPECT_NEAR(v.x, 0.8f, 1e-5f);
  EXPECT_NEAR(v.y, 4.0f, 1e-5f);
  EXPECT_FLOAT_EQ(v.z, 0.0f);
}

// The contact point, normal and direction passed in are deliberately non-zero: in flight the
// manager has to ignore them and use the orb's position and zeros.
TEST_F(PlayerEffectManagerTest, InFlightTheEffectTrailsTheOrbWithNoNormalOrDirection) {
  manager->Init(body, Skin(), effect, trail);
  manager->UpdatePlayer(OrbState::FREE, {0, 2}, {5, 6}, {1, 0}, 1);
  // Minus the unit velocity (0, 1) times 4, whatever the speed.
  EXPECT_EQ(effect->GetVector3(M::PROP_VELOCITY), (Vec3{0, -4, 0}));
  EXPECT_EQ(effect->GetVector3(M::PROP_POSITION), (Vec3{1, 2, 0}));
  EXPECT_EQ(trail->GetVector3(M::PROP_POSITION), (Vec3{1, 2, 0}));
  EXPECT_EQ(trail->GetVector2(M::PROP_NORMAL), (Vec2{0, 0}));
  EXPECT_EQ(effect->GetInt(M::PROP_CLOCKWISE), 0);
}

// An empty rate means that the style leaves the emission as it is, which is different from a rate
// of 0.
struct RateCase {
  Style style;
  float jumpTimer;
  std::optional<float> rate;
};
void PrintTo(const RateCase& c, std::ostream* os) {
  // Indexed by the enum's numeric value, so the order has to follow that of JumpingStyle.
  const char* names[] = {"CONSTANT", "FADE_OUT", "REDUCE_RATE", "FAST_STOP"};
  *os << names[static_cast<int>(c.style)] << ", " << c.jumpTimer << " s after the jump -> ";
  if (c.rate) *os << *c.rate << " per second";
  else *os << "no rate";
}

class FlightSpawnRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(FlightSpawnRateTest, EachJumpingStyleEmitsItsWayInFlight) {
  const RateCase c = GetParam();
  const std::optional<float> rate = PlayerEffectManager::FlightSpawnRate(static_cast<int>(c.style), c.jumpTimer);
  // Asserted first, so the comparison below dereferences the two optionals only when both hold a
  // value.
  ASSERT_EQ(rate.has_value(), c.rate.has_value());
  if (rate) {
    EXPECT_NEAR(*rate, *c.rate, 1e-5f);
  }
}

// FADE_OUT raises the remaining share of half a second to the fourth power. The 3 s case matters
// because the share is then negative and an even power would make it large again, so the rate has
// to stay at 0. REDUCE_RATE drops from 4 to 0.4 within half a second and stays there.
INSTANTIATE_TEST_SUITE_P(
    Styles, FlightSpawnRateTest,
    ::testing::Values(RateCase{Style::FADE_OUT, 0.0f, 4.0f}, RateCase{Style::FADE_OUT, 0.25f, 0.25f},  // 4 x 0.5^4
                      RateCase{Style::FADE_OUT, 0.5f, 0.0f}, RateCase{Style::FADE_OUT, 3.0f, 0.0f},
                      RateCase{Style::REDUCE_RATE, 0.0f, 4.0f}, RateCase{Style::REDUCE_RATE, 0.5f, 0.4f},
                      RateCase{Style::REDUCE_RATE, 9.0f, 0.4f}, RateCase{Style::FAST_STOP, 0.0f, 0.0f},
                      RateCase{Style::CONSTANT, 0.0f, std::nullopt}, RateCase{Style::CONSTANT, 1.0f, std::nullopt}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(PlayerEffectManagerTest, AFadeOutSkinBurstsAfterAJumpAndIsSilentFromHalfASecond) {
  manager->Init(body, Skin(Style::FADE_OUT), effect, trail);
  manager->SetJumpTimer(0.0f);
  manager->UpdatePlayer(OrbState::FREE, {0, 5}, {}, {}, 1);
  EXPECT_FLOAT_EQ(Rate(), 4.0f);
  // Jump time adds up: the timer is at 0.5 s here and at 1.5 s after the next call.
  manager->AddJumpTime(0.5f);
  manager->UpdatePlayer(OrbState::FREE, {0, 5}, {}, {}, 1);
  EXPECT_FLOAT_EQ(Rate(), 0.0f);
  manager->AddJumpTime(1.0f);
  manager->UpdatePlayer(OrbState::FREE, {0, 5}, {}, {}, 1);
  EXPECT_FLOAT_EQ(Rate(), 0.0f);
}

TEST_F(PlayerEffectManagerTest, AConstantSkinKeepsTheRateItHadWhenItTookOff) {
  manager->Init(body, Skin(Style::CONSTANT), effect, trail);
  // Docking sets the rate to 1, which is the value that has to survive the flight.
  manager->UpdatePlayer(OrbState::ATTACHED, {3, 0}, {}, {0, 1}, 1);
  ASSERT_FLOAT_EQ(Rate(), 1.0f);
  manager->SetJumpTimer(0.0f);
  // Covers the times at which the other styles change their rate.
  for (float t : {0.0f, 0.25f, 0.5f, 2.0f}) {
    manager->SetJumpTimer(t);
    manager->UpdatePlayer(OrbState::FREE, {0, 5}, {}, {}, 1);
    EXPECT_FLOAT_EQ(Rate(), 1.0f) << t;
  }
}

// The normal, direction and contact point passed in differ from the expected ones: the normal
// comes from the skin, the direction is fixed at 1 and the position is the orb's own.
TEST_F(PlayerEffectManagerTest, OnTheSkinScreenTheSkinDecidesEmissionAndNormal) {
  auto skin = Skin();
  skin->m_disableEmissionInSkinSelect = true;
  skin->m_normalInSkinSelect = {1, 0};
  manager->Init(body, skin, effect, trail);
  manager->UpdatePlayer(OrbState::SKIN_SELECT, {0, 1}, {9, 9}, {0, 1}, -1);
  EXPECT_FLOAT_EQ(Rate(), 0.0f);
  EXPECT_EQ(effect->GetVector2(M::PROP_NORMAL), (Vec2{1, 0}));
  EXPECT_EQ(effect->GetInt(M::PROP_CLOCKWISE), 1);
  EXPECT_EQ(effect->GetVector3(M::PROP_POSITION), (Vec3{1, 2, 0}));

  // A skin that does not switch emission off emits on the same screen, so the zero above came from
  // the skin and not from the state.
  auto shown = Skin();
  manager->SetSkin(body, shown, effect, trail);
  manager->UpdatePlayer(OrbState::SKIN_SELECT, {0, 1}, {9, 9}, {0, 1}, -1);
  EXPECT_FLOAT_EQ(Rate(), 1.0f);
}

TEST_F(PlayerEffectManagerTest, ThePrizeBallSpraysAgainstItsMotion) {
  manager->Init(body, Skin(), effect, trail);
  // The prize update takes no arguments and reads the velocity from the body given to Init.
  body->SetVelocity({0, -7});
  manager->UpdatePrizeMachinePlayer();
  EXPECT_FLOAT_EQ(Rate(), 1.0f);
  // The opposite of the unit velocity (0, -1), times 4.
  EXPECT_EQ(effect->GetVector3(M::PROP_VELOCITY), (Vec3{0, 4, 0}));
  EXPECT_EQ(effect->GetVector3(M::PROP_POSITION), (Vec3{1, 2, 0}));
  EXPECT_EQ(trail->GetVector3(M::PROP_POSITION_CENTER), (Vec3{1, 2, 0}));
}

TEST_F(PlayerEffectManagerTest, TheDissolveFadesEffectsAndSpriteThenHidesTheSprite) {
  manager->Init(body, Skin(), effect, trail);
  sprite->SetColor({2, 2, 2, 1});
  // Brings the rate to 1 first, so there is something to fade.
  manager->UpdatePlayer(OrbState::ATTACHED, {3, 0}, {}, {0, 1}, 1);
  engine::StartSequence(orb, manager->DissolvePlayer(sprite));
  // True as soon as the sequence starts, before a single frame has run.
  EXPECT_TRUE(manager->IsDissolved());
  // Fifteen frames fall inside the fade, so the rate and the sprite's alpha must be between their
  // ends; the twenty further frames go past its end.
  eng.RunFrames(15);
  EXPECT_GT(Rate(), 0.0f);
  EXPECT_LT(Rate(), 1.0f);
  EXPECT_LT(sprite->Color().a, 1.0f);
  eng.RunFrames(20);
  EXPECT_FLOAT_EQ(Rate(), 0.0f);
  EXPECT_FLOAT_EQ(trail->GetFloat(M::PROP_ALPHA_TRAIL), 0.0f);
  EXPECT_EQ(sprite->Color(), engine::Rgba::Clear());
  // The sprite's object is switched off as well as cleared.
  EXPECT_FALSE(sprite->GetSceneObject()->ActiveSelf());
  // Docked afterwards it stays dark.
  manager->UpdatePlayer(OrbState::ATTACHED, {3, 0}, {}, {0, 1}, 1);
  // The same docked update gave a rate of 1 before the dissolve.
  EXPECT_FLOAT_EQ(Rate(), 0.0f);
}

}  // namespace
