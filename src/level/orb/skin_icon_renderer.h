// The skins' icons as renders of the orb itself: each skin's orb is built as the game shows it on the
// skin screen (the orb's sprite in the skin's colour, its particle and trail effects with the skin's
// overrides, floating upwards), run for a moment so the effects fill in, drawn by an orthographic
// camera into a small half-float target, bloomed as the world is, tone mapped for an icon (the hue
// kept, the background clear, the rim faded), and put in the texture library as "ItemIcons/<skin id>"
// in place of the CPU picture of Qel::ItemIcons.
//
// Needs a device that rasterises and can read a render texture back; under the null device
// nothing is drawn and the CPU pictures stay.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/post_process.h"
#include "engine/render/texture.h"
#include "level/orb/player.h"
#include "ui/screens/item_icons.h"

namespace engine {
class Camera;
class RenderDevice;
class SceneObject;
}  // namespace engine
class Inventory;
class PlayerSkin;

// How an icon is framed and lit.
struct SkinIconSettings {
  int pixels = Qel::ItemIcons::ICON_PIXELS;  // the icon's width and height, usually 128
  float viewSize = 1.5f;             // world units across the icon (the orb is PlayerTuning::scale wide, usually 0.6)
  float warmUpSeconds = 1.2f;        // effect time run before the picture, so the particles and trail are there
  float stepSeconds = 1.0f / 60.0f;  // one step of that run, as one frame of the game
  float drift = 0.4f;                // 0..1: how much of the skin screen's upward float and sway the orb makes;
                                     // 1 draws its trail at full length, past the bottom of the icon
  float bloomIntensity = 1.0f;       // the glow's strength; the world's 0.06 is for a whole screen, an icon
                                     // has few pixels to glow over (the hue holds: see exposure)
  int bloomDivisor = 8;              // the glow reaches about pixels / this, so it fades out inside the icon
  float exposure = 1.5f;             // shown brightness = 1 - exp(-exposure x light), the hue kept: a faint glow
                                     // stays faint, the orb saturates in its own colour
  float whiteHeat = 0.5f;            // 0..1: how far the hottest light turns white (the orb's heart)
  float whiteFrom = 4.5f;            // light (the brightest channel, as drawn and bloomed) where whitening starts
  float whiteTo = 12.0f;             // light where it is full
  float fadeFrom = 0.8f;             // of the icon's half width: the picture fades out from here to the rim,
                                     // so the corners are always clear whatever the effects throw there
};

class SkinIconRenderer {
 public:
  // The light is read back through the tone map's linear range (up to 0.8) at these exposures,
  // each taking over where the one before clips: exact in the faint glow, still fine in the orb's
  // heart, which with its glow goes past 10 (the last read reaches 20).
  static constexpr std::array<float, 4> READ_EXPOSURES = {1.0f, 0.35f, 0.12f, 0.04f};
  using LightReads = std::array<engine::Image, READ_EXPOSURES.size()>;

  // What RegisterSkinIcons did.
  struct Summary {
    int drawn = 0;              // skins whose icon is now a render
    int failed = 0;             // skins left with the CPU picture (no asset, or the picture could not be read)
    double milliseconds = 0.0;  // wall-clock time of the drawing and reading, all skins
  };

  explicit SkinIconRenderer(engine::RenderDevice& device, SkinIconSettings settings = {});
  ~SkinIconRenderer();
  SkinIconRenderer(const SkinIconRenderer&) = delete;
  SkinIconRenderer& operator=(const SkinIconRenderer&) = delete;

  const SkinIconSettings& Settings() const { return m_settings; }

  // Whether this device can draw icons and hand them back (false for the null device).
  bool CanRender();

  // The icon of `skin`, straight alpha on a transparent background, top row first. None when the
  // device cannot read pictures back.
  std::optional<engine::Image> Render(const PlayerSkin& skin);
  // The same for the skin asset "PlayerSkins/<skinId>"; none (the loader has logged why) when it is
  // missing or malformed.
  std::optional<engine::Image> Render(const std::string& skinId);

  // Makes sure every skin of the catalog has its CPU icon, then, with a device that can draw them,
  // replaces each by its render and logs one line with the count and the time taken. The first
  // form uses the current engine::Renderer's device; with no renderer, or the null device, only the
  // CPU icons are registered and nothing is logged.
  static Summary RegisterSkinIcons(const ::Inventory& inventory);
  static Summary RegisterSkinIcons(const ::Inventory& inventory, engine::RenderDevice* device);

 private:
  void DrawScene(engine::SceneObject& root, const engine::Camera& camera);
  // The drawn light, bloomed, back on the CPU: one picture per READ_EXPOSURES entry.
  bool ReadLight(LightReads& reads);
  engine::Image Compose(const LightReads& reads, const engine::Image& cover, engine::Rgba emptyColour) const;
  engine::Rgba Shade(engine::Rgba light) const;

  engine::RenderDevice& m_device;
  SkinIconSettings m_settings;
  PlayerTuning m_tuning;
  std::optional<bool> m_canRender;
  std::shared_ptr<engine::RenderTexture> m_light;  // the orb as drawn, HDR where the device has half floats
  std::array<std::shared_ptr<engine::RenderTexture>, READ_EXPOSURES.size()> m_reads;  // bloomed and tone mapped
  std::shared_ptr<engine::RenderTexture> m_cover;  // a copy of m_light: its alpha says where the sprite covers
  engine::PostProcess m_postProcess;
  engine::Material m_copy;
};
