// Tally texts: the ticks a change makes, their pacing and sounds, and how a new target interrupts.
#include "ui/ui_tally_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace {

// Runs tally components inside a real engine and checks what they write, which sounds they play
// and when. The rig puts one component of type T on a scene object and routes its text and sound
// output into vectors. A test sets a target, starts the tally where it does not start by itself,
// steps frames and then compares the records. Sound, volume and time are pushed together, so one
// index describes one sound in the three lists. The sound player is shared by the whole tally
// class, so two rigs must not be alive at once.
template <typename T>
class TallyRig {
 public:
  // Both lambdas capture this, so a rig has to stay where it was built: a copy or a move would
  // leave them writing into the old object. The text hook is set before Init, so a text written
  // during Init would be recorded too.
  TallyRig() {
    UITallyText::SetSoundPlayer([this](const std::string& name, float volume) {
      sounds.push_back(name);
      volumes.push_back(volume);
      soundTimes.push_back(elapsed);
    });
    engine::SceneObject* o = engine::SceneObject::Create("meter");
    tally = o->AddComponent<T>();
    tally->m_text = [this](const std::string& text) { shown.push_back(text); };
    tally->Init({});
  }
  // The player belongs to the class and would outlive the rig. Clearing it here, before the
  // members are destroyed, keeps a later sound from writing into vectors that are gone.
  ~TallyRig() { UITallyText::SetSoundPlayer(nullptr); }

  // Frames until the tally is over (at most `limit`).
  void RunUntilIdle(int limit = 2000) {
    // The limit, about 33 s of frames, makes a tally that never ends fail the checks that follow
    // instead of hanging the run. Reaching it is not reported here.
    for (int i = 0; i < limit && tally->GetState() != UITallyText::State::NONE; ++i) Frame();
  }
  void Frame() {
    engine.Frame();
    // Time is added after the engine's frame, so a sound played within a frame carries the time at
    // which that frame began.
    elapsed += 1.0f / 60.0f;
  }

  engine::Engine engine;  // 1/60 s frames
  T* tally = nullptr;
  std::vector<std::string> shown, sounds;
  std::vector<float> volumes, soundTimes;
  float elapsed = 0.0f;
};

TEST(UITallyTextTest, AnImmediateTargetShowsAtOnceAndStartsNothing) {
  TallyRig<UITallyText> rig;
  rig.tally->SetTargetValueImmediate(250);
  EXPECT_EQ(rig.tally->ShownText(), "250");
  EXPECT_FALSE(rig.tally->NeedsToTally());
  EXPECT_EQ(rig.tally->GetState(), UITallyText::State::NONE);
}

TEST(UITallyTextTest, ASmallChangeTicksEveryUnitAfterTheFirstDelay) {
  TallyRig<UITallyText> rig;
  rig.tally->SetTargetValue(105, 100);
  // A given start value is shown as soon as it is set; emptying the record leaves the ticks alone
  // to compare.
  rig.shown.clear();
  bool done = false;
  rig.tally->StartTally([&] { done = true; });
  rig.RunUntilIdle();
  EXPECT_TRUE(done);
  EXPECT_EQ(rig.shown, (std::vector<std::string>{"101", "102", "103", "104", "105"}));
  // Five units make five ticks and five sounds: the closing sound takes the place of the last
  // tick's sound and is not added after it.
  ASSERT_EQ(rig.sounds.size(), 5u);
  EXPECT_EQ(rig.sounds.back(), "tallyComplete");
  EXPECT_EQ(rig.sounds.front(), "tallyTick");
  EXPECT_NEAR(rig.soundTimes.front(), 0.4f, 1.0f / 60.0f + 1e-4f) << "the first tick comes 0.4 s after the start";
}

TEST(UITallyTextTest, ALargeChangeTakesThirtyTicksAndSlowsDownOverTheLastEight) {
  TallyRig<UITallyText> rig;
  rig.tally->SetTargetValue(1000, 0);
  rig.shown.clear();
  rig.tally->StartTally();
  rig.RunUntilIdle();
  // The last eight ticks move by one unit, so the first 22 cover about 992, roughly 45 each.
  ASSERT_EQ(rig.sounds.size(), 30u);
  ASSERT_GE(rig.shown.size(), 8u);
  const std::vector<std::string> last8(rig.shown.end() - 8, rig.shown.end());
  EXPECT_EQ(last8, (std::vector<std::string>{"993", "994", "995", "996", "997", "998", "999", "1,000"}));
  // One tick sound per step, the volume rising with the progress, the last at full volume.
  EXPECT_LT(rig.volumes.front(), rig.volumes[28]);
  EXPECT_FLOAT_EQ(rig.volumes.back(), 1.0f);
  // Slowing down: the gaps between the last ticks grow.
  EXPECT_GT(rig.soundTimes[29] - rig.soundTimes[28], rig.soundTimes[23] - rig.soundTimes[22]);
}

TEST(UITallyTextTest, FromZeroToAHundredEndsExactlyOnAHundredWithOneSoundPerTick) {
  TallyRig<UITallyText> rig;
  rig.tally->SetTargetValue(100, 0);
  rig.tally->StartTally();
  rig.RunUntilIdle();
  EXPECT_EQ(rig.tally->ShownText(), "100");
  // The count is read after the end, so it must still describe the tally that has just finished.
  EXPECT_EQ(rig.sounds.size(), static_cast<size_t>(rig.tally->TicksTotal()));
  EXPECT_EQ(rig.tally->GetProgress(), 0.0f) << "a finished tally starts from where it ended";
}

TEST(UITallyTextTest, TheMetersEndAFallingTallyWithTheirOwnSound) {
  TallyRig<UITallyTextSornel> rig;
  rig.tally->SetTargetValue(10, 50);
  rig.tally->StartTally();
  rig.RunUntilIdle();
  // A fall of 40 takes 12 ticks, and the closing sound is again one of them.
  ASSERT_EQ(rig.sounds.size(), 12u);
  EXPECT_EQ(rig.sounds.back(), "tallyCompleteDown");
  EXPECT_EQ(rig.tally->ShownText(), "10");
}

TEST(UITallyTextTest, ANegativeTargetShowsZero) {
  TallyRig<UITallyText> rig;
  rig.tally->SetTargetValue(-5, 3);
  rig.tally->StartTally();
  rig.RunUntilIdle();
  EXPECT_EQ(rig.tally->ShownText(), "0");
}

TEST(UITallyTextTest, ANewStartStopsTheRunningTallyWithoutItsCallback) {
  TallyRig<UITallyText> rig;
  rig.tally->SetTargetValue(40, 0);
  bool called = false;
  rig.tally->StartTally([&] { called = true; });
  // 40 frames are about 0.67 s, past the first delay of 0.4 s but short of the end, so the tally
  // is caught while it counts.
  for (int i = 0; i < 40; ++i) rig.Frame();
  ASSERT_TRUE(rig.tally->IsTallying());
  const std::string midway = rig.tally->ShownText();
  rig.tally->SetTargetValue(40);  // same target, no start: nothing changes
  EXPECT_TRUE(rig.tally->IsTallying());
  EXPECT_EQ(rig.tally->ShownText(), midway);
  rig.tally->SetTargetValue(40, 20);  // another start: the tally stops and shows it
  EXPECT_FALSE(rig.tally->IsTallying());
  EXPECT_EQ(rig.tally->ShownText(), "20");
  // Two seconds are enough for a tally that had wrongly gone on to change the text or to call
  // back.
  for (int i = 0; i < 120; ++i) rig.Frame();
  EXPECT_FALSE(called);
  EXPECT_EQ(rig.tally->ShownText(), "20") << "without auto tally nothing counts on";

  rig.tally->m_autoTally = true;
  rig.tally->SetTargetValue(40, 30);
  EXPECT_TRUE(rig.tally->IsTallying()) << "an auto tally counts again by itself";
}

TEST(UITallyTextTest, AnAutoTallyJumpsSmallChangesAndFlashesItsBacking) {
  TallyRig<UITallyText> rig;
  std::vector<engine::Rgba> backing;
  rig.tally->m_backing = [&](engine::Rgba c) { backing.push_back(c); };
  // Highlight and original colour differ in green, so the checks below read the flash's strength
  // from that channel: 0 is the original, 1 the full highlight.
  rig.tally->m_backingColorHighlight = {1, 1, 0, 1};
  rig.tally->m_autoTally = true;
  // From 10 to 12 is a change of 2, below 5, so it jumps; from 12 to 30 is 18 and runs with its
  // effects.
  rig.tally->m_autoTallyMinimumForEffects = 5;
  bool done = false;
  rig.tally->SetTargetValueImmediate(10);
  rig.tally->SetTargetValue(12, std::nullopt, [&] { done = true; });
  EXPECT_TRUE(done) << "a change below the minimum jumps and calls back at once";
  EXPECT_EQ(rig.tally->ShownText(), "12");
  EXPECT_TRUE(rig.sounds.empty());
  // Drops whatever the jump sent, so the first entry belongs to the flash.
  backing.clear();
  rig.tally->SetTargetValue(30);
  for (int i = 0; i < 30; ++i) rig.Frame();  // past the first tick
  EXPECT_GT(rig.tally->GetProgress(), 0.0f);
  EXPECT_LT(rig.tally->GetProgress(), 1.0f);
  rig.RunUntilIdle();
  for (int i = 0; i < 40; ++i) rig.Frame();  // the flash's fade out outlasts the ending delay
  EXPECT_EQ(rig.tally->ShownText(), "30");
  ASSERT_FALSE(backing.empty());
  EXPECT_FLOAT_EQ(backing.front().g, 0.0f) << "the flash fades in from the original colour";
  EXPECT_NEAR(backing.back().g, 0.0f, 1e-4f) << "and out again at the end";
  const auto brightest = std::max_element(backing.begin(), backing.end(), [](auto a, auto b) { return a.g < b.g; });
  EXPECT_FLOAT_EQ(brightest->g, 1.0f);
}

}  // namespace
