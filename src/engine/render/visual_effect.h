// A visual effect: builds the emitters of an effect asset ("Effects/<name>") as child objects, each
// with a ParticleSystem and a ParticleRenderer, and drives them through the asset's named
// properties (SetFloat, SetVector3, ...) and named events (Play, Stop, SendEvent). Properties are
// found by name or by Material::PropertyToID id. Without an asset every call is safe and does nothing.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/effect_asset.h"

namespace engine {

class SceneObject;
class ParticleSystem;
class ParticleRenderer;

class VisualEffect : public Behaviour {
 public:
  VisualEffect() = default;
  explicit VisualEffect(std::string assetName) : m_pendingAsset(std::move(assetName)) {}

  // Loads the asset and rebuilds the emitters (the old ones are removed); an active effect then
  // sends the asset's initial event. The same name again keeps what is there. A missing asset logs
  // an error naming it and leaves the effect empty; "" empties it quietly.
  void SetAsset(std::string_view name);
  const std::string& AssetName() const { return m_assetName; }  // "" when there is none
  bool HasAsset() const { return m_asset.has_value(); }
  const EffectAsset* Asset() const { return m_asset ? &*m_asset : nullptr; }

  // True when the asset declares the property with that kind (a colour counts as a vector 4).
  bool HasFloat(int id) const { return Has(id, EffectPropertyKind::Float); }
  bool HasFloat(std::string_view name) const;
  bool HasInt(int id) const { return Has(id, EffectPropertyKind::Int); }
  bool HasInt(std::string_view name) const;
  bool HasVector2(int id) const { return Has(id, EffectPropertyKind::Vector2); }
  bool HasVector2(std::string_view name) const;
  bool HasVector3(int id) const { return Has(id, EffectPropertyKind::Vector3); }
  bool HasVector3(std::string_view name) const;
  bool HasVector4(int id) const { return Has(id, EffectPropertyKind::Vector4); }
  bool HasVector4(std::string_view name) const;

  // Setting a property the asset lacks (or of another kind) does nothing.
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value);
  void SetInt(int id, int value);
  void SetInt(std::string_view name, int value);
  void SetVector2(int id, Vec2 value);
  void SetVector2(std::string_view name, Vec2 value);
  void SetVector3(int id, Vec3 value);
  void SetVector3(std::string_view name, Vec3 value);
  void SetVector4(int id, Vec4 value);
  void SetVector4(std::string_view name, Vec4 value);

  // The current value, or zero when the property is missing or of another kind.
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const;
  int GetInt(int id) const;
  int GetInt(std::string_view name) const;
  Vec2 GetVector2(int id) const;
  Vec2 GetVector2(std::string_view name) const;
  Vec3 GetVector3(int id) const;
  Vec3 GetVector3(std::string_view name) const;
  Vec4 GetVector4(int id) const;
  Vec4 GetVector4(std::string_view name) const;
  // Every property back to the asset's default.
  void ResetProperties();

  // Sends "OnPlay" / "OnStop".
  void Play() { SendEvent("OnPlay"); }
  void Stop() { SendEvent("OnStop"); }
  // Runs the event's actions. An event the asset does not know is ignored, with one warning per name.
  void SendEvent(std::string_view name);
  // Clears and stops every emitter, then (when active) sends the initial event again; property
  // values are kept.
  void Reinit();

  int AliveParticleCount() const;
  // How fast the effect runs (1 = normal, 0 = frozen); applies to every emitter.
  float PlayRate() const { return m_playRate; }
  void SetPlayRate(float rate);

  // The sorting of every emitter's renderer; once set it outlasts a change of asset.
  void SetSortingLayer(int layer);
  void SetSortingOrder(int order);

  int EmitterCount() const { return static_cast<int>(m_emitters.size()); }
  ParticleSystem* Emitter(int index) const;
  ParticleRenderer* Renderer(int index) const;

  void Awake() override;
  // Sends the asset's initial event each time the effect becomes active.
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct EmitterSlot {
    SceneObject* object = nullptr;  // a child of this effect's object
    ParticleSystem* system = nullptr;
    ParticleRenderer* renderer = nullptr;
    ParticleSystemSettings applied;  // scratch: the asset's settings with the properties applied
  };

  bool Has(int id, EffectPropertyKind kind) const;
  int IndexOf(int id, EffectPropertyKind kind) const;
  void Set(int id, EffectPropertyKind kind, Vec4 value);
  Vec4 Get(int id, EffectPropertyKind kind) const;
  void RemoveEmitters();
  void BuildEmitters();
  // Applies every property that drives emitter `index` to a fresh copy of its authored settings.
  void ApplyProperties(int index);
  void ApplyPropertiesTouching(int propertyIndex);
  void RunAction(const EffectAction& action);
  void SendInitialEvent();

  std::string m_pendingAsset;  // given at construction, loaded in Awake
  std::string m_assetName;
  std::optional<EffectAsset> m_asset;
  std::vector<Vec4> m_values;  // one per asset property
  std::vector<char> m_setByGame;  // per property: set since the last reset (positions wait for it)
  std::vector<EmitterSlot> m_emitters;
  std::set<std::string, std::less<>> m_warnedEvents;  // unknown events already reported
  float m_playRate = 1.0f;
  bool m_live = false;  // between OnEnable and OnDisable
  std::optional<int> m_sortingLayer;
  std::optional<int> m_sortingOrder;
};

}  // namespace engine
