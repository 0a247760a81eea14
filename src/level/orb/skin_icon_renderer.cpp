#include "level/orb/skin_icon_renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "economy/catalog_item_definition.h"
#include "economy/inventory.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_component.h"
#include "engine/render/shader_names.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_library.h"
#include "engine/render/visual_effect.h"
#include "level/orb/player_effect_manager.h"
#include "level/orb/player_skin.h"
#include "level/orb/player_state.h"
#include "ui/screens/item_icons.h"
#include "util/layers.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float CAMERA_DISTANCE = 10.0f;  // world units in front of the orb's plane
constexpr float ORB_DIAMETER = 1.0f;      // local units: the orb's sprite is 1 x 1 before the orb's scale
constexpr int32_t ICON_SEED = 1;          // the particles' rolls: the same icons on every run

// Rolls the engine's generator from ICON_SEED while it lives, and puts the game's own sequence back
// afterwards, so drawing icons never changes what a seeded run rolls next.
class SeededRolls {
 public:
  SeededRolls() : m_saved(engine::Random::GetState()) { engine::Random::InitState(ICON_SEED); }
  ~SeededRolls() { engine::Random::SetState(m_saved); }
  SeededRolls(const SeededRolls&) = delete;
  SeededRolls& operator=(const SeededRolls&) = delete;

 private:
  engine::Random::State m_saved;
};

// The orb's visible parts, built as the "Prefabs/player" builder builds them, without the body,
// collider, input or pointer, none of which shows.
struct IconOrb {
  SceneObject* root = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
  engine::VisualEffect* effect = nullptr;
  engine::VisualEffect* trail = nullptr;
  PlayerEffectManager* effects = nullptr;
};

engine::VisualEffect* AddEffect(SceneObject* parent, const char* name) {
  SceneObject* o = SceneObject::Create(name, parent);
  auto* fx = o->AddComponent<engine::VisualEffect>();
  fx->SetSortingLayer(Qel::Layers::SortingLayerOrder("PlayerBack"));
  return fx;
}

IconOrb BuildOrb(engine::Scene& scene, const PlayerTuning& tuning) {
  IconOrb orb;
  orb.root = scene.CreateObject("skinIconOrb");
  orb.root->GetTransform().SetLocalScale({tuning.scale, tuning.scale, 1.0f});
  SceneObject* spriteObject = SceneObject::Create("sprite", SceneObject::Create("scaler", orb.root));
  orb.sprite = spriteObject->AddComponent<engine::SpriteRenderer>();
  orb.sprite->SetTexture(engine::TextureLibrary::Get(tuning.sprite));
  orb.sprite->SetSize({ORB_DIAMETER, ORB_DIAMETER});
  orb.sprite->SetSortingLayer(Qel::Layers::SortingLayerOrder("Player"));
  orb.effect = AddEffect(orb.root, "effect");
  orb.trail = AddEffect(orb.root, "trail");
  orb.effects = orb.root->AddComponent<PlayerEffectManager>();
  return orb;
}

// What Player::ApplyPlayerSkin does to the look: the colour and sprite, the effects, then the
// skin's overrides on the particle effect. A property the effect lacks is skipped here; the orb
// itself reports it when the skin is worn.
void ApplySkin(IconOrb& orb, std::shared_ptr<const PlayerSkin> skin, const PlayerTuning& tuning) {
  orb.sprite->SetColor(skin->m_playerColor);
  const bool custom = !skin->m_customSprite.empty() && engine::TextureLibrary::Has(skin->m_customSprite);
  orb.sprite->SetTexture(engine::TextureLibrary::Get(custom ? skin->m_customSprite : tuning.sprite));
  orb.effects->Init(nullptr, skin, orb.effect, orb.trail);
  for (const auto& mod : skin->m_vfxMods) {
    if (!mod) continue;
    const std::string& name = mod->propertyName;
    if (auto* colour = dynamic_cast<const PlayerSkin::VfxModifierColour*>(mod.get()))
      orb.effect->SetVector4(name, {colour->value.r, colour->value.g, colour->value.b, colour->value.a});
    else if (auto* vec = dynamic_cast<const PlayerSkin::VfxModifierVec3*>(mod.get()))
      orb.effect->SetVector3(name, vec->value);
    else if (auto* number = dynamic_cast<const PlayerSkin::VfxModifierFloat*>(mod.get()))
      orb.effect->SetFloat(name, number->value);
  }
  orb.effect->SetSortingOrder(0);
}

void AdvanceEffect(engine::VisualEffect* fx, float seconds) {
  for (int i = 0; i < fx->EmitterCount(); ++i)
    if (engine::ParticleSystem* system = fx->Emitter(i)) system->Advance(seconds);
}

// Where the orb floats on the skin screen `t` seconds after it started: upwards at the tuning's
// speed, swaying sideways (Player's SKIN_SELECT movement).
Vec2 FloatingPosition(const PlayerTuning& tuning, float t, float drift) {
  return Vec2{tuning.sineMag * std::sin(t * tuning.sineSpeed), tuning.skinSpeed * t} * drift;
}

// Runs the orb along its skin-screen path for the warm-up, its effects fed each step as the orb
// feeds them; returns where it ends.
Vec2 WarmUp(IconOrb& orb, const PlayerTuning& tuning, const SkinIconSettings& settings) {
  const float step = std::max(settings.stepSeconds, 1e-3f);
  const int steps = std::max(1, static_cast<int>(std::ceil(settings.warmUpSeconds / step)));
  Vec2 position = FloatingPosition(tuning, 0.0f, settings.drift);
  for (int i = 1; i <= steps; ++i) {
    position = FloatingPosition(tuning, static_cast<float>(i) * step, settings.drift);
    orb.root->GetTransform().SetPosition({position, 0.0f});
    // The orb's own velocity on that screen is straight up; the sway is not part of it.
    orb.effects->UpdatePlayer(PlayerState::SKIN_SELECT, {0.0f, tuning.skinSpeed * settings.drift}, position,
                              {0.0f, 1.0f}, 1);
    AdvanceEffect(orb.effect, step);
    AdvanceEffect(orb.trail, step);
  }
  return position;
}

void CollectRenderers(const SceneObject& object, std::vector<engine::RendererComponent*>& out) {
  if (!object.ActiveSelf()) return;
  for (const auto& component : object.Components())
    if (auto* r = dynamic_cast<engine::RendererComponent*>(component.get()); r && r->Enabled()) out.push_back(r);
  for (int i = 0; i < object.ChildCount(); ++i) CollectRenderers(*object.GetChild(i), out);
}

float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The light at a pixel, from the first read that does not clip there; `readUsed` gets its index.
engine::Rgba LightAt(const SkinIconRenderer::LightReads& reads, int x, int y, size_t& readUsed) {
  constexpr uint8_t LINEAR_LIMIT = 198;  // of 255: just under the tone map's linear 0.8
  const auto clips = [&](size_t i) {
    const uint8_t* p = reads[i].At(x, y);
    return std::max({p[0], p[1], p[2]}) > LINEAR_LIMIT;
  };
  size_t i = 0;
  while (i + 1 < reads.size() && clips(i)) ++i;
  readUsed = i;
  const uint8_t* p = reads[i].At(x, y);
  const float scale = 1.0f / (255.0f * SkinIconRenderer::READ_EXPOSURES[i]);
  return {p[0] * scale, p[1] * scale, p[2] * scale, 1.0f};
}

// The light of every pixel, row by row.
std::vector<engine::Rgba> LightOf(const SkinIconRenderer::LightReads& reads) {
  const int w = reads[0].width, h = reads[0].height;
  std::vector<engine::Rgba> light(static_cast<size_t>(w) * h);
  std::vector<size_t> used(light.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) light[y * w + x] = LightAt(reads, x, y, used[y * w + x]);
  // The reads at low exposures keep few steps: over the orb's smooth heart they would show as rings.
  // There, a pixel takes the mean of its neighbourhood, which gives the steps back.
  std::vector<engine::Rgba> smooth = light;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (used[y * w + x] < 2) continue;
      engine::Rgba sum{0.0f, 0.0f, 0.0f, 0.0f};
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          sum = sum + light[std::clamp(y + dy, 0, h - 1) * w + std::clamp(x + dx, 0, w - 1)];
      smooth[y * w + x] = sum * (1.0f / 9.0f);
    }
  }
  return smooth;
}

std::shared_ptr<engine::RenderTexture> MakeTarget(const char* name, int pixels, engine::TextureFormat format) {
  return std::make_shared<engine::RenderTexture>(name, pixels, pixels, format);
}

}  // namespace

SkinIconRenderer::SkinIconRenderer(engine::RenderDevice& device, SkinIconSettings settings)
    : m_device(device),
      m_settings(settings),
      m_tuning(engine::Resources::Load<PlayerTuning>(Player::RESOURCE).value_or(PlayerTuning{})),
      m_copy(std::string(engine::shaders::BLIT), engine::BlendMode::Opaque) {
  m_settings.pixels = std::clamp(m_settings.pixels, 8, 1024);
  const bool half = m_device.Capabilities().floatRenderTextures16;
  m_light = MakeTarget("_SkinIconLight", m_settings.pixels,
                       half ? engine::TextureFormat::Rgba16F : engine::TextureFormat::Rgba8);
  for (auto& read : m_reads) read = MakeTarget("_SkinIconRead", m_settings.pixels, engine::TextureFormat::Rgba8);
  m_cover = MakeTarget("_SkinIconCover", m_settings.pixels, engine::TextureFormat::Rgba8);
  engine::PostProcessSettings& post = m_postProcess.Settings();
  post.intensity = std::max(m_settings.bloomIntensity, 0.0f);
  post.bloom = post.intensity > 0.0f;
  post.smallestDivisor = std::max(2, m_settings.bloomDivisor);
}

SkinIconRenderer::~SkinIconRenderer() = default;

bool SkinIconRenderer::CanRender() {
  // The null device answers no without recording anything.
  if (!m_canRender) {
    engine::Image probe;
    m_canRender = m_device.ReadTexture(*m_cover, probe);
  }
  return *m_canRender;
}

std::optional<engine::Image> SkinIconRenderer::Render(const std::string& skinId) {
  std::shared_ptr<const PlayerSkin> skin = PlayerSkin::LoadResource(skinId);
  if (!skin) return std::nullopt;
  return Render(*skin);
}

std::optional<engine::Image> SkinIconRenderer::Render(const PlayerSkin& skin) {
  if (!CanRender()) return std::nullopt;
  engine::Rgba emptyColour = Qel::ItemIcons::SkinColor(skin.m_name);
  emptyColour.a = 0.0f;
  {
    // A scene of its own, current while it lives: the orb, its effects and the camera never meet the
    // game's scene, its cameras or its physics.
    const SeededRolls rolls;
    engine::Scene scene;
    IconOrb orb = BuildOrb(scene, m_tuning);
    ApplySkin(orb, std::make_shared<const PlayerSkin>(skin), m_tuning);
    const Vec2 centre = WarmUp(orb, m_tuning, m_settings);

    SceneObject* eye = scene.CreateObject("skinIconCamera");
    eye->GetTransform().SetPosition({centre, -CAMERA_DISTANCE});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(0.5f * m_settings.viewSize);
    camera->SetBackgroundColor(engine::Rgba::Clear());
    camera->SetTargetTexture(m_light);
    DrawScene(*orb.root, *camera);
  }
  LightReads reads;
  engine::Image cover;
  const bool read = ReadLight(reads) && m_device.ReadTexture(*m_cover, cover);
  m_device.SetTarget(nullptr);
  if (!read) return std::nullopt;
  return Compose(reads, cover, emptyColour);
}

// One camera's pass, as the renderer draws a camera with a target texture.
void SkinIconRenderer::DrawScene(SceneObject& root, const engine::Camera& camera) {
  std::vector<engine::RendererComponent*> renderers;
  CollectRenderers(root, renderers);
  engine::RenderQueue queue;
  for (engine::RendererComponent* r : renderers) r->Collect(queue, camera);
  queue.Sort();
  m_device.SetTarget(m_light.get());
  m_device.Clear(camera.BackgroundColor());
  m_device.SetViewProjection(camera.ViewProjectionMatrix());
  for (const engine::RenderItem& item : queue.Items()) m_device.Draw(*item.mesh, *item.material, item.model);
}

bool SkinIconRenderer::ReadLight(LightReads& reads) {
  // One bloom, tone mapped at each exposure.
  m_postProcess.Settings().exposure = READ_EXPOSURES[0];
  m_postProcess.Render(m_device, m_light, m_reads[0].get());
  for (size_t i = 1; i < READ_EXPOSURES.size(); ++i)
    m_postProcess.ToneMap(m_device, m_light, m_reads[i].get(), READ_EXPOSURES[i]);
  m_device.Blit(m_light.get(), m_cover.get(), m_copy);
  for (size_t i = 0; i < READ_EXPOSURES.size(); ++i)
    if (!m_device.ReadTexture(*m_reads[i], reads[i])) return false;
  return true;
}

// The icon's own tone map, on the light as drawn: brightness rolls off smoothly towards 1 while the
// hue stays (the world's tone map clips each channel, which at this size would turn every orb white),
// and only the hottest light turns part of the way to white, as the orb's heart does on screen.
// Returns the shown colour on black, premultiplied: alpha = its brightest channel.
engine::Rgba SkinIconRenderer::Shade(engine::Rgba light) const {
  const float brightest = std::max({light.r, light.g, light.b});
  if (!(brightest > 0.0f)) return engine::Rgba::Clear();
  const float shown = 1.0f - std::exp(-m_settings.exposure * brightest);
  const float white = m_settings.whiteHeat * SmoothStep(m_settings.whiteFrom, m_settings.whiteTo, brightest);
  const engine::Rgba hue{light.r / brightest, light.g / brightest, light.b / brightest, 1.0f};
  engine::Rgba c = engine::Rgba::Lerp(hue, engine::Rgba::White(), white) * shown;
  c.a = shown;
  return c;
}

// Light on black becomes light on nothing: a pixel is as opaque as it is bright (a faint glow lets
// the background through, the orb's heart does not), or as the sprite's own cover where that is
// more, and its colour is divided by that, so the icon drawn over black gives back the shaded light.
// Towards the rim the picture fades out (a round icon, clear corners). Fully clear pixels take the
// skin's colour, so filtering at the glow's edge never darkens it.
engine::Image SkinIconRenderer::Compose(const LightReads& reads, const engine::Image& cover,
                                        engine::Rgba emptyColour) const {
  const int n = cover.width;
  const std::vector<engine::Rgba> light = LightOf(reads);
  engine::Image out(n, cover.height);
  const float centre = 0.5f * static_cast<float>(n - 1);
  const float half = 0.5f * static_cast<float>(n);
  const float fadeFrom = std::clamp(m_settings.fadeFrom, 0.0f, 0.99f);
  for (int y = 0; y < cover.height; ++y) {
    for (int x = 0; x < n; ++x) {
      const engine::Rgba c = Shade(light[static_cast<size_t>(y) * n + x]);
      const float r = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre) / half;
      const float opacity = std::max(c.a, cover.At(x, y)[3] / 255.0f);
      const float alpha = opacity * (1.0f - SmoothStep(fadeFrom, 1.0f, r));
      if (alpha * 255.0f < 0.5f) {
        out.SetColor(x, y, emptyColour);
        continue;
      }
      out.SetColor(x, y, {c.r / opacity, c.g / opacity, c.b / opacity, alpha});
    }
  }
  return out;
}

SkinIconRenderer::Summary SkinIconRenderer::RegisterSkinIcons(const ::Inventory& inventory) {
  engine::Renderer* renderer = engine::Renderer::Current();
  return RegisterSkinIcons(inventory, renderer ? &renderer->Device() : nullptr);
}

SkinIconRenderer::Summary SkinIconRenderer::RegisterSkinIcons(const ::Inventory& inventory,
                                                              engine::RenderDevice* device) {
  Summary summary;
  Qel::ItemIcons::RegisterSkinIcons(inventory);  // every name resolves, whatever happens below
  const Qel::CatalogItemList* skins = inventory.GetCatalogItemsByClass(::Inventory::ITEM_CLASS_PLAYER_SKIN);
  if (!device || !skins || skins->empty()) return summary;
  const auto start = std::chrono::steady_clock::now();
  SkinIconRenderer icons(*device);
  if (!icons.CanRender()) return summary;
  for (const Qel::CatalogItemDefinition* skin : *skins) {
    if (!skin) continue;
    if (std::optional<engine::Image> picture = icons.Render(skin->Id)) {
      Qel::ItemIcons::ReplaceSkinIcon(skin->Id, std::move(*picture));
      ++summary.drawn;
    } else {
      ++summary.failed;
    }
  }
  summary.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  char timing[32];
  std::snprintf(timing, sizeof timing, "%.1f", summary.milliseconds);
  engine::Log::Debug("SkinIconRenderer: drew " + std::to_string(summary.drawn) + " skin icons in " + timing + " ms" +
                    (summary.failed ? " (" + std::to_string(summary.failed) + " kept their CPU picture)" : ""));
  return summary;
}
