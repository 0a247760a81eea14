// Seeded rolls on the global generator: the saved state comes back, and a private stream neither
// moves the global generator nor is moved by it.
#include "util/random/random_state.h"
#include "util/random/random_state_save.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"

namespace {

using engine::Random;

// Draws from the global generator and so moves it on; tests use it both to record a sequence and
// to disturb the state.
std::vector<float> GlobalDraws(int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::Value());
  return out;
}

TEST(RandomStateSaveTest, SeedsTheGlobalGeneratorAndPutsItBack) {
  Random::InitState(1234);
  // One draw moves the state past its seeded start, so merely seeding with 1234 again would not
  // pass for a restore.
  Random::Value();
  const Random::State before = Random::GetState();

  Qel::RandomStateSave save(77);
  std::vector<float> seeded = GlobalDraws(5);
  save.RestorePrevious();
  EXPECT_EQ(Random::GetState(), before);

  // Seeding directly with 77 must reproduce the draws made while the save was active.
  Random::InitState(77);
  EXPECT_EQ(GlobalDraws(5), seeded);
}

TEST(RandomStateTest, NeverMovesTheGlobalGenerator) {
  Random::InitState(5);
  const Random::State before = Random::GetState();
  Qel::RandomState own(42);
  EXPECT_EQ(Random::GetState(), before);
  own.Range(0, 10);
  own.Range(0.0f, 1.0f);
  own.Value();
  // Seeding again has to leave the global state alone too, just like construction and the three
  // kinds of draw.
  own.Init(43);
  EXPECT_EQ(Random::GetState(), before);
}

TEST(RandomStateTest, DrawsTheSeededSequenceWhateverElseDraws) {
  // The reference comes from the global generator with the same seed, so the private stream must
  // use the same algorithm and the same range mapping.
  Random::InitState(42);
  std::vector<int> reference;
  for (int i = 0; i < 6; ++i) reference.push_back(Random::Range(0, 1000));

  // Another global seed makes sure the private stream cannot match by reading the global state.
  Random::InitState(9);
  Qel::RandomState own(42);
  std::vector<int> drawn;
  for (int i = 0; i < 6; ++i) {
    drawn.push_back(own.Range(0, 1000));
    GlobalDraws(3);  // other users of the global generator in between
  }
  EXPECT_EQ(drawn, reference);
}

TEST(RandomStateTest, EachFormDrawsWithinItsRange) {
  Qel::RandomState own(8);
  for (int i = 0; i < 1000; ++i) {
    int n = own.Range(3, 6);
    ASSERT_GE(n, 3);
    // Int ranges exclude their top, while the float range and Value may return theirs.
    ASSERT_LT(n, 6);
    float f = own.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    float v = own.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

}  // namespace
