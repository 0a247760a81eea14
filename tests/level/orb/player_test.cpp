// The orb: its builder and tuning, docking and grinding, the jump's direction rules and the early-jump
// buffer, the target choice, the grind noise, skins applied to it, and the pointer to the next blob.
#include "level/orb/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/game_save.h"
#include "economy/catalog_item_definition.h"
#include "economy/inventory.h"
#include "economy/player_equippables.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/render/visual_effect.h"
#include "level/orb/next_blob_pointer.h"
#include "level/orb/player_effect_manager.h"
#include "player_test_fixture.h"
#include "util/layers.h"

namespace {

using namespace player_test;
using engine::LogCapture;
using engine::LogLevel;
using State = Player::State;

// The smallest skin the tests need: a name and the two test effects, with the other fields at
// their defaults. It is returned non-const so that a test can change it before the orb takes it.
std::shared_ptr<PlayerSkin> TestSkin() {
  auto skin = std::make_shared<PlayerSkin>();
  skin->m_name = "skin.test";
  skin->m_visualEffect = "Effects/testOrbFull";
  skin->m_trailVisualEffect = "Effects/testOrbTrail";
  return skin;
}

// The jump's own direction: its velocity without the bit of grinding momentum it keeps.
Vec2 JumpDirection(const Player* p, Vec2 velocityBefore) {
  // A jump adds the direction times jumpPower to the old course times JUMP_MOMENTUM, and this
  // undoes it. With a momentum of 1 and a power of 10, moving along +x and leaving at (1, 10)
  // gives (0, 1). The earlier velocity must be read before the jump.
  return (p->GetVelocity() - velocityBefore.Normalized() * Player::JUMP_MOMENTUM) / p->Tuning().jumpPower;
}

// --- Builder and tuning --------------------------------------------------------------------------

TEST_F(PlayerTest, TheBuilderMakesTheOrbWithItsBodySpriteEffectsAndHiddenPointer) {
  Player* p = MakeOrb({0, 0});
  engine::SceneObject* o = p->GetSceneObject();
  EXPECT_EQ(o->Name(), "player");
  EXPECT_EQ(o->Tag(), "Player");
  EXPECT_EQ(o->Layer(), Qel::Layers::Player);
  ASSERT_NE(p->Body(), nullptr);
  EXPECT_EQ(p->Body()->BodyType(), engine::RigidBodyType2D::Kinematic);
  ASSERT_NE(p->Collider(), nullptr);
  ASSERT_NE(p->SpriteRenderer(), nullptr);
  ASSERT_NE(p->Scaler(), nullptr);
  // The sprite hangs below the scaler, so the tap's pulse scales the drawing and leaves alone the
  // orb's own transform, by which the collider is measured.
  EXPECT_TRUE(p->SpriteRenderer()->GetSceneObject()->IsChildOf(p->Scaler()));
  EXPECT_EQ(p->SpriteRenderer()->SortingLayer(), Qel::Layers::SortingLayerOrder("Player"));
  EXPECT_NE(p->Vfx(), nullptr);
  EXPECT_NE(p->TrailVfx(), nullptr);
  EXPECT_NE(p->EffectManager(), nullptr);
  ASSERT_NE(p->BlobPointer(), nullptr);
  EXPECT_FALSE(p->BlobPointer()->IsShowing());
  EXPECT_EQ(p->BlobPointer()->Sprite()->SortingLayer(), Qel::Layers::SortingLayerOrder("PlayerFront"));
  EXPECT_EQ(p->GetState(), State::IDLE);

  // The collider's edge is the sprite's edge.
  const float scale = p->GetTransform().LossyScale().x;
  EXPECT_FLOAT_EQ(scale, p->Tuning().scale);
  // Both sides are in world units. The collider holds a local radius, so the orb's scale has to be
  // applied to it before comparing with anything in the level.
  EXPECT_NEAR(p->Collider()->Radius() * scale, p->SpriteRenderer()->Size().x * 0.5f * scale, 1e-6f);
  EXPECT_TRUE(engine::TextureLibrary::Has(p->Tuning().sprite));
}

TEST_F(PlayerTest, TheTuningComesFromThePrefabAsset) {
  // Reads the asset separately with the JSON library, so the orb's reader is checked against the
  // file, not against numbers copied into the test. at() throws on a missing key, which fails the
  // test.
  std::ifstream file(std::string(ORBDREAM_ASSET_DIR) + "/Prefabs/player.json");
  const nlohmann::json j = nlohmann::json::parse(file);
  Player* p = MakeOrb({0, 0});
  EXPECT_FLOAT_EQ(p->Tuning().jumpPower, j.at("jumpPower").get<float>());
  EXPECT_FLOAT_EQ(p->Tuning().airAccel, j.at("airAccel").get<float>());
  EXPECT_FLOAT_EQ(p->Tuning().dockingDamp, j.at("dockingDamp").get<float>());
  EXPECT_EQ(p->Tuning().sprite, j.at("sprite").get<std::string>());
}

TEST_F(PlayerTest, AMissingTuningAssetGivesTheBuiltInTuningAndAnError) {
  LogCapture log;
  {
    // The replaced root lasts for this block, while the capture outside it spans both the build
    // and the check. PlayerTuning{} holds the fallback values, so the comparison keeps working
    // when they change.
    TestAssetRoot noTuning(false);
    engine::SceneObject* o = engine::Resources::Instantiate(Player::RESOURCE);
    ASSERT_NE(o, nullptr);
    const PlayerTuning& t = o->GetComponent<Player>()->Tuning();
    EXPECT_FLOAT_EQ(t.jumpPower, PlayerTuning{}.jumpPower);
    EXPECT_EQ(t.sprite, PlayerTuning{}.sprite);
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefabs/player"));
}

// --- Jumping ------------------------------------------------------------------------------------

TEST_F(PlayerTest, ATapJumpsAlongTheNormalWithNoInfluenceAndFullDragAtOnce) {
  Blob* a = AddBlob({0, 0});
  ShowLevel();
  Player* p = DockedOrb(a, {1, 0});
  const Vec2 n = p->NormalVector();
  const Vec2 before = p->GetVelocity();
  // nullopt stands for a tap: no direction, so the orb leaves along the normal and the influence
  // is 0. A swipe sets the influence to 1, and that is what holds the drag off at first.
  p->OnJumpInput(std::nullopt);
  ASSERT_EQ(p->GetState(), State::FREE);
  const Vec2 dir = JumpDirection(p, before);
  EXPECT_NEAR(dir.x, n.x, 1e-4f);
  EXPECT_NEAR(dir.y, n.y, 1e-4f);
  EXPECT_EQ(p->LastTrack(), a);
  EXPECT_FLOAT_EQ(p->JumpInfluence().JumpDirectionInfluence(), 0.0f);
  EXPECT_FLOAT_EQ(p->EffectManager()->JumpTimer(), 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(p->Drag(), Player::DRAG);
}

struct SwipeCase {
  float degreesFromNormal;  // counter-clockwise positive
  float expectedDegrees;    // how far the jump turns from the normal
};
void PrintTo(const SwipeCase& c, std::ostream* os) {
  *os << c.degreesFromNormal << " degrees from the normal -> " << c.expectedDegrees;
}

class PlayerSwipeTest : public PlayerTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(PlayerSwipeTest, ASwipeIsFollowedWithin75DegreesOfTheNormalAndCutAt75Beyond) {
  const SwipeCase c = GetParam();
  Blob* a = AddBlob({0, 0});
  ShowLevel();
  Player* p = DockedOrb(a, {0, 1});
  const Vec2 n = p->NormalVector();
  const Vec2 before = p->GetVelocity();
  EXPECT_TRUE(p->Jump(RotateBy(n, c.degreesFromNormal)));
  const Vec2 dir = JumpDirection(p, before);
  EXPECT_NEAR(dir.Length(), 1.0f, 1e-4f);
  // The angle has no sign, so it alone would accept a turn to the wrong side. The cross product
  // settles the side: a swipe at -90 must come out at 75 degrees clockwise, with a negative
  // product.
  EXPECT_NEAR(AngleBetween(n, dir), c.expectedDegrees, 0.05f);
  EXPECT_EQ(Vec2::Cross(n, dir) > 0.0f, c.degreesFromNormal > 0.0f);
  EXPECT_FLOAT_EQ(p->JumpInfluence().JumpDirectionInfluence(), 1.0f);
}

// The swipes at 30 and -30 lie inside the limit, 75 on it, and the others beyond it. 118 and -119
// are still taken and cut to 75, while a swipe at 125 degrees is refused in a test further down.
INSTANTIATE_TEST_SUITE_P(Angles, PlayerSwipeTest,
                         ::testing::Values(SwipeCase{30, 30}, SwipeCase{-30, 30}, SwipeCase{75, 75},
                                           SwipeCase{90, 75}, SwipeCase{-90, 75}, SwipeCase{118, 75},
                                           SwipeCase{-119, 75}),
                         [](const ::testing::TestParamInfo<SwipeCase>& info) {
                           // Test names may hold letters, digits and underscores but no minus
                           // sign, so -30 becomes "Minus30" and stays apart from "Plus30".
                           const int d = static_cast<int>(info.param.degreesFromNormal);
                           return (d < 0 ? "Minus" : "Plus") + std::to_string(std::abs(d));
                         });

TEST_F(PlayerTest, ASwipeIntoTheBlobIsRefusedAndBufferedForItsLenience) {
  // The blobs have to be in the level before ShowLevel. Each swipe gets its own, since landing
  // lights a blob, and 50 units apart neither is in the other's reach.
  Blob* blobs[] = {AddBlob({0, 0}), AddBlob({50, 0})};
  ShowLevel();
  int i = 0;
  for (float degrees : {180.0f, 160.0f}) {
    SCOPED_TRACE(degrees);
    Blob* a = blobs[i++];
    Player* p = DockedOrb(a, {0, 1});
    const Vec2 swipe = RotateBy(p->NormalVector(), degrees);
    p->OnJumpInput(swipe);
    EXPECT_EQ(p->GetState(), State::ATTACHED);
    EXPECT_FLOAT_EQ(p->EarlyJumpTimer(), Player::EARLY_JUMP_LENIENCE);
    EXPECT_GT(p->SquashMag(), 0.0f);  // the refusal's squash kick
    // At 60 frames a second the buffer is still running after 8 frames, about 0.13 s, and has run
    // out after 10, about 0.17 s. The orb stays attached throughout, because so short a slide
    // leaves both swipes pointing into the blob.
    Frames(8);
    EXPECT_GT(p->EarlyJumpTimer(), 0.0f);
    EXPECT_EQ(p->GetState(), State::ATTACHED);
    Frames(2);
    EXPECT_FLOAT_EQ(p->EarlyJumpTimer(), 0.0f);
    EXPECT_EQ(p->GetState(), State::ATTACHED);
    engine::Destroy(p->GetSceneObject());
    // The host must let go of the orb before the next frame, as Destroy has ended it.
    levelHost.orb = nullptr;
    Frame();
  }
}

TEST_F(PlayerTest, ARefusedSwipeJumpsAsSoonAsTheOrbHasSlidWhereItNoLongerPointsIn) {
  Blob* a = AddBlob({0, 0});
  ShowLevel();
  Player* p = DockedOrb(a, {0, 1});
  Frames(5);  // up to grinding speed
  // 125 degrees from the normal, on the side the orb is sliding towards: the normal turns towards
  // the swipe as the orb moves on.
  const Vec2 n = p->NormalVector(), t = p->GetTangent();
  const float r = 125.0f * engine::DEG2RAD;
  // Builds a unit vector 125 degrees from the normal towards the tangent: about -0.57 along n and
  // 0.82 along t. Using the tangent, not a fixed sense of rotation, makes the test hold for either
  // direction of grinding.
  const Vec2 swipe = n * std::cos(r) + t * std::sin(r);
  p->OnJumpInput(swipe);
  ASSERT_EQ(p->GetState(), State::ATTACHED);
  // The limit of 9 frames keeps the wait inside the buffer's time; the timer must then read 0, so
  // the same swipe cannot fire a second jump.
  const int frames = FramesUntil([&] { return p->GetState() == State::FREE; }, 9);
  EXPECT_LE(frames, 9);
  EXPECT_FLOAT_EQ(p->EarlyJumpTimer(), 0.0f);
  EXPECT_EQ(p->LastTrack(), a);
}

TEST_F(PlayerTest, ASwipeJumpHasNoDragAtFirstAndFullDragAfterHalfASecond) {
  Blob* a = AddBlob({0, 0});
  ShowLevel();
  Player* p = DockedOrb(a, {0, 1});
  p->OnJumpInput(p->NormalVector());
  ASSERT_EQ(p->GetState(), State::FREE);
  Frame();
  // Drag is the share of speed kept, so 1 means none is lost. It starts near 1, stands 0.025 above
  // DRAG after 15 frames, a quarter of a second, and has reached DRAG after 31.
  EXPECT_NEAR(p->Drag(), 1.0f, 0.002f);
  Frames(14);
  EXPECT_NEAR(p->Drag(), Player::DRAG + 0.025f, 0.002f);
  Frames(16);
  ASSERT_EQ(p->GetState(), State::FREE);
  EXPECT_FLOAT_EQ(p->Drag(), Player::DRAG);
}

TEST_F(PlayerTest, LandingBackOnTheBlobJustLeftReversesTheDirectionOfTravel) {
  Blob* blobs[] = {AddBlob({0, 0}), AddBlob({50, 0}), AddBlob({100, 0})};
  ShowLevel();
  int i = 0;
  for (float swipe : {0.0f, 60.0f, -60.0f}) {
    SCOPED_TRACE(swipe);
    Blob* a = blobs[i++];
    Player* p = DockedOrb(a, {0, 1});
    Frames(10);
    const int before = p->Clockwise();
    p->OnJumpInput(swipe == 0.0f ? std::nullopt : std::optional<Vec2>(RotateBy(p->NormalVector(), swipe)));
    ASSERT_EQ(p->GetState(), State::FREE);
    FramesUntil([&] { return p->GetState() == State::ATTACHED; }, 180);
    ASSERT_EQ(p->GetState(), State::ATTACHED);
    EXPECT_EQ(p->SelectedTrack(), a);
    // Clockwise() carries the direction in its sign, so the reversal is a plain change of sign.
    // The blob has to be the one just left, hence the check on SelectedTrack.
    EXPECT_EQ(p->Clockwise(), -before);
    engine::Destroy(p->GetSceneObject());
    levelHost.orb = nullptr;
    Frame();
  }
}

// The arguments are the distance to the edge, whether it is the blob just left, the seconds since
// the jump and the tuning. The result is a share kept: 1 is no pull and dockingDamp the strongest.
TEST(PlayerDocking, ThePullTowardsTheBlobJustLeftIsOffFor02SecondsAndFullAt12) {
  const PlayerTuning t;
  const float close = 0.0f;  // right at the edge: the strongest pull
  EXPECT_FLOAT_EQ(Player::DockingRetention(close, false, 0.0f, t), t.dockingDamp);
  EXPECT_FLOAT_EQ(Player::DockingRetention(t.dockingDistance, false, 0.0f, t), 1.0f);  // out of range
  EXPECT_FLOAT_EQ(Player::DockingRetention(close, true, 0.0f, t), 1.0f);
  EXPECT_FLOAT_EQ(Player::DockingRetention(close, true, 0.2f, t), 1.0f);
  // 0.7 s is halfway between 0.2 and 1.2, so half the pull applies: a dockingDamp of 0.9 would
  // give 0.95.
  EXPECT_NEAR(Player::DockingRetention(close, true, 0.7f, t), 1.0f + (t.dockingDamp - 1.0f) * 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(Player::DockingRetention(close, true, 1.2f, t), t.dockingDamp);
  EXPECT_FLOAT_EQ(Player::DockingRetention(close, true, 5.0f, t), t.dockingDamp);
}

// --- Target choice ------------------------------------------------------------------------------

TEST_F(PlayerTest, WithEveryBlobLitButOneALitBlobAwayFromTheUnlitOneScoresDouble) {
  Blob* towards = AddBlob({6, 0});   // edge 4.5 from the orb, on the unlit blob's side
  Blob* away = AddBlob({-5, 0});     // edge 3.5 from the orb, on the far side
  Blob* unlit = AddBlob({30, 0});    // too far to be a candidate itself
  ShowLevel();
  towards->SetTouched(true);
  away->SetTouched(true);
  Player* p = MakeOrb({0, 0});
  // UpdateLevel is called by hand, as no frame runs between lighting the blobs and asking for the
  // closest unlit one.
  level->UpdateLevel();
  ASSERT_EQ(level->ClosestUnlitBlob(), unlit);
  p->InitForLevel(level->Tracks(), {0, 0});
  const float lit = p->Tuning().preferenceForUnlitDistance;
  ASSERT_TRUE(p->TargetScore(*away));
  // The lowest score wins. away is nearer, yet twice 3.5 + lit is more than 4.5 + lit, so towards
  // is chosen. Once nothing unlit is left the doubling goes, away scores 3.5 + lit and takes over.
  EXPECT_NEAR(*p->TargetScore(*away), 2.0f * (3.5f + lit), 0.1f);
  EXPECT_NEAR(*p->TargetScore(*towards), 4.5f + lit, 0.05f);
  EXPECT_FALSE(p->TargetScore(*unlit));
  EXPECT_EQ(p->GetTargetCollider(), towards);

  unlit->SetTouched(true);  // nothing unlit left: no doubling
  EXPECT_NEAR(*p->TargetScore(*away), 3.5f + lit, 0.05f);
  EXPECT_EQ(p->GetTargetCollider(), away);
}

TEST_F(PlayerTest, TheBlobJustLeftAndBlobsBehindTheFlightCostExtra) {
  Blob* a = AddBlob({0, 0});
  Blob* b = AddBlob({6, 0});
  ShowLevel();
  Player* p = MakeOrb({3, 0});
  p->InitForLevel(level->Tracks(), {2, 0});  // flying towards b
  const float forward = p->Tuning().preferenceForForwardBlobs;
  // Both edges are 1.5 away, 3 to the centre less the radius of 1.5, so the surcharge for lying
  // behind decides. Neither blob is lit, so the cost for lit blobs is absent.
  EXPECT_NEAR(*p->TargetScore(*a), 1.5f + forward, 0.05f);  // straight behind
  EXPECT_NEAR(*p->TargetScore(*b), 1.5f, 0.05f);
  EXPECT_EQ(p->GetTargetCollider(), b);
}

TEST_F(PlayerTest, WithoutBlobsTheTargetChoiceLogsItsError) {
  Player* p = MakeOrb({0, 0});
  LogCapture log;
  EXPECT_EQ(p->GetTargetCollider(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, Player::NO_TRACKS_ERROR));
}

// --- Flight and landing ---------------------------------------------------------------------------

struct NeighbourCase {
  float gap;                  // world units edge to edge
  Vec2 dockedAt;              // where on the first blob the orb sits (outward)
  std::optional<float> swipe; // degrees from the normal; none for a tap
};
void PrintTo(const NeighbourCase& c, std::ostream* os) {
  *os << "gap " << c.gap << ", docked at (" << c.dockedAt.x << ", " << c.dockedAt.y << "), ";
  if (c.swipe) *os << "swipe " << *c.swipe << " degrees";
  else *os << "tap";
}

class PlayerNeighbourTest : public PlayerTest, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(PlayerNeighbourTest, AJumpTowardsANeighbourLandsOnItWithinASecond) {
  const NeighbourCase c = GetParam();
  Blob* a = AddBlob({0, 0});
  // Two radii of 1.5 lie between the centres besides the gap, so a gap of 1.6 puts b at x = 4.6.
  Blob* b = AddBlob({3.0f + c.gap, 0});
  ShowLevel();
  Player* p = DockedOrb(a, c.dockedAt);
  const std::optional<Vec2> swipe =
      c.swipe ? std::optional<Vec2>(RotateBy(p->NormalVector(), *c.swipe)) : std::nullopt;
  p->OnJumpInput(swipe);
  ASSERT_EQ(p->GetState(), State::FREE);
  // The orb could also fall back onto a, so being attached is not enough; the selected blob has to
  // be b.
  const int frames =
      FramesUntil([&] { return p->GetState() == State::ATTACHED && p->SelectedTrack() == b; }, 60);
  std::cout << "[ figure ] gap " << c.gap << " from (" << c.dockedAt.x << ", " << c.dockedAt.y << ") "
            << (c.swipe ? "swipe" : "tap") << ": landed after " << frames << " frames ("
            << static_cast<float>(frames) / 60.0f << " s)\n";
  EXPECT_LE(frames, 60);
  EXPECT_TRUE(b->IsCompleted());
  ASSERT_FALSE(host.landings.empty());
  EXPECT_EQ(host.landings.back(), b);
}

// A negative swipe turns clockwise, from the top of a towards b. The last case asks for 90 degrees
// and is cut to 75.
INSTANTIATE_TEST_SUITE_P(Gaps, PlayerNeighbourTest,
                         ::testing::Values(NeighbourCase{1.6f, {1, 0}, std::nullopt},
                                           NeighbourCase{3.0f, {1, 0}, std::nullopt},
                                           NeighbourCase{3.2f, {1, 0}, std::nullopt},
                                           NeighbourCase{3.0f, {1, 1}, std::nullopt},
                                           NeighbourCase{3.0f, {0, 1}, -75.0f},
                                           NeighbourCase{2.4f, {1, -1}, std::nullopt},
                                           NeighbourCase{3.2f, {1, 0}, 30.0f},
                                           NeighbourCase{3.2f, {0, 1}, -90.0f}),
                         [](const ::testing::TestParamInfo<NeighbourCase>& info) {
                           const NeighbourCase& c = info.param;
                           // Several cases share a gap and an input, and test names must be
                           // unique, so the index is added: "Gap30Tap1" and "Gap30Tap3".
                           return "Gap" + std::to_string(static_cast<int>(c.gap * 10.0f)) + (c.swipe ? "Swipe" : "Tap") +
                                  std::to_string(info.index);
                         });

TEST_F(PlayerTest, LandingLightsTheBlobRidesItsEdgeAndTellsTheHost) {
  Blob* a = AddBlob({0, 0});
  ShowLevel();
  Player* p = DockedOrb(a, {1, 0});
  EXPECT_TRUE(a->IsCompleted());
  EXPECT_TRUE(p->OnFreshBlob());
  ASSERT_EQ(host.landings.size(), 1u);
  EXPECT_EQ(host.landings[0], a);
  // Landing sets the pointer's timer back to its starting value, so the wait before it shows is
  // counted from the landing.
  EXPECT_FLOAT_EQ(p->BlobPointer()->ShowTimer(), NextBlobPointer::SHOW_DELAY);
  Frames(30);
  // On the edge, one orb radius out, moving along the tangent.
  const float radius = p->Collider()->Radius() * p->GetTransform().LossyScale().x;
  // The first distance is taken to the nearest point of the outline, the second to the blob's
  // centre, where the blob's radius of 1.5 is added and the tolerance is wider.
  EXPECT_NEAR(Vec2::Distance(p->Position(), p->ClosestPoint()), radius, 1e-3f);
  EXPECT_NEAR(Vec2::Distance(p->Position(), a->Position()), 1.5f + radius, 0.05f);
  EXPECT_GT(Vec2::Dot(p->GetVelocity(), p->GetTangent()), 0.0f);
}

TEST_F(PlayerTest, GrindingRunsFasterOnLongerOutlines) {
  struct Case {
    float radius;
    bool fast;
  };
  // The outlines are about 6.3 and 75 units long, which puts them at the two ends of the speed
  // range. Three seconds of grinding let the speed settle, and fabs is used below because the
  // speed may be negative.
  const Case cases[] = {Case{1.0f, false}, Case{12.0f, true}};
  Blob* blobs[] = {AddBlob({0, 0}, cases[0].radius), AddBlob({100, 0}, cases[1].radius)};
  ShowLevel();
  int i = 0;
  for (Case c : cases) {
    SCOPED_TRACE(c.radius);
    Blob* a = blobs[i++];
    Player* p = DockedOrb(a, {0, 1}, c.radius);
    Frames(180);
    const PlayerTuning& t = p->Tuning();
    EXPECT_NEAR(std::fabs(p->CurrentGrindSpeed()), c.fast ? t.maxGrindSpeed : t.minGrindSpeed, 0.05f);
    EXPECT_GE(p->SplinePosition(), 0.0f);
    EXPECT_LT(p->SplinePosition(), a->Spline()->LengthWorld());
    engine::Destroy(p->GetSceneObject());
    levelHost.orb = nullptr;
    Frame();
  }
}

TEST_F(PlayerTest, ATapJustBeforeLandingJumpsOnLandingAndAnEarlierOneIsForgotten) {
  struct Case {
    float distance;  // from the blob's edge to the orb's centre
    bool honoured;
  };
  Blob* blobs[] = {AddBlob({0, 0}), AddBlob({50, 0})};
  ShowLevel();
  int made = 0;
  for (Case c : {Case{0.55f, true}, Case{4.0f, false}}) {
    SCOPED_TRACE(c.distance);
    Blob* a = blobs[made++];
    Player* p = MakeOrb(a->Position() + Vec2{1.5f + c.distance, 0});
    // At 6 units a second the orb covers about 0.1 a frame. From 0.55 it lands within the buffer's
    // few frames; from 4 the flight takes far longer than the buffer lasts.
    p->InitForLevel(level->Tracks(), {-6, 0});
    p->OnJumpInput(std::nullopt);
    EXPECT_FLOAT_EQ(p->EarlyJumpTimer(), Player::EARLY_JUMP_LENIENCE);
    // Waits for the blob to light, not for ATTACHED: an honoured tap has the orb FREE again by the
    // time the frame ends.
    const int frames = FramesUntil([&] { return a->IsCompleted(); }, 120);
    ASSERT_LE(frames, 120);
    EXPECT_EQ(p->GetState(), c.honoured ? State::FREE : State::ATTACHED);
    EXPECT_EQ(p->LastTrack() == a, c.honoured);
    engine::Destroy(p->GetSceneObject());
    levelHost.orb = nullptr;
    Frame();
  }
}

TEST_F(PlayerTest, LeavingTheCompleteStateWarnsAndTheOrbDissolvesWhileGrinding) {
  Blob* a = AddBlob({0, 0});
  ShowLevel();
  Player* p = DockedOrb(a, {1, 0});
  p->ApplyPlayerSkin(TestSkin());
  p->CompleteLevel();
  const float start = p->SplinePosition();
  Frames(40);
  EXPECT_TRUE(p->EffectManager()->IsDissolved());
  // The dissolve switches off the sprite's object, not the orb's, so the orb goes on updating and
  // its position on the outline still moves.
  EXPECT_FALSE(p->SpriteRenderer()->GetSceneObject()->ActiveSelf());
  EXPECT_NE(p->SplinePosition(), start);  // still grinding
  LogCapture log;
  p->SetSkinSelectState();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, Player::COMPLETE_WARNING));
}

TEST_F(PlayerTest, ATapPulsesTheScalerInEveryState) {
  Player* p = MakeOrb({0, 0});
  p->OnJumpInput(std::nullopt);  // IDLE: nothing but the pulse
  float peak = 0.0f;
  // The pulse rises and falls within the 20 frames, so its highest point is sampled frame by
  // frame. It must touch TAP_PULSE_SCALE and be back at 1 by the end.
  for (int i = 0; i < 20; ++i) {
    Frame();
    peak = std::fmax(peak, p->Scaler()->GetTransform().LocalScale().x);
  }
  EXPECT_NEAR(peak, Player::TAP_PULSE_SCALE, 1e-3f);
  EXPECT_NEAR(p->Scaler()->GetTransform().LocalScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(p->GetState(), State::IDLE);
}

// --- Grind noise --------------------------------------------------------------------------------

TEST_F(PlayerTest, TheGrindNoiseLoopsSilentlyFlaresOnLandingAndStopsWithTheOrb) {
  // The source is set before the orb exists, since the orb's voice is expected to be there right
  // after InitForLevel.
  GrindNoise::SetSource(audio.get(), audio_test::ConstantClip(GrindNoise::SOUND_NAME, RATE, 0.2f));
  Blob* a = AddBlob({0, 0}, 4.0f);  // an outline of about 25 units
  ShowLevel();
  Player* p = MakeOrb({0, 4.8f});
  p->InitForLevel(level->Tracks(), {0, -3});
  ASSERT_TRUE(p->GrindSound().Voice());
  // The handle is kept by value so the mixer can still be asked about the voice after the orb is
  // gone.
  const engine::VoiceHandle voice = *p->GrindSound().Voice();
  EXPECT_FLOAT_EQ(p->GrindSound().Volume(), 0.0f);
  FramesUntil([&] { return p->GetState() == State::ATTACHED; }, 60);
  ASSERT_EQ(p->GetState(), State::ATTACHED);
  const PlayerTuning& t = p->Tuning();
  const float length = a->Spline()->LengthWorld();
  // Longer outlines open the filter further: about 25.1 units give 1 + 15.1 / 40, or 1.38 times
  // soundMaxCutoff. By the time it is read the target has already begun to fall, so the checks
  // allow from 0.9 of it up to just below it.
  const float expectedCutoff = (1.0f + (length - 10.0f) / 40.0f) * t.soundMaxCutoff;
  // The landing frame's update has already run once.
  EXPECT_NEAR(p->GrindSound().TargetVolume(), t.soundVolume * 0.99f, 1e-4f);
  EXPECT_LT(p->GrindSound().TargetCutoff(), expectedCutoff);
  EXPECT_GT(p->GrindSound().TargetCutoff(), 0.9f * expectedCutoff);
  Frames(10);
  EXPECT_GT(p->GrindSound().Volume(), 0.0f);
  EXPECT_GT(p->GrindSound().Cutoff(), t.soundMinCutoff);
  Frames(60);  // longer than the clip: it loops
  EXPECT_TRUE(audio->GetMixer().IsPlaying(voice));

  engine::Destroy(p->GetSceneObject());
  levelHost.orb = nullptr;
  Frames(2);
  EXPECT_FALSE(audio->GetMixer().IsPlaying(voice));
}

TEST_F(PlayerTest, WithoutAudioThereIsNoGrindNoiseAndNothingBreaks) {
  Blob* a = AddBlob({0, 0});
  ShowLevel();
  Player* p = DockedOrb(a, {1, 0});
  // No source is set here, so the orb gets no voice; its target volume is still worked out as it
  // grinds.
  EXPECT_FALSE(p->GrindSound().Voice());
  Frames(5);
  EXPECT_GT(p->GrindSound().TargetVolume(), 0.0f);  // the numbers still run
}

TEST_F(PlayerTest, WhilePausedOnlyTheJumpBufferCountsDown) {
  Blob* a = AddBlob({0, 0});
  ShowLevel();
  Player* p = DockedOrb(a, {0, 1});
  host.paused = true;
  // The target volume falls a little with each running frame, so an unchanged value shows that the
  // grind update stood still, and a lower one after the pause shows that it went on.
  const float volume = p->GrindSound().TargetVolume();
  p->OnJumpInput(-p->NormalVector());  // refused, buffered
  Frames(3);
  EXPECT_FLOAT_EQ(p->GrindSound().TargetVolume(), volume);
  EXPECT_LT(p->EarlyJumpTimer(), Player::EARLY_JUMP_LENIENCE);
  host.paused = false;
  Frame();
  EXPECT_LT(p->GrindSound().TargetVolume(), volume);
}

// --- Skins ---------------------------------------------------------------------------------------

TEST_F(PlayerTest, ASkinSetsTheOrbsColourSpriteAndEffects) {
  Player* p = MakeOrb({0, 0});
  auto skin = TestSkin();
  skin->m_playerColor = {2.0f, 0.5f, 0.25f, 1.0f};
  skin->m_customSprite = "Sprites/star";
  p->ApplyPlayerSkin(skin);
  EXPECT_EQ(p->CurrentSkin(), skin.get());
  EXPECT_EQ(p->SpriteRenderer()->Color(), skin->m_playerColor);
  EXPECT_EQ(p->SpriteRenderer()->GetTexture(), engine::TextureLibrary::Get("Sprites/star"));
  EXPECT_EQ(p->Vfx()->AssetName(), "Effects/testOrbFull");
  EXPECT_EQ(p->TrailVfx()->AssetName(), "Effects/testOrbTrail");
  EXPECT_TRUE(p->EffectManager()->IsInitialized());
  EXPECT_FLOAT_EQ(p->EffectManager()->JumpTimer(), 10.0f);
  ASSERT_GT(p->Vfx()->EmitterCount(), 0);
  EXPECT_EQ(p->Vfx()->Renderer(0)->SortingLayer(), Qel::Layers::SortingLayerOrder("PlayerBack"));
  EXPECT_EQ(p->Vfx()->Renderer(0)->SortingOrder(), 0);

  auto plain = TestSkin();  // no sprite of its own: back to the orb's
  p->ApplyPlayerSkin(plain);
  EXPECT_EQ(p->SpriteRenderer()->GetTexture(), engine::TextureLibrary::Get(p->OriginalSprite()));
  EXPECT_EQ(p->OriginalColor(), skin->m_playerColor);  // the colour before this skin

  LogCapture log;
  auto unknown = TestSkin();
  unknown->m_customSprite = "Sprites/noSuchSprite";
  p->ApplyPlayerSkin(unknown);
  // A sprite that cannot be found costs an error and falls back to the orb's own, so the orb is
  // not left without a texture.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Sprites/noSuchSprite"));
  EXPECT_EQ(p->SpriteRenderer()->GetTexture(), engine::TextureLibrary::Get(p->OriginalSprite()));
}

TEST_F(PlayerTest, ModifiersOverrideEffectPropertiesAndAMissingOneLogsOneError) {
  Player* p = MakeOrb({0, 0});
  auto skin = TestSkin();
  skin->m_playerColor = {1, 1, 1, 1};
  auto number = std::make_shared<PlayerSkin::VfxModifierFloat>();
  number->propertyName = "sparkle";
  number->value = 0.7f;
  auto vec = std::make_shared<PlayerSkin::VfxModifierVec3>();
  vec->propertyName = "drift";
  vec->value = {1, 2, 3};
  auto colour = std::make_shared<PlayerSkin::VfxModifierColour>();
  colour->propertyName = "color";
  colour->value = {0.1f, 0.2f, 0.3f, 0.4f};
  auto missing = std::make_shared<PlayerSkin::VfxModifierFloat>();
  missing->propertyName = "glitter";
  // "glitter" is the one name the effect lacks, so one error is expected; the null entry at the
  // end must be passed over without a further one.
  skin->m_vfxMods = {number, vec, colour, missing, nullptr};

  LogCapture log;
  p->ApplyPlayerSkin(skin);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing Float Shader property glitter on skin skin.test"));
  EXPECT_FLOAT_EQ(p->Vfx()->GetFloat("sparkle"), 0.7f);
  EXPECT_EQ(p->Vfx()->GetVector3("drift"), (Vec3{1, 2, 3}));
  // The modifier wins over the skin colour the effect is prepared with.
  EXPECT_EQ(p->Vfx()->GetVector4("color"), (engine::Vec4{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(PlayerTest, ModifiersOfEachKindNameTheirKindWhenThePropertyIsMissing) {
  Player* p = MakeOrb({0, 0});
  auto skin = TestSkin();
  skin->m_visualEffect = "Effects/testOrbBare";
  auto colour = std::make_shared<PlayerSkin::VfxModifierColour>();
  colour->propertyName = "tint";
  auto vec = std::make_shared<PlayerSkin::VfxModifierVec3>();
  vec->propertyName = "sparkle";  // present on other effects, but not here
  skin->m_vfxMods = {colour, vec};
  LogCapture log;
  p->ApplyPlayerSkin(skin);
  // The message names the type the effect was asked for: a colour is looked up as Vector4, a vec3
  // as Vector3.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing Vector4 Shader property tint on skin skin.test"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing Vector3 Shader property sparkle on skin skin.test"));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(PlayerTest, TheSkinChoosesTheLandingAndJumpingSounds) {
  struct Case {
    PlayerSkin::LandingSound landing;
    PlayerSkin::JumpingSound jumping;
    const char* landName;
    const char* jumpName;
  };
  const Case cases[] = {
      {PlayerSkin::LandingSound::DEFAULT, PlayerSkin::JumpingSound::DEFAULT, "land", "jump"},
      {PlayerSkin::LandingSound::FIRE, PlayerSkin::JumpingSound::WIND, "landFire", "jumpFire"},
      {PlayerSkin::LandingSound::ELECTRIC, PlayerSkin::JumpingSound::ELECTRIC, "landElectric", "jumpElectric"},
  };
  Blob* blobs[] = {AddBlob({0, 0}), AddBlob({50, 0}), AddBlob({100, 0})};
  ShowLevel();
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jumpName);
    Blob* a = blobs[made++];
    auto skin = TestSkin();
    skin->m_landingSound = c.landing;
    skin->m_jumpingSound = c.jumping;
    played.clear();
    Player* p = MakeOrb(a->Position() + Vec2{2.1f, 0});
    // The skin goes on before InitForLevel starts the flight, because the landing sound is taken
    // from the skin worn on touching down.
    p->ApplyPlayerSkin(skin);
    p->InitForLevel(level->Tracks(), {-4, 0});
    FramesUntil([&] { return p->GetState() == State::ATTACHED; }, 60);
    EXPECT_EQ(PlayedCount(c.landName), 1);
    EXPECT_EQ(PlayedCount(c.jumpName), 0);
    p->OnJumpInput(std::nullopt);
    EXPECT_EQ(PlayedCount(c.jumpName), 1);
    engine::Destroy(p->GetSceneObject());
    levelHost.orb = nullptr;
    Frame();
  }
}

TEST_F(PlayerTest, ApplyItemRaisesForANonSkinItemAndForAMissingSkin) {
  Player* p = MakeOrb({0, 0});
  Qel::CatalogItemDefinition levelItem;
  levelItem.Id = "bonsai";
  levelItem.ItemClass = "level";
  // try and catch instead of EXPECT_THROW, since the wording of the message is checked too. FAIL()
  // covers the case where nothing is thrown.
  try {
    p->ApplyItem(levelItem, false);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "LoadSkinResource: Item bonsai needs to be a skin class item. Was level");
  }
  Qel::CatalogItemDefinition missing;
  missing.Id = "skin.nowhere";
  missing.ItemClass = "skin";
  try {
    p->ApplyItem(missing, false);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Level skin.nowhere Not Found at PlayerSkins");
  }
  EXPECT_EQ(p->CurrentSkin(), nullptr);
}

TEST_F(PlayerTest, ApplyItemLoadsTheSkinAssetOfTheItem) {
  assets.Write("PlayerSkins/skin.testglow",
               R"({"m_jumpingSound": 1, "m_jumpingStyle": 1, "m_playerColor": [3, 2, 1, 1],
                   "m_visualEffect": "Effects/testOrbFull"})");
  Player* p = MakeOrb({0, 0});
  Qel::CatalogItemDefinition item;
  item.Id = "skin.testglow";
  item.ItemClass = "skin";
  p->ApplyItem(item, true);
  ASSERT_NE(p->CurrentSkin(), nullptr);
  EXPECT_EQ(p->CurrentSkin()->m_name, "skin.testglow");
  EXPECT_EQ(p->CurrentSkin()->m_jumpingSound, PlayerSkin::JumpingSound::WIND);
  EXPECT_EQ(p->SpriteRenderer()->Color(), (engine::Rgba{3, 2, 1, 1}));
  EXPECT_EQ(p->EffectManager()->Skin(), p->CurrentSkin());
  EXPECT_FALSE(p->EffectManager()->HasTrail());
}

TEST_F(PlayerTest, TheOrbWearsTheSkinEquippedInItsHostsInventory) {
  std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
  Qel::GameSave save(store.get());
  std::unique_ptr<Inventory> inventory = Inventory::Load(Inventory::RESOURCE_NAME, &save);
  const Qel::CatalogItemDefinition* standard = inventory->GetDefaultEquippable(PlayerEquippables::SKIN);
  ASSERT_NE(standard, nullptr);
  // Set before MakeOrb, because the orb looks up its skin while it is being built; the skin
  // equipped later is therefore checked on a new orb.
  host.inventory = inventory.get();
  const PlayerSkin* first = MakeOrb({0, 0})->CurrentSkin();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_name, standard->Id);  // the default, given and equipped

  Inventory::CatalogItemSpan skins;
  const int count = inventory->GetPlayerSkinItems(skins);
  const Qel::CatalogItemDefinition* other = nullptr;
  // Finds the first skin other than the default; equipping the default again would prove nothing.
  for (int i = 0; i < count && !other; ++i)
    if (skins[static_cast<size_t>(i)]->Id != standard->Id) other = skins[static_cast<size_t>(i)];
  ASSERT_NE(other, nullptr);
  inventory->EquipOwnedItem(inventory->AwardItem(other, 1));
  Player* p = MakeOrb({3, 0});
  ASSERT_NE(p->CurrentSkin(), nullptr);
  EXPECT_EQ(p->CurrentSkin()->m_name, other->Id);
  EXPECT_EQ(p->EffectManager()->Skin(), p->CurrentSkin());
}

TEST_F(PlayerTest, WithoutAnInventoryTheOrbKeepsItsOwnLookWithAWarning) {
  LogCapture log;
  Player* p = MakeOrb({0, 0});
  EXPECT_EQ(p->CurrentSkin(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no inventory"));
  EXPECT_FALSE(p->EffectManager()->IsInitialized());
}

// --- Pointer ------------------------------------------------------------------------------------

struct ClampCase {
  Vec2 camera;
  Vec2 toTarget;
  Vec2 expected;
  bool clamped;
};
void PrintTo(const ClampCase& c, std::ostream* os) {
  *os << std::boolalpha << "camera (" << c.camera.x << ", " << c.camera.y << "), to target (" << c.toTarget.x << ", "
      << c.toTarget.y << ") -> (" << c.expected.x << ", " << c.expected.y << "), clamped " << c.clamped;
}

class PointerClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(PointerClampTest, TheVectorEndsOnTheFirstEdgeItCrosses) {
  const ClampCase c = GetParam();
  const engine::Rect view{c.camera.x - 5.0f, c.camera.y - 5.0f, 10.0f, 10.0f};
  // Starts out wrong on purpose, so the test fails if ClampToView does not write the flag.
  bool clamped = !c.clamped;
  const Vec2 v = NextBlobPointer::ClampToView(c.camera, c.toTarget, view, clamped);
  EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
  EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
  EXPECT_EQ(clamped, c.clamped);
}

// The vector is shortened by the smaller of the two edge ratios. (10, 20) in a view reaching 5
// each way gives 0.5 and 0.25, so it becomes (2.5, 5). The last case repeats the first from a
// camera elsewhere and must give the same relative vector.
INSTANTIATE_TEST_SUITE_P(Cases, PointerClampTest,
                         ::testing::Values(ClampCase{{0, 0}, {10, 2}, {5, 1}, true},
                                           ClampCase{{0, 0}, {10, 20}, {2.5f, 5}, true},
                                           ClampCase{{0, 0}, {3, 4}, {3, 4}, false},
                                           ClampCase{{0, 0}, {-20, 0}, {-5, 0}, true},
                                           ClampCase{{0, 0}, {1, -10}, {0.5f, -5}, true},
                                           ClampCase{{100, 50}, {10, 2}, {5, 1}, true}),
                         [](const ::testing::TestParamInfo<ClampCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST_F(PlayerTest, ThePointerShowsOnlyAfterTheNextBlobHasStayedOffScreenForFiveSeconds) {
  Blob* near = AddBlob({0, 0});
  AddBlob({40, 3});  // the next unlit blob, far off to the right
  ShowLevel();
  Player* p = DockedOrb(near, {0, 1});
  NextBlobPointer* pointer = p->BlobPointer();
  host.camera = {0, 0};
  // The view runs from -10 to 10 and from -6 to 6, so the blob at x = 40 is outside it.
  host.view = {-10.0f, -6.0f, 20.0f, 12.0f};
  Frames(290);  // 4.83 s since landing
  EXPECT_FALSE(pointer->IsShowing());
  EXPECT_LT(pointer->ShowTimer(), 0.0f);
  Frames(20);
  ASSERT_TRUE(pointer->IsShowing());
  // The timer rises by 2 a second and passes 0 at 5 s. After 290 + 20 frames, 5.17 s, it stands at
  // 0.33; it also serves as the sprite's alpha and stops at 1.
  EXPECT_NEAR(pointer->ShowTimer(), (310.0f / 60.0f - 5.0f) * 2.0f, 0.05f);
  // On the right edge of the view, 0.5 in, pointing at the blob.
  const Vec3 at = pointer->GetTransform().Position();
  EXPECT_NEAR(at.x, 9.5f, 1e-3f);
  // The right edge at 10 less the inset of 0.5 gives 9.5. The same share of the way, 9.5 / 40, is
  // applied to the height of 3, which gives about 0.71.
  EXPECT_NEAR(at.y, 9.5f * 3.0f / 40.0f, 1e-3f);
  EXPECT_NEAR(pointer->GetTransform().EulerAngles().z, std::atan2(3.0f, 40.0f) * engine::RAD2DEG, 0.01f);
  EXPECT_NEAR(pointer->Sprite()->Color().a, pointer->ShowTimer(), 1e-4f);
  Frames(60);
  EXPECT_FLOAT_EQ(pointer->ShowTimer(), 1.0f);

  // In view: it fades out again.
  host.view = {-50.0f, -50.0f, 100.0f, 100.0f};
  Frames(40);
  EXPECT_FALSE(pointer->IsShowing());
}

TEST_F(PlayerTest, WithoutAHostThePointerStaysHidden) {
  Blob* near = AddBlob({0, 0});
  AddBlob({40, 0});
  ShowLevel();
  Player* p = MakeOrb({0, 2.1f}, false);
  p->InitForLevel(level->Tracks(), {0, -4});
  // 400 frames are 6.7 s, beyond the 5 s after which a pointer with a host shows. The lit blob
  // proves that the orb did land, so the missing host is what keeps it hidden.
  Frames(400);
  EXPECT_FALSE(p->BlobPointer()->IsShowing());
  EXPECT_TRUE(near->IsCompleted());
}

}  // namespace
