// Every launch ends on a bubble: launched at any angle round the pad (not only the ones the orb's
// circle passes on the frame clock) after a wait of 0.25-3 s, the orb always reaches a prize
// within 30 s of game time, with the table stocked and with every secondary slot empty, and nine
// turns in ten take 5-20 s. The figures of the turns are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "engine/core/random.h"
#include "prize_machine_rig.h"

namespace prize_test {
namespace {

constexpr float NEVER_ABOVE = 30.0f;  // game seconds from the launch to the win

struct LaunchResult {
  bool won = false;
  bool primary = false;
  float gameSeconds = 0.0f;
  float realSeconds = 0.0f;
  int coins = 0;
};

LaunchResult LaunchAt(float degrees, int waitFrames, bool emptySecondaries) {
  PrizeMachineRig rig;
  LaunchResult result;
  PrizeMachineContext context;
  context.onBumperReward = [&result](int coins) { result.coins += coins; };
  PrizeMachine* m = rig.BuildStocked(emptySecondaries, std::move(context));
  if (!m) return result;
  rig.Frames(waitFrames);
  engine::RigidBody2D* orb = m->GetParts().player;
  const float a = degrees * engine::DEG2RAD;
  orb->SetPosition(m->GetParts().startPos->Position().XY() +
                   Vec2{std::cos(a), std::sin(a)} * PrizeMachine::LAUNCH_OFFSET);
  m->Launch(nullptr);
  const long long startFrame = engine::Time::FrameCount();
  result.gameSeconds = rig.RunUntilWon(m, 60.0f);
  result.realSeconds = static_cast<float>(engine::Time::FrameCount() - startFrame) * DT;
  result.won = m->State() == PrizeMachine::PrizeState::COMPLETED && m->Winner();
  result.primary = result.won && m->Winner() == m->GetParts().prizes[0];
  return result;
}

float Percentile(std::vector<float> v, float p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(std::clamp(p * (v.size() - 1), 0.0f, static_cast<float>(v.size() - 1)))];
}

class PrizeMachineFairness : public ::testing::TestWithParam<bool> {};

TEST_P(PrizeMachineFairness, EveryLaunchEndsOnABubbleWithinHalfAMinute) {
  const bool empty = GetParam();
  engine::Random::InitState(1234);
  constexpr int LAUNCHES = 100;
  std::vector<float> angles;
  std::vector<int> waits;
  for (int i = 0; i < LAUNCHES; ++i) angles.push_back(engine::Random::Range(0.0f, 360.0f));
  for (int i = 0; i < LAUNCHES; ++i) waits.push_back(engine::Random::Range(15, 180));
  std::vector<float> game, real;
  int primaries = 0, coins = 0, inRange = 0;
  for (int i = 0; i < LAUNCHES; ++i) {
    const LaunchResult r = LaunchAt(angles[static_cast<size_t>(i)], waits[static_cast<size_t>(i)], empty);
    EXPECT_TRUE(r.won) << "launched at " << angles[static_cast<size_t>(i)] << " degrees, still running after "
                       << r.gameSeconds << " s";
    inRange += r.gameSeconds >= 5.0f && r.gameSeconds <= 20.0f;
    game.push_back(r.gameSeconds);
    real.push_back(r.realSeconds);
    primaries += r.primary;
    coins += r.coins;
  }
  EXPECT_GE(inRange, LAUNCHES * 9 / 10) << "turns of 5-20 s of game time";
  EXPECT_LE(Percentile(game, 1.0f), NEVER_ABOVE) << "the longest turn";
  std::printf(
      "[ turns ] %s: game s p10 %.1f p50 %.1f p90 %.1f max %.1f, %d%% in 5-20 s | real s p50 %.1f p90 %.1f "
      "max %.1f | primary won %d/%d | coins/turn %.1f\n",
      empty ? "all secondaries won" : "stocked", Percentile(game, 0.1f), Percentile(game, 0.5f), Percentile(game, 0.9f),
      Percentile(game, 1.0f), inRange * 100 / LAUNCHES, Percentile(real, 0.5f), Percentile(real, 0.9f),
      Percentile(real, 1.0f), primaries, LAUNCHES, static_cast<float>(coins) / LAUNCHES);
}

INSTANTIATE_TEST_SUITE_P(Tables, PrizeMachineFairness, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AllSecondariesWon" : "Stocked"; });

}  // namespace
}  // namespace prize_test
