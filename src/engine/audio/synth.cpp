// Mixing a recipe's layers and finishing the sound: effects, offset removal, the loop seam or the
// fades at both ends, and the level.
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth_effects.h"
#include "engine/audio/synth_layer.h"

namespace engine {
namespace {

constexpr double MAX_NOTE_SECONDS = 30.0;
constexpr int FADE_IN_FRAMES = 24;  // half a millisecond: a one-shot never starts with a step

// Never negative and never past twice the longest time a recipe may give, so no conversion or sum
// of frames can overflow whatever a recipe built in code holds.
int64_t Frames(double seconds) {
  const double bounded = std::clamp(seconds, 0.0, 2.0 * SoundRecipeLimits::MAX_SECONDS);
  return static_cast<int64_t>(std::llround(bounded * SYNTH_RATE));
}

int64_t CrossfadeFrames(const SoundRecipe& recipe) { return Frames(recipe.loopCrossfade); }

// Frames rendered past the loop's end, which the seam then folds or fades back in.
int64_t LoopExtraFrames(const SoundRecipe& recipe) {
  int64_t start = Synth::LoopStartFrame(recipe);
  if (recipe.loopMode == SynthLoopMode::Wrap) return Synth::LengthFrames(recipe) - start;
  int64_t crossfade = CrossfadeFrames(recipe);
  return start >= crossfade ? 0 : crossfade;
}

void MixLayers(const SoundRecipe& recipe, const SynthNote& note, bool looping, SynthBuffer& mix) {
  SynthLayerContext context;
  context.looping = looping;
  context.rootHz = recipe.rootHz;
  context.pitch = recipe.pitch * note.pitch;
  context.gate = note.gate;
  context.seed = SynthMixSeed(note.seed, static_cast<uint32_t>(recipe.seed));
  for (size_t i = 0; i < recipe.layers.size(); ++i) {
    context.layerIndex = static_cast<int>(i);
    SynthLayer::Render(recipe.layers[i], context, mix);
  }
}

void BlockDc(SynthBuffer& mix) {
  SynthDcBlocker left, right;
  for (size_t i = 0; i < mix.Frames(); ++i) {
    mix.left[i] = left.Process(mix.left[i]);
    mix.right[i] = right.Process(mix.right[i]);
  }
}

void CrossfadeInto(SynthSamples& data, size_t into, size_t from, int64_t frames, bool fadeTheTarget) {
  for (int64_t i = 0; i < frames; ++i) {
    double w = (static_cast<double>(i) + 0.5) / static_cast<double>(frames) * 0.5 * SYNTH_PI;
    float rising = static_cast<float>(std::sin(w)), falling = static_cast<float>(std::cos(w));
    float target = data[into + i], source = data[from + i];
    data[into + i] = fadeTheTarget ? target * rising + source * falling : target * falling + source * rising;
  }
}

// Makes the jump from the last frame back to the loop start continue the sound. With material
// before the loop start, the end fades into what precedes the start; otherwise the start fades in
// from what was rendered past the end (crossfade), or gets the ringing past the end added (wrap).
void CloseLoop(const SoundRecipe& recipe, SynthBuffer& mix, int64_t frames) {
  size_t start = static_cast<size_t>(Synth::LoopStartFrame(recipe));
  size_t end = static_cast<size_t>(frames);
  int64_t crossfade = std::min<int64_t>(CrossfadeFrames(recipe), frames - static_cast<int64_t>(start));
  for (SynthSamples* data : {&mix.left, &mix.right}) {
    if (recipe.loopMode == SynthLoopMode::Wrap) {
      for (size_t i = end; i < data->size(); ++i) (*data)[start + (i - end) % (end - start)] += (*data)[i];
    } else if (static_cast<int64_t>(start) >= crossfade) {
      CrossfadeInto(*data, end - crossfade, start - crossfade, crossfade, false);
    } else {
      CrossfadeInto(*data, start, end, crossfade, true);
    }
  }
  mix.Resize(end);
}

void FadeEnds(const SoundRecipe& recipe, SynthBuffer& mix) {
  int64_t frames = static_cast<int64_t>(mix.Frames());
  int64_t in = std::min<int64_t>(FADE_IN_FRAMES, frames);
  for (int64_t i = 0; i < in; ++i) {
    float g = static_cast<float>(i + 1) / (FADE_IN_FRAMES + 1);
    mix.left[i] *= g;
    mix.right[i] *= g;
  }
  int64_t out = std::min(frames, Frames(recipe.fadeOut));
  for (int64_t i = 0; i < out; ++i) {
    double w = static_cast<double>(i) / out;  // 0 at the last frame
    float g = static_cast<float>(std::sin(0.5 * SYNTH_PI * w));
    mix.left[frames - 1 - i] *= g * g;
    mix.right[frames - 1 - i] *= g * g;
  }
}

void Level(const SoundRecipe& recipe, SynthBuffer& mix) {
  if (!recipe.normalize) {
    mix.Scale(static_cast<float>(recipe.gain));
    return;
  }
  float peak = mix.Peak();
  if (peak > 1e-9f) mix.Scale(static_cast<float>(recipe.gain) / peak);
}

double EffectTail(const SoundRecipe& recipe) {
  double tail = 0.0;
  if (recipe.echo.mix > 0.0 && recipe.echo.time > 0.0) {
    double feedback = std::clamp(recipe.echo.feedback, 0.05, 0.9);
    tail = recipe.echo.time * std::log(0.001) / std::log(feedback);
  }
  if (recipe.reverb.mix > 0.0) tail = std::max(tail, 0.5 + 3.5 * recipe.reverb.size);
  return tail;
}

}  // namespace

int64_t Synth::LengthFrames(const SoundRecipe& recipe) { return std::max<int64_t>(1, Frames(recipe.duration)); }

int64_t Synth::LoopStartFrame(const SoundRecipe& recipe) {
  return std::min(Frames(recipe.loopStart), LengthFrames(recipe) - 1);
}

double Synth::NoteLength(const SoundRecipe& recipe, double gate) {
  double length = 0.0;
  for (const SynthLayerRecipe& layer : recipe.layers)
    length = std::max(length, layer.delay + SynthLayer::RingSeconds(layer, std::max(0.0, gate - layer.delay)));
  return std::clamp(length + EffectTail(recipe), 0.001, MAX_NOTE_SECONDS);
}

SynthBuffer Synth::Render(const SoundRecipe& recipe, const SynthNote& note) {
  bool looping = recipe.loop && note.gate < 0.0 && note.length < 0.0;
  int64_t frames = note.length >= 0.0 ? std::max<int64_t>(1, Frames(note.length))
                   : note.gate >= 0.0 ? Frames(NoteLength(recipe, note.gate))
                                      : LengthFrames(recipe);
  SynthBuffer mix(static_cast<size_t>(frames + (looping ? LoopExtraFrames(recipe) : 0)));
  MixLayers(recipe, note, looping, mix);
  SynthApplyEcho(mix, recipe.echo);
  SynthApplyReverb(mix, recipe.reverb);
  bool asRecorded = note.gate < 0.0 && note.length < 0.0;
  if (asRecorded) BlockDc(mix);  // notes of songs are held tones; their mix needs no offset removal
  if (looping) CloseLoop(recipe, mix, frames);
  else FadeEnds(recipe, mix);
  Level(recipe, mix);
  return mix;
}

AudioClip Synth::RenderClip(const SoundRecipe& recipe, const std::string& name, uint32_t seed) {
  SynthNote note;
  note.seed = seed;
  SynthBuffer buffer = Render(recipe, note);
  AudioClip clip = buffer.ToClip(name, recipe.IsStereo() ? 2 : 1);
  if (recipe.loop) {
    clip.loopStartFrame = LoopStartFrame(recipe);
    clip.loopEndFrame = clip.Frames();
  }
  return clip;
}

}  // namespace engine
