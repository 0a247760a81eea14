// The main thread's view of audio time: within a frame the DSP clock and the song position come
// from one moment, so a note scheduled from the song's position lands on its beat even when the
// sound card renders a buffer between the two readings.
#include <gtest/gtest.h>

#include <memory>

#include "audio_test_support.h"
#include "engine/audio/playlist_controller.h"

namespace {

TEST(AudioClockTest, ANoteScheduledFromTheSongPositionLandsOnTheBeat) {
  auto owned = std::make_unique<audio_test::FakeCardDevice>();
  audio_test::FakeCardDevice* card = owned.get();
  engine::Audio audio(std::move(owned));
  audio.Playlists().Add("main", {"song"}, [](const std::string&) {
    return audio_test::ConstantClip("song", 10 * 48000, 0.25f);
  });
  ASSERT_TRUE(audio.Playlist(0).StartPlaylist("main", "song"));
  card->Pull(5 * 512);
  audio.Update();

  const int64_t now = audio.DspFrames();
  const int64_t position = audio.Playlist(0).SamplePosition();
  EXPECT_EQ(position, now);  // the song began on the first rendered frame
  card->Pull(512);           // the card's thread renders mid-frame
  EXPECT_EQ(audio.DspFrames(), now);
  EXPECT_EQ(audio.Playlist(0).SamplePosition(), position);

  const int64_t beatFrame = 24000;  // beat 1 at 120 bpm
  audio.PlayOneShot(audio_test::ConstantClip("activateA", 100, 0.5f), 1.0f, 1.0f,
                    static_cast<double>(beatFrame - position) / engine::AUDIO_SAMPLE_RATE);
  card->Pull(48000);
  audio.Update();
  EXPECT_EQ(audio.DspFrames(), now + 512 + 48000);

  int64_t onset = -1;
  for (size_t f = 0; f < card->pulled.size() / 2 && onset < 0; ++f)
    if (card->pulled[2 * f] > 0.3f) onset = static_cast<int64_t>(f);
  EXPECT_EQ(onset, beatFrame);
}

}  // namespace
