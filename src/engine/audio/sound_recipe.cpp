// Reading recipes: each member is optional, a wrong type or an unknown kind name is an error
// that names the member.
#include "engine/audio/sound_recipe.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/audio/json_member.h"

namespace engine {
namespace {

using nlohmann::json;

using Limits = SoundRecipeLimits;

// Turns recipe JSON into SoundRecipe values, working from the top down: ParseSoundGroup expands
// variations, ParseSoundRecipe reads one complete recipe, and ReadLayer with its helpers fills in
// the nested parts. Each helper starts from its struct's defaults, overwrites the members that are
// present, then clamps or rejects what is out of range. Problems are thrown as exceptions and
// nothing here catches them, so a caller gets a whole recipe or group or none of it. Order matters
// in places: the loop settings are clamped against a duration that must already be checked, and
// voices are counted once the layers are in.
template <typename T>
void Read(const json& j, const char* key, T& field) {
  ReadJsonMember(j, key, field);
}

// A number within ±limit (either sign: the clamps below deal with the sign where it matters).
template <typename T>
void Read(const json& j, const char* key, T& field, double limit) {
  ReadJsonMember(j, key, field, -limit, limit);
}

// Called before the entries are parsed, so an oversized array is turned down without reading it.
// An array of exactly `limit` entries passes.
void CheckCount(const json& array, const char* what, size_t limit) {
  if (array.size() > limit)
    throw std::runtime_error(std::string("member \"") + what + "\": " + std::to_string(array.size()) +
                             " entries, more than " + std::to_string(limit));
}

// Matching is exact and case-sensitive. The table's length is deduced from the array, so adding a
// kind takes just a new row in its table.
template <typename E, size_t N>
void ReadKind(const json& j, const char* key, E& field, const std::pair<const char*, E> (&names)[N]) {
  std::string text;
  Read(j, key, text);
  // An absent member leaves the text empty, and the field then keeps the default its struct gave
  // it.
  if (text.empty()) return;
  for (const auto& [name, value] : names) {
    if (text == name) {
      field = value;
      return;
    }
  }
  throw std::runtime_error(std::string("member \"") + key + "\": unknown kind \"" + text + "\"");
}

// Absent and null members both give an empty object, so callers read defaults without a special
// case. That object is static because a reference to it is returned; otherwise the result points
// into `j` and lasts only as long as it does.
const json& Object(const json& j, const char* key) {
  static const json empty = json::object();
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return empty;
  if (!it->is_object()) throw std::runtime_error(std::string("member \"") + key + "\" must be an object");
  return *it;
}

// Two spellings lead to the same oscillator kind.
constexpr std::pair<const char*, SynthLayerKind> LAYER_KINDS[] = {
    {"osc", SynthLayerKind::Oscillator}, {"oscillator", SynthLayerKind::Oscillator},
    {"partials", SynthLayerKind::Partials}, {"noise", SynthLayerKind::Noise}};
constexpr std::pair<const char*, SynthWave> WAVES[] = {
    {"sine", SynthWave::Sine}, {"triangle", SynthWave::Triangle}, {"saw", SynthWave::Saw},
    {"square", SynthWave::Square}, {"softSaw", SynthWave::SoftSaw}, {"softSquare", SynthWave::SoftSquare}};
constexpr std::pair<const char*, SynthNoiseColour> NOISES[] = {
    {"white", SynthNoiseColour::White}, {"pink", SynthNoiseColour::Pink},
    {"brown", SynthNoiseColour::Brown}, {"dust", SynthNoiseColour::Dust}};
constexpr std::pair<const char*, SynthFilterKind> FILTERS[] = {
    {"none", SynthFilterKind::None}, {"lowpass", SynthFilterKind::LowPass},
    {"highpass", SynthFilterKind::HighPass}, {"bandpass", SynthFilterKind::BandPass}};
constexpr std::pair<const char*, SynthEnvelopeKind> ENVELOPES[] = {
    {"adsr", SynthEnvelopeKind::Adsr}, {"exp", SynthEnvelopeKind::Exponential}};
constexpr std::pair<const char*, SynthLoopMode> LOOP_MODES[] = {
    {"crossfade", SynthLoopMode::Crossfade}, {"wrap", SynthLoopMode::Wrap}};

SynthEnvelopeRecipe ReadEnvelope(const json& j) {
  SynthEnvelopeRecipe e;
  ReadKind(j, "type", e.kind, ENVELOPES);
  Read(j, "attack", e.attack, Limits::MAX_SECONDS);
  Read(j, "hold", e.hold, Limits::MAX_SECONDS);
  Read(j, "decay", e.decay, Limits::MAX_SECONDS);
  Read(j, "sustain", e.sustain, Limits::MAX_AMOUNT);
  Read(j, "release", e.release, Limits::MAX_SECONDS);
  // Out-of-range values are pulled in rather than refused: an attack of -0.5 becomes 0, a sustain
  // of 1.5 becomes 1. Decay and release stop at 1 ms, so neither is ever zero in a parsed recipe.
  e.attack = std::max(0.0, e.attack);
  e.hold = std::max(0.0, e.hold);
  e.decay = std::max(0.001, e.decay);
  e.release = std::max(0.001, e.release);
  e.sustain = std::clamp(e.sustain, 0.0, 1.0);
  return e;
}

SynthFilterRecipe ReadFilter(const json& j) {
  SynthFilterRecipe f;
  ReadKind(j, "type", f.kind, FILTERS);
  Read(j, "cutoff", f.cutoff, Limits::MAX_HZ);
  Read(j, "q", f.q, Limits::MAX_AMOUNT);
  Read(j, "slope", f.slope);
  Read(j, "keyTrack", f.keyTrack, Limits::MAX_AMOUNT);
  Read(j, "envAmount", f.envAmount, Limits::MAX_AMOUNT);
  Read(j, "envAttack", f.envAttack, Limits::MAX_SECONDS);
  Read(j, "envDecay", f.envDecay, Limits::MAX_SECONDS);
  Read(j, "lfoRate", f.lfoRate, Limits::MAX_RATE_HZ);
  Read(j, "lfoDepth", f.lfoDepth, Limits::MAX_AMOUNT);
  // Other slopes are refused, not rounded: 18 throws. A layer with no filter comes through here
  // too, with an empty object, so the struct's default slope must itself be 12 or 24 or such
  // layers would stop loading.
  if (f.slope != 12 && f.slope != 24) throw std::runtime_error("member \"slope\" must be 12 or 24");
  f.envDecay = std::max(0.001, f.envDecay);
  return f;
}

SynthSweepRecipe ReadSweep(const json& j) {
  SynthSweepRecipe s;
  Read(j, "from", s.from, Limits::MAX_RATIO);
  Read(j, "to", s.to, Limits::MAX_RATIO);
  Read(j, "time", s.time, Limits::MAX_SECONDS);
  Read(j, "glide", s.glide);
  // The values are ratios, so 1 means unchanged and zero or less has no pitch. As with the
  // filter's slope, the defaults have to pass this check for layers without a sweep.
  if (s.from <= 0.0 || s.to <= 0.0) throw std::runtime_error("sweep ratios must be above 0");
  return s;
}

SynthModRecipe ReadMod(const json& j) {
  SynthModRecipe m;
  Read(j, "rate", m.rate, Limits::MAX_RATE_HZ);
  Read(j, "depth", m.depth, Limits::MAX_AMOUNT);
  Read(j, "delay", m.delay, Limits::MAX_SECONDS);
  return m;
}

SynthUnisonRecipe ReadUnison(const json& j) {
  SynthUnisonRecipe u;
  Read(j, "voices", u.voices);
  Read(j, "detune", u.detune, Limits::MAX_AMOUNT);
  Read(j, "spread", u.spread, Limits::MAX_AMOUNT);
  // A count of 0 becomes 1 and 12 becomes 9, so there is at least one voice and a bound on what a
  // layer costs.
  u.voices = std::clamp(u.voices, 1, 9);
  u.spread = std::clamp(u.spread, 0.0, 1.0);
  return u;
}

SynthFmRecipe ReadFm(const json& j) {
  SynthFmRecipe f;
  Read(j, "ratio", f.ratio, Limits::MAX_RATIO);
  Read(j, "index", f.index, Limits::MAX_AMOUNT);
  Read(j, "decay", f.decay, Limits::MAX_SECONDS);
  return f;
}

SynthRepeatRecipe ReadRepeat(const json& j) {
  SynthRepeatRecipe r;
  Read(j, "count", r.count);
  Read(j, "interval", r.interval, Limits::MAX_SECONDS);
  Read(j, "gainStep", r.gainStep, Limits::MAX_RATIO);
  Read(j, "pitchStep", r.pitchStep, Limits::MAX_RATIO);
  Read(j, "jitter", r.jitter, Limits::MAX_SECONDS);
  // The count includes the first sounding, so 1 is the least; 100 is cut to 64.
  // SoundRecipe::Voices multiplies by this number.
  r.count = std::clamp(r.count, 1, 64);
  r.interval = std::max(0.0, r.interval);
  return r;
}

// An absent or null list comes back empty, leaving ReadLayerSource to decide whether the layer
// needs one.
std::vector<SynthPartialRecipe> ReadPartials(const json& j) {
  std::vector<SynthPartialRecipe> partials;
  auto it = j.find("partials");
  if (it == j.end() || it->is_null()) return partials;
  if (!it->is_array()) throw std::runtime_error("member \"partials\" must be an array");
  CheckCount(*it, "partials", Limits::MAX_PARTIALS);
  for (const json& p : *it) {
    if (!p.is_object()) throw std::runtime_error("each partial must be an object");
    // Built afresh for each entry, so members left out fall back to the defaults and not to the
    // previous partial's values.
    SynthPartialRecipe partial;
    Read(p, "ratio", partial.ratio, Limits::MAX_RATIO);
    Read(p, "amp", partial.amp, Limits::MAX_AMOUNT);
    Read(p, "decay", partial.decay, Limits::MAX_SECONDS);
    Read(p, "detune", partial.detune, Limits::MAX_AMOUNT);
    partials.push_back(partial);
  }
  return partials;
}

void ReadLayerSource(const json& j, SynthLayerRecipe& l) {
  ReadKind(j, "type", l.kind, LAYER_KINDS);
  ReadKind(j, "wave", l.wave, WAVES);
  ReadKind(j, "noise", l.noise, NOISES);
  Read(j, "pulseWidth", l.pulseWidth, Limits::MAX_AMOUNT);
  Read(j, "freq", l.freq, Limits::MAX_HZ);
  Read(j, "ratio", l.ratio, Limits::MAX_RATIO);
  Read(j, "density", l.density, Limits::MAX_RATE_HZ);
  Read(j, "randomPhase", l.randomPhase);
  l.partials = ReadPartials(j);
  // Keeps a pulse from reaching 0 or 1, where the wave would stay at one level for its whole
  // cycle.
  l.pulseWidth = std::clamp(l.pulseWidth, 0.05, 0.95);
  // A partials layer gets one default partial when none are listed, so it is never empty. Both the
  // kind and the list must have been read by now.
  if (l.kind == SynthLayerKind::Partials && l.partials.empty()) l.partials.push_back({});
}

// Sub-objects go through Object, so a layer may leave out any of them and still gets a fully
// filled recipe.
SynthLayerRecipe ReadLayer(const json& j) {
  if (!j.is_object()) throw std::runtime_error("each layer must be an object");
  SynthLayerRecipe l;
  ReadLayerSource(j, l);
  Read(j, "gain", l.gain, Limits::MAX_AMOUNT);
  Read(j, "delay", l.delay, Limits::MAX_SECONDS);
  Read(j, "length", l.length, Limits::MAX_SECONDS);
  Read(j, "gate", l.gate, Limits::MAX_SECONDS);
  Read(j, "pan", l.pan, Limits::MAX_AMOUNT);
  Read(j, "drive", l.drive, Limits::MAX_AMOUNT);
  l.envelope = ReadEnvelope(Object(j, "envelope"));
  l.filter = ReadFilter(Object(j, "filter"));
  l.sweep = ReadSweep(Object(j, "sweep"));
  l.vibrato = ReadMod(Object(j, "vibrato"));
  l.tremolo = ReadMod(Object(j, "tremolo"));
  l.unison = ReadUnison(Object(j, "unison"));
  l.fm = ReadFm(Object(j, "fm"));
  l.repeat = ReadRepeat(Object(j, "repeat"));
  l.delay = std::max(0.0, l.delay);
  return l;
}

// Defaults come from the SoundRecipe itself, since the values are read straight into it. A mix
// above 0 in either effect also makes IsStereo true.
void ReadEffects(const json& j, SoundRecipe& r) {
  const json& echo = Object(j, "echo");
  Read(echo, "time", r.echo.time, Limits::MAX_SECONDS);
  Read(echo, "feedback", r.echo.feedback, Limits::MAX_AMOUNT);
  Read(echo, "mix", r.echo.mix, Limits::MAX_AMOUNT);
  Read(echo, "damp", r.echo.damp, Limits::MAX_AMOUNT);
  const json& reverb = Object(j, "reverb");
  Read(reverb, "mix", r.reverb.mix, Limits::MAX_AMOUNT);
  Read(reverb, "size", r.reverb.size, Limits::MAX_AMOUNT);
  Read(reverb, "damp", r.reverb.damp, Limits::MAX_AMOUNT);
  Read(reverb, "width", r.reverb.width, Limits::MAX_AMOUNT);
}

// Needs r.duration read and validated first: both clamps take their upper bound from it, and
// std::clamp is undefined when the upper bound is below the lower.
void ReadLoop(const json& j, SoundRecipe& r) {
  Read(j, "loop", r.loop);
  Read(j, "loopStart", r.loopStart, Limits::MAX_SECONDS);
  Read(j, "loopCrossfade", r.loopCrossfade, Limits::MAX_SECONDS);
  ReadKind(j, "loopMode", r.loopMode, LOOP_MODES);
  r.loopStart = std::clamp(r.loopStart, 0.0, r.duration * 0.9);
  // At most half of what follows the loop start. For 10 s with a loopStart of 9.5, the start is
  // cut to 9 and the crossfade can be at most 0.5 s. The start must be clamped first, as this
  // bound depends on it.
  r.loopCrossfade = std::clamp(r.loopCrossfade, 0.0, (r.duration - r.loopStart) * 0.5);
}

}  // namespace

int SoundRecipe::Voices() const {
  // Counted in 64 bits and capped: a recipe built in code may hold any number of anything.
  constexpr long long CAP = 1 << 30;
  long long voices = 0;
  for (const SynthLayerRecipe& l : layers) {
    const long long partials = static_cast<long long>(std::min<size_t>(l.partials.size(), CAP));
    // A partials layer counts its partials and ignores unison; other kinds count unison voices.
    // Both are at least 1.
    const long long copies = l.kind == SynthLayerKind::Partials ? std::max(1LL, partials) : std::max(1, l.unison.voices);
    // Repeats are counted as if they all overlap: 3 unison voices repeated 4 times make 12, and a
    // layer of 5 partials brings the total to 17. With copies capped at 2^30 and an int repeat
    // count, the product fits in 64 bits, and the capped sum fits the int returned.
    voices = std::min(CAP, voices + std::max(1, l.repeat.count) * std::min(copies, CAP));
  }
  return static_cast<int>(voices);
}

// A recipe need not ask for stereo: an effect, an off-centre layer or spread unison voices bring
// it about. Spread on a single voice does not count.
bool SoundRecipe::IsStereo() const {
  if (stereo || reverb.mix > 0.0 || echo.mix > 0.0) return true;
  return std::any_of(layers.begin(), layers.end(), [](const SynthLayerRecipe& l) {
    return l.pan != 0.0 || (l.unison.voices > 1 && l.unison.spread > 0.0);
  });
}

SoundRecipe ParseSoundRecipe(const json& j) {
  if (!j.is_object()) throw std::runtime_error("a recipe must be a JSON object");
  SoundRecipe r;
  Read(j, "duration", r.duration);
  Read(j, "gain", r.gain, Limits::MAX_AMOUNT);
  Read(j, "normalize", r.normalize);
  Read(j, "rootHz", r.rootHz, Limits::MAX_HZ);
  Read(j, "pitch", r.pitch, Limits::MAX_RATIO);
  Read(j, "seed", r.seed);
  Read(j, "stereo", r.stereo);
  Read(j, "fadeOut", r.fadeOut, Limits::MAX_SECONDS);
  // Written as a negated range so that NaN, which fails every comparison, is refused as well. It
  // has to come before ReadLoop.
  if (!(r.duration >= 0.01 && r.duration <= 60.0)) throw std::runtime_error("member \"duration\" must be 0.01..60 s");
  if (!(r.rootHz > 0.0) || !(r.pitch > 0.0)) throw std::runtime_error("rootHz and pitch must be above 0");
  ReadLoop(j, r);
  ReadEffects(j, r);
  auto layers = j.find("layers");
  if (layers == j.end() || !layers->is_array() || layers->empty())
    throw std::runtime_error("member \"layers\" must be a non-empty array");
  CheckCount(*layers, "layers", Limits::MAX_LAYERS);
  for (const json& layer : *layers) r.layers.push_back(ReadLayer(layer));
  // Checked on the sum, since layers that are each within their own limits can still add up to too
  // many.
  if (r.Voices() > Limits::MAX_VOICES)
    throw std::runtime_error("the layers run " + std::to_string(r.Voices()) + " voices at once, more than " +
                             std::to_string(Limits::MAX_VOICES));
  return r;
}

// A recipe without variations gives a group of one, so the result is never empty. The order of the
// array is kept, and SoundBank mixes each position into the clip's seed.
std::vector<SoundRecipe> ParseSoundGroup(const json& j) {
  auto variations = j.is_object() ? j.find("variations") : j.end();
  if (!j.is_object() || variations == j.end()) return {ParseSoundRecipe(j)};
  if (!variations->is_array() || variations->empty())
    throw std::runtime_error("member \"variations\" must be a non-empty array");
  CheckCount(*variations, "variations", Limits::MAX_VARIATIONS);
  json base = j;
  // Removed so that the shared members alone form the base each variation is laid over.
  base.erase("variations");
  std::vector<SoundRecipe> recipes;
  for (const json& patch : *variations) {
    if (!patch.is_object()) throw std::runtime_error("each variation must be an object");
    json merged = base;
    // A JSON merge patch merges objects member by member, replaces arrays whole and deletes
    // members set to null. Over a reverb of mix 0.3 and size 0.7, a patch with mix 0 keeps size
    // 0.7, but one that gives "layers" must list them all.
    merged.merge_patch(patch);
    // Parsed in full after merging, so the limits apply to the combined recipe; one bad variation
    // fails the group.
    recipes.push_back(ParseSoundRecipe(merged));
  }
  return recipes;
}

}  // namespace engine
