// The machine: the orb circles its pad one turn a second, a launch sends it off along pad → orb,
// the pull and the speed cap act every step, slow motion starts near the centre, the first bubble
// touched wins (a primary over a secondary touched in the same step), and the win sequence folds
// the table away round the winner and calls back with the slow motion gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/sequence.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_library.h"
#include "level/beat_song_rig.h"
#include "level/orb/player_effect_manager.h"
#include "prize/rotate.h"
#include "prize_machine_rig.h"
#include "util/sound/sound.h"

namespace prize_test {
namespace {

using State = PrizeMachine::PrizeState;

// Drives a stocked prize machine through engine frames and checks its states, the orb's motion,
// the win sequence and the sounds. Set-up leaves the machine filled but not launched, with the
// primary bubble in slot 0. From there a test steps frames through the rig, launches, and then
// lets the orb play freely, places it by hand, or reports a touch straight to the machine. The rig
// and the machine share one time-scale control, so the slow motion a test reads is the one the
// machine asked for.
class PrizeMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = rig.BuildStocked();
    ASSERT_NE(machine, nullptr);
    orb = machine->GetParts().player;
  }
  Vec2 Pad() const { return machine->GetParts().startPos->Position().XY(); }
  PrizeMachinePrize* Prize(int slot) const { return machine->GetParts().prizes[static_cast<size_t>(slot)]; }
  // Zero speed on every rotator freezes the table. Call it before QuietSpot, whose answer holds
  // only while the colliders stay where they were measured.
  void StopParts() {
    for (Rotate* r : machine->GetParts().rotators) r->SetSpeed(0.0f);
  }

  // Owns the engine and the scene. The two pointers below are borrowed from that scene and filled
  // by SetUp.
  PrizeMachineRig rig;
  PrizeMachine* machine = nullptr;
  engine::RigidBody2D* orb = nullptr;
};

TEST_F(PrizeMachineTest, BeforeTheLaunchTheOrbCirclesThePadOnceASecondTheWayItWasGiven) {
  EXPECT_EQ(machine->State(), State::WAITING_FOR_LAUNCH);
  EXPECT_FALSE(machine->HasLaunched());
  // Turning 6 degrees a frame; the sense of the turn is the machine's rotate direction.
  rig.Frames(2);
  float turned = 0.0f;
  Vec2 last = orb->Position() - Pad();
  for (int i = 0; i < 60; ++i) {
    rig.Frame();
    const Vec2 now = orb->Position() - Pad();
    EXPECT_NEAR(now.Length(), PrizeMachine::LAUNCH_OFFSET, 1e-3f);
    // atan2 of cross and dot gives the signed angle between two successive offsets, positive
    // anticlockwise. At 6 degrees a frame it stays far from the half turn where the sign would
    // flip, so 60 frames add up to 360 or -360 without wrapping.
    turned += std::atan2(Vec2::Cross(last, now), Vec2::Dot(last, now)) * engine::RAD2DEG;
    last = now;
  }
  EXPECT_NEAR(turned, 360.0f * static_cast<float>(machine->RotateDirection()), 1.0f);
}

TEST_F(PrizeMachineTest, BothDirectionsComeUp) {
  bool seen[2] = {false, false};
  // Init draws the direction again on the same machine. Fixed seeds keep the run repeatable, and
  // the loop stops once both senses have been seen, after 39 seeds at the latest.
  for (int seed = 1; seed < 40 && !(seen[0] && seen[1]); ++seed) {
    engine::Random::InitState(seed);
    machine->Init();
    seen[machine->RotateDirection() > 0] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(PrizeMachineTest, ALaunchAddsTwentyAlongPadToOrbAndTheCapHoldsItToEleven) {
  rig.Frames(10);
  // Taken before the launch, while the orb still sits on its circle, as this offset is the
  // direction it will leave in.
  const Vec2 out = (orb->Position() - Pad()).Normalized();
  bool called = false;
  machine->Launch([&called](PrizeMachinePrize*) { called = true; });
  EXPECT_EQ(machine->State(), State::RUNNING);
  EXPECT_TRUE(machine->HasLaunched());
  // Read before any frame runs, so the cap has not acted yet: a direction of (0.6, 0.8) would give
  // (12, 16), a speed of 20. The frame further down brings it to 11 or less.
  EXPECT_NEAR(orb->Velocity().x, out.x * PrizeMachine::LAUNCH_SPEED, 1e-3f);
  EXPECT_NEAR(orb->Velocity().y, out.y * PrizeMachine::LAUNCH_SPEED, 1e-3f);
  machine->Launch(nullptr);  // a second launch is refused and keeps the first callback
  rig.Frame();
  EXPECT_LE(orb->Velocity().Length(), PrizeMachine::MAX_SPEED + 1e-3f);
  rig.Frames(30);
  EXPECT_NEAR(machine->GetParts().startPos->LocalScale().x, 0.0f, 1e-4f) << "the pad has shrunk away";
  EXPECT_FALSE(called);
}

TEST_F(PrizeMachineTest, TheOrbsSpeedNeverExceedsElevenAfterAStepExceptTheFirstHitsKick) {
  rig.Frames(5);
  machine->Launch(nullptr);
  int steps = 0;
  // Counts the bumpers hit at least once, not the hits: with 3, 0 and 1 hits the answer is 2. It
  // therefore rises only when a bumper is met for the first time, and repeated hits leave it
  // alone.
  auto firstHits = [this] {
    int n = 0;
    for (PrizeMachineBumper* b : machine->GetParts().bumpers) n += b->NumHits() > 0;
    for (PrizeMachineBumper* b : machine->GetParts().dudPrizes) n += b->NumHits() > 0;
    return n;
  };
  int hitsBefore = firstHits();
  // At most 3600 frames, so an orb that never reaches a bubble fails the check after the loop
  // instead of hanging the test.
  while (machine->State() != State::COMPLETED && steps++ < 60 * 60) {
    rig.Frame();
    const int hits = firstHits();
    // A bumper met for the first time in this step kicks the orb to 13; the next step caps it again.
    const float cap = hits > hitsBefore ? PrizeMachineBumper::FIRST_HIT_SPEED : PrizeMachine::MAX_SPEED;
    ASSERT_LE(orb->Velocity().Length(), cap + 1e-3f) << "frame " << steps;
    hitsBefore = hits;
  }
  EXPECT_EQ(machine->State(), State::COMPLETED);
}

// A spot inside the slow-motion radius, as far out as there is one, where the orb, left at rest,
// touches no part and falls straight onto the primary bubble: clear of every other collider by
// the orb's radius all along the way. The parts must stand still.
std::optional<Vec2> QuietSpot(PrizeMachine* m) {
  std::vector<engine::CircleCollider2D*> colliders;
  m->GetSceneObject()->GetComponentsInChildren(colliders, false);
  const Vec2 centre = m->GetCenter().XY();
  const auto* primary = m->GetParts().prizes[0]->GetSceneObject()->GetComponent<engine::CircleCollider2D>();
  const float orb = m->GetParts().player->GetSceneObject()->GetComponent<engine::CircleCollider2D>()->Radius();
  // Distance between the centres at which the orb just touches the primary bubble; the path tested
  // below ends there.
  const float closest = primary->Radius() + orb;
  // Starts 0.1 inside the slow-motion radius and works inwards, trying 720 directions at each
  // distance, so the first hit is the outermost. Stopping 0.5 short of contact leaves the orb some
  // way to fall and keeps the path from having zero length.
  for (float distance = PrizeMachine::SLOW_DOWN_DISTANCE - 0.1f; distance > closest + 0.5f; distance -= 0.1f)
    for (float degrees = 0.0f; degrees < 360.0f; degrees += 0.5f) {
      const Vec2 dir{std::cos(degrees * engine::DEG2RAD), std::sin(degrees * engine::DEG2RAD)};
      const Vec2 from = centre + dir * distance;
      // The factor is negative, so the path points inwards: from a distance of 5 with contact at 2
      // it is dir * -3 and ends 2 from the centre.
      const Vec2 path = dir * (closest - distance);
      const bool clear = std::all_of(colliders.begin(), colliders.end(), [&](const engine::CircleCollider2D* c) {
        if (c == primary || c->GetSceneObject()->GetComponent<engine::RigidBody2D>()) return true;  // the goal, the orb
        const Vec2 at = c->GetTransform().Position().XY();
        // Fraction of the path at which it passes nearest to this collider, held to the two ends.
        // From (5, 0) along (-3, 0), a collider at (4, 1) gives 3 / 9, so the nearest point is (4,
        // 0), at a distance of 1.
        const float t = std::clamp(Vec2::Dot(at - from, path) / path.SqrLength(), 0.0f, 1.0f);
        // The gap must exceed both radii plus a margin of 0.05, so that a near miss does not
        // become a touch in the simulation.
        return Vec2::Distance(at, from + path * t) > c->Radius() + orb + 0.05f;
      });
      if (clear) return from;
    }
  return std::nullopt;
}

TEST_F(PrizeMachineTest, NearTheCentreTimeSlowsAndTheFirstBubbleIsWonWithTheSlowMotionGoneBeforeTheCallback) {
  StopParts();
  rig.Frames(2);
  const std::optional<Vec2> quiet = QuietSpot(machine);
  ASSERT_TRUE(quiet) << "no clear way in to the primary bubble";
  PrizeMachinePrize* winner = nullptr;
  // Starts at a value that cannot pass for the expected 1, so a callback that never came would
  // show.
  float modAtCallback = -1.0f;
  int calls = 0;
  machine->Launch([&](PrizeMachinePrize* p) {
    winner = p;
    modAtCallback = rig.slowMo.GetCumulativeMod();
    ++calls;
  });
  // Done after the launch, because the launch gives the orb its own velocity. Cleared to rest
  // here, it is moved by the pull alone, along the path QuietSpot tested.
  orb->SetPosition(*quiet);
  orb->SetVelocity({});
  rig.Frame();
  EXPECT_EQ(machine->State(), State::SLOW_DOWN);
  EXPECT_FLOAT_EQ(rig.slowMo.GetCumulativeMod(), PrizeMachine::SLOW_DOWN_FACTOR);
  // The rig applies the time scale at the start of a frame, before the machine runs. A factor
  // requested during the last frame therefore reaches engine time only in this one.
  rig.Frame();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), PrizeMachine::SLOW_DOWN_FACTOR);
  // The fixed step shrinks by the same factor as the time scale, so a slowed frame still covers
  // about one physics step.
  EXPECT_NEAR(engine::Time::FixedDeltaTime(), PrizeMachine::SLOW_DOWN_FACTOR / 60.0f, 1e-6f);

  // Pulled straight in, it meets the primary bubble.
  for (int i = 0; i < 600 && machine->State() != State::COMPLETED; ++i) rig.Frame();
  ASSERT_EQ(machine->State(), State::COMPLETED);
  EXPECT_EQ(machine->Winner(), Prize(0));
  EXPECT_FLOAT_EQ(rig.slowMo.GetCumulativeMod(), 1.0f) << "released when the win is seen";
  EXPECT_FALSE(orb->IsSimulated());
  EXPECT_FALSE(machine->GetParts().playerSprite->GetSceneObject()->ActiveSelf());
  for (Rotate* r : machine->GetParts().rotators) EXPECT_EQ(r->Speed(), 0.0f);

  rig.Frames(60);  // the table folds away round the winner, which moves to the centre
  for (int slot = 1; slot < PrizeMachine::NUM_PRIZES; ++slot)
    EXPECT_NEAR(Prize(slot)->GetTransform().LocalScale().x, 0.0f, 1e-4f) << "slot " << slot;
  for (PrizeMachineBumper* b : machine->GetParts().bumpers) {
    // Bumpers already switched off are passed over, as their scale may be anything.
    if (b->GetSceneObject()->ActiveSelf()) {
      EXPECT_NEAR(b->GetTransform().LocalScale().x, 0.0f, 1e-4f);
    }
  }
  EXPECT_NEAR(Vec2::Distance(Prize(0)->Offset()->GetTransform().Position().XY(), machine->GetCenter().XY()), 0.0f,
              1e-3f);
  EXPECT_EQ(calls, 0) << "the callback waits for the win effect";

  rig.Frames(4 * 60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(winner, Prize(0));
  // The value was copied inside the callback, which proves the release came before it and not
  // merely by the end of the test.
  EXPECT_FLOAT_EQ(modAtCallback, 1.0f);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(rig.entities->GetNumActiveEntities(PrizeMachinePrize::PRIZE_EXPLODE), 1)
      << "the win's burst stays until the state stops it";
  Prize(0)->DespawnEffects();
  rig.Frame();
  EXPECT_EQ(rig.entities->GetNumActiveEntities(PrizeMachinePrize::PRIZE_EXPLODE), 0);
}

// Adds a playing song and a record of the sounds by name, for the parts of the machine that take
// their notes from the music.
class PrizeMachineMusicTest : public PrizeMachineTest, protected BeatSongRig {
 protected:
  void SetUp() override {
    PrizeMachineTest::SetUp();
    RecordPlayedSounds(played);
    Qel::Sound::Init(audio.get(), nullptr);
    // SetContext takes a whole context, and only the rig's Build fills in defaults. The pools and
    // the time-scale control must therefore be handed over again beside the song manager.
    PrizeMachineContext context;
    context.entities = rig.entities.get();
    context.slowMo = &rig.slowMo;
    context.songManager = songs.get();
    machine->SetContext(std::move(context));
  }
  // The sound player is global and was given this fixture's audio, so it must let go before the
  // fixture is destroyed.
  void TearDown() override { Qel::Sound::Reset(); }
  int Played(const std::string& name) const { return static_cast<int>(std::count(played.begin(), played.end(), name)); }
  std::vector<std::string> played;
};

TEST_F(PrizeMachineMusicTest, TheLaunchPlaysItsChordAndTheSlowFinishItsDroneBeforeTheSongStops) {
  StopParts();
  PlaySongAt(1.0);
  rig.Frames(2);
  const std::optional<Vec2> quiet = QuietSpot(machine);
  ASSERT_TRUE(quiet);
  // Opened before the launch so that the last check covers every note asked for during the run.
  engine::LogCapture log;
  machine->Launch(nullptr);
  EXPECT_EQ(Played("padA"), 1) << "the launch chord";
  orb->SetPosition(*quiet);
  orb->SetVelocity({});
  rig.Frame();
  ASSERT_EQ(machine->State(), State::SLOW_DOWN);
  EXPECT_EQ(Played("slowDown"), 1);
  // The drones take their notes from the song's chord, so they must be asked for before the song
  // is stopped; both have happened by the end of this one frame.
  EXPECT_EQ(Played("droneA"), 2) << "the chord's first two notes";
  EXPECT_EQ(Played("heartbeatFast"), 1);
  EXPECT_EQ(songs->CurrentSong(), nullptr) << "the music stops for the finish";
  for (int i = 0; i < 600 && machine->State() != State::COMPLETED; ++i) rig.Frame();
  EXPECT_EQ(machine->State(), State::COMPLETED);
  EXPECT_EQ(Played("prizeHit"), 1);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "No chords")) << "no note is asked of the stopped song";
}

struct HitCase {
  const char* name;
  std::vector<int> slots;  // bubbles touched in one step, in order
  // Slot expected to win: 0 if the primary was touched at all, otherwise the first one touched.
  int won;
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class PrizeMachineHits : public PrizeMachineTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(PrizeMachineHits, ThePrimaryPrizeWinsOverASecondaryTouchedInTheSameStep) {
  rig.Frames(2);
  machine->Launch(nullptr);
  // No frame runs between these calls, so the touches count as one step. The choice is already
  // made in PendingPrize; the next frame turns it into the winner and clears it.
  for (int slot : GetParam().slots) machine->HitPrize(Prize(slot));
  EXPECT_EQ(machine->PendingPrize(), Prize(GetParam().won));
  rig.Frame();
  EXPECT_EQ(machine->State(), State::COMPLETED);
  EXPECT_EQ(machine->Winner(), Prize(GetParam().won));
  EXPECT_EQ(machine->PendingPrize(), nullptr);
  machine->HitPrize(Prize(0));  // after the win nothing more is taken
  EXPECT_EQ(machine->PendingPrize(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Steps, PrizeMachineHits,
                         ::testing::Values(HitCase{"secondary then primary", {3, 0}, 0},
                                           HitCase{"primary then secondary", {0, 3}, 0},
                                           HitCase{"two secondaries", {2, 4}, 2}, HitCase{"one secondary", {5}, 5}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "two
                           // secondaries" becomes "two_secondaries".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST_F(PrizeMachineTest, NoBubbleIsTakenBeforeTheLaunch) {
  machine->HitPrize(Prize(1));
  EXPECT_EQ(machine->PendingPrize(), nullptr);
}

TEST_F(PrizeMachineTest, TheRollOfANewPrizeNeedsSixBubbles) {
  // One prize component more under the machine takes the count past six, and the roll ends before
  // its first wait.
  engine::SceneObject* extra = engine::SceneObject::Create("extraPrize", machine->GetSceneObject());
  extra->AddComponent<PrizeMachinePrize>();
  engine::LogCapture log;
  auto roll = engine::StartSequence(machine->GetSceneObject(), machine->CoRollNewPrize());
  EXPECT_FALSE(roll.IsRunning());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PrizeMachine: Incorrect number of prize containers."));
}

TEST_F(PrizeMachineTest, TheRollOfANewPrizeNeedsAWinnableSkin) {
  engine::LogCapture log;
  // The number of bubbles is right here, so the roll gets past that check and stops for want of a
  // skin to offer.
  auto roll = engine::StartSequence(machine->GetSceneObject(), machine->CoRollNewPrize());
  EXPECT_FALSE(roll.IsRunning());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No More prizes. Shouldn't be able to get in here."));
}

TEST_F(PrizeMachineTest, TheMysteryIconIsAGlowingPictureOfItsOwn) {
  const std::string name = PrizeMachine::LoadMysteryIcon();
  EXPECT_EQ(name, "ItemIcons/mysteryItem");
  EXPECT_TRUE(engine::TextureLibrary::Has(name));
  EXPECT_EQ(PrizeMachine::LoadMysteryIcon(), name) << "registered once";
}

TEST_F(PrizeMachineTest, TheOrbWearsThePrizeMachineSkin) {
  EXPECT_EQ(machine->GetParts().playerEffectManager->CurrentVisualEffectName(), "Effects/skinPrize");
  const engine::Rgba c = machine->GetParts().playerSprite->Color();
  EXPECT_FLOAT_EQ(c.r, 2.6f);
  EXPECT_FLOAT_EQ(c.b, 3.2f);
}

}  // namespace
}  // namespace prize_test
