// The scene builders of the pooled effect templates: ripples, bursts, self-ending effects and
// particle effects. A pool asset ("entityManager", "particles") describes them next to its classes:
//   {"classes": [{"source": "Entities/zoneLock", "PreAlloc": 2}],
//    "builders": {"Entities/zoneLock": {"kind": "BurstVFX", "effect": "Effects/zoneLock",
//                                       "effectSeconds": 3, "sortingLayer": "Level", "sortingOrder": 20}}}
// and registering the asset's builders with engine::Resources lets its pools build their copies.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// One template. Members left out keep these defaults.
struct EffectBuilderSettings {
  // "RippleEffect", "BurstVFX", "EntityVFX" or "EntityParticle".
  std::string kind;
  // The root object's name, which is the class id; empty: the builder name's last segment.
  std::string name;
  // The effect asset ("Effects/..."): what a burst or effect entity plays, and the emitters a
  // particle effect is made of (properties and events are not used there).
  std::string effect;
  // Bursts: seconds of scaled time before the burst ends itself; 0 = until its owner stops it.
  float effectSeconds = 1.0f;
  // A sorting layer by name (Layers::SORTING_LAYER_NAMES); empty: as the effect asset says.
  std::string sortingLayer;
  int sortingOrder = 0;  // added to each emitter's own order for particle effects
};
// Throws on a member of the wrong type (the registrar reports it).
void from_json(const nlohmann::json& j, EffectBuilderSettings& settings);

class EffectBuilders {
 public:
  static constexpr std::string_view BUILDERS_KEY = "builders";
  static constexpr std::string_view RIPPLE_EFFECT = "RippleEffect";
  static constexpr std::string_view BURST_VFX = "BurstVFX";
  static constexpr std::string_view ENTITY_VFX = "EntityVFX";
  static constexpr std::string_view ENTITY_PARTICLE = "EntityParticle";

  // Registers every builder of the asset's "builders" table; gives how many. A missing asset, a
  // table of the wrong shape or a bad entry is logged with the names involved and skipped.
  static int RegisterFromAsset(std::string_view assetName);
  // Registers one builder; false (logged) for an unknown kind or a kind that needs an effect
  // without one.
  static bool Register(const std::string& builderName, const EffectBuilderSettings& settings);

  // The root name a builder's objects get: the settings' name, else the last segment of the
  // builder's name.
  static std::string RootName(const std::string& builderName, const EffectBuilderSettings& settings);
};
