// The audio showcase: it plays the song's opening with notes over it and then the other sounds,
// audibly, without clipping, and the same every time.
#include <gtest/gtest.h>

#include "engine/audio/sound_bank_demo.h"
#include "engine/core/resources.h"

namespace {

using engine::AudioClip;
using engine::Resources;

TEST(SoundBankDemoTest, TheShowcaseIsAudibleUnclippedAndTheSameEveryTime) {
  std::filesystem::path previous = Resources::AssetRoot();
  Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  engine::SoundBank bank;
  ASSERT_EQ(bank.LoadAll(), 0);
  engine::SongRendererCache songs;
  ASSERT_EQ(songs.LoadDefinitions(), 0);
  AudioClip first = engine::RenderSoundShowcase(bank, songs);
  AudioClip second = engine::RenderSoundShowcase(bank, songs);
  EXPECT_EQ(first.samples, second.samples);
  EXPECT_EQ(first.channels, 2);
  EXPECT_GT(first.LengthSeconds(), 30.0);
  EXPECT_LT(first.LengthSeconds(), 120.0);
  int peak = 0;
  for (int16_t s : first.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_NEAR(peak / 32767.0, 0.8, 0.01);
  // Sound all the way: no second of the showcase is silent.
  for (int64_t second = 0; second + 1 < static_cast<int64_t>(first.LengthSeconds()); ++second) {
    int loudest = 0;
    for (int64_t i = second * 96000; i < (second + 1) * 96000; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(first.samples[i])));
    EXPECT_GT(loudest, 100) << "second " << second;
  }
  Resources::SetAssetRoot(previous);
}

}  // namespace
