// An effect asset ("Effects/<name>": emitters, properties and events), loaded by a VisualEffect as
// the game's effects load theirs, then driven as the game drives one: every property set, every
// event sent, played and stopped, simulated and drawn on the null device for a second of game time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/effect_asset.h"
#include "engine/render/visual_effect.h"
#include "fuzz_support.h"

namespace {

constexpr const char* ASSET = "Effects/fuzz";
constexpr int FRAMES = 60;  // 1 s at the fixed 1/60 s frame

void SetEveryProperty(engine::VisualEffect& effect, const engine::EffectAsset& asset) {
  for (const engine::EffectProperty& p : asset.properties) {
    const engine::Vec4 v = p.defaultValue;
    switch (p.kind) {
      case engine::EffectPropertyKind::Float: effect.SetFloat(p.id, v.x * 2.0f); break;
      case engine::EffectPropertyKind::Int: effect.SetInt(p.id, 3); break;
      case engine::EffectPropertyKind::Vector2: effect.SetVector2(p.id, {v.x + 1.0f, v.y - 1.0f}); break;
      case engine::EffectPropertyKind::Vector3: effect.SetVector3(p.id, {v.x, v.y + 2.0f, v.z}); break;
      case engine::EffectPropertyKind::Vector4:
      case engine::EffectPropertyKind::Color: effect.SetVector4(p.id, {v.w, v.z, v.y, v.x}); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitCommon();
  fuzz::AssetRoot::Make({});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  fuzz::AssetRoot::Write(std::string(ASSET) + ".json", data, size);
  engine::Engine engine;
  fuzz::NullView view;
  engine::SceneObject* object = engine::SceneObject::Create("effect");
  engine::VisualEffect* effect = object->AddComponent<engine::VisualEffect>();
  effect->SetAsset(ASSET);
  if (const engine::EffectAsset* asset = effect->Asset()) {
    const engine::EffectAsset copy = *asset;  // the effect may reload; keep what is iterated
    SetEveryProperty(*effect, copy);
    effect->Play();
    for (int frame = 0; frame < FRAMES; ++frame) {
      if (frame == FRAMES / 3)
        for (const auto& [name, actions] : copy.events) effect->SendEvent(name);
      if (frame == FRAMES / 2) effect->SetPlayRate(2.0f);
      engine.Frame();
      if (frame % 10 == 0) view.Draw(engine);
    }
    (void)effect->AliveParticleCount();
    effect->Stop();
    effect->ResetProperties();
    effect->Reinit();
    engine.Frame();
  }
  engine::Destroy(object);
  engine.Frame();
  return 0;
}
