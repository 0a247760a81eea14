#include "collection/zone_icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "economy/inventory.h"
#include "economy/item_set.h"
#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/procedural_raster.h"
#include "engine/render/texture_library.h"

namespace ZoneIcons {
namespace {

using engine::Image;
using engine::Rgba;
using engine::Vec2;
using engine::raster::Frame;

constexpr float MARGIN_PX = 3.0f;

// How a gem is cut. Inside its outline a flat table sits `table` (shape units, 1 = the image's half
// width) in from the edge; the bevel between rim and table is split into `facets` flat faces by the
// direction the edge faces, each tilted `tilt` radians, so the light picks them out one by one.
struct CutStyle {
  int facets;
  float facetTurn;  // radians: where the first facet boundary sits
  float table;
  float tilt;
};

CutStyle StyleOf(Cut cut) {
  switch (cut) {
    case Cut::Leaf: return {6, 0.3f, 0.22f, 0.75f};
    case Cut::Drop: return {8, 0.0f, 0.26f, 0.7f};
    case Cut::Moon: return {7, 0.2f, 0.14f, 0.8f};
    case Cut::Flame: return {6, 0.5f, 0.16f, 0.8f};
    case Cut::Star: return {10, engine::PI / 10.0f, 0.14f, 0.85f};
    case Cut::Prism: return {6, engine::PI / 6.0f, 0.36f, 0.6f};  // each face one facet
    case Cut::Round: return {12, 0.0f, 0.34f, 0.7f};
  }
  return {8, 0.0f, 0.3f, 0.7f};
}

std::vector<Vec2> Rotated(std::vector<Vec2> points, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  for (Vec2& p : points) p = {p.x * c - p.y * s, p.x * s + p.y * c};
  return points;
}

// A smooth closed outline through `controls` (uniform Catmull-Rom, `steps` points per span).
std::vector<Vec2> SmoothLoop(const std::vector<Vec2>& controls, int steps) {
  std::vector<Vec2> points;
  const size_t n = controls.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p0 = controls[(i + n - 1) % n], p1 = controls[i], p2 = controls[(i + 1) % n], p3 = controls[(i + 2) % n];
    for (int k = 0; k < steps; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(steps);
      const float t2 = t * t, t3 = t2 * t;
      points.push_back((p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                        (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                       0.5f);
    }
  }
  return points;
}

// Outlines in shape units, y down (the top of the icon is -1).
std::vector<Vec2> LeafOutline() {
  // Pointed at both ends, fuller towards the stem, leaning to the right.
  return Rotated(SmoothLoop({{0.0f, -0.96f},
                             {0.34f, -0.55f},
                             {0.52f, 0.05f},
                             {0.36f, 0.62f},
                             {0.0f, 0.94f},
                             {-0.36f, 0.62f},
                             {-0.52f, 0.05f},
                             {-0.34f, -0.55f}},
                            8),
                 0.5f);
}

std::vector<Vec2> DropOutline() {
  // A round belly below, its sides running straight up to the tip where they touch it.
  const Vec2 centre{0.0f, 0.28f};
  const float radius = 0.62f;
  const Vec2 tip{0.0f, -0.95f};
  const float reach = centre.y - tip.y;
  const float touch = std::acos(radius / reach);  // from straight up, where the side touches the belly
  std::vector<Vec2> points{tip};
  constexpr int STEPS = 40;
  for (int i = 0; i <= STEPS; ++i) {
    const float a = -engine::PI / 2.0f + touch + (2.0f * engine::PI - 2.0f * touch) * i / STEPS;
    points.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
  }
  return points;
}

std::vector<Vec2> FlameOutline() {
  // A round foot, a tall tip bending left and a smaller tongue licking up on each side.
  return SmoothLoop({{0.0f, 0.92f},
                     {0.52f, 0.62f},
                     {0.62f, 0.1f},
                     {0.5f, -0.42f},
                     {0.26f, -0.12f},
                     {0.2f, -0.5f},
                     {-0.12f, -0.96f},
                     {-0.3f, -0.42f},
                     {-0.46f, -0.2f},
                     {-0.44f, -0.56f},
                     {-0.62f, 0.05f},
                     {-0.52f, 0.62f}},
                    8);
}

std::vector<Vec2> HexagonOutline() {
  std::vector<Vec2> points;
  for (int i = 0; i < 6; ++i) {
    const float a = -engine::PI / 2.0f + engine::PI * i / 3.0f;
    points.push_back({std::cos(a) * 0.92f, std::sin(a) * 0.92f});
  }
  return points;
}

// Signed distance in pixels (negative inside) of a cut's outline.
class Shape {
 public:
  Shape(Cut cut, const Frame& frame) : m_cut(cut), m_frame(frame) {
    switch (cut) {
      case Cut::Leaf: m_outline = Pixels(LeafOutline()); break;
      case Cut::Drop: m_outline = Pixels(DropOutline()); break;
      case Cut::Flame: m_outline = Pixels(FlameOutline()); break;
      case Cut::Star: m_outline = engine::raster::StarPolygon(frame.centre, frame.Px(0.98f), 5, 0.5f); break;
      case Cut::Prism: m_outline = Pixels(HexagonOutline()); break;
      case Cut::Moon:
      case Cut::Round: break;
    }
  }

  float Distance(Vec2 p) const {
    using engine::raster::CircleSdf;
    switch (m_cut) {
      case Cut::Moon: {
        const float outer = CircleSdf(p, m_frame.ToPixels({-0.08f, 0.0f}), m_frame.Px(0.9f));
        const float bite = CircleSdf(p, m_frame.ToPixels({0.38f, -0.28f}), m_frame.Px(0.72f));
        return std::max(outer, -bite);
      }
      case Cut::Round: return CircleSdf(p, m_frame.centre, m_frame.Px(0.92f));
      default: return engine::raster::PolygonSdf(p, m_outline);
    }
  }

 private:
  std::vector<Vec2> Pixels(const std::vector<Vec2>& units) const {
    std::vector<Vec2> out;
    out.reserve(units.size());
    for (Vec2 u : units) out.push_back(m_frame.ToPixels(u));
    return out;
  }

  Cut m_cut;
  Frame m_frame;
  std::vector<Vec2> m_outline;
};

// Light from the top left and in front (image y runs down).
const engine::Vec3& Light() {
  static const engine::Vec3 light = engine::Vec3{-0.45f, -0.6f, 0.66f}.Normalized();
  return light;
}

// The shade (0..1) of a point `depth` pixels inside a gem whose edge faces `outward`.
float FacetShade(const CutStyle& style, Vec2 outward, float depthUnits) {
  engine::Vec3 normal{0.0f, 0.0f, 1.0f};
  if (depthUnits < style.table && outward.SqrLength() > 0.0f) {
    const float sector = 2.0f * engine::PI / static_cast<float>(style.facets);
    const float angle = std::atan2(outward.y, outward.x) - style.facetTurn;
    const float facet = (std::floor(angle / sector) + 0.5f) * sector + style.facetTurn;
    normal = {std::cos(facet) * std::sin(style.tilt), std::sin(facet) * std::sin(style.tilt), std::cos(style.tilt)};
  }
  const float diffuse = std::max(engine::Vec3::Dot(normal, Light()), 0.0f);
  // The table's light falls off across it, brightest towards the light.
  const float spec = std::pow(std::max(2.0f * diffuse * normal.z - Light().z, 0.0f), 12.0f);
  return std::clamp(0.5f + 0.42f * diffuse + 0.25f * spec, 0.0f, 1.0f);
}

// A four-pointed glint up and to the left of the centre.
float Glint(Vec2 p, const Frame& frame) {
  const Vec2 at = frame.ToPixels({-0.32f, -0.36f});
  const Vec2 d = (p - at) * (1.0f / frame.Px(1.0f));
  const float arms = std::exp(-std::abs(d.x) * 28.0f) * std::exp(-d.y * d.y * 90.0f) +
                     std::exp(-std::abs(d.y) * 28.0f) * std::exp(-d.x * d.x * 90.0f);
  const float core = std::exp(-d.SqrLength() * 300.0f);
  return std::clamp(0.6f * arms + core, 0.0f, 1.0f);
}

Image DrawGem(Cut cut) {
  const Frame frame(ICON_PIXELS, ICON_PIXELS, MARGIN_PX);
  const Shape shape(cut, frame);
  const CutStyle style = StyleOf(cut);
  const float rimPx = 1.6f;
  return engine::raster::Render(ICON_PIXELS, ICON_PIXELS, [&](Vec2 p) {
    const float d = shape.Distance(p);
    const float coverage = engine::raster::Coverage(d);
    if (coverage <= 0.0f) return Rgba{1.0f, 1.0f, 1.0f, 0.0f};
    constexpr float STEP = 0.75f;  // pixels, for the edge direction
    const Vec2 outward{shape.Distance(p + Vec2{STEP, 0.0f}) - shape.Distance(p - Vec2{STEP, 0.0f}),
                       shape.Distance(p + Vec2{0.0f, STEP}) - shape.Distance(p - Vec2{0.0f, STEP})};
    float shade = FacetShade(style, outward, -d / frame.scale);
    shade *= 0.82f + 0.18f * std::clamp(-d / rimPx, 0.0f, 1.0f);  // a slightly darker rim outlines the gem
    shade = std::min(shade + Glint(p, frame), 1.0f);
    return Rgba{shade, shade, std::min(shade * 1.02f, 1.0f), coverage};
  });
}

// A faint thin ring with a small bead on its +x side: rotated to the node's angle, the bead points
// away from the ring's centre.
Image DrawEmpty() {
  const Frame frame(ICON_PIXELS, ICON_PIXELS, MARGIN_PX);
  const float radius = frame.Px(0.62f);
  const float halfBand = frame.Px(0.035f);
  const Vec2 bead = frame.ToPixels({0.84f, 0.0f});
  const float beadRadius = frame.Px(0.07f);
  return engine::raster::Render(ICON_PIXELS, ICON_PIXELS, [&](Vec2 p) {
    const float ring = std::abs(Vec2::Distance(p, frame.centre) - radius) - halfBand;
    const float dot = engine::raster::CircleSdf(p, bead, beadRadius);
    const float alpha = 0.45f * std::max(engine::raster::Coverage(ring), engine::raster::Coverage(dot));
    return Rgba{1.0f, 1.0f, 1.0f, alpha};
  });
}

uint32_t HashOf(const std::string& text) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace

Cut CutOf(const std::string& zoneId) {
  struct Entry {
    const char* id;
    Cut cut;
  };
  static constexpr Entry CUTS[] = {{"forest", Cut::Leaf}, {"ocean", Cut::Drop}, {"dreams", Cut::Moon},
                                   {"ember", Cut::Flame}, {"space", Cut::Star}, {"visions", Cut::Prism}};
  for (const Entry& e : CUTS)
    if (zoneId == e.id) return e.cut;
  constexpr uint32_t CUT_COUNT = static_cast<uint32_t>(Cut::Round) + 1;
  return static_cast<Cut>(HashOf(zoneId) % CUT_COUNT);
}

void Register(const Inventory& inventory) {
  engine::TextureLibrary::Register(EMPTY, [] { return DrawEmpty(); });
  for (const ItemSet& set : inventory.Sets()) {
    if (set.m_icon.empty()) continue;
    const Cut cut = CutOf(set.id);
    engine::TextureLibrary::Register(set.m_icon, [cut] { return DrawGem(cut); });
  }
}

}  // namespace ZoneIcons
