// Reading effect assets (with a clear message for every fault) and applying a property's value to
// the emitter setting a binding names.
#include "engine/render/effect_asset.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/resource_load.h"

namespace engine {
namespace {

// Looks the text under `key` up in `names`, matching exactly and with letter case. A missing key
// gives `fallback`, but a misspelt name throws, so a typo in an asset cannot quietly become the
// default.
template <typename E, size_t N>
E ReadEnum(const nlohmann::json& j, const char* key, const std::array<std::pair<const char*, E>, N>& names,
           E fallback) {
  if (!j.contains(key)) return fallback;
  const std::string text = j.at(key).get<std::string>();
  for (const auto& [name, value] : names)
    if (text == name) return value;
  throw std::invalid_argument(std::string("unknown ") + key + " \"" + text + "\"");
}

// The size in the type must equal the number of entries in this table and those below: a larger
// one would leave null names at the end for ReadEnum to compare with.
constexpr std::array<std::pair<const char*, EffectPropertyKind>, 7> KIND_NAMES{{
    {"float", EffectPropertyKind::Float},
    {"int", EffectPropertyKind::Int},
    {"vector2", EffectPropertyKind::Vector2},
    {"vector3", EffectPropertyKind::Vector3},
    {"vector4", EffectPropertyKind::Vector4},
    {"color", EffectPropertyKind::Color},
    {"colour", EffectPropertyKind::Color},
}};

// The names a binding's "target" may use. A new target needs an entry here to be readable and a
// case in ApplyEffectBinding to have an effect.
constexpr std::array<std::pair<const char*, EffectTarget>, 14> TARGET_NAMES{{
    {"emissionRate", EffectTarget::EmissionRate},
    {"startLifetime", EffectTarget::StartLifetime},
    {"startSpeed", EffectTarget::StartSpeed},
    {"startSize", EffectTarget::StartSize},
    {"startRotation", EffectTarget::StartRotation},
    {"rotationSpeed", EffectTarget::RotationSpeed},
    {"drag", EffectTarget::Drag},
    {"shapeRadius", EffectTarget::ShapeRadius},
    {"startAlpha", EffectTarget::StartAlpha},
    {"startColor", EffectTarget::StartColor},
    {"endColor", EffectTarget::EndColor},
    {"gravity", EffectTarget::Gravity},
    {"startVelocity", EffectTarget::StartVelocity},
    {"position", EffectTarget::Position},
}};

constexpr std::array<std::pair<const char*, EffectBindingOp>, 2> OP_NAMES{{
    {"set", EffectBindingOp::Set},
    {"multiply", EffectBindingOp::Multiply},
}};

constexpr std::array<std::pair<const char*, BlendMode>, 4> BLEND_NAMES{{
    {"additive", BlendMode::Additive},
    {"alpha", BlendMode::Alpha},
    {"premultiplied", BlendMode::Premultiplied},
    {"opaque", BlendMode::Opaque},
}};

constexpr std::array<std::pair<const char*, EffectActionKind>, 4> ACTION_NAMES{{
    {"play", EffectActionKind::Play},
    {"stop", EffectActionKind::Stop},
    {"clear", EffectActionKind::Clear},
    {"burst", EffectActionKind::Burst},
}};

void CheckCount(const nlohmann::json& array, size_t limit, const std::string& what) {
  // Objects pass too because "events" is one, keyed by event name. The check comes before the
  // loops, so an oversized list is refused before its entries are read. Exactly `limit` entries
  // are allowed.
  if (!array.is_array() && !array.is_object()) throw std::invalid_argument(what + " is not a list");
  if (array.size() > limit)
    throw std::invalid_argument(std::to_string(array.size()) + " " + what + " are more than " + std::to_string(limit));
}

int ReadEmitterIndex(const nlohmann::json& j, size_t emitterCount, const std::string& where) {
  const int index = AssetNumberOr(j, "emitter", -1);
  // A missing "emitter" reads as -1, which is accepted along with 0 up to the last index: with 3
  // emitters, 2 passes and 3 throws. The count is cast to int because comparing -1 with a size_t
  // would turn it into a huge number.
  if (index < -1 || index >= static_cast<int>(emitterCount))
    throw std::invalid_argument(where + " names emitter " + std::to_string(index) + " of " +
                                std::to_string(emitterCount));
  return index;
}

Vec4 ReadDefault(const nlohmann::json& j, EffectPropertyKind kind, const std::string& name) {
  const int n = ComponentCount(kind);
  // Used when there is no default, and as the base for a short one: opaque white for a colour,
  // zeros for the other kinds.
  Vec4 v = kind == EffectPropertyKind::Color ? Vec4{1, 1, 1, 1} : Vec4{};
  if (!j.contains("default")) return v;
  const nlohmann::json& d = j.at("default");
  if (n == 1) {
    if (!d.is_number()) throw std::invalid_argument("property " + name + ": the default is a number");
    v.x = AssetNumber<float>(d, "property " + name);
    // Read a second time as an int, so the number goes through the integer conversion before it is
    // stored in the float slot that every kind shares.
    if (kind == EffectPropertyKind::Int) v.x = static_cast<float>(AssetNumber<int>(d, "property " + name));
    return v;
  }
  // A colour may leave out its alpha, which then stays at the 1 set above: [1, 0, 0] gives (1, 0,
  // 0, 1). The vector kinds need their exact count.
  const bool colourWithoutAlpha = kind == EffectPropertyKind::Color && d.is_array() && d.size() == 3;
  if (!d.is_array() || (d.size() != static_cast<size_t>(n) && !colourWithoutAlpha))
    throw std::invalid_argument("property " + name + ": the default is " + std::to_string(n) + " numbers");
  float* out[4] = {&v.x, &v.y, &v.z, &v.w};
  // The size check above keeps this within the four slots. Components not given keep their
  // starting value, so a vector2 of [3, 4] ends as (3, 4, 0, 0).
  for (size_t i = 0; i < d.size(); ++i) *out[i] = AssetNumber<float>(d[i], "property " + name);
  return v;
}

// Needs the final number of emitters, since each binding's index is checked against it here and
// not when the binding is applied.
EffectProperty ReadProperty(const nlohmann::json& j, size_t emitterCount) {
  EffectProperty p;
  p.name = j.value("name", std::string());
  if (p.name.empty()) throw std::invalid_argument("a property has no name");
  p.id = Material::PropertyToID(p.name);
  p.kind = ReadEnum(j, "kind", KIND_NAMES, EffectPropertyKind::Float);
  p.defaultValue = ReadDefault(j, p.kind, p.name);
  if (j.contains("bindings")) {
    CheckCount(j.at("bindings"), EffectAsset::MAX_BINDINGS, "bindings of property " + p.name);
    for (const nlohmann::json& b : j.at("bindings")) {
      EffectBinding binding;
      binding.emitter = ReadEmitterIndex(b, emitterCount, "property " + p.name);
      // Tested separately because ReadEnum would answer a missing key with the binding's built-in
      // target, and the property would then drive a setting nobody named.
      if (!b.contains("target")) throw std::invalid_argument("property " + p.name + ": a binding has no target");
      binding.target = ReadEnum(b, "target", TARGET_NAMES, binding.target);
      binding.op = ReadEnum(b, "op", OP_NAMES, binding.op);
      // Refused while reading, as ApplyEffectBinding does nothing for a position and so would not
      // report a multiply.
      if (binding.target == EffectTarget::Position && binding.op != EffectBindingOp::Set)
        throw std::invalid_argument("property " + p.name + ": a position can only be set");
      p.bindings.push_back(binding);
    }
  }
  return p;
}

EffectEmitter ReadEmitter(const nlohmann::json& j, size_t index) {
  EffectEmitter e;
  // The fallback name counts from 0: an unnamed third emitter is "emitter2".
  e.name = j.value("name", "emitter" + std::to_string(index));
  // The particle settings are read from the same object as the name and blend, so in the asset
  // they sit beside those keys, not in a nested one.
  e.settings = j.get<ParticleSystemSettings>();
  e.blend = ReadEnum(j, "blend", BLEND_NAMES, e.blend);
  e.sortingLayer = AssetNumberOr(j, "sortingLayer", e.sortingLayer);
  e.sortingOrder = AssetNumberOr(j, "sortingOrder", e.sortingOrder);
  if (j.contains("offset")) {
    const nlohmann::json& o = j.at("offset");
    if (!o.is_array() || o.size() < 2 || o.size() > 3) throw std::invalid_argument("emitter " + e.name + ": offset is [x, y] or [x, y, z]");
    // Two numbers leave z at 0.
    e.offset = {AssetNumber<float>(o[0], "offset"), AssetNumber<float>(o[1], "offset"),
                o.size() > 2 ? AssetNumber<float>(o[2], "offset") : 0.0f};
  }
  return e;
}

EffectAction ReadAction(const nlohmann::json& j, size_t emitterCount, const std::string& eventName) {
  EffectAction a;
  if (!j.contains("action")) throw std::invalid_argument("event " + eventName + ": an entry has no action");
  a.action = ReadEnum(j, "action", ACTION_NAMES, a.action);
  a.emitter = ReadEmitterIndex(j, emitterCount, "event " + eventName);
  // Out-of-range counts are pulled to the nearest limit instead of failing the asset, unlike a bad
  // emitter index: -5 becomes 0. A missing count is 0 for every action, bursts included.
  a.count = std::clamp(AssetNumberOr(j, "count", 0), 0, ParticleSystem::MAX_BURST_COUNT);
  return a;
}

// `i` must be 0..3; it is not checked.
float Component(Vec4 v, int i) {
  const float c[4] = {v.x, v.y, v.z, v.w};
  return c[i];
}

// Sets or scales `count` floats from the value: a single number reaches all of them, a vector its
// first components in order.
void ApplyComponents(float* const* fields, int count, EffectBindingOp op, Vec4 value, int components) {
  for (int i = 0; i < count; ++i) {
    // A vector shorter than the target leaves the remaining fields alone: a vector3 bound to a
    // colour changes r, g and b and keeps the alpha. A longer one loses its extra parts, since
    // `count` ends the loop. A single 0.5 with Multiply halves every field, alpha included.
    if (components > 1 && i >= components) break;
    const float v = Component(value, components == 1 ? 0 : i);
    if (op == EffectBindingOp::Set)
      *fields[i] = v;
    else
      *fields[i] *= v;
  }
}

void ApplyRange(FloatRange& range, EffectBindingOp op, float v) {
  // Set replaces the whole range with one made from the single number, while Multiply scales the
  // range already there.
  range = op == EffectBindingOp::Set ? FloatRange(v) : range * v;
}

// Multiply works on the current field, so the order of bindings matters: on a field of 5, set 2
// then multiply by 3 gives 6, the other way round gives 2.
void ApplyFloat(float& field, EffectBindingOp op, float v) { field = op == EffectBindingOp::Set ? v : field * v; }

}  // namespace

// Decides how many numbers ReadDefault demands for a kind. The switch has no default case, so a
// compiler that warns about unhandled enum values can point out a new kind; the return after it
// covers values outside the enum.
int ComponentCount(EffectPropertyKind kind) {
  switch (kind) {
    case EffectPropertyKind::Float:
    case EffectPropertyKind::Int: return 1;
    case EffectPropertyKind::Vector2: return 2;
    case EffectPropertyKind::Vector3: return 3;
    case EffectPropertyKind::Vector4:
    case EffectPropertyKind::Color: return 4;
  }
  return 1;
}

// Null when no property has the id. The pointer goes into `properties`, so it is good only until
// that vector changes or the asset goes away.
const EffectProperty* EffectAsset::FindProperty(int id) const {
  for (const EffectProperty& p : properties)
    if (p.id == id) return &p;
  return nullptr;
}

const std::vector<EffectAction>* EffectAsset::FindEvent(std::string_view name) const {
  auto it = events.find(name);
  // Null means the event is not declared; a declared event without actions gives a pointer to an
  // empty list.
  return it == events.end() ? nullptr : &it->second;
}

std::optional<EffectAsset> EffectAsset::Load(std::string_view name) { return Resources::Load<EffectAsset>(name); }

void from_json(const nlohmann::json& j, EffectAsset& asset) {
  // Starts from a blank asset so nothing from an earlier read remains. A throw further down leaves
  // it partly filled, so the contents count only when this returns normally.
  asset = EffectAsset{};
  if (!j.is_object()) throw std::invalid_argument("an effect asset is an object");
  asset.initialEvent = j.value("initialEvent", asset.initialEvent);
  if (j.contains("emitters")) {
    CheckCount(j.at("emitters"), EffectAsset::MAX_EMITTERS, "emitters");
    // Wider than int, so adding up large maxParticles values does not overflow before the total is
    // compared with the limit.
    long long particles = 0;
    for (const nlohmann::json& e : j.at("emitters")) {
      // The size before the push is the index the new emitter is about to get.
      asset.emitters.push_back(ReadEmitter(e, asset.emitters.size()));
      // A negative maxParticles counts as 0 so it cannot make room for others: -10 and 100 add up
      // to 100, not 90.
      particles += std::max(0, asset.emitters.back().settings.maxParticles);
    }
    if (particles > EffectAsset::MAX_TOTAL_PARTICLES)
      throw std::invalid_argument("the emitters hold " + std::to_string(particles) + " particles, more than " +
                                  std::to_string(EffectAsset::MAX_TOTAL_PARTICLES));
  }
  if (j.contains("properties")) {
    CheckCount(j.at("properties"), EffectAsset::MAX_PROPERTIES, "properties");
    for (const nlohmann::json& p : j.at("properties")) {
      // The emitters have to be read by now, because their number is what binding indices are
      // checked against. An asset without emitters accepts only -1.
      EffectProperty property = ReadProperty(p, asset.emitters.size());
      // Compared by id before the property is added, since FindProperty returns the first match
      // and a second one would never be found.
      if (asset.FindProperty(property.id)) throw std::invalid_argument("property " + property.name + " is declared twice");
      asset.properties.push_back(std::move(property));
    }
  }
  if (j.contains("events")) {
    CheckCount(j.at("events"), EffectAsset::MAX_EVENTS, "events");
    for (const auto& [name, actions] : j.at("events").items()) {
      CheckCount(actions, EffectAsset::MAX_ACTIONS, "actions of event " + name);
      // Creates the entry even when the event has no actions, so FindEvent can still tell it from
      // an undeclared one.
      std::vector<EffectAction>& list = asset.events[name];
      for (const nlohmann::json& a : actions) list.push_back(ReadAction(a, asset.emitters.size(), name));
    }
  }
}

// Changes `s` in place and remembers nothing, so Multiply compounds when run again on the same
// settings: a rate of 2 times 3 is 6, then 18. `components` is how many parts of `value` count, as
// ComponentCount gives them.
void ApplyEffectBinding(ParticleSystemSettings& s, const EffectBinding& binding, Vec4 value, int components) {
  const EffectBindingOp op = binding.op;
  // The single-number targets use only this first component, even when the property is a vector or
  // a colour.
  const float x = value.x;
  switch (binding.target) {
    case EffectTarget::EmissionRate: ApplyFloat(s.emissionRate, op, x); break;
    case EffectTarget::StartLifetime: ApplyRange(s.startLifetime, op, x); break;
    case EffectTarget::StartSpeed: ApplyRange(s.startSpeed, op, x); break;
    case EffectTarget::StartSize: ApplyRange(s.startSize, op, x); break;
    case EffectTarget::StartRotation: ApplyRange(s.startRotation, op, x); break;
    case EffectTarget::RotationSpeed: ApplyRange(s.rotationSpeed, op, x); break;
    case EffectTarget::Drag: ApplyFloat(s.drag, op, x); break;
    case EffectTarget::ShapeRadius: ApplyFloat(s.shapeRadius, op, x); break;
    // The same field as the fourth component of StartColor, so with both bound the one applied
    // later acts on the other's result.
    case EffectTarget::StartAlpha: ApplyFloat(s.startColor.a, op, x); break;
    case EffectTarget::StartColor: {
      float* f[4] = {&s.startColor.r, &s.startColor.g, &s.startColor.b, &s.startColor.a};
      ApplyComponents(f, 4, op, value, components);
      break;
    }
    case EffectTarget::EndColor: {
      Rgba& c = s.colorOverLifetimeEnd;
      float* f[4] = {&c.r, &c.g, &c.b, &c.a};
      ApplyComponents(f, 4, op, value, components);
      break;
    }
    case EffectTarget::Gravity: {
      // Three fields, so the fourth component of a vector4 or colour is ignored here and for the
      // start velocity, while a single number goes to x, y and z alike.
      float* f[3] = {&s.gravity.x, &s.gravity.y, &s.gravity.z};
      ApplyComponents(f, 3, op, value, components);
      break;
    }
    case EffectTarget::StartVelocity: {
      float* f[3] = {&s.startVelocity.x, &s.startVelocity.y, &s.startVelocity.z};
      ApplyComponents(f, 3, op, value, components);
      break;
    }
    case EffectTarget::Position: break;  // the effect moves the emitter's object
  }
}

}  // namespace engine
