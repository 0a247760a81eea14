// The white shapes and the textures of ProceduralImages.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/procedural_images.h"
#include "engine/render/procedural_raster.h"

namespace engine {
namespace {

constexpr float kMarginPx = 1.5f;     // shape edge to image border: the border pixels stay clear
constexpr float kStrokeHalf = 0.13f;  // half width of the check and cross strokes, shape units

// The sdf must answer in pixels, negative inside, because Coverage ramps over exactly one pixel: a
// distance of -0.25 gives alpha 0.75, and 0.5 or more gives 0.
template <class Sdf>
Image WhiteShape(int size, Sdf&& sdf) {
  return raster::Render(size, size, [&](Vec2 p) { return Rgba{1.0f, 1.0f, 1.0f, raster::Coverage(sdf(p))}; });
}

// For shapes that fade over more than an edge: the callable's result goes straight into alpha
// without passing through Coverage, so it has to do its own anti-aliasing.
template <class Alpha>
Image WhiteAlpha(int size, Alpha&& alpha) {
  return raster::Render(size, size, [&](Vec2 p) { return Rgba{1.0f, 1.0f, 1.0f, alpha(p)}; });
}

// The range is whatever the caller passes, not just 0..1. NaN and both infinities come back as
// `lo`, so even +infinity does not become `hi`; std::clamp alone would let a NaN through.
float CheckedFraction(float value, float lo, float hi, const char* what) {
  if (std::isfinite(value) && value >= lo && value <= hi) return value;
  Log::Error(std::string("ProceduralImages: ") + what + " " + std::to_string(value) + " outside " +
             std::to_string(lo) + ".." + std::to_string(hi) + "; clamped");
  return std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
}

// Integer hash (a murmur-style finaliser): platform independent, unlike the std distributions.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t salt) {
  // Unsigned arithmetic wraps, so large coordinates are well defined. Each input has its own
  // multiplier, so swapping x and y gives a different hash. Changing any constant here changes
  // every noise texture.
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ salt * 0xcb1ab31fu;
  // A multiplication carries bits only upwards; the shifts fold the high half back down so that
  // the low bits depend on it too. An input of all zeros still hashes to 0.
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// The value 0..1 of lattice point (i, j): the top 24 bits of its hash.
float LatticeValue(uint32_t i, uint32_t j, uint32_t salt) {
  // 24 bits fit a float exactly, so nothing rounds up to 1: the largest result is 16777215 /
  // 16777216.
  return static_cast<float>(Hash(i, j, salt) >> 8) * (1.0f / 16777216.0f);
}

// One octave of value noise added into `sum` (size * size values): a lattice of period * period
// values that wraps, sampled with smoothstep interpolation. Pixel x and x + size land a whole
// period apart on the lattice, so the result tiles.
void AddNoiseOctave(std::vector<float>& sum, int size, int period, uint32_t salt, float weight) {
  std::vector<float> lattice(static_cast<size_t>(period) * period);
  for (int j = 0; j < period; ++j) {
    for (int i = 0; i < period; ++i) {
      lattice[static_cast<size_t>(j) * period + i] =
          LatticeValue(static_cast<uint32_t>(i), static_cast<uint32_t>(j), salt);
    }
  }
  // Columns and rows share their lattice cell and blend factor: the image is square.
  std::vector<int> cell0(size), cell1(size);
  std::vector<float> blend(size);
  // Lattice cells per pixel. With period 4 and size 8 it is 0.5: pixel 0 samples at 0.25 in cell
  // 0, pixel 7 at 3.75 in cell 3.
  const float scale = static_cast<float>(period) / static_cast<float>(size);
  for (int x = 0; x < size; ++x) {
    float u = (x + 0.5f) * scale;
    int i = static_cast<int>(std::floor(u));
    // The fraction within the cell, eased so that the slope is zero at lattice points and cell
    // borders don't show as creases: 0.75 becomes 0.84375.
    blend[x] = raster::SmoothStep(u - static_cast<float>(i));
    cell0[x] = i % period;
    // The last cell blends toward cell 0, which is what closes the seam. With a period of 1 both
    // ends are the same value and the octave is flat.
    cell1[x] = (i + 1) % period;
  }
  for (int y = 0; y < size; ++y) {
    const float* row0 = &lattice[static_cast<size_t>(cell0[y]) * period];
    const float* row1 = &lattice[static_cast<size_t>(cell1[y]) * period];
    float fv = blend[y];
    float* out = &sum[static_cast<size_t>(y) * size];
    for (int x = 0; x < size; ++x) {
      float top = Lerp(row0[cell0[x]], row0[cell1[x]], blend[x]);
      float bottom = Lerp(row1[cell0[x]], row1[cell1[x]], blend[x]);
      // Adds rather than assigns, so octaves can be stacked; the caller has to start from a zeroed
      // `sum`.
      out[x] += weight * Lerp(top, bottom, fv);
    }
  }
}

}  // namespace

uint32_t ProceduralImages::LatticeHash(uint32_t x, uint32_t y, uint32_t salt) { return Hash(x, y, salt); }
// The engine:: prefix reaches the file-local function; without it the name would find this member
// and recurse forever.
float ProceduralImages::LatticeValue(uint32_t x, uint32_t y, uint32_t salt) { return engine::LatticeValue(x, y, salt); }

// Callers run this before anything else, so the result is at least 1 and later divisions by size
// are defined: 0 becomes 1, 5000 becomes 4096.
int ProceduralImages::CheckedSize(int size, const char* what) {
  if (size >= 1 && size <= MAX_SIZE) return size;
  Log::Error(std::string("ProceduralImages: ") + what + " size " + std::to_string(size) + " outside 1.." +
             std::to_string(MAX_SIZE) + "; clamped");
  return std::clamp(size, 1, MAX_SIZE);
}

Image ProceduralImages::SoftCircle(int size, float softness) {
  size = CheckedSize(size, "SoftCircle");
  softness = CheckedFraction(softness, 0.0f, 1.0f, "SoftCircle softness");
  const Vec2 centre{size * 0.5f, size * 0.5f};
  // Sizes 1 and 2 would leave a radius of zero or less, so it stops at half a pixel.
  const float radius = std::max(size * 0.5f - 1.0f, 0.5f);
  const float fade = std::max(softness * radius, 1.0f);  // at least one pixel of anti-aliasing
  // Measures inward from the edge. At size 64 and softness 0.5 the radius is 31 and the fade 15.5:
  // alpha is 0 at distance 31, 0.5 at 23.25 and 1 from 15.5 inward.
  return WhiteAlpha(size, [&](Vec2 p) { return raster::SmoothStep((radius - Vec2::Distance(p, centre)) / fade); });
}

Image ProceduralImages::Glow(int size, float falloff) {
  size = CheckedSize(size, "Glow");
  falloff = CheckedFraction(falloff, 0.0f, 64.0f, "Glow falloff");
  const Vec2 centre{size * 0.5f, size * 0.5f};
  const float half = size * 0.5f;
  return WhiteAlpha(size, [&](Vec2 p) {
    float r2 = (p - centre).SqrLength() / (half * half);
    // The corners lie beyond the border, where the squared window would start to grow again, so
    // they are cut off here.
    if (r2 >= 1.0f) return 0.0f;
    float window = (1.0f - r2) * (1.0f - r2);
    // Halfway out r2 is 0.25 and the window 0.5625; a falloff of 4 then gives about 0.368 * 0.5625
    // = 0.21. A falloff of 0 leaves the window alone.
    return std::exp(-falloff * r2) * window;
  });
}

Image ProceduralImages::Ring(int size, float thickness) {
  size = CheckedSize(size, "Ring");
  thickness = CheckedFraction(thickness, 0.0f, 1.0f, "Ring thickness");
  const raster::Frame frame(size, size, kMarginPx);
  // A thickness of 0 still draws a one-pixel line.
  const float band = std::max(thickness * frame.scale, 1.0f);  // pixels
  // Centring the band here puts its outer edge at frame.scale. For size 64 and thickness 0.2 the
  // scale is 30.5, the band 6.1 and the middle 27.45, so the ring spans 24.4 to 30.5.
  const float middle = frame.scale - band * 0.5f;
  return WhiteShape(size, [&](Vec2 p) { return std::abs(Vec2::Distance(p, frame.centre) - middle) - band * 0.5f; });
}

Image ProceduralImages::Disc(int size) {
  size = CheckedSize(size, "Disc");
  const raster::Frame frame(size, size, kMarginPx);
  return WhiteShape(size, [&](Vec2 p) { return raster::CircleSdf(p, frame.centre, frame.scale); });
}

Image ProceduralImages::RoundedRect(int width, int height, float radius) {
  width = CheckedSize(width, "RoundedRect width");
  height = CheckedSize(height, "RoundedRect height");
  // The edge runs through the centres of the outermost pixels: half covered, so a scaled-up
  // slice keeps a soft border.
  const Vec2 centre{width * 0.5f, height * 0.5f};
  const Vec2 half{std::max(width * 0.5f - 0.5f, 0.5f), std::max(height * 0.5f - 0.5f, 0.5f)};
  // Checked after `half` because the limit depends on it: a 64 by 32 image allows a radius up to
  // 15.5.
  radius = CheckedFraction(radius, 0.0f, std::min(half.x, half.y), "RoundedRect radius");
  return raster::Render(width, height, [&](Vec2 p) {
    return Rgba{1.0f, 1.0f, 1.0f, raster::Coverage(raster::BoxSdf(p, centre, half, radius))};
  });
}

Image ProceduralImages::Square(int size) {
  size = CheckedSize(size, "Square");
  Image image(size, size);
  std::fill(image.pixels.begin(), image.pixels.end(), uint8_t{255});
  return image;
}

Image ProceduralImages::Arrow(int size) {
  size = CheckedSize(size, "Arrow");
  const raster::Frame frame(size, size, kMarginPx);
  // PolygonSdf joins the last corner to the first, so the start is not repeated. The outline
  // mirrors about y = 0, which keeps the shaft centred on the tip.
  const auto outline = frame.ToPixels({{-0.85f, -0.2f},
                                       {0.05f, -0.2f},
                                       {0.05f, -0.65f},
                                       {0.95f, 0.0f},
                                       {0.05f, 0.65f},
                                       {0.05f, 0.2f},
                                       {-0.85f, 0.2f}});
  return WhiteShape(size, [&](Vec2 p) { return raster::PolygonSdf(p, outline); });
}

Image ProceduralImages::Star(int size, int points, float innerRatio) {
  size = CheckedSize(size, "Star");
  if (points < 3 || points > 64) {
    Log::Error("ProceduralImages: Star points " + std::to_string(points) + " outside 3..64; clamped");
    points = std::clamp(points, 3, 64);
  }
  // A ratio of 1 puts all corners at the same distance, giving a regular polygon with twice
  // `points` corners.
  innerRatio = CheckedFraction(innerRatio, 0.05f, 1.0f, "Star inner ratio");
  const raster::Frame frame(size, size, kMarginPx);
  const auto outline = raster::StarPolygon(frame.centre, frame.scale, points, innerRatio);
  return WhiteShape(size, [&](Vec2 p) { return raster::PolygonSdf(p, outline); });
}

Image ProceduralImages::Check(int size) {
  size = CheckedSize(size, "Check");
  const raster::Frame frame(size, size, kMarginPx);
  // The points are the stroke's centre line; the half width comes on top, so the right end reaches
  // 0.74 + 0.13 = 0.87, still inside the frame.
  const auto stroke = frame.ToPixels({{-0.72f, 0.02f}, {-0.24f, 0.5f}, {0.74f, -0.52f}});
  const float half = frame.Px(kStrokeHalf);
  return WhiteShape(size, [&](Vec2 p) { return raster::StrokeSdf(p, stroke, half); });
}

Image ProceduralImages::Cross(int size) {
  size = CheckedSize(size, "Cross");
  const raster::Frame frame(size, size, kMarginPx);
  const auto down = frame.ToPixels({{-0.68f, -0.68f}, {0.68f, 0.68f}});
  const auto up = frame.ToPixels({{-0.68f, 0.68f}, {0.68f, -0.68f}});
  const float half = frame.Px(kStrokeHalf);
  // The smaller distance is the union of both strokes, so the crossing is covered once and has no
  // visible overlap.
  return WhiteShape(size, [&](Vec2 p) { return std::min(raster::StrokeSdf(p, down, half), raster::StrokeSdf(p, up, half)); });
}

Image ProceduralImages::Noise(int size, int cells, uint32_t seed, int octaves) {
  size = CheckedSize(size, "Noise");
  // Keeping cells within size guarantees that the first octave runs; otherwise `total` would stay
  // 0 and the division below would fail.
  if (cells < 1 || cells > size) {
    Log::Error("ProceduralImages: Noise cells " + std::to_string(cells) + " outside 1.." + std::to_string(size) +
               "; clamped");
    cells = std::clamp(cells, 1, size);
  }
  if (octaves < 1 || octaves > 8) {
    Log::Error("ProceduralImages: Noise octaves " + std::to_string(octaves) + " outside 1..8; clamped");
    octaves = std::clamp(octaves, 1, 8);
  }
  std::vector<float> sum(static_cast<size_t>(size) * size, 0.0f);
  float weight = 1.0f;
  float total = 0.0f;
  int period = cells;
  // Octaves finer than a pixel add nothing but cost, so they stop at one cell per pixel.
  for (int o = 0; o < octaves && period <= size; ++o) {
    // Each octave gets its own salt, so a finer lattice does not repeat the values of a coarser
    // one at the same indices.
    AddNoiseOctave(sum, size, period, seed + static_cast<uint32_t>(o) * 0x9e3779b9u, weight);
    // Counts only octaves that ran. Size 256 with 64 cells and 4 octaves runs periods 64, 128 and
    // 256, so the total is 1.75.
    total += weight;
    weight *= 0.5f;
    period *= 2;
  }
  Image image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Dividing by the summed weights makes this a weighted average, which stays within 0..1
      // however many octaves ran.
      float v = sum[static_cast<size_t>(y) * size + x] / total;
      image.SetColor(x, y, Rgba{v, v, v, 1.0f});
    }
  }
  return image;
}

Image ProceduralImages::Gradient(int width, int height, Rgba from, Rgba to, GradientDirection direction) {
  width = CheckedSize(width, "Gradient width");
  height = CheckedSize(height, "Gradient height");
  const bool vertical = direction == GradientDirection::Vertical;
  // One less than the pixel count, so the last row or column is exactly `to`: with 5 rows, row 2
  // blends at 2 / 4. A single row divides by 1 and is plain `from`.
  const float steps = static_cast<float>(std::max((vertical ? height : width) - 1, 1));
  return raster::Render(width, height, [&](Vec2 p) {
    float index = std::floor(vertical ? p.y : p.x);
    return Rgba::Lerp(from, to, index / steps);
  });
}

Image ProceduralImages::Checker(int size, int cell, Rgba a, Rgba b) {
  size = CheckedSize(size, "Checker");
  // Clamped without a log entry; a cell of 0 would divide by zero below.
  cell = std::clamp(cell, 1, size);
  return raster::Render(size, size, [&](Vec2 p) {
    // Cells count from the top left, so a size that is no multiple of `cell` cuts the last ones:
    // size 10 with cell 4 gives 4, 4 and 2 pixels.
    int cx = static_cast<int>(p.x) / cell;
    int cy = static_cast<int>(p.y) / cell;
    return (cx + cy) % 2 == 0 ? a : b;
  });
}

Image ProceduralImages::Tinted(Image image, Rgba color) {
  const float tint[4] = {color.r, color.g, color.b, color.a};
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // i % 4 picks the channel, relying on four bytes per pixel in r, g, b, a order. Alpha is
    // scaled as well, so a translucent tint makes the image more transparent.
    image.pixels[i] = Image::ToByte(image.pixels[i] / 255.0f * tint[i % 4]);
  }
  return image;
}

}  // namespace engine
