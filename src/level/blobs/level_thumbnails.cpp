// Level thumbnails: the level built from its asset in a scene of its own and drawn on the device,
// or its outlines read from the asset and rasterised on the CPU; either way put on the zone's plate.
// Device pictures are kept as PNGs whose key and pixel checksum ride in a text chunk of the file.
#include "level/blobs/level_thumbnails.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <stb/stb_image_write.h>
#include <nlohmann/json.hpp>

// The PNG reader stays private to this file (the tests have their own copy of stb_image). No
// failure strings: nothing global is written while a picture decodes.
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "economy/inventory.h"
#include "economy/inventory_item_extensions.h"
#include "economy/resource_defines.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/geom/closed_spline.h"
#include "engine/geom/rect.h"
#include "engine/geom/spline_component.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural_images.h"
#include "engine/render/procedural_raster.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_component.h"
#include "engine/render/shader_names.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "level/blobs/blob.h"
#include "level/blobs/level.h"
#include "level/blobs/level_builder.h"
#include "level/blobs/level_limits.h"
#include "level/blobs/level_validator.h"
#include "level/blobs/theme.h"
#include "util/extensions/extensions_string.h"

namespace fs = std::filesystem;
using engine::Image;
using engine::Rgba;
using engine::Vec2;

namespace {

constexpr float CAMERA_DISTANCE = 10.0f;      // world units in front of the level's plane
constexpr int SUBSCANLINES = 4;               // CPU raster: coverage samples down each pixel row
constexpr float CPU_LIT_SHADE = 0.8f;         // CPU raster: a lit blob's face, as the tile and light darken it
constexpr int MAX_PIXELS = 1024;              // largest thumbnail side
constexpr size_t MAX_CACHE_BYTES = 8u << 20;  // a cached PNG larger than this is not read
constexpr const char* CACHE_CHUNK_KEYWORD = "orbdream-thumbnail";

std::string LevelAsset(const std::string& levelId) { return std::string(ResourceDefines::PATH_LEVELS) + "/" + levelId; }

bool LevelExists(const std::string& levelId) {
  const std::string name = LevelAsset(levelId);
  return engine::Resources::IsValidName(name) && engine::Resources::Exists(name);
}

// --- Framing -------------------------------------------------------------------------------------

// The world square a thumbnail shows, and where a world point lands in its pixels (top row first,
// x to the right, world y up).
struct Framing {
  Vec2 centre;
  float halfSize = 1.0f;  // world units from the centre to each side

  Vec2 ToPixel(Vec2 world, int pixels) const {
    const float scale = static_cast<float>(pixels) / (2.0f * halfSize);
    return {(world.x - (centre.x - halfSize)) * scale, ((centre.y + halfSize) - world.y) * scale};
  }
};

// A level as its thumbnail sees it: each blob's outline in world units and its lit colour, and the
// authored bounds.
struct LevelShape {
  struct Outline {
    std::vector<Vec2> points;
    Rgba color = Rgba::White();
  };
  std::vector<Outline> blobs;
  engine::Rect bounds;  // empty when the level has none
};

// The square the authored bounds fill, with the margin; without bounds, the outlines' box.
Framing FrameShape(const LevelShape& shape, float margin) {
  engine::Rect box = shape.bounds;
  if (!(box.width > 0.0f && box.height > 0.0f)) {
    bool any = false;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    for (const LevelShape::Outline& blob : shape.blobs) {
      for (Vec2 p : blob.points) {
        x0 = any ? std::min(x0, p.x) : p.x;
        y0 = any ? std::min(y0, p.y) : p.y;
        x1 = any ? std::max(x1, p.x) : p.x;
        y1 = any ? std::max(y1, p.y) : p.y;
        any = true;
      }
    }
    box = any ? engine::Rect::MinMax(x0, y0, x1, y1) : engine::Rect(-1.0f, -1.0f, 2.0f, 2.0f);
  }
  const float side = std::max({box.width, box.height, 1e-3f}) / (1.0f - 2.0f * margin);
  return {box.Center(), 0.5f * side};
}

// The blob's outline in world space, as its mesh follows it.
std::vector<Vec2> WorldOutline(const Blob& blob) {
  const auto* spline = blob.GetSceneObject()->GetComponent<engine::SplineComponent>();
  if (!spline || !spline->Spline().IsValid()) return {};
  const engine::SplineComponent::Placement p = spline->WorldPlacement();
  std::vector<Vec2> outline = spline->Spline().Polyline(blob.MaxAngle(), blob.MaxDistance());
  for (Vec2& v : outline) v = p.origin + p.xAxis * v.x + p.yAxis * v.y;
  return outline;
}

// A blob's colour as the level builder reads it (white when it is not [r, g, b(, a)]), opaque as
// Blob::Init makes it.
Rgba ReadLitColor(const nlohmann::json& blob) {
  const auto it = blob.find("color");
  if (it == blob.end() || !it->is_array() || it->size() < 3) return Rgba::White();
  float c[3];
  for (size_t i = 0; i < 3; ++i) {
    if (!(*it)[i].is_number()) return Rgba::White();
    const double v = (*it)[i].get<double>();
    if (!std::isfinite(v) || std::fabs(v) > LevelLimits::MAX_COLOR) return Rgba::White();
    c[i] = static_cast<float>(v);
  }
  return {c[0], c[1], c[2], 1.0f};
}

// The level's shape read from its asset, through the same check the loader makes; none (with one
// error) for a level the game would not load. Touches no scene, so any thread may call it.
std::optional<LevelShape> ReadLevelShape(const std::string& levelId) {
  if (!LevelExists(levelId)) return std::nullopt;
  const std::optional<nlohmann::json> j = engine::Resources::LoadJson(LevelAsset(levelId));
  if (!j || !j->is_object() || !LevelValidator::Check(*j).empty()) {
    engine::Log::Error("LevelThumbnails: level " + levelId + " does not load; it shows " +
                       LevelThumbnails::DEFAULT_THUMBNAIL);
    return std::nullopt;
  }
  LevelShape shape;
  if (const auto b = j->find("bounds"); b != j->end() && b->is_object() && b->contains("min") && b->contains("max")) {
    const std::optional<Vec2> lo = LevelValidator::ReadVec2((*b)["min"]), hi = LevelValidator::ReadVec2((*b)["max"]);
    if (lo && hi) shape.bounds = engine::Rect::MinMax(lo->x, lo->y, hi->x, hi->y);
  }
  for (const nlohmann::json& blob : (*j)["blobs"]) {
    const Vec2 at = blob.contains("position") ? LevelValidator::ReadVec2(blob["position"]).value_or(Vec2{}) : Vec2{};
    std::vector<Vec2> points;
    for (const nlohmann::json& p : blob["points"])
      if (std::optional<Vec2> v = LevelValidator::ReadVec2(p)) points.push_back(*v);
    LevelShape::Outline outline;
    outline.points = engine::ClosedSpline(points).Polyline(Blob::DEFAULT_ANGLE, Blob::DEFAULT_DISTANCE);
    for (Vec2& v : outline.points) v += at;
    outline.color = ReadLitColor(blob);
    shape.blobs.push_back(std::move(outline));
  }
  return shape;
}

// --- Light on black, then the plate --------------------------------------------------------------

// What a thumbnail holds before it meets its plate: the light seen over black (rgb, 0..1) and how
// much of each pixel the blobs cover.
struct LightPicture {
  int size = 0;
  std::vector<Rgba> seen;
  std::vector<float> cover;
  explicit LightPicture(int n) : size(n), seen(static_cast<size_t>(n) * n, Rgba::Clear()), cover(seen.size(), 0.0f) {}
};

// The tone map's curve, as the world's: exact below 0.8, rolling off towards 1 above.
float ToneMap(float x) { return x < 0.8f ? std::max(x, 0.0f) : 0.8f + 0.2f * (1.0f - std::exp(-(x - 0.8f) / 0.2f)); }

Rgba ToneMapped(Rgba c) { return {ToneMap(c.r), ToneMap(c.g), ToneMap(c.b), 1.0f}; }

// The zone's plate behind the blobs: a rounded square with soft sides, a little brighter in the
// middle. Premultiplied.
Rgba PlateAt(int x, int y, int n, const LevelThumbnailZone& zone, const LevelThumbnailSettings& settings) {
  const float half = 0.5f * static_cast<float>(n);
  const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
  const float soft = std::max(0.05f * static_cast<float>(n), 1.0f);
  const float d = engine::raster::BoxSdf(p, {half, half}, {half - 1.0f, half - 1.0f}, 0.18f * static_cast<float>(n));
  const float alpha = std::clamp(settings.plateAlpha, 0.0f, 1.0f) * engine::raster::SmoothStep(-d / soft);
  const float r2 = (p - Vec2{half, half}).SqrLength() / (half * half);
  const float brightness = settings.plateBrightness * (1.0f + 0.4f * std::max(0.0f, 1.0f - r2));
  return Rgba{zone.tint.r * brightness, zone.tint.g * brightness, zone.tint.b * brightness, 1.0f} * alpha;
}

// The light over the plate, as a picture with straight alpha: over black it gives back exactly what
// was seen; elsewhere the glow lets the background through as much as it is faint.
Image Compose(const LightPicture& light, const LevelThumbnailZone& zone, const LevelThumbnailSettings& settings) {
  const int n = light.size;
  Image out(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const size_t i = static_cast<size_t>(y) * n + x;
      const float c = std::clamp(light.cover[i], 0.0f, 1.0f);
      const Rgba plate = PlateAt(x, y, n, zone, settings);
      const Rgba& l = light.seen[i];
      const Rgba seen{l.r + plate.r * (1.0f - c), l.g + plate.g * (1.0f - c), l.b + plate.b * (1.0f - c), 1.0f};
      const float alpha = std::clamp(std::max({c + plate.a * (1.0f - c), seen.r, seen.g, seen.b}), 0.0f, 1.0f);
      if (alpha * 255.0f < 0.5f) {
        out.SetColor(x, y, {zone.tint.r, zone.tint.g, zone.tint.b, 0.0f});
        continue;
      }
      out.SetColor(x, y, {seen.r / alpha, seen.g / alpha, seen.b / alpha, alpha});
    }
  }
  return out;
}

// --- CPU raster ----------------------------------------------------------------------------------

// Adds `weight` times the part of each pixel of `row` that [x0, x1) covers.
void AddSpan(float* row, int n, float x0, float x1, float weight) {
  x0 = std::clamp(x0, 0.0f, static_cast<float>(n));
  x1 = std::clamp(x1, 0.0f, static_cast<float>(n));
  if (!(x1 > x0)) return;
  const int i0 = static_cast<int>(x0);
  const int i1 = static_cast<int>(x1);
  if (i0 == i1) {
    row[std::min(i0, n - 1)] += (x1 - x0) * weight;
    return;
  }
  row[i0] += (static_cast<float>(i0 + 1) - x0) * weight;
  for (int i = i0 + 1; i < i1; ++i) row[i] += weight;
  if (i1 < n) row[i1] += (x1 - static_cast<float>(i1)) * weight;
}

// Fills a closed outline (pixels) into `coverage` (n x n, rows from the top) by the non-zero
// winding rule, SUBSCANLINES samples down each row and exact spans across it. Returns the rows
// touched.
std::pair<int, int> FillOutline(std::span<const Vec2> outline, int n, std::vector<float>& coverage) {
  if (outline.size() < 3) return {0, -1};
  float top = outline[0].y, bottom = outline[0].y;
  for (Vec2 p : outline) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const int row0 = std::max(0, static_cast<int>(std::floor(top)));
  const int row1 = std::min(n - 1, static_cast<int>(std::floor(bottom)));
  std::vector<std::pair<float, int>> crossings;
  for (int row = row0; row <= row1; ++row) {
    float* line = &coverage[static_cast<size_t>(row) * n];
    for (int s = 0; s < SUBSCANLINES; ++s) {
      const float y = static_cast<float>(row) + (static_cast<float>(s) + 0.5f) / SUBSCANLINES;
      crossings.clear();
      for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2 a = outline[j], b = outline[i];
        if ((a.y <= y) == (b.y <= y)) continue;
        crossings.emplace_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y ? 1 : -1);
      }
      std::sort(crossings.begin(), crossings.end());
      int winding = 0;
      float start = 0.0f;
      for (const auto& [x, direction] : crossings) {
        const int before = winding;
        winding += direction;
        if (before == 0 && winding != 0) start = x;
        if (before != 0 && winding == 0) AddSpan(line, n, start, x, 1.0f / SUBSCANLINES);
      }
    }
  }
  return {row0, row1};
}

// Paints a filled outline in `colour` over what `light` already holds; `scratch` (n x n, zero) is
// left zero.
void PaintOutline(LightPicture& light, std::span<const Vec2> outline, Rgba colour, std::vector<float>& scratch) {
  const int n = light.size;
  const auto [row0, row1] = FillOutline(outline, n, scratch);
  for (int row = row0; row <= row1; ++row) {
    for (int x = 0; x < n; ++x) {
      const size_t i = static_cast<size_t>(row) * n + x;
      const float c = std::min(scratch[i], 1.0f);
      scratch[i] = 0.0f;
      if (c <= 0.0f) continue;
      Rgba& seen = light.seen[i];
      seen = {seen.r * (1.0f - c) + colour.r * c, seen.g * (1.0f - c) + colour.g * c,
              seen.b * (1.0f - c) + colour.b * c, 1.0f};
      light.cover[i] += c * (1.0f - light.cover[i]);
    }
  }
}

// The outlines filled flat in their lit colours, in the thumbnail's framing.
Image RasterShape(const LevelShape& shape, const LevelThumbnailZone& zone, const LevelThumbnailSettings& settings) {
  const int n = settings.pixels;
  const Framing framing = FrameShape(shape, settings.margin);
  LightPicture light(n);
  std::vector<float> scratch(light.cover.size(), 0.0f);
  std::vector<Vec2> outline;
  for (const LevelShape::Outline& blob : shape.blobs) {
    outline.clear();
    for (Vec2 p : blob.points) outline.push_back(framing.ToPixel(p, n));
    PaintOutline(light, outline, ToneMapped(blob.color * (CPU_LIT_SHADE * settings.exposure)), scratch);
  }
  return Compose(light, zone, settings);
}

// --- Cache files ---------------------------------------------------------------------------------

uint64_t Fnv1a(std::span<const uint8_t> bytes, uint64_t hash = 1469598103934665603ull) {
  for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

uint64_t Fnv1a(std::string_view text, uint64_t hash = 1469598103934665603ull) {
  return Fnv1a(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), hash);
}

std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& path, size_t limit) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > limit) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return std::nullopt;
  return bytes;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t GetBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

constexpr std::array<uint8_t, 8> PNG_SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t IHDR_END = 8 + 4 + 4 + 13 + 4;  // the signature and the header chunk

// The text chunk's contents: what the picture was made from and its pixels' checksum.
std::string CacheNote(const std::string& key, const Image& image) {
  return "key=" + key + ";pixels=" + Hex(Fnv1a(image.pixels));
}

std::optional<std::vector<uint8_t>> EncodePng(const Image& image, const std::string& note) {
  std::vector<uint8_t> png;
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4))
    return std::nullopt;
  if (png.size() < IHDR_END || std::memcmp(png.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  // tEXt: keyword, a zero byte, the text; the CRC covers the type and the data.
  std::vector<uint8_t> chunk;
  PutBigEndian(chunk, static_cast<uint32_t>(std::strlen(CACHE_CHUNK_KEYWORD) + 1 + note.size()));
  const size_t typeAt = chunk.size();
  for (char c : std::string_view("tEXt")) chunk.push_back(static_cast<uint8_t>(c));
  for (const char* c = CACHE_CHUNK_KEYWORD; *c; ++c) chunk.push_back(static_cast<uint8_t>(*c));
  chunk.push_back(0);
  for (char c : note) chunk.push_back(static_cast<uint8_t>(c));
  PutBigEndian(chunk, Crc32(std::span(chunk).subspan(typeAt)));
  png.insert(png.begin() + IHDR_END, chunk.begin(), chunk.end());
  return png;
}

// Our text chunk of a PNG, when it is there (before the pixel data) and its CRC holds.
std::optional<std::string> FindCacheNote(std::span<const uint8_t> png) {
  if (png.size() < IHDR_END || !std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), png.begin()))
    return std::nullopt;
  const std::string_view keyword = CACHE_CHUNK_KEYWORD;
  size_t at = PNG_SIGNATURE.size();
  while (at + 12 <= png.size()) {
    const uint32_t length = GetBigEndian(&png[at]);
    if (length > png.size() - at - 12) return std::nullopt;
    const std::span<const uint8_t> typeAndData = png.subspan(at + 4, 4 + length);
    const uint32_t crc = GetBigEndian(&png[at + 8 + length]);
    const auto isType = [&](const char* type) { return std::memcmp(typeAndData.data(), type, 4) == 0; };
    if (isType("IDAT") || isType("IEND")) break;
    if (isType("tEXt") && length > keyword.size() &&
        std::memcmp(typeAndData.data() + 4, keyword.data(), keyword.size()) == 0 &&
        typeAndData[4 + keyword.size()] == 0) {
      if (Crc32(typeAndData) != crc) return std::nullopt;
      const std::span<const uint8_t> text = typeAndData.subspan(4 + keyword.size() + 1);
      return std::string(reinterpret_cast<const char*>(text.data()), text.size());
    }
    at += 12 + length;
  }
  return std::nullopt;
}

// The cached picture at `path` when its key is `key`, it decodes to `pixels` square and its pixels
// are the ones written; none otherwise (a stale, foreign or damaged file is simply drawn again).
std::optional<Image> ReadCachedPicture(const fs::path& path, const std::string& key, int pixels) {
  const std::optional<std::vector<uint8_t>> png = ReadBytes(path, MAX_CACHE_BYTES);
  if (!png) return std::nullopt;
  const std::optional<std::string> note = FindCacheNote(*png);
  const std::string prefix = "key=" + key + ";pixels=";
  if (!note || note->rfind(prefix, 0) != 0) return std::nullopt;
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load_from_memory(png->data(), static_cast<int>(png->size()), &w, &h, &channels, 4);
  if (!data) return std::nullopt;
  Image image;
  if (w == pixels && h == pixels) {
    image = Image(w, h);
    std::memcpy(image.pixels.data(), data, image.pixels.size());
  }
  stbi_image_free(data);
  if (image.Empty() || Hex(Fnv1a(image.pixels)) != note->substr(prefix.size())) return std::nullopt;
  return image;
}

// Written beside the final name and moved into place, so a reader never meets half a file.
bool WriteCachedPicture(const fs::path& path, const Image& image, const std::string& note) {
  const std::optional<std::vector<uint8_t>> png = EncodePng(image, note);
  if (!png) return false;
  fs::path temporary = path;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

// A level id that is safe as a file name: letters, digits, '-', '_' and inner dots.
bool IsSafeFileStem(const std::string& id) {
  if (id.empty() || id.size() > 100 || id.front() == '.') return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
  });
}

// What a level's picture is made from: the level file's bytes, the zone's look, the settings and
// the drawing's version. None when the file cannot be read.
std::optional<std::string> CacheKey(const std::string& levelId, const LevelThumbnailZone& zone,
                                    const LevelThumbnailSettings& settings) {
  const std::optional<fs::path> file = engine::Resources::PathOf(LevelAsset(levelId));
  if (!file) return std::nullopt;
  const std::optional<std::vector<uint8_t>> bytes = ReadBytes(*file, engine::Resources::MAX_ASSET_BYTES);
  if (!bytes) return std::nullopt;
  char look[256];
  std::snprintf(look, sizeof look, "%.4f,%.4f,%.4f|%d,%.4f,%.4f,%d,%.4f,%.4f,%.4f", zone.tint.r, zone.tint.g,
                zone.tint.b, settings.pixels, settings.margin, settings.bloomIntensity, settings.bloomDivisor,
                settings.exposure, settings.plateAlpha, settings.plateBrightness);
  const uint64_t lookHash = Fnv1a(std::string_view(look), Fnv1a(zone.setId));
  return "v" + std::to_string(LevelThumbnails::THUMBNAIL_VERSION) + "/" + Hex(Fnv1a(*bytes)) + "/" + Hex(lookHash);
}

// --- Registration helpers ------------------------------------------------------------------------

std::shared_ptr<engine::RenderTexture> MakeTarget(const char* name, int pixels, engine::TextureFormat format) {
  return std::make_shared<engine::RenderTexture>(name, pixels, pixels, format);
}

// The catalog's levels in catalog order, then the level assets the catalog does not name.
std::vector<std::string> LevelIds(const ::Inventory& inventory) {
  std::vector<std::string> ids;
  std::set<std::string> seen;
  if (const Qel::CatalogItemList* levels = inventory.GetCatalogItemsByClass(::Inventory::ITEM_CLASS_LEVEL))
    for (const Qel::CatalogItemDefinition* level : *levels)
      if (level && seen.insert(level->Id).second) ids.push_back(level->Id);
  const std::string prefix = std::string(ResourceDefines::PATH_LEVELS) + "/";
  for (const std::string& name : engine::Resources::List(ResourceDefines::PATH_LEVELS)) {
    std::string id = name.substr(prefix.size());
    if (seen.insert(id).second) ids.push_back(std::move(id));
  }
  return ids;
}

void RegisterPicture(const std::string& name, Image image) {
  auto picture = std::make_shared<const Image>(std::move(image));
  engine::TextureLibrary::Register(name, [picture] { return *picture; });
}

}  // namespace

// --- The device's targets ------------------------------------------------------------------------

struct LevelThumbnails::Targets {
  std::shared_ptr<engine::RenderTexture> mask;   // the blobs' coverage, as the edge camera draws it
  std::shared_ptr<engine::RenderTexture> blurA;  // the mask blurred across
  std::shared_ptr<engine::RenderTexture> blurB;  // and down
  std::shared_ptr<engine::RenderTexture> edge;   // edge normals of the blurred mask ("_EdgeMask")
  std::shared_ptr<engine::RenderTexture> light;  // the lit blobs, HDR where the device has half floats
  std::shared_ptr<engine::RenderTexture> read;   // bloomed and tone mapped
  std::shared_ptr<engine::RenderTexture> cover;  // a copy of light: its alpha says where the blobs are
  engine::Material white{std::string(engine::shaders::UNLIT_COLOR), engine::BlendMode::Opaque};
  engine::Material blur{std::string(engine::shaders::BLUR), engine::BlendMode::Opaque};
  engine::Material normals{std::string(engine::shaders::GENERATE_NORMALS), engine::BlendMode::Opaque};
  engine::Material copy{std::string(engine::shaders::BLIT), engine::BlendMode::Opaque};

  Targets(int n, bool halfFloat) {
    mask = MakeTarget("_ThumbnailMask", n, engine::TextureFormat::Rgba8);
    blurA = MakeTarget("_ThumbnailBlurA", n, engine::TextureFormat::Rgba8);
    blurB = MakeTarget("_ThumbnailBlurB", n, engine::TextureFormat::Rgba8);
    edge = MakeTarget("_ThumbnailEdge", n, engine::TextureFormat::Rgba8);
    light = MakeTarget("_ThumbnailLight", n, halfFloat ? engine::TextureFormat::Rgba16F : engine::TextureFormat::Rgba8);
    read = MakeTarget("_ThumbnailRead", n, engine::TextureFormat::Rgba8);
    cover = MakeTarget("_ThumbnailCover", n, engine::TextureFormat::Rgba8);
  }
};

// A level built in a scene of its own, current while it lives: nothing of it meets the game's
// scene, cameras or physics.
struct LevelThumbnails::BuiltLevel {
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
  Level* level = nullptr;
  std::vector<Blob*> blobs;
  Framing framing;
  engine::Camera* camera = nullptr;       // the view from above, once made
  std::vector<engine::RenderItem> items;  // the blobs' meshes, once made
  engine::Mat4 viewProjection;
};

LevelThumbnails::LevelThumbnails(engine::RenderDevice* device, LevelThumbnailSettings settings)
    : m_device(device), m_settings(settings) {
  m_settings.pixels = std::clamp(m_settings.pixels, 8, MAX_PIXELS);
  m_settings.margin = std::clamp(m_settings.margin, 0.0f, 0.45f);
  engine::PostProcessSettings& post = m_postProcess.Settings();
  post.intensity = std::max(m_settings.bloomIntensity, 0.0f);
  post.bloom = post.intensity > 0.0f;
  post.smallestDivisor = std::max(2, m_settings.bloomDivisor);
  post.exposure = m_settings.exposure;
}

LevelThumbnails::~LevelThumbnails() = default;

bool LevelThumbnails::CanRenderOnDevice() {
  if (!m_device) return false;
  if (!m_canRender) {
    // The null device answers no without recording anything.
    engine::RenderTexture probe("_ThumbnailProbe", 1, 1, engine::TextureFormat::Rgba8);
    Image picture;
    m_canRender = m_device->ReadTexture(probe, picture);
  }
  return *m_canRender;
}

std::string LevelThumbnails::ThumbnailName(const std::string& levelId) {
  return std::string(PREFIX) + Qel::ExtensionsString::ToTitleCase(levelId);
}

std::string LevelThumbnails::CacheFolderIn(const std::string& dataFolder) {
  return (fs::path(dataFolder) / CACHE_FOLDER).string();
}

LevelThumbnailZone LevelThumbnails::ZoneOf(const ::Inventory* inventory, const std::string& levelId) {
  LevelThumbnailZone zone;
  if (inventory) zone.setId = InventoryItemExtensions::GetSetId(inventory->GetCatalogItemById(levelId));
  if (zone.setId.empty() && LevelExists(levelId))
    if (std::optional<nlohmann::json> j = engine::Resources::LoadJson(LevelAsset(levelId)); j && j->is_object())
      if (const auto set = j->find("set"); set != j->end() && set->is_string()) zone.setId = set->get<std::string>();
  if (inventory)
    if (const ItemSet* set = inventory->GetLevelSet(zone.setId)) zone.tint = set->IconColor();
  return zone;
}

std::optional<Image> LevelThumbnails::RenderOnCpu(const std::string& levelId, const LevelThumbnailZone& zone) const {
  const std::optional<LevelShape> shape = ReadLevelShape(levelId);
  if (!shape) return std::nullopt;
  return RasterShape(*shape, zone, m_settings);
}

std::unique_ptr<LevelThumbnails::BuiltLevel> LevelThumbnails::Build(const std::string& levelId) const {
  auto built = std::make_unique<BuiltLevel>();
  try {
    built->level = LevelBuilder::Instantiate(LevelAsset(levelId));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("LevelThumbnails: ") + e.what());
    return nullptr;
  }
  if (!built->level) return nullptr;  // broken: the builder has said why
  built->level->GetSceneObject()->GetComponentsInChildren<Blob>(built->blobs, true);
  LevelShape shape;
  shape.bounds = built->level->Bounds();
  for (const Blob* blob : built->blobs) shape.blobs.push_back({WorldOutline(*blob), Rgba::White()});
  built->framing = FrameShape(shape, m_settings.margin);
  return built;
}

std::optional<Image> LevelThumbnails::RenderOnDevice(const std::string& levelId, const LevelThumbnailZone& zone) {
  if (!CanRenderOnDevice()) return std::nullopt;
  const std::unique_ptr<BuiltLevel> built = Build(levelId);
  if (!built) return std::nullopt;
  if (!m_targets)
    m_targets = std::make_unique<Targets>(m_settings.pixels, m_device->Capabilities().floatRenderTextures16);
  DrawEdgeMask(*built);
  DrawLight(*built, zone);
  Image light, cover;
  const bool read = ReadBack(light, cover);
  m_device->SetTarget(nullptr);
  if (!read || light.width != m_settings.pixels || cover.width != m_settings.pixels) return std::nullopt;
  LightPicture picture(m_settings.pixels);
  for (size_t i = 0; i < picture.seen.size(); ++i) {
    const uint8_t* l = &light.pixels[i * 4];
    picture.seen[i] = {l[0] / 255.0f, l[1] / 255.0f, l[2] / 255.0f, 1.0f};
    picture.cover[i] = cover.pixels[i * 4 + 3] / 255.0f;
  }
  return Compose(picture, zone, m_settings);
}

// The blob renderers' draws, in the level's order.
void LevelThumbnails::CollectItems(BuiltLevel& level) {
  engine::RenderQueue queue;
  for (Blob* blob : level.blobs)
    if (blob->Renderer()) blob->Renderer()->Collect(queue, *level.camera);
  level.items.assign(queue.Items().begin(), queue.Items().end());
}

// The blobs' meshes as the level makes them (Blob::GenerateMesh), drawn white into the mask, which
// is blurred and turned into edge normals as BlobEdgeRender does for the game camera.
void LevelThumbnails::DrawEdgeMask(BuiltLevel& level) {
  const Vec2 centre = level.framing.centre;
  engine::SceneObject* eye = level.scene->CreateObject("thumbnailCamera");
  eye->GetTransform().SetPosition({centre.x, centre.y, -CAMERA_DISTANCE});
  level.camera = eye->AddComponent<engine::Camera>();
  level.camera->SetOrthographic(true);
  level.camera->SetOrthographicSize(level.framing.halfSize);
  level.camera->SetTargetTexture(m_targets->light);
  level.viewProjection = level.camera->ViewProjectionMatrix();

  auto material = std::make_shared<engine::Material>(*level.level->MaterialTemplate());
  for (Blob* blob : level.blobs) blob->GenerateMesh(material, true);
  CollectItems(level);

  engine::RenderDevice& device = *m_device;
  device.SetTarget(m_targets->mask.get());
  device.Clear(Rgba::Clear());
  device.SetViewProjection(level.viewProjection);
  for (const engine::RenderItem& item : level.items) device.Draw(*item.mesh, m_targets->white, item.model);
  const float texel = 1.0f / static_cast<float>(m_settings.pixels);
  device.SetGlobalVector(engine::Material::PropertyToID(engine::shaders::OFFSETS), {texel, 0.0f, 0.0f, 0.0f});
  device.Blit(m_targets->mask.get(), m_targets->blurA.get(), m_targets->blur);
  device.SetGlobalVector(engine::Material::PropertyToID(engine::shaders::OFFSETS), {0.0f, texel, 0.0f, 0.0f});
  device.Blit(m_targets->blurA.get(), m_targets->blurB.get(), m_targets->blur);
  device.SetGlobalFloat(engine::Material::PropertyToID(engine::shaders::OFFSET), 0.5f * texel);
  device.Blit(m_targets->blurB.get(), m_targets->edge.get(), m_targets->normals);
}

// The blobs through the blob material as a completed level shows them: lit ("_LitAmount" 1) in
// their own colour, the zone's tile and normal map, the edge mask, and the plate's colour behind.
void LevelThumbnails::DrawLight(BuiltLevel& level, const LevelThumbnailZone& zone) {
  Image behindPicture(4, 4);
  const float b = m_settings.plateBrightness;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) behindPicture.SetColor(x, y, {zone.tint.r * b, zone.tint.g * b, zone.tint.b * b, 1.0f});
  auto behind = std::make_shared<engine::Texture>("_ThumbnailBehind", std::move(behindPicture));
  const std::optional<Theme> theme = zone.setId.empty() ? std::nullopt : Theme::Load(zone.setId);
  const std::string tile = Theme::TileTextureName(zone.setId);

  for (Blob* blob : level.blobs) {
    if (!blob->Renderer()) continue;
    engine::Material* material = blob->Renderer()->GetMaterial();
    if (engine::TextureLibrary::Has(tile))
      material->SetTexture(engine::shaders::MAIN_TEX, engine::TextureLibrary::Get(tile));
    if (theme && !theme->m_blobNormalMap.empty() && engine::TextureLibrary::Has(theme->m_blobNormalMap))
      material->SetTexture(engine::shaders::NORMAL_TEX, engine::TextureLibrary::Get(theme->m_blobNormalMap));
    if (theme) {
      material->SetFloat(engine::shaders::NORMAL_SCALE, theme->m_normalScale);
      material->SetFloat(engine::shaders::NORMAL_STRENGTH, theme->m_normalStrength);
    }
    material->SetTexture(engine::shaders::EDGE_MASK, m_targets->edge);
    material->SetTexture(engine::shaders::BG_TEX, behind);
    material->SetFloat(engine::shaders::LIT_AMOUNT, 1.0f);
    const Rgba c = blob->Color();
    material->SetColor({c.r, c.g, c.b, 1.0f});  // opaque, as Blob::Init makes it
  }
  CollectItems(level);  // again: the items point at the renderers' materials as they are now
  engine::RenderDevice& device = *m_device;
  device.SetTarget(m_targets->light.get());
  device.Clear(Rgba::Clear());
  device.SetViewProjection(level.viewProjection);
  for (const engine::RenderItem& item : level.items) device.Draw(*item.mesh, *item.material, item.model);
}

bool LevelThumbnails::ReadBack(Image& light, Image& cover) {
  m_postProcess.Render(*m_device, m_targets->light, m_targets->read.get());
  m_device->Blit(m_targets->light.get(), m_targets->cover.get(), m_targets->copy);
  return m_device->ReadTexture(*m_targets->read, light) && m_device->ReadTexture(*m_targets->cover, cover);
}

// --- The fixed pictures --------------------------------------------------------------------------

Image LevelThumbnails::DrawLockedLevel(int pixels) {
  pixels = std::clamp(pixels, 8, MAX_PIXELS);
  // White, for the map to tint: a soft halo with the lock at its heart, fully opaque only there.
  Image out = engine::ProceduralImages::Glow(pixels, 2.5f);
  for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = static_cast<uint8_t>(out.pixels[i] * 0.6f);
  const int lockSize = std::max(4, pixels / 2);
  const Image lock = engine::ProceduralImages::Lock(lockSize);
  const int at = (pixels - lockSize) / 2;
  for (int y = 0; y < lockSize; ++y)
    for (int x = 0; x < lockSize; ++x)
      out.SetColor(at + x, at + y,
                   engine::raster::Over(out.ColorAt(at + x, at + y), Rgba::White(), lock.ColorAt(x, y).a));
  return out;
}

Image LevelThumbnails::DrawDefault(int pixels) {
  // The neutral plate with one soft round blob: a level without a picture of its own.
  LevelThumbnailSettings settings;
  settings.pixels = std::clamp(pixels, 8, MAX_PIXELS);
  LevelShape shape;
  shape.bounds = engine::Rect(-1.0f, -1.0f, 2.0f, 2.0f);
  LevelShape::Outline blob;
  constexpr int POINTS = 96;
  for (int i = 0; i < POINTS; ++i) {
    const float a = 2.0f * engine::PI * static_cast<float>(i) / POINTS;
    const float r = 0.55f + 0.05f * std::sin(3.0f * a);
    blob.points.push_back({r * std::cos(a), r * std::sin(a)});
  }
  const LevelThumbnailZone zone;
  blob.color = zone.tint;
  shape.blobs.push_back(std::move(blob));
  return RasterShape(shape, zone, settings);
}

// --- Registration --------------------------------------------------------------------------------

LevelThumbnails::Summary LevelThumbnails::RegisterAll(const ::Inventory& inventory, const std::string& cacheFolder) {
  engine::Renderer* renderer = engine::Renderer::Current();
  return RegisterAll(inventory, cacheFolder, renderer ? &renderer->Device() : nullptr);
}

namespace {

// The cache folder, made when missing; empty when there is none to use.
std::string UsableCacheFolder(const std::string& folder) {
  if (folder.empty()) return folder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec) return folder;
  engine::Log::Warning("LevelThumbnails: cannot use the cache folder " + folder + " (" + ec.message() +
                       "); thumbnails are drawn every run");
  return "";
}

// Drawn on first use; a level that does not load shows the default picture.
void RegisterOnFirstUse(const std::string& id, const LevelThumbnailZone& zone, const LevelThumbnailSettings& settings) {
  engine::TextureLibrary::Register(LevelThumbnails::ThumbnailName(id), [id, zone, settings] {
    const std::optional<LevelShape> shape = ReadLevelShape(id);
    return shape ? RasterShape(*shape, zone, settings) : LevelThumbnails::DrawDefault(settings.pixels);
  });
}

void LogSummary(const LevelThumbnails::Summary& summary) {
  char timing[32];
  std::snprintf(timing, sizeof timing, "%.1f", summary.milliseconds);
  engine::Log::Info("LevelThumbnails: " + std::to_string(summary.drawnOnDevice) + " drawn by the renderer, " +
                    std::to_string(summary.fromCache) + " from the cache, " + std::to_string(summary.drawnOnFirstUse) +
                    " left to draw on first use, " + std::to_string(summary.failed) + " failed, in " + timing + " ms");
}

}  // namespace

// From the cache when it holds a good picture, else drawn now (and cached); a level the renderer
// cannot draw shows the default picture.
Image LevelThumbnails::PictureFromDevice(const std::string& id, const LevelThumbnailZone& zone,
                                         const std::string& cacheFolder, Summary& summary) {
  const std::optional<std::string> key =
      !cacheFolder.empty() && IsSafeFileStem(id) ? CacheKey(id, zone, m_settings) : std::nullopt;
  const fs::path file = fs::path(cacheFolder) / (id + ".png");
  if (key)
    if (std::optional<Image> cached = ReadCachedPicture(file, *key, m_settings.pixels)) {
      ++summary.fromCache;
      return std::move(*cached);
    }
  std::optional<Image> picture = RenderOnDevice(id, zone);
  if (!picture) {
    ++summary.failed;
    return DrawDefault(m_settings.pixels);
  }
  ++summary.drawnOnDevice;
  if (key) {
    if (WriteCachedPicture(file, *picture, CacheNote(*key, *picture))) ++summary.cacheWrites;
    else engine::Log::Warning("LevelThumbnails: cannot write " + file.string());
  }
  return std::move(*picture);
}

void LevelThumbnails::RegisterFromDevice(const std::string& id, const LevelThumbnailZone& zone,
                                         const std::string& cacheFolder, Summary& summary) {
  RegisterPicture(ThumbnailName(id), PictureFromDevice(id, zone, cacheFolder, summary));
}

LevelThumbnails::Summary LevelThumbnails::RegisterAll(const ::Inventory& inventory, const std::string& cacheFolder,
                                                      engine::RenderDevice* device, LevelThumbnailSettings settings) {
  const auto start = std::chrono::steady_clock::now();
  Summary summary;
  LevelThumbnails thumbnails(device, settings);
  settings = thumbnails.Settings();  // as clamped
  const int n = settings.pixels;
  engine::TextureLibrary::Register(LOCKED_LEVEL, [n] { return DrawLockedLevel(n); });
  engine::TextureLibrary::Register(DEFAULT_THUMBNAIL, [n] { return DrawDefault(n); });
  const bool onDevice = thumbnails.CanRenderOnDevice();
  const std::string cache = onDevice ? UsableCacheFolder(cacheFolder) : "";
  for (const std::string& id : LevelIds(inventory)) {
    if (!LevelExists(id)) {
      engine::Log::Error("LevelThumbnails: level " + id + " has no asset at " + LevelAsset(id) + "; it shows " +
                         DEFAULT_THUMBNAIL);
      ++summary.failed;
    } else if (onDevice) {
      thumbnails.RegisterFromDevice(id, ZoneOf(&inventory, id), cache, summary);
    } else {
      RegisterOnFirstUse(id, ZoneOf(&inventory, id), settings);
      ++summary.drawnOnFirstUse;
    }
  }
  summary.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  LogSummary(summary);
  return summary;
}

LevelThumbnails::Summary LevelThumbnails::RegisterAllOnFirstUse(const ::Inventory& inventory,
                                                                const std::string& cacheFolder,
                                                                std::weak_ptr<LevelThumbnails> renderer) {
  Summary summary;
  const std::shared_ptr<LevelThumbnails> thumbnails = renderer.lock();
  const LevelThumbnailSettings settings = thumbnails ? thumbnails->Settings() : LevelThumbnailSettings{};
  const int n = settings.pixels;
  engine::TextureLibrary::Register(LOCKED_LEVEL, [n] { return DrawLockedLevel(n); });
  engine::TextureLibrary::Register(DEFAULT_THUMBNAIL, [n] { return DrawDefault(n); });
  const bool onDevice = thumbnails && thumbnails->CanRenderOnDevice();
  const std::string cache = onDevice ? UsableCacheFolder(cacheFolder) : "";
  const std::thread::id mainThread = std::this_thread::get_id();
  for (const std::string& id : LevelIds(inventory)) {
    const LevelThumbnailZone zone = ZoneOf(&inventory, id);
    if (!onDevice) {
      RegisterOnFirstUse(id, zone, settings);
    } else {
      // The device draws only on the thread that owns it, and only while the renderer lives; any
      // other request gets the CPU raster of the same outlines.
      engine::TextureLibrary::Register(ThumbnailName(id), [id, zone, settings, cache, renderer, mainThread] {
        const std::shared_ptr<LevelThumbnails> live = renderer.lock();
        if (live && std::this_thread::get_id() == mainThread) {
          Summary drawn;
          return live->PictureFromDevice(id, zone, cache, drawn);
        }
        const std::optional<LevelShape> shape = ReadLevelShape(id);
        return shape ? RasterShape(*shape, zone, settings) : LevelThumbnails::DrawDefault(settings.pixels);
      });
    }
    ++summary.drawnOnFirstUse;
  }
  return summary;
}
