// The effect's life: loading its asset and building one child object per emitter, folding the
// property values into each emitter's settings whenever one changes (sets before multiplies, always
// from the authored values so nothing drifts), and running event actions on the emitters.
#include "engine/render/visual_effect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader_names.h"

namespace engine {
namespace {

// The allowance runs one way: asking for a Vector4 finds a Color property, but asking for a Color
// does not find a Vector4 one.
bool KindFits(EffectPropertyKind asked, EffectPropertyKind declared) {
  return asked == declared || (asked == EffectPropertyKind::Vector4 && declared == EffectPropertyKind::Color);
}

// A negative emitter index in a binding means it drives every emitter.
bool Drives(const EffectBinding& b, int emitter) { return b.emitter < 0 || b.emitter == emitter; }

}  // namespace

// A name already loaded through SetAsset wins over the one given at construction.
void VisualEffect::Awake() {
  if (!m_pendingAsset.empty() && m_assetName.empty()) SetAsset(std::exchange(m_pendingAsset, std::string()));
}

void VisualEffect::OnEnable() {
  m_live = true;
  SendInitialEvent();
}

void VisualEffect::OnDisable() { m_live = false; }

// Everything that belongs to the old asset goes first, so a failed load or an empty name leaves a
// consistent empty effect. Play rate and sorting overrides are not touched and carry over to the
// next asset.
void VisualEffect::SetAsset(std::string_view name) {
  // A failed load leaves m_asset empty, so asking again for the same missing name tries the load
  // again and logs again.
  if (m_asset && name == m_assetName) return;
  RemoveEmitters();
  m_asset.reset();
  m_assetName.clear();
  m_values.clear();
  m_setByGame.clear();
  m_warnedEvents.clear();
  if (name.empty()) return;
  std::optional<EffectAsset> asset = EffectAsset::Load(name);
  if (!asset) {
    Log::Error("VisualEffect: effect asset \"" + std::string(name) + "\" not found on " + Name());
    return;
  }
  m_asset = std::move(asset);
  m_assetName = std::string(name);
  // Must come before BuildEmitters, which reads m_values and m_setByGame through ApplyProperties.
  // The emitter list is still empty here, so this call only fills those two vectors.
  ResetProperties();
  BuildEmitters();
  if (m_live) SendInitialEvent();  // otherwise OnEnable sends it
}

void VisualEffect::RemoveEmitters() {
  for (EmitterSlot& slot : m_emitters) {
    slot.object->SetActive(false);  // gone from drawing and counting now; destroyed at the frame's end
    Destroy(slot.object);
  }
  m_emitters.clear();
}

void VisualEffect::BuildEmitters() {
  // Sized once before the loop: `slot` is a reference into this vector and growing it later would
  // leave the reference dangling. Index i means the same emitter here and in the asset, which
  // bindings and actions rely on.
  m_emitters.resize(m_asset->emitters.size());
  for (size_t i = 0; i < m_emitters.size(); ++i) {
    const EffectEmitter& e = m_asset->emitters[i];
    EmitterSlot& slot = m_emitters[i];
    slot.object = SceneObject::Create(e.name, GetSceneObject());
    slot.object->SetLayer(GetSceneObject()->Layer());  // drawn by the cameras that see the effect
    slot.object->GetTransform().SetLocalPosition(e.offset);
    ParticleSystemSettings settings = e.settings;
    settings.playOnAwake = false;  // the effect's events start its emitters
    slot.system = slot.object->AddComponent<ParticleSystem>(settings);
    // The rate is remembered in m_playRate, so one set before the asset was loaded still reaches
    // the new emitters.
    slot.system->SetSimulationSpeed(m_playRate);
    slot.renderer = slot.object->AddComponent<ParticleRenderer>();
    // Additive emitters are left with the material the renderer starts with. Any other blend mode
    // gets a new material of its own, not shared with the other emitters.
    if (e.blend != BlendMode::Additive)
      slot.renderer->SetSharedMaterial(std::make_shared<Material>(std::string(shaders::PARTICLE_ADDITIVE), e.blend));
    // A layer or order set by the game beats the authored one; the asset's value is used only
    // while the optional is empty.
    slot.renderer->SetSortingLayer(m_sortingLayer.value_or(e.sortingLayer));
    slot.renderer->SetSortingOrder(m_sortingOrder.value_or(e.sortingOrder));
    ApplyProperties(static_cast<int>(i));
  }
}

// ApplyProperties skips position bindings once the flags are cleared, so it would leave a moved
// emitter where the game last put it. That is why the authored offset is restored here by hand.
void VisualEffect::ResetProperties() {
  if (!m_asset) return;
  m_values.clear();
  for (const EffectProperty& p : m_asset->properties) m_values.push_back(p.defaultValue);
  m_setByGame.assign(m_values.size(), 0);
  for (int i = 0; i < EmitterCount(); ++i) {
    m_emitters[static_cast<size_t>(i)].object->GetTransform().SetLocalPosition(
        m_asset->emitters[static_cast<size_t>(i)].offset);
    ApplyProperties(i);
  }
}

// Rebuilds the whole settings of one emitter rather than patching the changed value. With a Set to
// 20 and a Multiply by 0.5 on the same setting the result is 10, whichever property is declared
// first, and calling again gives 10 again instead of 5.
void VisualEffect::ApplyProperties(int index) {
  EmitterSlot& slot = m_emitters[static_cast<size_t>(index)];
  const EffectEmitter& authored = m_asset->emitters[static_cast<size_t>(index)];
  slot.applied = authored.settings;  // assignment into the scratch: its vectors keep their capacity
  slot.applied.playOnAwake = false;
  // The pass is the outer loop, so the sets of all properties are done before the first multiply.
  // Swapping the loops would let a later property's Set wipe out an earlier one's Multiply.
  for (EffectBindingOp pass : {EffectBindingOp::Set, EffectBindingOp::Multiply})
    for (size_t p = 0; p < m_asset->properties.size(); ++p) {
      const EffectProperty& property = m_asset->properties[p];
      const int components = ComponentCount(property.kind);
      for (const EffectBinding& b : property.bindings) {
        if (b.op != pass || !Drives(b, index)) continue;
        // The position is not part of the particle settings: it lives on the child object's
        // transform, so it is handled here and not by ApplyEffectBinding.
        if (b.target != EffectTarget::Position) {
          ApplyEffectBinding(slot.applied, b, m_values[p], components);
          continue;
        }
        if (!m_setByGame[p]) continue;  // until the game places it, the emitter keeps its offset
        const Vec4 v = m_values[p];
        // Starts from the current world position so that axes the property lacks stay as they are:
        // a Float moves x only, a Vector2 moves x and y. The value is in world space, unlike the
        // authored offset, which is local to the effect.
        Vec3 position = slot.object->GetTransform().Position();
        position.x = v.x;
        if (components > 1) position.y = v.y;
        if (components > 2) position.z = v.z;
        slot.object->GetTransform().SetPosition(position);
      }
    }
  slot.system->SetSettings(slot.applied);
}

// Emitters that no binding of this property drives are skipped, which saves rebuilding their
// settings. One binding with a negative emitter index is enough to rebuild them all.
void VisualEffect::ApplyPropertiesTouching(int propertyIndex) {
  const EffectProperty& property = m_asset->properties[static_cast<size_t>(propertyIndex)];
  for (int i = 0; i < EmitterCount(); ++i) {
    const bool touched = std::any_of(property.bindings.begin(), property.bindings.end(),
                                     [i](const EffectBinding& b) { return Drives(b, i); });
    if (touched) ApplyProperties(i);
  }
}

int VisualEffect::IndexOf(int id, EffectPropertyKind kind) const {
  if (!m_asset) return -1;
  for (size_t i = 0; i < m_asset->properties.size(); ++i) {
    const EffectProperty& p = m_asset->properties[i];
    // The first property with this id decides: if its kind does not fit, the search ends with -1
    // and later entries are not tried.
    if (p.id == id) return KindFits(kind, p.kind) ? static_cast<int>(i) : -1;
  }
  return -1;
}

bool VisualEffect::Has(int id, EffectPropertyKind kind) const { return IndexOf(id, kind) >= 0; }

void VisualEffect::Set(int id, EffectPropertyKind kind, Vec4 value) {
  const int index = IndexOf(id, kind);
  if (index < 0) return;
  const auto at = static_cast<size_t>(index);
  // The flag is tested as well as the value, because a first Set equal to the default still has to
  // count. If a position defaults to (0, 0, 0) and the game sets (0, 0, 0), the emitter must leave
  // its offset and go there.
  if (m_setByGame[at] && m_values[at] == value) return;  // the orb sets most values every frame
  m_values[at] = value;
  m_setByGame[at] = 1;
  ApplyPropertiesTouching(index);
}

Vec4 VisualEffect::Get(int id, EffectPropertyKind kind) const {
  const int index = IndexOf(id, kind);
  return index < 0 ? Vec4{} : m_values[static_cast<size_t>(index)];
}

// The name overloads look up the id on each call and then take the id path, so code that runs
// every frame can keep the id and skip the lookup.
bool VisualEffect::HasFloat(std::string_view name) const { return HasFloat(Material::PropertyToID(name)); }
bool VisualEffect::HasInt(std::string_view name) const { return HasInt(Material::PropertyToID(name)); }
bool VisualEffect::HasVector2(std::string_view name) const { return HasVector2(Material::PropertyToID(name)); }
bool VisualEffect::HasVector3(std::string_view name) const { return HasVector3(Material::PropertyToID(name)); }
bool VisualEffect::HasVector4(std::string_view name) const { return HasVector4(Material::PropertyToID(name)); }

// Unused components are always filled with 0. Set compares all four, so a varying filler would
// defeat its test for an unchanged value.
void VisualEffect::SetFloat(int id, float value) { Set(id, EffectPropertyKind::Float, {value, 0, 0, 0}); }
void VisualEffect::SetFloat(std::string_view name, float value) { SetFloat(Material::PropertyToID(name), value); }
// Integers are stored as floats, which are exact up to 16777216 in size; larger ones may come back
// rounded.
void VisualEffect::SetInt(int id, int value) { Set(id, EffectPropertyKind::Int, {static_cast<float>(value), 0, 0, 0}); }
void VisualEffect::SetInt(std::string_view name, int value) { SetInt(Material::PropertyToID(name), value); }
void VisualEffect::SetVector2(int id, Vec2 v) { Set(id, EffectPropertyKind::Vector2, {v.x, v.y, 0, 0}); }
void VisualEffect::SetVector2(std::string_view name, Vec2 v) { SetVector2(Material::PropertyToID(name), v); }
void VisualEffect::SetVector3(int id, Vec3 v) { Set(id, EffectPropertyKind::Vector3, {v.x, v.y, v.z, 0}); }
void VisualEffect::SetVector3(std::string_view name, Vec3 v) { SetVector3(Material::PropertyToID(name), v); }
void VisualEffect::SetVector4(int id, Vec4 v) { Set(id, EffectPropertyKind::Vector4, v); }
void VisualEffect::SetVector4(std::string_view name, Vec4 v) { SetVector4(Material::PropertyToID(name), v); }

float VisualEffect::GetFloat(int id) const { return Get(id, EffectPropertyKind::Float).x; }
float VisualEffect::GetFloat(std::string_view name) const { return GetFloat(Material::PropertyToID(name)); }
int VisualEffect::GetInt(int id) const { return static_cast<int>(std::lround(Get(id, EffectPropertyKind::Int).x)); }
int VisualEffect::GetInt(std::string_view name) const { return GetInt(Material::PropertyToID(name)); }
Vec2 VisualEffect::GetVector2(int id) const {
  const Vec4 v = Get(id, EffectPropertyKind::Vector2);
  return {v.x, v.y};
}
Vec2 VisualEffect::GetVector2(std::string_view name) const { return GetVector2(Material::PropertyToID(name)); }
Vec3 VisualEffect::GetVector3(int id) const {
  const Vec4 v = Get(id, EffectPropertyKind::Vector3);
  return {v.x, v.y, v.z};
}
Vec3 VisualEffect::GetVector3(std::string_view name) const { return GetVector3(Material::PropertyToID(name)); }
Vec4 VisualEffect::GetVector4(int id) const { return Get(id, EffectPropertyKind::Vector4); }
Vec4 VisualEffect::GetVector4(std::string_view name) const { return GetVector4(Material::PropertyToID(name)); }

void VisualEffect::SendEvent(std::string_view name) {
  if (!m_asset) return;
  // The asset's own events are looked up first, so an asset can define what "OnPlay" and "OnStop"
  // do. Only without such an entry do the two names fall back to playing or stopping every
  // emitter.
  if (const std::vector<EffectAction>* actions = m_asset->FindEvent(name)) {
    for (const EffectAction& a : *actions) RunAction(a);
    return;
  }
  if (name == "OnPlay") return RunAction({EffectActionKind::Play, -1, 0});
  if (name == "OnStop") return RunAction({EffectActionKind::Stop, -1, 0});
  // insert reports true only for a name not seen before, which limits the warning to one per name.
  // SetAsset empties the set, so a new asset warns afresh.
  if (m_warnedEvents.insert(std::string(name)).second)
    Log::Warning("VisualEffect: " + m_assetName + " has no event \"" + std::string(name) + "\"; ignored");
}

void VisualEffect::RunAction(const EffectAction& action) {
  for (int i = 0; i < EmitterCount(); ++i) {
    // A negative index addresses every emitter; an index beyond the last one matches none, and the
    // action does nothing.
    if (action.emitter >= 0 && action.emitter != i) continue;
    ParticleSystem* system = m_emitters[static_cast<size_t>(i)].system;
    switch (action.action) {
      case EffectActionKind::Play: system->Play(false); break;
      case EffectActionKind::Stop: system->Stop(false); break;
      case EffectActionKind::Clear: system->Clear(false); break;
      case EffectActionKind::Burst: system->Emit(action.count); break;
    }
  }
}

void VisualEffect::SendInitialEvent() {
  // Without the test for an empty name, an asset that has no initial event would send "" through
  // SendEvent's lookup.
  if (m_asset && !m_asset->initialEvent.empty()) SendEvent(m_asset->initialEvent);
}

void VisualEffect::Reinit() {
  // Stops before clearing, so each emitter is idle and empty when the initial event arrives. An
  // emitter which that event does not start stays stopped.
  for (EmitterSlot& slot : m_emitters) {
    slot.system->Stop(false);
    slot.system->Clear(false);
  }
  if (m_live) SendInitialEvent();  // an inactive effect gets it from OnEnable
}

int VisualEffect::AliveParticleCount() const {
  int count = 0;
  for (const EmitterSlot& slot : m_emitters) count += slot.system->ParticleCount();
  return count;
}

void VisualEffect::SetPlayRate(float rate) {
  // A negative rate becomes 0. So does NaN, because std::max returns its first argument when the
  // comparison fails.
  m_playRate = std::max(0.0f, rate);
  for (EmitterSlot& slot : m_emitters) slot.system->SetSimulationSpeed(m_playRate);
}

void VisualEffect::SetSortingLayer(int layer) {
  m_sortingLayer = layer;
  for (EmitterSlot& slot : m_emitters) slot.renderer->SetSortingLayer(layer);
}

void VisualEffect::SetSortingOrder(int order) {
  m_sortingOrder = order;
  for (EmitterSlot& slot : m_emitters) slot.renderer->SetSortingOrder(order);
}

// An index out of range gives null. The pointer is good only until SetAsset replaces the emitters,
// so don't hold it across a change of asset.
ParticleSystem* VisualEffect::Emitter(int index) const {
  return index >= 0 && index < EmitterCount() ? m_emitters[static_cast<size_t>(index)].system : nullptr;
}

ParticleRenderer* VisualEffect::Renderer(int index) const {
  return index >= 0 && index < EmitterCount() ? m_emitters[static_cast<size_t>(index)].renderer : nullptr;
}

}  // namespace engine
