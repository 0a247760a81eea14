// The bumpers: a first hit sends the orb off at 13 at least and flares the glow; the second pops
// the bumper, pushing the orb away (800 with a reward, 300 without), and, on the next quarter beat,
// a paying bumper bursts with its coins, plays its fireworks and reports its reward; every popped
// bumper goes away. Dud bumpers in empty slots bounce the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/render/visual_effect.h"
#include "level/beat_song_rig.h"
#include "level/effects/burst_vfx.h"
#include "prize/rotate.h"
#include "prize_machine_rig.h"
#include "util/sound/sound.h"

namespace prize_test {
namespace {

class PrizeMachineBumperTest : public ::testing::Test, protected BeatSongRig {
 protected:
  void SetUp() override {
    RecordPlayedSounds(played);
    Qel::Sound::Init(audio.get(), nullptr);
    PrizeMachineContext context;
    context.songManager = songs.get();
    context.onBumperReward = [this](int coins) { rewards.push_back(coins); };
    machine = rig.BuildStocked(false, std::move(context));
    ASSERT_NE(machine, nullptr);
    orb = machine->GetParts().player;
  }
  void TearDown() override { Qel::Sound::Reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      rig.Frame();
      audio->PumpHeadless(DT);
      audio->Update();
    }
  }
  int Played(const std::string& name) const { return static_cast<int>(std::count(played.begin(), played.end(), name)); }
  // The bumper's contact handler as the physics step calls it when the orb touches it.
  static void Touch(PrizeMachineBumper* bumper, engine::RigidBody2D* body) {
    engine::Collision2D c;
    c.rigidbody = body;
    c.collider = body->GetSceneObject()->GetComponent<engine::CircleCollider2D>();
    c.otherCollider = bumper->Collider();
    bumper->OnCollisionEnter2D(c);
  }
  PrizeMachineBumper* BumperWithReward(bool paying) const {
    for (PrizeMachineBumper* b : machine->GetParts().bumpers)
      if ((b->Reward() > 0) == paying) return b;
    return nullptr;
  }
  // Parts stand still and the machine's own step is off: only the physics moves the orb.
  void FreezeTable() {
    for (Rotate* r : machine->GetParts().rotators) r->SetSpeed(0.0f);
    machine->SetEnabled(false);
  }
  // The orb `gap` world units outside `bumper`'s edge on the side `from`, moving at `speed` toward it.
  void AimAt(PrizeMachineBumper* bumper, engine::Vec2 from, float speed, float gap = 0.15f) {
    const engine::Vec2 centre = bumper->GetTransform().Position().XY();
    const float reach =
        static_cast<engine::CircleCollider2D*>(bumper->Collider())->Radius() +
        machine->GetParts().player->GetSceneObject()->GetComponent<engine::CircleCollider2D>()->Radius();
    orb->SetPosition(centre + from.Normalized() * (reach + gap));
    orb->SetVelocity(from.Normalized() * -speed);
  }
  // A side of `bumper` where the orb, `gap` outside its edge, touches no other solid part (the
  // rings stand close): the direction from the bumper's centre. Zero when there is none.
  engine::Vec2 ClearSide(PrizeMachineBumper* bumper, float gap) const {
    std::vector<engine::CircleCollider2D*> colliders;
    machine->GetSceneObject()->GetComponentsInChildren(colliders, false);
    const auto* own = static_cast<engine::CircleCollider2D*>(bumper->Collider());
    const float orbRadius = orb->GetSceneObject()->GetComponent<engine::CircleCollider2D>()->Radius();
    const engine::Vec2 centre = bumper->GetTransform().Position().XY();
    for (float degrees = 0.0f; degrees < 360.0f; degrees += 5.0f) {
      const engine::Vec2 dir{std::cos(degrees * engine::DEG2RAD), std::sin(degrees * engine::DEG2RAD)};
      const engine::Vec2 at = centre + dir * (own->Radius() + orbRadius + gap);
      const bool clear = std::all_of(colliders.begin(), colliders.end(), [&](const engine::CircleCollider2D* c) {
        if (c == own || c->IsTrigger() || c->GetSceneObject()->GetComponent<engine::RigidBody2D>()) return true;
        return engine::Vec2::Distance(c->GetTransform().Position().XY(), at) > c->Radius() + orbRadius + 0.05f;
      });
      if (clear) return dir;
    }
    return {};
  }
  int BurstCount(const char* id) const { return rig.entities->GetNumActiveEntities(id); }

  PrizeMachineRig rig;
  PrizeMachine* machine = nullptr;
  engine::RigidBody2D* orb = nullptr;
  std::vector<std::string> played;
  std::vector<int> rewards;
};

struct PopCase {
  const char* name;
  bool paying;
  float push;  // force on the orb, newtons
  int fireworkPops;
};
void PrintTo(const PopCase& c, std::ostream* os) { *os << c.name; }

class BumperPop : public PrizeMachineBumperTest, public ::testing::WithParamInterface<PopCase> {};

TEST_P(BumperPop, TheSecondHitPopsPushingTheOrbAndPaysWhatTheBumperCarries) {
  PrizeMachineBumper* bumper = BumperWithReward(GetParam().paying);
  ASSERT_NE(bumper, nullptr);
  PlaySongAt(1.0);
  FreezeTable();
  // A heavy orb at rest just beside the bumper, without its drag, so one step's push is readable as
  // a speed.
  orb->GetSceneObject()->GetComponent<engine::CircleCollider2D>()->SetDensity(200.0f);
  orb->SetLinearDamping(0.0f);
  const engine::Vec2 side = ClearSide(bumper, 0.3f);
  ASSERT_GT(side.Length(), 0.5f) << "no room beside the bumper";
  AimAt(bumper, side, 0.0f, 0.3f);
  Touch(bumper, orb);
  EXPECT_EQ(bumper->NumHits(), 1);
  EXPECT_TRUE(bumper->Collider()->Enabled()) << "a first hit only bounces";
  orb->SetVelocity({});
  played.clear();

  Touch(bumper, orb);
  EXPECT_FALSE(bumper->Collider()->Enabled()) << "the collider goes at once";
  machine->World()->Step(DT);
  const engine::Vec2 v = orb->Velocity();
  EXPECT_NEAR(v.Length() * orb->Mass() / DT, GetParam().push, GetParam().push * 0.01f);
  EXPECT_GT(engine::Vec2::Dot(v, side), 0.0f) << "away from the bumper";
  EXPECT_EQ(Played("bumperDestroyA"), 1) << "the pop's note, scheduled on the beat";
  EXPECT_TRUE(rewards.empty()) << "the coins wait for the beat";

  Frames(20);  // past the next quarter beat (at most 0.175 s away) and the 0.05 s after it
  EXPECT_FALSE(bumper->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(BurstCount(PrizeMachineBumper::BUMPER_DESTROY), 1);
  EXPECT_EQ(Played("pop"), 1);
  EXPECT_EQ(Played("fireworkPop"), GetParam().fireworkPops);
  if (GetParam().paying) {
    EXPECT_EQ(rewards, std::vector<int>{bumper->Reward()});
    std::span<Qel::Entities::EntityBase* const> bursts;
    ASSERT_TRUE(rig.entities->GetActiveEntities(PrizeMachineBumper::BUMPER_REWARD, bursts));
    ASSERT_EQ(bursts.size(), 1u);
    auto* burst = dynamic_cast<BurstVFX*>(bursts[0]);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->Vfx()->GetInt("spawnCount"), bumper->Reward());
    EXPECT_EQ(Played("rewardPops"), 1);
  } else {
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(BurstCount(PrizeMachineBumper::BUMPER_REWARD), 0);
    EXPECT_EQ(Played("rewardPops"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Bumpers, BumperPop,
                         ::testing::Values(PopCase{"reward 5", true, 800.0f, 3},
                                           PopCase{"no reward", false, 300.0f, 0}),
                         [](const auto& info) { return info.param.paying ? "Paying" : "Plain"; });

TEST_F(PrizeMachineBumperTest, AuthoredRewardsAreFiveAndShownUpright) {
  PrizeMachineBumper* bumper = BumperWithReward(true);
  ASSERT_NE(bumper, nullptr);
  EXPECT_EQ(bumper->Reward(), 5);
  auto* text = bumper->Sprite()->GetSceneObject()->GetComponentInChildren<engine::TextRenderer>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), "5");
  // The rings of bumpers stand still as authored; set this one turning to see the number stay upright.
  auto* ring = bumper->GetSceneObject()->GetComponentInParent<Rotate>();
  ASSERT_NE(ring, nullptr) << "a bumper rides a ring of its own";
  ring->SetSpeed(30.0f);
  Frames(30);
  const engine::Quat upright = bumper->Sprite()->GetTransform().Rotation();
  EXPECT_NEAR(std::abs(upright.w), 1.0f, 1e-4f) << "the number is kept upright on its spinning ring";
  EXPECT_NE(bumper->GetTransform().Rotation(), engine::Quat::Identity()) << "while the ring turns";
}

struct BounceCase {
  const char* name;
  bool dud;
};

class BumperBounce : public PrizeMachineBumperTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BumperBounce, AnOrbAtFourHittingItFirstLeavesAtThirteen) {
  PrizeMachineBumper* bumper = machine->GetParts().bumpers.front();
  engine::Vec2 from;
  if (GetParam().dud) {
    rig.Stock(machine, true);  // every secondary slot empty: the duds stand in them
    bumper = machine->GetParts().dudPrizes.front();
    ASSERT_TRUE(bumper->GetSceneObject()->ActiveInHierarchy());
  }
  from = ClearSide(bumper, 0.15f);
  ASSERT_GT(from.Length(), 0.5f) << "no room beside the bumper";
  PlaySongAt(1.0);
  FreezeTable();
  AimAt(bumper, from, 4.0f);
  const engine::Rgba before = bumper->Sprite()->Color();
  for (int i = 0; i < 30 && bumper->NumHits() == 0; ++i) Frames(1);
  ASSERT_EQ(bumper->NumHits(), 1);
  EXPECT_NEAR(orb->Velocity().Length(), PrizeMachineBumper::FIRST_HIT_SPEED, 1e-3f);
  EXPECT_GT(engine::Vec2::Dot(orb->Velocity(), from), 0.0f) << "bounced back the way it came";
  EXPECT_EQ(Played("bounce"), 1);
  EXPECT_EQ(Played("appearA"), 1) << "the appear note";
  EXPECT_GT(bumper->Sprite()->GetTransform().LocalScale().x, 1.05f * bumper->OriginalScale()) << "kicked to 1.2";
  orb->SetEnabled(false);  // no second hit
  Frames(15);
  const engine::Rgba flared = bumper->Sprite()->Color();
  EXPECT_GT(flared.r + flared.g + flared.b, before.r + before.g + before.b) << "the glow flares on the beat";
  Frames(40);
  EXPECT_NEAR(bumper->Sprite()->GetTransform().LocalScale().x, bumper->OriginalScale(), 1e-3f);
  EXPECT_EQ(bumper->Sprite()->Color(), machine->GetColor(1)) << "and settles at the colour of one hit";
}

INSTANTIATE_TEST_SUITE_P(Kinds, BumperBounce, ::testing::Values(BounceCase{"bumper", false}, BounceCase{"dud", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrizeMachineBumperTest, FireworksComeOnEveryOtherCoinAfterTheRewardPops) {
  PrizeMachineBumper* bumper = BumperWithReward(true);
  ASSERT_NE(bumper, nullptr);
  for (int count : {1, 2, 5, 10}) {
    played.clear();
    bumper->PlayFireworksSounds(count, 0.1f);
    EXPECT_EQ(Played("rewardPops"), 1) << count;
    EXPECT_EQ(Played("fireworkPop"), (count + 1) / 2) << count;
  }
}

}  // namespace
}  // namespace prize_test
