// Builders of the pooled effect templates and their registration from a pool asset's table.
#include "level/effects/effect_builders.h"

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/resource_load.h"
#include "engine/core/scene_object.h"
#include "engine/render/effect_asset.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader_names.h"
#include "engine/render/visual_effect.h"
#include "level/effects/burst_vfx.h"
#include "level/effects/entity_vfx.h"
#include "level/effects/ripple_effect.h"
#include "util/entities/entity_particle.h"
#include "util/layers.h"
#include "app/logging.h"

// Each member falls back to a default-constructed settings object, so an entry with only "kind"
// still gets effectSeconds 1 and sortingOrder 0. value() throws when a member has the wrong type
// or j is not an object; RegisterFromAsset catches that per entry.
void from_json(const nlohmann::json& j, EffectBuilderSettings& s) {
  const EffectBuilderSettings d;
  s.kind = j.value("kind", d.kind);
  s.name = j.value("name", d.name);
  s.effect = j.value("effect", d.effect);
  s.effectSeconds = j.value("effectSeconds", d.effectSeconds);
  s.sortingLayer = j.value("sortingLayer", d.sortingLayer);
  s.sortingOrder = j.value("sortingOrder", d.sortingOrder);
}

namespace {

using Settings = EffectBuilderSettings;

// The layer's place in the drawing order, or none for "as the effect says"; an unknown name is
// reported once, at registration, and draws on Default.
std::optional<int> SortingLayerOf(const Settings& s) {
  // An empty name and an unknown name go separate ways: the first gives none, so each builder
  // picks its own fallback, while the second gives Default and counts as a chosen layer.
  if (s.sortingLayer.empty()) return std::nullopt;
  const int order = Qel::Layers::SortingLayerOrder(s.sortingLayer);
  return order < 0 ? static_cast<int>(Qel::Layers::SortingLayerIds::Default) : order;
}

engine::SceneObject* BuildRipple(const std::string& name, const Settings& s, engine::SceneObject* parent) {
  engine::SceneObject* root = engine::SceneObject::Create(name, parent);
  auto* line = root->AddComponent<engine::LineRenderer>();
  // A soft ring: the line shader feathers it across its width, and additive blending lets the
  // rings glow through the bloom where they cross the blobs.
  line->SetSharedMaterial(std::make_shared<engine::Material>(std::string(engine::shaders::LINE),
                                                             engine::BlendMode::Additive));
  // A ripple has no effect asset to take a layer from, so an empty name falls back to LevelBack.
  line->SetSortingLayer(SortingLayerOf(s).value_or(static_cast<int>(Qel::Layers::SortingLayerIds::LevelBack)));
  line->SetSortingOrder(s.sortingOrder);
  // The line stays off until RippleEffect::DrawRipple has placed its points and colour and
  // switches it on.
  line->SetEnabled(false);
  root->AddComponent<RippleEffect>()->SetLine(line);
  return root;
}

engine::SceneObject* BuildBurst(const std::string& name, const Settings& s, engine::SceneObject* parent) {
  engine::SceneObject* root = engine::SceneObject::Create(name, parent);
  auto* vfx = root->AddComponent<engine::VisualEffect>(s.effect);
  // The order is applied only together with a named layer. Without one the effect keeps both of
  // its own values, so a sortingOrder of 20 with an empty sortingLayer changes nothing here.
  if (std::optional<int> layer = SortingLayerOf(s)) {
    vfx->SetSortingLayer(*layer);
    vfx->SetSortingOrder(s.sortingOrder);
  }
  auto* burst = root->AddComponent<BurstVFX>();
  burst->SetVfx(vfx);
  burst->SetEffectSeconds(s.effectSeconds);
  return root;
}

engine::SceneObject* BuildEntityVfx(const std::string& name, const Settings& s, engine::SceneObject* parent) {
  engine::SceneObject* root = engine::SceneObject::Create(name, parent);
  auto* vfx = root->AddComponent<engine::VisualEffect>(s.effect);
  auto* entity = root->AddComponent<EntityVFX>();
  entity->SetVisualEffect(vfx);
  // SetSorting only stores the two numbers; EntityVFX::OnAllocate puts them on the effect, so they
  // must be set before that runs. An empty layer name becomes Default here.
  entity->SetSorting(SortingLayerOf(s).value_or(static_cast<int>(Qel::Layers::SortingLayerIds::Default)),
                     s.sortingOrder);
  return root;
}

// One emitter of the effect asset as a particle system with its renderer on `object`.
engine::ParticleSystem* AddEmitter(engine::SceneObject* object, const engine::EffectEmitter& emitter,
                                   const Settings& s) {
  engine::ParticleSystemSettings settings = emitter.settings;
  settings.playOnAwake = false;  // the entity starts it at every spawn
  auto* system = object->AddComponent<engine::ParticleSystem>(settings);
  auto* renderer = object->AddComponent<engine::ParticleRenderer>();
  // Only an emitter with another blend mode gets a material made for it; an additive one keeps
  // what its renderer starts with.
  if (emitter.blend != engine::BlendMode::Additive)
    renderer->SetSharedMaterial(
        std::make_shared<engine::Material>(std::string(engine::shaders::PARTICLE_ADDITIVE), emitter.blend));
  renderer->SetSortingLayer(SortingLayerOf(s).value_or(emitter.sortingLayer));
  // The template's order shifts the whole effect while the emitters keep their order among
  // themselves: template 20 with emitters 0 and 3 draws at 20 and 23.
  renderer->SetSortingOrder(s.sortingOrder + emitter.sortingOrder);
  return system;
}

// The first emitter sits on the root (the entity's own system); the others are its children, so
// they start, stop and die out with it. An effect without emitters gives a silent system, so the
// entity still builds and simply ends at once.
engine::SceneObject* BuildParticle(const std::string& name, const Settings& s, engine::SceneObject* parent) {
  engine::SceneObject* root = engine::SceneObject::Create(name, parent);
  const std::optional<engine::EffectAsset> asset = engine::EffectAsset::Load(s.effect);
  std::vector<engine::ParticleSystem*> systems;
  if (!asset || asset->emitters.empty()) {
    Qel::Logging::LogError("EffectBuilders: particle effect " + name + " has no emitters in " + s.effect);
    engine::ParticleSystemSettings silent;
    silent.emissionRate = 0.0f;
    silent.playOnAwake = false;
    systems.push_back(root->AddComponent<engine::ParticleSystem>(silent));
  } else {
    systems.push_back(AddEmitter(root, asset->emitters.front(), s));
    for (size_t i = 1; i < asset->emitters.size(); ++i) {
      const engine::EffectEmitter& emitter = asset->emitters[i];
      engine::SceneObject* child = engine::SceneObject::Create(emitter.name, root);
      child->GetTransform().SetLocalPosition(emitter.offset);
      systems.push_back(AddEmitter(child, emitter, s));
    }
  }
  auto* entity = root->AddComponent<Qel::Entities::EntityParticle>();
  // The list holds the root's system first, then the children in asset order. It is moved, so
  // systems must not be read after this.
  entity->ParticlesToRecolor() = std::move(systems);
  return root;
}

using BuildFn = engine::SceneObject* (*)(const std::string&, const Settings&, engine::SceneObject*);

// Kinds match exactly, including case. nullptr means unknown, and Register turns it into a logged
// refusal.
BuildFn BuilderOfKind(std::string_view kind) {
  if (kind == EffectBuilders::RIPPLE_EFFECT) return &BuildRipple;
  if (kind == EffectBuilders::BURST_VFX) return &BuildBurst;
  if (kind == EffectBuilders::ENTITY_VFX) return &BuildEntityVfx;
  if (kind == EffectBuilders::ENTITY_PARTICLE) return &BuildParticle;
  return nullptr;
}

}  // namespace

// "Entities/zoneLock" gives "zoneLock", and a builder name without a slash is used whole.
std::string EffectBuilders::RootName(const std::string& builderName, const EffectBuilderSettings& settings) {
  if (!settings.name.empty()) return settings.name;
  const size_t slash = builderName.rfind('/');
  return slash == std::string::npos ? builderName : builderName.substr(slash + 1);
}

bool EffectBuilders::Register(const std::string& builderName, const EffectBuilderSettings& settings) {
  const BuildFn build = BuilderOfKind(settings.kind);
  if (!build) {
    Qel::Logging::LogError("EffectBuilders: " + builderName + " has unknown kind \"" + settings.kind + "\"");
    return false;
  }
  // A ripple draws its own line, so it is the one kind allowed to name no effect.
  if (settings.kind != RIPPLE_EFFECT && settings.effect.empty()) {
    Qel::Logging::LogError("EffectBuilders: " + builderName + " (" + settings.kind + ") names no effect");
    return false;
  }
  // An unknown layer is only reported: registration goes on, and SortingLayerOf maps the name to
  // Default at each build.
  if (!settings.sortingLayer.empty() && Qel::Layers::SortingLayerOrder(settings.sortingLayer) < 0)
    Qel::Logging::LogError("EffectBuilders: " + builderName + " has unknown sorting layer \"" +
                           settings.sortingLayer + "\"; it draws on Default");
  const std::string name = RootName(builderName, settings);
  // The lambda runs later, when a copy is built, so it holds its own name and settings; references
  // would dangle once the caller's entry is gone.
  engine::Resources::RegisterBuilder(builderName, [build, name, settings](engine::SceneObject* parent) {
    return build(name, settings, parent);
  });
  return true;
}

int EffectBuilders::RegisterFromAsset(std::string_view assetName) {
  const std::string asset(assetName);
  std::optional<nlohmann::json> json = engine::Resources::LoadJson(assetName);
  if (!json) {
    Qel::Logging::LogError("EffectBuilders: asset " + asset + " not found or unreadable");
    return 0;
  }
  // No table is a normal case, not an error: a pool asset may list only its classes, so this
  // returns 0 without a log.
  if (!json->is_object() || !json->contains(BUILDERS_KEY)) return 0;
  const nlohmann::json& table = json->at(BUILDERS_KEY);
  if (!table.is_object()) {
    Qel::Logging::LogError("EffectBuilders: \"builders\" of " + asset + " is not an object");
    return 0;
  }
  int registered = 0;
  for (const auto& [builderName, entry] : table.items()) {
    // The try sits inside the loop so that one bad entry costs only itself: with three entries,
    // one having text for effectSeconds, the other two can still register and give 2.
    try {
      if (Register(builderName, entry.get<EffectBuilderSettings>())) ++registered;
    } catch (const std::exception& e) {
      Qel::Logging::LogError("EffectBuilders: " + builderName + " in " + asset + " does not fit: " + e.what());
    }
  }
  return registered;
}
