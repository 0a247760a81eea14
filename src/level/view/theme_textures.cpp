// The theme pictures. Every tile starts as two float fields over a torus (so the picture wraps on
// both axes): a shade, which the tile palette turns into colour, and a height, from which the normal
// map is taken. Motifs are built from wrapping value noise (the engine's Noise), wrapping Worley
// cells and sparse soft dots, all seeded by fixed numbers.
#include "level/view/theme_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/procedural_images.h"
#include "engine/render/procedural_raster.h"
#include "engine/render/texture_library.h"
#include "level/blobs/theme.h"

namespace theme_textures {
namespace {

using engine::Image;
using engine::ProceduralImages;
using engine::Rgba;
using engine::Vec2;
using engine::raster::SmoothStep;

// v brought into 0..n-1 as if the picture repeated; the division is skipped for the usual case.
int Wrap(int v, int n) {
  if (v >= 0 && v < n) return v;
  v %= n;
  return v < 0 ? v + n : v;
}

constexpr bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
static_assert(IsPowerOfTwo(TILE_SIZE) && IsPowerOfTwo(BACKDROP_WIDTH) && IsPowerOfTwo(BACKDROP_HEIGHT));

// A float picture that wraps on both axes; its sides are powers of two, so wrapping is a mask.
struct Field {
  int width = 0;
  int height = 0;
  std::vector<float> values;

  Field(int w, int h) : width(w), height(h), values(static_cast<size_t>(w) * h, 0.0f) {}
  // A pixel inside the picture.
  float& At(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
  float At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
  // Any pixel, the picture repeating on both axes.
  float& Wrapped(int x, int y) { return At(x & (width - 1), y & (height - 1)); }
  float Wrapped(int x, int y) const { return At(x & (width - 1), y & (height - 1)); }
};

template <class Fn>
void ForEachPixel(int width, int height, Fn&& fn) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) fn(x, y);
}

// --- Building blocks ------------------------------------------------------------------------------

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) { return engine::ProceduralImages::LatticeHash(x, y, seed); }
float Hash01(uint32_t x, uint32_t y, uint32_t seed) { return engine::ProceduralImages::LatticeValue(x, y, seed); }

// A wrapping box blur of `radius` pixels, horizontal then vertical.
Field Blurred(const Field& in, int radius) {
  const float norm = 1.0f / static_cast<float>(2 * radius + 1);
  Field across(in.width, in.height);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      float sum = 0.0f;
      for (int k = -radius; k <= radius; ++k) sum += in.At(Wrap(x + k, in.width), y);
      across.At(x, y) = sum * norm;
    }
  }
  Field out(in.width, in.height);
  for (int y = 0; y < in.height; ++y) {
    for (int k = -radius; k <= radius; ++k) {
      const float* row = &across.values[static_cast<size_t>(Wrap(y + k, in.height)) * in.width];
      float* dst = &out.values[static_cast<size_t>(y) * in.width];
      for (int x = 0; x < in.width; ++x) dst[x] += row[x] * norm;
    }
  }
  return out;
}

// Stretches the values to span 0..1 (noise sums bunch up around the middle).
void Normalise(Field& f) {
  const auto [lo, hi] = std::minmax_element(f.values.begin(), f.values.end());
  const float min = *lo;
  const float span = std::max(*hi - min, 1e-6f);
  for (float& v : f.values) v = (v - min) / span;
}

// The engine's wrapping value noise as floats 0..1. For heights a light blur smooths away its 8-bit
// steps, which would otherwise show as terraces in the normal map.
enum class Smoothing { None, Blur };

Field NoiseField(int size, int cells, uint32_t seed, int octaves, Smoothing smoothing = Smoothing::Blur) {
  const Image image = ProceduralImages::Noise(size, cells, seed, octaves);
  Field field(size, size);
  for (size_t i = 0; i < field.values.size(); ++i) field.values[i] = image.pixels[i * 4] / 255.0f;
  if (smoothing == Smoothing::Blur) field = Blurred(field, 1);
  Normalise(field);
  return field;
}

// The nearest and second-nearest of a wrapping jittered grid of points, in cell units.
struct WorleyCell {
  float f1 = 1e9f;
  float f2 = 1e9f;
  uint32_t id = 0;
  Vec2 toSeed;  // from the sample to the nearest point, cell units
};

class WorleyGrid {
 public:
  WorleyGrid(int cells, uint32_t seed) : m_cells(cells) {
    for (int j = 0; j < cells; ++j) {
      for (int i = 0; i < cells; ++i) {
        const uint32_t ui = static_cast<uint32_t>(i);
        const uint32_t uj = static_cast<uint32_t>(j);
        m_points.push_back({0.1f + 0.8f * Hash01(ui, uj, seed), 0.1f + 0.8f * Hash01(ui, uj, seed + 1u)});
        m_ids.push_back(Hash(ui, uj, seed + 2u));
      }
    }
  }

  int Cells() const { return m_cells; }

  WorleyCell At(Vec2 p) const {
    const int ci = static_cast<int>(std::floor(p.x));
    const int cj = static_cast<int>(std::floor(p.y));
    float d1 = 1e18f;
    float d2 = 1e18f;
    size_t nearest = 0;
    Vec2 nearestPoint;
    for (int dj = -1; dj <= 1; ++dj) {
      const size_t row = static_cast<size_t>(Wrap(cj + dj, m_cells)) * m_cells;
      for (int di = -1; di <= 1; ++di) {
        const size_t k = row + Wrap(ci + di, m_cells);
        const Vec2 point{static_cast<float>(ci + di) + m_points[k].x, static_cast<float>(cj + dj) + m_points[k].y};
        const float d = (p - point).SqrLength();
        if (d < d1) {
          d2 = d1;
          d1 = d;
          nearest = k;
          nearestPoint = point;
        } else if (d < d2) {
          d2 = d;
        }
      }
    }
    return {std::sqrt(d1), std::sqrt(d2), m_ids[nearest], nearestPoint - p};
  }

 private:
  int m_cells;
  std::vector<Vec2> m_points;  // offset inside each cell, row by row
  std::vector<uint32_t> m_ids;
};

float IdFraction(uint32_t id, uint32_t salt) { return Hash01(id, salt, 0x5bd1e995u); }

// Sparse soft dots (stars, embers) added into a wrapping field: a grid of `cellPx` pixel cells,
// each holding a dot with probability `chance`, of radius up to `radiusPx`, brighter the larger.
struct Dots {
  int cellPx = 16;
  float chance = 0.3f;
  float radiusPx = 2.0f;
  uint32_t seed = 0;
};

void AddDots(Field& field, const Dots& dots, float amount) {
  const int gridW = field.width / dots.cellPx;
  const int gridH = field.height / dots.cellPx;
  const float cell = static_cast<float>(dots.cellPx);
  const int reach = static_cast<int>(std::ceil(dots.radiusPx * 3.0f));
  for (int j = 0; j < gridH; ++j) {
    for (int i = 0; i < gridW; ++i) {
      const uint32_t ui = static_cast<uint32_t>(i);
      const uint32_t uj = static_cast<uint32_t>(j);
      if (Hash01(ui, uj, dots.seed) >= dots.chance) continue;
      const float size = 0.35f + 0.65f * Hash01(ui, uj, dots.seed + 3u);
      const float r2 = dots.radiusPx * size * dots.radiusPx * size;
      const float peak = amount * (0.4f + 0.6f * size);
      const Vec2 centre{(static_cast<float>(i) + 0.2f + 0.6f * Hash01(ui, uj, dots.seed + 1u)) * cell,
                        (static_cast<float>(j) + 0.2f + 0.6f * Hash01(ui, uj, dots.seed + 2u)) * cell};
      const int cx = static_cast<int>(centre.x);
      const int cy = static_cast<int>(centre.y);
      for (int y = cy - reach; y <= cy + reach; ++y) {
        for (int x = cx - reach; x <= cx + reach; ++x) {
          const float d2 = (Vec2{x + 0.5f, y + 0.5f} - centre).SqrLength();
          field.Wrapped(x, y) += peak * std::exp(-d2 / r2);
        }
      }
    }
  }
}

Field DotField(int width, int height, const Dots& dots) {
  Field f(width, height);
  AddDots(f, dots, 1.0f);
  return f;
}

// Pixel position pushed about by a noise field (organic, still wrapping), in cell units. The
// vertical push reads the same field half a tile away, which is as good as a second field.
Vec2 Warped(int x, int y, const Field& warp, float amountPx, int cells) {
  const float scale = static_cast<float>(cells) / static_cast<float>(TILE_SIZE);
  const float wx = x + 0.5f + (warp.At(x, y) - 0.5f) * amountPx;
  const float wy = y + 0.5f + (warp.Wrapped(x + TILE_SIZE / 2, y + TILE_SIZE / 3) - 0.5f) * amountPx;
  return Vec2{wx * scale, wy * scale};
}

// --- Tiles ------------------------------------------------------------------------------------------

struct TileFields {
  Field shade{TILE_SIZE, TILE_SIZE};   // 0..1 through the palette, a little above 1 glints
  Field height{TILE_SIZE, TILE_SIZE};  // 0..1, for the normal map
  Field hue{TILE_SIZE, TILE_SIZE};     // 0..1 around the colour wheel, for iridescent tiles
};

using TileRecipe = TileFields (*)();

// Leaves: warped cells parted by dark veins, each with a midrib, domed towards its middle.
TileFields ForestTile() {
  TileFields t;
  const Field warp = NoiseField(TILE_SIZE, 4, 11u, 3);
  const Field grain = NoiseField(TILE_SIZE, 16, 13u, 3);
  const WorleyGrid leaves(6, 14u);
  ForEachPixel(TILE_SIZE, TILE_SIZE, [&](int x, int y) {
    const WorleyCell c = leaves.At(Warped(x, y, warp, 28.0f, leaves.Cells()));
    const float vein = SmoothStep((c.f2 - c.f1) / 0.09f);
    const float angle = IdFraction(c.id, 1u) * engine::PI;
    const float rib = std::abs(Vec2::Cross(c.toSeed, Vec2{std::cos(angle), std::sin(angle)}));
    const float midrib = engine::Lerp(0.55f, 1.0f, SmoothStep(rib / 0.03f));
    const float dome = 1.0f - engine::Clamp01(c.f1 / 0.8f);
    const float leaf = vein * midrib;
    t.shade.At(x, y) = 0.25f + 0.55f * leaf * (0.6f + 0.4f * dome) + 0.2f * grain.At(x, y);
    t.height.At(x, y) = leaf * (0.45f + 0.55f * dome) + 0.08f * grain.At(x, y);
  });
  return t;
}

// Caustics over slow swells: a bright network of warped cell borders on wavy bands.
TileFields OceanTile() {
  TileFields t;
  const Field warp = NoiseField(TILE_SIZE, 3, 21u, 3);
  const WorleyGrid ripples(5, 23u);
  ForEachPixel(TILE_SIZE, TILE_SIZE, [&](int x, int y) {
    const WorleyCell c = ripples.At(Warped(x, y, warp, 36.0f, ripples.Cells()));
    const float line = 1.0f - SmoothStep((c.f2 - c.f1) / 0.16f);
    const float caustic = line * line;
    const float phase = 3.0f * (y + 0.5f) / TILE_SIZE + 0.6f * warp.At(x, y);  // whole periods: wraps
    const float wave = 0.5f + 0.5f * std::sin(2.0f * engine::PI * phase);
    t.shade.At(x, y) = 0.35f + 0.25f * wave + 0.5f * caustic;
    t.height.At(x, y) = 0.65f * wave + 0.35f * caustic;
  });
  return t;
}

// Billowing clouds with a scatter of small stars between them.
TileFields DreamsTile() {
  TileFields t;
  const Field cloud = NoiseField(TILE_SIZE, 4, 31u, 5);
  const Field stars = DotField(TILE_SIZE, TILE_SIZE, Dots{16, 0.35f, 2.4f, 32u});
  ForEachPixel(TILE_SIZE, TILE_SIZE, [&](int x, int y) {
    const float billow = SmoothStep((cloud.At(x, y) - 0.3f) / 0.45f);
    const float star = stars.At(x, y) * (1.0f - billow);
    t.shade.At(x, y) = 0.35f + 0.5f * billow + 0.6f * star;
    t.height.At(x, y) = billow + 0.25f * std::min(star, 1.0f);
  });
  return t;
}

// Cooling rock split by glowing cracks, with embers in it; the cracks are grooves.
TileFields EmberTile() {
  TileFields t;
  const Field warp = NoiseField(TILE_SIZE, 4, 41u, 3);
  const Field rock = NoiseField(TILE_SIZE, 8, 43u, 4);
  const Field embers = DotField(TILE_SIZE, TILE_SIZE, Dots{16, 0.3f, 2.6f, 44u});
  const WorleyGrid plates(7, 45u);
  ForEachPixel(TILE_SIZE, TILE_SIZE, [&](int x, int y) {
    const WorleyCell c = plates.At(Warped(x, y, warp, 14.0f, plates.Cells()));
    const float crack = 1.0f - SmoothStep((c.f2 - c.f1) / 0.07f);
    const float ember = embers.At(x, y);
    t.shade.At(x, y) = 0.2f + 0.25f * rock.At(x, y) + 0.7f * crack + 0.5f * ember;
    t.height.At(x, y) = 0.5f * rock.At(x, y) + 0.5f * (1.0f - crack);
  });
  return t;
}

// A starfield, fine and sparse bright stars, over a faint nebula.
TileFields SpaceTile() {
  TileFields t;
  const Field nebula = NoiseField(TILE_SIZE, 4, 51u, 5);
  Field stars = DotField(TILE_SIZE, TILE_SIZE, Dots{8, 0.45f, 1.1f, 52u});
  AddDots(stars, Dots{32, 0.5f, 3.0f, 53u}, 1.0f);
  ForEachPixel(TILE_SIZE, TILE_SIZE, [&](int x, int y) {
    const float cloud = SmoothStep((nebula.At(x, y) - 0.25f) / 0.65f);
    const float star = stars.At(x, y);
    t.shade.At(x, y) = 0.22f + 0.3f * cloud + 0.8f * star;
    t.height.At(x, y) = 0.6f * cloud + 0.4f * std::min(star, 1.0f);
  });
  return t;
}

// Prism facets: flat cells, each tilted its own way, with a hue of its own and bright edges.
TileFields VisionsTile() {
  TileFields t;
  const WorleyGrid facets(5, 61u);
  const float scale = static_cast<float>(facets.Cells()) / TILE_SIZE;
  ForEachPixel(TILE_SIZE, TILE_SIZE, [&](int x, int y) {
    const WorleyCell c = facets.At(Vec2{(x + 0.5f) * scale, (y + 0.5f) * scale});
    const float edge = 1.0f - SmoothStep((c.f2 - c.f1) / 0.05f);
    const float angle = IdFraction(c.id, 2u) * 2.0f * engine::PI;
    const float tilt = Vec2::Dot(c.toSeed, Vec2{std::cos(angle), std::sin(angle)});
    t.shade.At(x, y) = 0.5f + 0.3f * IdFraction(c.id, 3u) + 0.35f * tilt + 0.35f * edge;
    t.height.At(x, y) = 0.5f + 0.45f * tilt;
    t.hue.At(x, y) = IdFraction(c.id, 4u);
  });
  return t;
}

// Soft mist: broad, gentle swirls.
TileFields DreamscapeTile() {
  TileFields t;
  const Field mist = NoiseField(TILE_SIZE, 3, 71u, 3);
  const Field wisps = NoiseField(TILE_SIZE, 8, 72u, 2);
  ForEachPixel(TILE_SIZE, TILE_SIZE, [&](int x, int y) {
    const float m = 0.8f * mist.At(x, y) + 0.2f * wisps.At(x, y);
    t.shade.At(x, y) = 0.55f + 0.45f * m;
    t.height.At(x, y) = m;
  });
  return t;
}

// A tile's fields, made on first use and shared by its texture and its normal map; released once
// each of the expected users has had them (a later call makes them again).
class LazyTile {
 public:
  LazyTile(TileRecipe recipe, int users) : m_recipe(recipe), m_users(users) {}

  std::shared_ptr<const TileFields> Fields() {
    std::lock_guard lock(m_mutex);
    std::shared_ptr<const TileFields> fields = m_fields;
    if (!fields) fields = std::make_shared<const TileFields>(m_recipe());
    m_fields = --m_users > 0 ? fields : nullptr;
    return fields;
  }

 private:
  TileRecipe m_recipe;
  std::mutex m_mutex;
  int m_users = 0;
  std::shared_ptr<const TileFields> m_fields;
};

// --- Looks ------------------------------------------------------------------------------------------

struct BackdropLook {
  Rgba top;
  Rgba bottom;
  Rgba cloud;       // added where the nebula is thick
  Rgba glow;        // a soft horizontal band of light
  float glowAt = 0.5f;  // 0 = top .. 1 = bottom
  int cells = 4;        // nebula lattice cells across
  uint32_t seed = 0;
  float stars = 0.0f;     // brightness of the scattered stars; 0 = none
  float rainbow = 0.0f;   // how much the sky shifts hue across and down
};

struct ThemeLook {
  const char* id;
  TileRecipe tile;
  Rgba tileLow;   // palette at shade 0
  Rgba tileHigh;  // palette at shade 1
  float iridescence;  // how much each facet takes its own hue
  float bump;         // height change per pixel -> normal slope
  BackdropLook backdrop;
};

// Tiles are nearly grey (the blob's own colour multiplies them); backdrops are dark so that lit,
// blooming blobs stand out on them.
const ThemeLook& Look(size_t i) {
  static const ThemeLook LOOKS[] = {
      {"forest", ForestTile, {0.30f, 0.36f, 0.28f}, {1.0f, 1.0f, 0.90f}, 0.0f, 22.0f,
       {{0.01f, 0.06f, 0.05f}, {0.04f, 0.13f, 0.04f}, {0.10f, 0.20f, 0.05f}, {0.16f, 0.20f, 0.04f}, 0.85f, 4, 101u,
        0.0f, 0.0f}},
      {"ocean", OceanTile, {0.26f, 0.34f, 0.42f}, {0.90f, 0.98f, 1.0f}, 0.0f, 18.0f,
       {{0.02f, 0.14f, 0.24f}, {0.0f, 0.02f, 0.08f}, {0.03f, 0.16f, 0.22f}, {0.06f, 0.22f, 0.28f}, 0.0f, 3, 102u,
        0.0f, 0.0f}},
      {"dreams", DreamsTile, {0.40f, 0.32f, 0.42f}, {1.0f, 0.94f, 1.0f}, 0.0f, 16.0f,
       {{0.16f, 0.04f, 0.20f}, {0.28f, 0.09f, 0.20f}, {0.22f, 0.08f, 0.22f}, {0.30f, 0.12f, 0.18f}, 0.7f, 4, 103u,
        0.35f, 0.0f}},
      {"ember", EmberTile, {0.30f, 0.22f, 0.18f}, {1.0f, 0.92f, 0.80f}, 0.0f, 20.0f,
       {{0.04f, 0.01f, 0.01f}, {0.24f, 0.05f, 0.01f}, {0.26f, 0.07f, 0.0f}, {0.35f, 0.10f, 0.0f}, 1.0f, 5, 104u,
        0.0f, 0.0f}},
      {"space", SpaceTile, {0.24f, 0.24f, 0.32f}, {0.92f, 0.94f, 1.0f}, 0.0f, 14.0f,
       {{0.0f, 0.0f, 0.02f}, {0.02f, 0.02f, 0.07f}, {0.09f, 0.04f, 0.22f}, {0.05f, 0.02f, 0.10f}, 0.6f, 3, 105u,
        0.9f, 0.0f}},
      {"visions", VisionsTile, {0.36f, 0.36f, 0.40f}, {1.0f, 1.0f, 1.0f}, 0.18f, 40.0f,
       {{0.06f, 0.02f, 0.14f}, {0.01f, 0.10f, 0.13f}, {0.10f, 0.08f, 0.16f}, {0.08f, 0.06f, 0.14f}, 0.5f, 5, 106u,
        0.2f, 0.6f}},
      {"dreamscape", DreamscapeTile, {0.46f, 0.46f, 0.54f}, {0.96f, 0.96f, 1.0f}, 0.0f, 12.0f,
       {{0.04f, 0.05f, 0.16f}, {0.12f, 0.11f, 0.24f}, {0.10f, 0.10f, 0.22f}, {0.14f, 0.12f, 0.24f}, 0.75f, 3, 107u,
        0.1f, 0.0f}},
  };
  return LOOKS[i];
}

constexpr size_t LOOK_COUNT = 7;
constexpr size_t DREAMSCAPE_LOOK = 6;

Rgba HueColor(float hue) {
  const float h = hue * 6.0f;
  const float r = engine::Clamp01(std::abs(h - 3.0f) - 1.0f);
  const float g = engine::Clamp01(2.0f - std::abs(h - 2.0f));
  const float b = engine::Clamp01(2.0f - std::abs(h - 4.0f));
  return {r, g, b, 1.0f};
}

Rgba Scaled(Rgba c, Rgba k) { return {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a}; }

Image TileImage(const ThemeLook& look, const TileFields& f) {
  Image image(TILE_SIZE, TILE_SIZE);
  ForEachPixel(TILE_SIZE, TILE_SIZE, [&](int x, int y) {
    Rgba c = Rgba::Lerp(look.tileLow, look.tileHigh, f.shade.At(x, y));
    if (look.iridescence > 0.0f) {
      c = Scaled(c, Rgba::Lerp(Rgba::White(), HueColor(f.hue.At(x, y)), look.iridescence));
    }
    c.a = 1.0f;
    image.SetColor(x, y, c);
  });
  return image;
}

// Normals from the height's wrapping central differences, stored as n * 0.5 + 0.5; green points up
// the picture (towards the top row), where the height rises.
Image NormalImage(const Field& height, float bump) {
  Image image(TILE_SIZE, TILE_SIZE);
  ForEachPixel(TILE_SIZE, TILE_SIZE, [&](int x, int y) {
    const float dx = 0.5f * (height.Wrapped(x + 1, y) - height.Wrapped(x - 1, y)) * bump;
    const float dyUp = 0.5f * (height.Wrapped(x, y - 1) - height.Wrapped(x, y + 1)) * bump;
    const float len = std::sqrt(dx * dx + dyUp * dyUp + 1.0f);
    image.SetColor(x, y, Rgba{0.5f - 0.5f * dx / len, 0.5f - 0.5f * dyUp / len, 0.5f + 0.5f / len, 1.0f});
  });
  return image;
}

// A sky from top to bottom with a glow band, nebula clouds and, for some, stars. The nebula is one
// square noise field read twice, stretched down and stretched across (the two summed look even),
// so the tall picture never visibly repeats.
Image BackdropImage(const BackdropLook& look) {
  const Field nebula = NoiseField(BACKDROP_WIDTH, look.cells, look.seed, 5, Smoothing::None);
  const Field stars = DotField(BACKDROP_WIDTH, BACKDROP_HEIGHT, Dots{8, 0.22f, 1.3f, look.seed + 2u});
  Image image(BACKDROP_WIDTH, BACKDROP_HEIGHT);
  constexpr int ACROSS_SHIFT_X = 97;  // pixels: where the second reading starts
  constexpr int ACROSS_SHIFT_Y = 131;
  for (int y = 0; y < BACKDROP_HEIGHT; ++y) {
    const float t = static_cast<float>(y) / static_cast<float>(BACKDROP_HEIGHT - 1);
    const float band = (t - look.glowAt) / 0.25f;
    const Rgba sky = Rgba::Lerp(look.top, look.bottom, SmoothStep(t)) + look.glow * std::exp(-band * band);
    // Row y reads the nebula at half its height, between two of its rows (down) or columns (across).
    const float half = (y + 0.5f) * 0.5f - 0.5f;
    const int r0 = static_cast<int>(std::floor(half));
    const float f = half - static_cast<float>(r0);
    for (int x = 0; x < BACKDROP_WIDTH; ++x) {
      const float down = engine::Lerp(nebula.Wrapped(x, r0), nebula.Wrapped(x, r0 + 1), f);
      const float across = engine::Lerp(nebula.Wrapped(r0 + ACROSS_SHIFT_X, x + ACROSS_SHIFT_Y),
                                        nebula.Wrapped(r0 + 1 + ACROSS_SHIFT_X, x + ACROSS_SHIFT_Y), f);
      const float n = 0.5f * (down + across);
      const float cloud = SmoothStep((n - 0.35f) / 0.5f);
      Rgba c = sky + look.cloud * cloud;
      if (look.rainbow > 0.0f) {
        const float hue = std::fmod(static_cast<float>(x) / BACKDROP_WIDTH + 0.5f * t + 0.3f * n, 1.0f);
        c = Scaled(c, Rgba::Lerp(Rgba::White(), HueColor(hue) * 1.6f, look.rainbow));
      }
      const float s = look.stars * stars.At(x, y) * (0.4f + 0.6f * (1.0f - cloud));
      c = c + Rgba{s, s, s * 1.05f, 0.0f};
      c.a = 1.0f;
      image.SetColor(x, y, c);
    }
  }
  return image;
}

void RegisterLook(const ThemeLook& look) {
  auto lazy = std::make_shared<LazyTile>(look.tile, 2);
  engine::TextureLibrary::Register(
      Theme::TileTextureName(look.id), [lazy, &look] { return TileImage(look, *lazy->Fields()); },
      engine::FilterMode::Bilinear, engine::WrapMode::Repeat);
  engine::TextureLibrary::Register(
      NormalMapName(look.id), [lazy, &look] { return NormalImage(lazy->Fields()->height, look.bump); },
      engine::FilterMode::Bilinear, engine::WrapMode::Repeat);
  // The backdrop fills the view and is never repeated: clamped, so no edge bleeds from the other side.
  engine::TextureLibrary::Register(
      BackdropName(look.id), [&look] { return BackdropImage(look.backdrop); }, engine::FilterMode::Bilinear,
      engine::WrapMode::Clamp);
}

// "Themes/Forest/forestTile" without its "Tile".
std::string NameStem(const std::string& id) {
  std::string name = Theme::TileTextureName(id);
  name.resize(name.size() - 4);
  return name;
}

}  // namespace

const std::vector<std::string>& ThemeIds() {
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> out;
    for (size_t i = 0; i < LOOK_COUNT; ++i) out.emplace_back(Look(i).id);
    return out;
  }();
  return ids;
}

std::string NormalMapName(const std::string& id) { return NameStem(id) + "Normal"; }

std::string BackdropName(const std::string& id) { return NameStem(id) + "Backdrop"; }

}  // namespace theme_textures

void RegisterThemeTextures() {
  using namespace theme_textures;
  for (size_t i = 0; i < LOOK_COUNT; ++i) RegisterLook(Look(i));
  // The tutorial's blobs wear the dreamscape tile under their own name.
  const ThemeLook& dreamscape = Look(DREAMSCAPE_LOOK);
  auto lazy = std::make_shared<LazyTile>(dreamscape.tile, 1);
  engine::TextureLibrary::Register(
      Theme::TileTextureName(TUTORIAL_ID), [lazy, &dreamscape] { return TileImage(dreamscape, *lazy->Fields()); },
      engine::FilterMode::Bilinear, engine::WrapMode::Repeat);
}
