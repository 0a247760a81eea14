// Mixing one 512-frame device buffer with 32 voices, 8 of them filtered: the audio thread's whole
// job per callback. Budget 0.5 ms (the buffer itself lasts 10.7 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/mixer.h"

namespace {

engine::AudioClipPtr Tone(double hz, int channels) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "tone";
  clip->channels = channels;
  const int frames = engine::AUDIO_SAMPLE_RATE;
  for (int i = 0; i < frames * channels; ++i)
    clip->samples.push_back(engine::AudioClip::ToSample(
        0.1f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * hz * (i / channels) / engine::AUDIO_SAMPLE_RATE))));
  return clip;
}

struct MixScene {
  engine::Mixer mixer;
  std::vector<engine::AudioClipPtr> clips;
  std::vector<engine::VoiceHandle> filtered;
  std::vector<float> buffer = std::vector<float>(2 * 512);

  MixScene() {
    for (int i = 0; i < 32; ++i) {
      clips.push_back(Tone(110.0 * (1 + i % 7), i % 4 == 0 ? 2 : 1));
      engine::VoiceParams p;
      p.clip = clips.back();
      p.loop = true;
      p.pitch = 0.75f + 0.037f * i;  // off-grid pitches: every voice interpolates
      p.bus = i % 3 == 0 ? engine::AudioBus::Music : engine::AudioBus::Sfx;
      if (i % 4 == 1) {
        p.lowPassHz = 1200.0f;
        p.highPassHz = 80.0f;
      }
      const engine::VoiceHandle voice = mixer.Play(p);
      if (i % 4 == 1) filtered.push_back(voice);
    }
    mixer.Render(buffer.data(), 512);
  }
};

void BM_MixBuffer32Voices8Filtered(benchmark::State& state) {
  MixScene scene;
  for (auto _ : state) {
    scene.mixer.Render(scene.buffer.data(), 512);
    benchmark::DoNotOptimize(scene.buffer.data());
  }
  state.counters["voices"] = scene.mixer.PlayingCount();
}
BENCHMARK(BM_MixBuffer32Voices8Filtered)->Unit(benchmark::kMicrosecond);

// The same with the 8 cutoffs moved every buffer, so their coefficients are recomputed as they glide.
void BM_MixBuffer32Voices8FilteredSweeping(benchmark::State& state) {
  MixScene scene;
  int n = 0;
  for (auto _ : state) {
    const float cutoff = (++n % 2 == 0) ? 300.0f : 8000.0f;
    for (const engine::VoiceHandle& voice : scene.filtered) scene.mixer.SetLowPass(voice, cutoff);
    scene.mixer.Render(scene.buffer.data(), 512);
    benchmark::DoNotOptimize(scene.buffer.data());
  }
}
BENCHMARK(BM_MixBuffer32Voices8FilteredSweeping)->Unit(benchmark::kMicrosecond);

}  // namespace
