// Rendering one layer: each repeat is an instance with its own start, pitch, level and seed; each
// instance sums its unison copies of the source, then filters, drives and shapes them, a block at
// a time, so a note needs only a few kilobytes of scratch however long it rings.
#include "engine/audio/synth_layer.h"

#include "engine/audio/synth_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {
namespace {

// Turns a layer recipe into sample ranges and adds them to the mix. SynthLayer::Render derives an
// Instance for each repeat in index order, because the repeats draw from one jitter generator, and
// passes those with frames to RenderInstance. That builds the unison sources, the pitch bend, the
// filter and the level once, and they carry their state from block to block, so the blocks must
// run in order from frame 0. The frame count and cut flag set in MakeInstance bound the writes to
// the mix and decide whether the end is faded.
constexpr double RING_OUT = 80.0 / 60.0;   // a 60 dB decay time stretched to −80 dB, below what int16 keeps of a mix
constexpr int CONTROL_BLOCK = 32;          // samples between filter coefficient updates (0.7 ms)
constexpr int BLOCK = 512;                 // samples rendered at once, a multiple of CONTROL_BLOCK
constexpr double CUT_FADE = 0.002;         // seconds faded where a layer is cut before it rang out

// Never negative and never past twice the longest time a recipe may give, so no conversion or sum
// of frames can overflow whatever a recipe built in code holds.
int64_t Frames(double seconds) {
  const double bounded = std::clamp(seconds, 0.0, 2.0 * SoundRecipeLimits::MAX_SECONDS);
  return static_cast<int64_t>(std::llround(bounded * SYNTH_RATE));
}

struct Instance {
  int64_t start = 0;   // frame in the sound
  int64_t frames = 0;  // frames rendered
  bool cut = false;    // stops before it rang out
  double pitch = 1.0;  // transposition of this repeat
  double gate = 0.0;   // seconds from the instance's start to its release
  float gain = 1.0f;
  uint32_t seed = 0;
};

// The modulation is absent until `delay`, then fades in over as long again: with a delay of 0.2 s
// the factor is 0 at 0.2 s, 0.5 at 0.3 s and 1 from 0.4 s.
double ModFade(const SynthModRecipe& mod, double t) {
  if (mod.delay <= 0.0) return 1.0;
  return std::clamp((t - mod.delay) / mod.delay, 0.0, 1.0);
}

// Frequency factors per sample from the sweep and the vibrato, computed block by block.
class PitchBend {
 public:
  explicit PitchBend(const SynthLayerRecipe& layer)
      : m_sweep(layer.sweep), m_vibrato(layer.vibrato),
        m_active(layer.sweep.time > 0.0 || (layer.vibrato.rate > 0.0 && layer.vibrato.depth != 0.0)) {
    // Without a sweep time the neutral defaults stay, and the divisions by the time below are not
    // reached.
    if (m_sweep.time <= 0.0) return;
    m_glideFrames = std::max<int64_t>(1, Frames(m_sweep.time));
    // The glide is linear in the logarithm, so equal times change the pitch by equal ratios; both
    // ends must be positive.
    m_glideStep = std::log(m_sweep.to / m_sweep.from) / static_cast<double>(m_glideFrames);
    // The distance from the target at the start. With from 2 and to 1, m_settle = 1 gives 1 ·
    // exp(ln 2) = 2; at `time` m_settle is 0.01 and the factor about 1.007.
    m_logRatio = std::log(m_sweep.from / m_sweep.to);
    m_settleFactor = std::exp(-4.6 / (m_sweep.time * SYNTH_RATE));  // 99 % settled at `time`
  }
  bool Active() const { return m_active; }
  // Call it once per block, in order: the settling sweep steps its own state and takes no notice
  // of the frame number.
  void Fill(int64_t start, int frames, float* out) {
    for (int i = 0; i < frames; ++i) out[i] = static_cast<float>(Sweep(start + i) * Vibrato(start + i));
  }

 private:
  double Sweep(int64_t i) {
    if (m_sweep.time <= 0.0) return 1.0;
    if (m_sweep.glide) return i < m_glideFrames ? m_sweep.from * std::exp(m_glideStep * static_cast<double>(i)) : m_sweep.to;
    // Once the remainder is negligible the target itself is returned, which spares an exp per
    // sample for the rest of the note.
    double v = m_settle > 1e-5 ? m_sweep.to * std::exp(m_logRatio * m_settle) : m_sweep.to;
    m_settle *= m_settleFactor;
    return v;
  }
  double Vibrato(int64_t i) const {
    if (m_vibrato.rate <= 0.0 || m_vibrato.depth == 0.0) return 1.0;
    double t = i / SYNTH_RATE;
    double x = m_vibrato.depth * SynthSine(m_vibrato.rate * t) * ModFade(m_vibrato, t) * (0.6931471805599453 / 1200.0);
    // The first terms of the exponential series stand in for a pow per sample. Even at 100 cents x
    // is 0.0578 and the result 1.05943, against an exact 1.05946.
    return 1.0 + x + 0.5 * x * x;  // 2^(cents/1200) to within 1e-7 for a few cents
  }

  SynthSweepRecipe m_sweep;
  SynthModRecipe m_vibrato;
  bool m_active;
  int64_t m_glideFrames = 1;
  double m_glideStep = 0.0, m_logRatio = 0.0, m_settle = 1.0, m_settleFactor = 1.0;
};

double FilterEnvelope(const SynthFilterRecipe& f, double t) {
  // A linear rise from 0 to 1, then an exponential fall that starts at 1 when the attack ends.
  // With no attack the fall starts at frame 0.
  if (f.envAttack > 0.0 && t < f.envAttack) return t / f.envAttack;
  return std::exp(-SYNTH_T60 * (t - std::max(0.0, f.envAttack)) / f.envDecay);
}

// The layer's filter on one or two channels, its cutoff moved by the envelope and the sweep every
// CONTROL_BLOCK samples (counted from the layer's start, whatever the block size).
class LayerFilter {
 public:
  LayerFilter(const SynthLayerRecipe& layer, const Instance& instance) : m_recipe(layer.filter) {
    const SynthFilterRecipe& f = m_recipe;
    for (SynthFilter* filter : {&m_first[0], &m_first[1], &m_second[0], &m_second[1]}) filter->SetKind(f.kind);
    // keyTrack is an exponent: 0 leaves the cutoff fixed and 1 moves it in step with the pitch. A
    // cutoff of 1000 Hz, a transposition of 2 and a keyTrack of 0.5 give 1414 Hz.
    m_base = f.cutoff * std::pow(instance.pitch * layer.ratio, f.keyTrack);
    // The LFO phase comes from a seed derived from the instance's, so it is reproducible and does
    // not disturb the draws of the sources.
    m_lfoPhase = SynthRandom(SynthMixSeed(instance.seed, 0xf11u)).Uniform();
    m_lfo = f.lfoRate > 0.0 && f.lfoDepth != 0.0;
    m_moving = f.envAmount != 0.0 || m_lfo;
    // A filter that does not move gets its coefficients here and nowhere else.
    SetCutoff(m_base);
  }
  void Process(float* left, float* right, int64_t start, int frames) {
    if (m_recipe.kind == SynthFilterKind::None) return;
    for (int i = 0; i < frames; ++i) {
      // Testing the absolute frame makes frame 0 an update too, so the first sample already uses
      // the envelope's cutoff.
      if (m_moving && (start + i) % CONTROL_BLOCK == 0) Move(start + i);
      left[i] = Run(0, left[i]);
      if (right) right[i] = Run(1, right[i]);
    }
  }

 private:
  float Run(int channel, float x) {
    float y = m_first[channel].Process(x);
    // A slope of 24 runs a second filter in series with the same cutoff and q; other values use
    // the first alone.
    return m_recipe.slope == 24 ? m_second[channel].Process(y) : y;
  }
  void Move(int64_t frame) {
    double t = frame / SYNTH_RATE;
    double octaves = m_recipe.envAmount != 0.0 ? m_recipe.envAmount * FilterEnvelope(m_recipe, t) : 0.0;
    if (m_lfo) octaves += m_recipe.lfoDepth * SynthSine(m_lfoPhase + m_recipe.lfoRate * t);
    SetCutoff(m_base * std::exp2(octaves));
    // The attack test matters because a rising envelope is also near zero at frame 0, and stopping
    // there would freeze the sweep before it began. An offset under 0.001 octave is less than 0.07
    // % of the cutoff, so keeping the last coefficients makes no jump.
    if (!m_lfo && t > m_recipe.envAttack && std::fabs(octaves) < 1e-3) m_moving = false;  // the envelope has settled
  }
  void SetCutoff(double hz) {
    for (SynthFilter* filter : {&m_first[0], &m_first[1], &m_second[0], &m_second[1]}) filter->SetCutoff(hz, m_recipe.q);
  }

  const SynthFilterRecipe& m_recipe;
  SynthFilter m_first[2], m_second[2];
  double m_base = 1000.0, m_lfoPhase = 0.0;
  bool m_lfo = false, m_moving = false;
};

// The level envelope, tremolo, repeat gain and the fade where the layer is cut short.
class LayerLevel {
 public:
  // The fade has at least one frame, so the division in Fill is never by zero, and at most the
  // whole instance. It is 0 when the instance rings out by itself.
  LayerLevel(const SynthLayerRecipe& layer, const Instance& instance)
      : m_envelope(layer.envelope, instance.gate), m_tremolo(layer.tremolo), m_instance(instance),
        m_fade(instance.cut ? std::min(instance.frames, std::max<int64_t>(1, Frames(CUT_FADE))) : 0) {}
  void Fill(int64_t start, int frames, float* out) {
    bool tremolo = m_tremolo.rate > 0.0 && m_tremolo.depth > 0.0;
    for (int i = 0; i < frames; ++i) {
      int64_t frame = start + i;
      // The envelope advances on each call, so every frame has to be asked for exactly once and in
      // order.
      float a = m_envelope.Next() * m_instance.gain;
      if (tremolo) {
        double t = frame / SYNTH_RATE;
        // Starting a quarter cycle in puts the sine at its peak, so the tremolo begins at full
        // level and only dips, down to 1 − depth.
        a *= static_cast<float>(1.0 - m_tremolo.depth * ModFade(m_tremolo, t) * 0.5 * (1.0 - SynthSine(m_tremolo.rate * t + 0.25)));
      }
      // Frames still to come after this one. With a fade of 4 the last four gains are 0.75, 0.5,
      // 0.25 and 0, so the cut ends in silence, not a click.
      int64_t left = m_instance.frames - 1 - frame;
      if (left < m_fade) a *= static_cast<float>(left) / m_fade;
      out[i] = a;
    }
  }

 private:
  SynthEnvelope m_envelope;
  SynthModRecipe m_tremolo;
  // A reference, so the instance must outlive this object.
  const Instance& m_instance;
  int64_t m_fade;
};

struct Copy {
  SynthSource source;
  SynthPanGains pan;
};

// The unison copies, spread in pitch and across the stereo field.
std::vector<Copy> MakeCopies(const SynthLayerRecipe& layer, const SynthLayerContext& context, const Instance& instance) {
  double hz = (layer.freq > 0.0 ? layer.freq : context.rootHz) * layer.ratio * instance.pitch;
  // Partials are rendered as a single copy whatever the unison says, which matches the mono path
  // in RenderInstance.
  int voices = layer.kind == SynthLayerKind::Partials ? 1 : layer.unison.voices;
  std::vector<Copy> copies;
  copies.reserve(static_cast<size_t>(voices));
  for (int v = 0; v < voices; ++v) {
    // Three voices sit at −0.5, 0 and 0.5, so a detune of 20 cents is the whole width from lowest
    // to highest: −10, 0 and +10. A single voice stays in the centre and avoids dividing by zero.
    double position = voices > 1 ? static_cast<double>(v) / (voices - 1) - 0.5 : 0.0;  // −0.5..0.5
    double copyHz = hz * std::exp2(layer.unison.detune * position / 1200.0);
    SynthPanGains pan = SynthPan(static_cast<float>(layer.pan + 2.0 * position * layer.unison.spread));
    copies.push_back({SynthSource(layer, copyHz, SynthMixSeed(instance.seed, static_cast<uint32_t>(v))), pan});
  }
  return copies;
}

void ApplyDrive(double drive, float* data, int frames) {
  // Zero drive has to leave here, since tanh(0) would make the normalisation divide by zero.
  if (drive <= 0.0) return;
  // The normalisation maps an input of 1 back to 1, while quiet signals grow: with a drive of 2
  // they are raised about 2.07 times.
  float d = static_cast<float>(drive), norm = 1.0f / std::tanh(d);
  for (int i = 0; i < frames; ++i) data[i] = std::tanh(d * data[i]) * norm;
}

// Renders the instance BLOCK frames at a time: the copies into a small scratch, then the filter,
// the drive and the level, straight into the sound's mix.
void RenderInstance(const SynthLayerRecipe& layer, const SynthLayerContext& context, const Instance& instance,
                    SynthBuffer& mix) {
  // Only spread copies differ between the sides. Otherwise one channel is filtered and driven, and
  // the layer's pan is applied when mixing.
  bool stereo = layer.kind != SynthLayerKind::Partials && layer.unison.voices > 1 && layer.unison.spread > 0.0;
  std::vector<Copy> copies = MakeCopies(layer, context, instance);
  PitchBend bend(layer);
  LayerFilter filter(layer, instance);
  LayerLevel level(layer, instance);
  // Copies with unrelated phases add in power, so four of them at 0.5 each sound about as loud as
  // one.
  float voiceGain = 1.0f / std::sqrt(static_cast<float>(copies.size()));
  SynthPanGains pan = SynthPan(static_cast<float>(layer.pan));
  std::array<float, BLOCK> left, right, bent, amp;
  for (int64_t start = 0; start < instance.frames; start += BLOCK) {
    int n = static_cast<int>(std::min<int64_t>(BLOCK, instance.frames - start));
    // The sources add to the scratch, so what the previous block left must be cleared.
    std::fill_n(left.begin(), n, 0.0f);
    std::fill_n(right.begin(), n, 0.0f);
    // Filled once and shared by all copies; filling it per copy would advance the sweep several
    // times per block.
    if (bend.Active()) bend.Fill(start, n, bent.data());
    for (Copy& copy : copies) {
      SynthSourceOut out{left.data(), nullptr, voiceGain, 0.0f};
      if (stereo) out = {left.data(), right.data(), voiceGain * copy.pan.left, voiceGain * copy.pan.right};
      copy.source.Render(bend.Active() ? bent.data() : nullptr, out, n);
    }
    filter.Process(left.data(), stereo ? right.data() : nullptr, start, n);
    ApplyDrive(layer.drive, left.data(), n);
    if (stereo) ApplyDrive(layer.drive, right.data(), n);
    // The level follows the drive, so the envelope and the repeat's gain fade the driven tone
    // without changing how hard it saturates.
    level.Fill(start, n, amp.data());
    float* l = mix.left.data() + instance.start + start;
    float* r = mix.right.data() + instance.start + start;
    for (int i = 0; i < n; ++i) {
      // In stereo the copies already carry their pan gains, so applying the layer's pan again
      // would count it twice.
      l[i] += (stereo ? left[i] : left[i] * pan.left) * amp[i];
      r[i] += (stereo ? right[i] : left[i] * pan.right) * amp[i];
    }
  }
}

double SingleRing(const SynthLayerRecipe& layer, double gate) {
  const SynthEnvelopeRecipe& e = layer.envelope;
  // An attack of 0.01 s, no hold and a decay of 0.3 s give 0.01 + 0.3 · 1.333 = 0.41 s.
  double decayed = e.attack + e.hold + e.decay * RING_OUT;
  double ring = e.kind == SynthEnvelopeKind::Exponential ? decayed : gate + e.release * RING_OUT;
  // With no sustain level the sound may have died before the gate, and then the release adds
  // nothing.
  if (e.kind == SynthEnvelopeKind::Adsr && e.sustain <= 0.0) ring = std::min(ring, decayed);
  // One partial without a decay of its own keeps sounding, so the shortcut holds only when all of
  // them decay; the slowest then sets the length.
  bool partialsDecay = layer.kind == SynthLayerKind::Partials &&
                       std::all_of(layer.partials.begin(), layer.partials.end(),
                                   [](const SynthPartialRecipe& p) { return p.decay > 0.0; });
  if (partialsDecay) {
    double longest = 0.0;
    for (const SynthPartialRecipe& p : layer.partials) longest = std::max(longest, p.decay);
    ring = std::min(ring, e.attack + longest * RING_OUT);
  }
  return ring;
}

Instance MakeInstance(const SynthLayerRecipe& layer, const SynthLayerContext& context, int repeat,
                      int64_t soundFrames, SynthRandom& jitter) {
  Instance instance;
  const SynthRepeatRecipe& rep = layer.repeat;
  // The first repeat lands exactly on the layer's delay and draws no jitter.
  double start = layer.delay + repeat * rep.interval + (repeat > 0 ? rep.jitter * jitter.Uniform() : 0.0);
  instance.start = Frames(start);
  // Steps compound: a pitchStep of 1.5 gives 1, 1.5, 2.25 for the first three repeats, and
  // gainStep works the same way.
  instance.pitch = context.pitch * std::pow(rep.pitchStep, repeat);
  instance.gain = static_cast<float>(layer.gain * std::pow(rep.gainStep, repeat));
  instance.seed = SynthMixSeed(SynthMixSeed(context.seed, static_cast<uint32_t>(context.layerIndex)),
                               static_cast<uint32_t>(repeat) + 0x100u);
  // A repeat that starts past the end of the sound gets zero here, hence zero frames, and is
  // skipped by Render.
  double available = std::max(0.0, static_cast<double>(soundFrames - instance.start) / SYNTH_RATE);
  double span = layer.length > 0.0 ? std::min(layer.length, available) : available;
  // The layer's own gate wins, then the note's, which counts from the sound's start: released at 1
  // s, a repeat starting at 0.25 s is held for 0.75 s. A loop holds through the span. Otherwise
  // the release is placed to end with the span, though not before attack and hold are over: a span
  // of 2 s and a release of 0.5 s give a gate of 1.5 s.
  if (layer.gate >= 0.0) instance.gate = layer.gate;
  else if (context.gate >= 0.0) instance.gate = std::max(0.0, context.gate - start);
  else if (context.looping) instance.gate = span;
  else instance.gate = std::max(span - layer.envelope.release, layer.envelope.attack + layer.envelope.hold);
  double ring = SingleRing(layer, instance.gate);
  instance.cut = span < ring;
  // The second limit keeps rounding from carrying the instance past the end of the mix.
  instance.frames = std::min(Frames(std::min(span, ring)), std::max<int64_t>(0, soundFrames - instance.start));
  return instance;
}

}  // namespace

SynthEnvelope::SynthEnvelope(const SynthEnvelopeRecipe& recipe, double gateSeconds)
    : m_kind(recipe.kind), m_sustain(recipe.kind == SynthEnvelopeKind::Adsr ? recipe.sustain : 0.0) {
  int64_t attackFrames = Frames(recipe.attack);
  m_attackStep = attackFrames > 0 ? 1.0 / static_cast<double>(attackFrames) : 1.0;
  m_holdLeft = Frames(recipe.hold);
  // Next counts the gate down for ADSR only, so other kinds never enter the release stage.
  m_gateLeft = m_kind == SynthEnvelopeKind::Adsr ? Frames(gateSeconds) : std::numeric_limits<int64_t>::max();
  // Multiplying by this for `decay` seconds' worth of samples gives exp(−SYNTH_T60), whatever the
  // sample rate.
  m_decayFactor = std::exp(-SYNTH_T60 / (recipe.decay * SYNTH_RATE));
  m_releaseFactor = std::exp(-SYNTH_T60 / (recipe.release * SYNTH_RATE));
  // With no attack the first sample is already at full level and counts against the hold.
  if (attackFrames == 0) {
    m_level = 1.0;
    m_stage = 1;
  }
}

void SynthLayer::Render(const SynthLayerRecipe& layer, const SynthLayerContext& context, SynthBuffer& mix) {
  int64_t soundFrames = static_cast<int64_t>(mix.Frames());
  // The jitter has its own seed per layer, so adding repeats to one layer leaves the timing of the
  // others alone.
  SynthRandom jitter(SynthMixSeed(context.seed, 0x7177u + static_cast<uint32_t>(context.layerIndex)));
  for (int repeat = 0; repeat < layer.repeat.count; ++repeat) {
    Instance instance = MakeInstance(layer, context, repeat, soundFrames, jitter);
    if (instance.frames > 0) RenderInstance(layer, context, instance, mix);
  }
}

double SynthLayer::RingSeconds(const SynthLayerRecipe& layer, double gate) {
  const SynthRepeatRecipe& rep = layer.repeat;
  // The last repeat at its latest: three repeats 0.5 s apart with a jitter of 0.1 s give 1.1 s, to
  // which one ring is added. The layer's delay is not included.
  double repeats = (rep.count - 1) * rep.interval + (rep.count > 1 ? rep.jitter : 0.0);
  double ring = SingleRing(layer, gate);
  if (layer.length > 0.0) ring = std::min(ring, layer.length);
  return repeats + ring;
}

}  // namespace engine
