// An effect asset ("Effects/<name>"): the emitters a VisualEffect builds, the named properties a
// game sets on it and which emitter settings they drive, and the named events that start, stop or
// burst its emitters.
//
// The format, with every member optional:
//   {
//     "initialEvent": "OnPlay",          // sent when the effect is enabled or reinitialised; "" = none
//     "emitters": [
//       {"name": "sparks", "blend": "additive", "sortingLayer": 0, "sortingOrder": 0,
//        "offset": [0, 0, 0],            // local position of the emitter under the effect
//        "emissionRate": 0, "bursts": [{"time": 0, "count": 20}], "startSpeed": [2, 4], ...}
//     ],                                 // the rest of each emitter is a ParticleSystemSettings
//     "properties": [
//       {"name": "SpawnRate", "kind": "float", "default": 10,
//        "bindings": [{"emitter": 0, "target": "emissionRate"}]},
//       {"name": "Color", "kind": "color", "default": [1, 1, 1, 1],
//        "bindings": [{"target": "startColor"}]},                   // no emitter: all of them
//       {"name": "Size", "kind": "float", "default": 1,
//        "bindings": [{"target": "startSize", "op": "multiply"}]}   // scales the authored size
//     ],
//     "events": {"Burst": [{"action": "burst", "emitter": 0, "count": 30}],
//                "OnPlay": [{"action": "play"}], "OnStop": [{"action": "stop"}]}
//   }
// Kinds: "float", "int", "vector2", "vector3", "vector4", "color" (a colour is a vector 4 too).
// Targets: emissionRate, startLifetime, startSpeed, startSize, startRotation, rotationSpeed, drag,
// shapeRadius, startAlpha (floats); startColor, endColor (the colour-over-lifetime end multiplier),
// gravity, startVelocity (vectors); position (places the emitter at that world position once the
// game first sets the property — until then it keeps its offset; set only). Ops: "set"
// (default) replaces the authored value, "multiply" scales it; sets apply before multiplies. A
// number driving a vector target sets or scales every component; a shorter vector leaves the other
// components as authored. Blends: "additive" (default), "alpha", "premultiplied", "opaque".
// Actions: "play", "stop", "clear", "burst" (count particles at once); "emitter" -1 or none = all.
// Without their own entries "OnPlay" plays and "OnStop" stops every emitter.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"

namespace engine {

enum class EffectPropertyKind { Float, Int, Vector2, Vector3, Vector4, Color };

enum class EffectTarget {
  EmissionRate,
  StartLifetime,
  StartSpeed,
  StartSize,
  StartRotation,
  RotationSpeed,
  Drag,
  ShapeRadius,
  StartAlpha,
  StartColor,
  EndColor,
  Gravity,
  StartVelocity,
  Position,
};

enum class EffectBindingOp { Set, Multiply };

struct EffectBinding {
  int emitter = -1;  // index into the emitters; -1 = every emitter
  EffectTarget target = EffectTarget::EmissionRate;
  EffectBindingOp op = EffectBindingOp::Set;
};

struct EffectProperty {
  std::string name;
  int id = -1;  // Material::PropertyToID(name), so callers can hold ids instead of names
  EffectPropertyKind kind = EffectPropertyKind::Float;
  Vec4 defaultValue;  // a float or int in x; vectors and colours in order (r, g, b, a)
  std::vector<EffectBinding> bindings;
};

enum class EffectActionKind { Play, Stop, Clear, Burst };

struct EffectAction {
  EffectActionKind action = EffectActionKind::Play;
  int emitter = -1;  // -1 = every emitter
  int count = 0;     // particles, for a burst
};

struct EffectEmitter {
  std::string name;
  ParticleSystemSettings settings;
  BlendMode blend = BlendMode::Additive;
  int sortingLayer = 0;  // position of the sorting layer in the drawing order
  int sortingOrder = 0;
  Vec3 offset;  // local position under the effect's object, world units
};

struct EffectAsset {
  // What an asset may ask for; past one it is refused (the shipped effects' largest in brackets).
  static constexpr size_t MAX_EMITTERS = 64;           // [3]
  static constexpr int MAX_TOTAL_PARTICLES = 100000;   // maxParticles summed over the emitters [310]
  static constexpr size_t MAX_PROPERTIES = 64;         // [12]
  static constexpr size_t MAX_BINDINGS = 64;           // of one property [3]
  static constexpr size_t MAX_EVENTS = 256;            // named events [2]
  static constexpr size_t MAX_ACTIONS = 64;            // of one event [1]
  // A burst action is cut to what its emitter holds: ParticleSystem::MAX_BURST_COUNT [30].

  std::string initialEvent = "OnPlay";
  std::vector<EffectEmitter> emitters;
  std::vector<EffectProperty> properties;
  std::map<std::string, std::vector<EffectAction>, std::less<>> events;

  const EffectProperty* FindProperty(int id) const;
  const std::vector<EffectAction>* FindEvent(std::string_view name) const;

  // The asset "Effects/..." by resource name; none when it does not exist. A malformed asset logs
  // an error naming the file and the fault and gives the empty asset.
  static std::optional<EffectAsset> Load(std::string_view name);
};

// Throws std::invalid_argument naming the fault: an unknown kind, target, op, blend or action, an
// emitter index out of range, a default of the wrong shape, a position binding that multiplies, a
// number that does not fit its field, or a count past the limits of EffectAsset and ParticleSystem.
void from_json(const nlohmann::json& j, EffectAsset& asset);

// Number of components a kind holds (1 for float and int, 4 for colours).
int ComponentCount(EffectPropertyKind kind);

// Applies a property's value (`components` of it used) through one binding to an emitter's
// settings. Position is not a setting and is left to the effect.
void ApplyEffectBinding(ParticleSystemSettings& settings, const EffectBinding& binding, Vec4 value,
                        int components);

}  // namespace engine
