// The mixer with a real audio thread rendering while the main thread plays, stops and reads
// positions: every voice ends, every clip is let go, and the sanitizers see no race.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/mixer.h"

namespace {

TEST(AudioThreadTest, MainAndAudioThreadsShareTheMixerSafely) {
  engine::Mixer mixer;
  std::atomic<bool> running{true};
  std::thread audioThread([&] {
    std::vector<float> buffer(2 * 512);
    while (running.load()) {
      mixer.Render(buffer.data(), 512);
      std::this_thread::yield();
    }
  });

  std::vector<std::weak_ptr<const engine::AudioClip>> clips;
  for (int i = 0; i < 2000; ++i) {
    auto clip = audio_test::ConstantClip(i % 3 == 0 ? "drone" : "note", 200 + i % 700);
    clips.push_back(clip);
    engine::VoiceParams p;
    p.clip = clip;
    p.pitch = 0.5f + (i % 5) * 0.4f;
    p.lowPassHz = i % 4 == 0 ? 800.0f : 0.0f;
    p.startFrame = mixer.DspFrames() + i % 1000;
    const engine::VoiceHandle voice = mixer.Play(p);
    if (i % 7 == 0) mixer.Stop(voice);
    if (i % 11 == 0) mixer.SetLowPass(voice, 3000.0f);
    if (i % 50 == 0) mixer.StopAllNamed("drone");
    EXPECT_GE(mixer.PositionFrames(voice), voice.Valid() ? 0 : -1);
    mixer.Update();
    mixer.TakeEndedVoices();
  }
  while (mixer.PlayingCount() > 0) {
    mixer.CollectNotices();
    std::this_thread::yield();
  }
  running = false;
  audioThread.join();
  for (const auto& clip : clips) EXPECT_TRUE(clip.expired());
}

}  // namespace
