#include "collection/thread_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "economy/inventory.h"
#include "economy/item_set.h"
#include "engine/render/image.h"
#include "engine/render/procedural_raster.h"
#include "engine/render/texture_library.h"

namespace ThreadTextures {
namespace {

using engine::Rgba;

// A colour at a place along the strip (0..1). Stops go round: after the last comes the first again.
struct Stop {
  float at;
  Rgba color;
};
using Palette = std::vector<Stop>;

// Narrow bright sparks laid over a palette (stars in the space thread): where, how wide (of the
// strip) and how strongly they whiten.
struct Spark {
  float at;
  float width;
  float strength;
};

struct ZoneLook {
  const char* id;
  Palette palette;
  std::vector<Spark> sparks;
};

// Each zone's thread follows its icon colour through the mood of its theme: the forest runs from
// emerald through lime-gold light, the ocean from deep blue to foam, the dreams through rose and
// lilac, the ember from coal red to gold, space through indigo with starlight, and the visions
// through a pastel rainbow. Colours stay below 1: the shader makes the glow.
const std::vector<ZoneLook>& Looks() {
  static const std::vector<ZoneLook> looks = {
      {"forest",
       {{0.00f, {0.32f, 0.86f, 0.46f, 1}},
        {0.28f, {0.78f, 0.96f, 0.42f, 1}},
        {0.52f, {0.16f, 0.56f, 0.32f, 1}},
        {0.78f, {0.58f, 1.00f, 0.72f, 1}}},
       {}},
      {"ocean",
       {{0.00f, {0.24f, 0.58f, 1.00f, 1}},
        {0.30f, {0.46f, 0.96f, 0.94f, 1}},
        {0.58f, {0.12f, 0.30f, 0.78f, 1}},
        {0.84f, {0.80f, 0.95f, 1.00f, 1}}},
       {}},
      {"dreams",
       {{0.00f, {0.82f, 0.56f, 1.00f, 1}},
        {0.30f, {1.00f, 0.58f, 0.84f, 1}},
        {0.60f, {0.52f, 0.38f, 0.94f, 1}},
        {0.84f, {0.96f, 0.86f, 1.00f, 1}}},
       {}},
      {"ember",
       {{0.00f, {1.00f, 0.46f, 0.16f, 1}},
        {0.30f, {1.00f, 0.80f, 0.34f, 1}},
        {0.55f, {0.80f, 0.18f, 0.06f, 1}},
        {0.80f, {1.00f, 0.62f, 0.28f, 1}}},
       {}},
      {"space",
       {{0.00f, {0.34f, 0.36f, 0.96f, 1}}, {0.35f, {0.58f, 0.30f, 0.92f, 1}}, {0.66f, {0.26f, 0.48f, 1.00f, 1}}},
       {{0.12f, 0.012f, 0.9f}, {0.47f, 0.008f, 0.7f}, {0.71f, 0.014f, 1.0f}, {0.88f, 0.006f, 0.6f}}},
      {"visions",
       {{0.00f, {1.00f, 0.62f, 0.72f, 1}},
        {0.17f, {1.00f, 0.86f, 0.56f, 1}},
        {0.34f, {0.66f, 1.00f, 0.62f, 1}},
        {0.50f, {0.56f, 0.94f, 1.00f, 1}},
        {0.67f, {0.66f, 0.62f, 1.00f, 1}},
        {0.84f, {1.00f, 0.64f, 1.00f, 1}}},
       {}},
  };
  return looks;
}

// Soft silver shading into violet and back: calm enough to sit behind the home screen's text.
const Palette& DefaultPalette() {
  static const Palette palette = {{0.00f, {0.80f, 0.78f, 0.96f, 1}},
                                  {0.25f, {0.58f, 0.48f, 0.92f, 1}},
                                  {0.50f, {0.92f, 0.92f, 1.00f, 1}},
                                  {0.75f, {0.52f, 0.52f, 0.88f, 1}}};
  return palette;
}

Rgba Scaled(Rgba c, float s) {
  return {std::min(c.r * s, 1.0f), std::min(c.g * s, 1.0f), std::min(c.b * s, 1.0f), 1.0f};
}

// A zone we have no look for: its icon colour, lighter, deeper and once more.
Palette PaletteFromIcon(Rgba icon) {
  const Rgba base{icon.r, icon.g, icon.b, 1.0f};
  return {{0.00f, base},
          {0.30f, Rgba::Lerp(base, Rgba::White(), 0.55f)},
          {0.60f, Scaled(base, 0.55f)},
          {0.85f, Rgba::Lerp(base, Rgba::White(), 0.25f)}};
}

float Wrap01(float u) { return u - std::floor(u); }

// Stops in increasing order within 0..1; between two stops the colour eases (smoothstep), and the
// stretch from the last stop round to the first wraps past 1.
Rgba SamplePalette(const Palette& palette, float u) {
  if (palette.empty()) return Rgba::White();
  u = Wrap01(u);
  const size_t n = palette.size();
  size_t i = n - 1;
  for (size_t k = 0; k < n; ++k)
    if (palette[k].at <= u) i = k;
  const float at = u < palette.front().at ? u + 1.0f : u;
  const Stop& a = palette[i];
  const Stop& b = palette[(i + 1) % n];
  const float end = i + 1 < n ? b.at : b.at + 1.0f;
  const float t = end > a.at ? (at - a.at) / (end - a.at) : 0.0f;
  return Rgba::Lerp(a.color, b.color, engine::raster::SmoothStep(t));
}

float SparkAt(const std::vector<Spark>& sparks, float u) {
  float s = 0.0f;
  for (const Spark& spark : sparks) {
    float d = std::abs(Wrap01(u) - spark.at);
    d = std::min(d, 1.0f - d);
    s = std::max(s, spark.strength * std::exp(-(d * d) / (spark.width * spark.width)));
  }
  return s;
}

const ZoneLook* FindLook(const std::string& zoneId) {
  for (const ZoneLook& look : Looks())
    if (zoneId == look.id) return &look;
  return nullptr;
}

// Light swells and ebbs `beads` times along the strip (by up to `depth` of the colour), so the
// scrolling of the gradient reads as beads of light travelling down the thread.
constexpr int ZONE_BEADS = 3;
constexpr float ZONE_BEAD_DEPTH = 0.4f;
constexpr int DEFAULT_BEADS = 2;
constexpr float DEFAULT_BEAD_DEPTH = 0.25f;

Rgba Beaded(Rgba c, float u, int beads, float depth) {
  const float wave = 0.5f + 0.5f * std::cos(2.0f * engine::PI * static_cast<float>(beads) * u);
  const float light = 1.0f - depth * (1.0f - wave);
  return {c.r * light, c.g * light, c.b * light, 1.0f};
}

engine::Image Strip(const std::function<Rgba(float)>& colorAt) {
  engine::Image image(GRADIENT_WIDTH, GRADIENT_HEIGHT);
  for (int x = 0; x < GRADIENT_WIDTH; ++x) {
    const Rgba c = colorAt((static_cast<float>(x) + 0.5f) / static_cast<float>(GRADIENT_WIDTH));
    for (int y = 0; y < GRADIENT_HEIGHT; ++y) image.SetColor(x, y, c);
  }
  return image;
}

void RegisterStrip(const std::string& name, std::function<Rgba(float)> colorAt) {
  engine::TextureLibrary::Register(
      name, [colorAt = std::move(colorAt)] { return Strip(colorAt); }, engine::FilterMode::Bilinear,
      engine::WrapMode::Repeat);
}

}  // namespace

Rgba SampleZone(const std::string& zoneId, Rgba iconColor, float u) {
  const ZoneLook* look = FindLook(zoneId);
  const Rgba c = look ? SamplePalette(look->palette, u) : SamplePalette(PaletteFromIcon(iconColor), u);
  const Rgba beaded = Beaded(c, u, ZONE_BEADS, ZONE_BEAD_DEPTH);
  return look ? Rgba::Lerp(beaded, Rgba::White(), SparkAt(look->sparks, u)) : beaded;
}

void RegisterDefault() {
  RegisterStrip(DEFAULT, [](float u) {
    return Beaded(SamplePalette(DefaultPalette(), u), u, DEFAULT_BEADS, DEFAULT_BEAD_DEPTH);
  });
}

void RegisterSet(const ItemSet& set) {
  if (set.m_thread.empty() || set.m_thread == DEFAULT) return;
  RegisterStrip(set.m_thread, [id = set.id, icon = set.m_iconColor](float u) { return SampleZone(id, icon, u); });
}

void Register(const Inventory& inventory) {
  RegisterDefault();
  for (const ItemSet& set : inventory.Sets()) RegisterSet(set);
}

}  // namespace ThreadTextures
