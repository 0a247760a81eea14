// The shapes of ProceduralImages made of several parts: the gem's facets, the padlock, the bolt,
// the coin, and the white interface icons (pause, play, home, gear, bag, gift, chat, hand).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/render/procedural_images.h"
#include "engine/render/procedural_raster.h"

namespace engine {
namespace {

constexpr float kMarginPx = 1.5f;

// The coin's own palette.
constexpr Rgba kCoinRim{0.78f, 0.52f, 0.08f, 1.0f};
constexpr Rgba kCoinFace{1.0f, 0.80f, 0.22f, 1.0f};
constexpr Rgba kCoinGroove{0.86f, 0.60f, 0.12f, 1.0f};
constexpr Rgba kCoinStar{1.0f, 0.94f, 0.62f, 1.0f};

// A facet's colour: the base darkened by `light`, then lifted toward white by `shine`.
Rgba Shade(Rgba base, float light, float shine) {
  // Both ends of the blend carry the base's alpha, so shading leaves it alone. With light 0.85 and
  // shine 0.1, a channel of 0.5 drops to 0.425 and then rises to about 0.48.
  Rgba dark{base.r * light, base.g * light, base.b * light, base.a};
  return Rgba::Lerp(dark, Rgba{1.0f, 1.0f, 1.0f, base.a}, shine);
}

struct Facet {
  std::vector<Vec2> corners;  // pixels
  Rgba color;
  Vec2 lo;  // bounds grown by a pixel: outside them the facet covers nothing
  Vec2 hi;

  // The bounds start inside out so that the first corner sets both. With no corners they stay that
  // way and CoverageAt gives 0 everywhere. The loop reads the member, since the parameter has been
  // moved from.
  Facet(std::vector<Vec2> c, Rgba col) : corners(std::move(c)), color(col), lo{1e30f, 1e30f}, hi{-1e30f, -1e30f} {
    for (Vec2 v : corners) {
      lo = {std::min(lo.x, v.x - 1.0f), std::min(lo.y, v.y - 1.0f)};
      hi = {std::max(hi.x, v.x + 1.0f), std::max(hi.y, v.y + 1.0f)};
    }
  }
  float CoverageAt(Vec2 p) const {
    // This cheap test spares most facets the polygon distance at each pixel.
    if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) return 0.0f;
    return raster::Coverage(raster::PolygonSdf(p, corners));
  }
};

// The gem outline and its eight facets, in shape units (y down): table edge on top, girdle across
// the widest line, culet at the bottom point.
std::vector<Facet> GemFacets(const raster::Frame& frame, Rgba base) {
  // Neighbouring facets use the same named points, which keeps them tiling without gaps. Gem's
  // outline repeats t0, t1, g3, culet and g0 as plain numbers, so moving one of those here means
  // moving it there too.
  const Vec2 t0{-0.5f, -0.72f}, tm{0.0f, -0.72f}, t1{0.5f, -0.72f};
  const Vec2 g0{-0.96f, -0.36f}, g1{-0.36f, -0.36f}, g2{0.36f, -0.36f}, g3{0.96f, -0.36f};
  const Vec2 culet{0.0f, 0.74f};
  return {
      {frame.ToPixels({t0, g0, g1}), Shade(base, 0.95f, 0.35f)},
      {frame.ToPixels({t0, g1, tm}), Shade(base, 1.0f, 0.6f)},
      {frame.ToPixels({tm, g1, g2}), Shade(base, 0.9f, 0.15f)},
      {frame.ToPixels({tm, g2, t1}), Shade(base, 0.8f, 0.0f)},
      {frame.ToPixels({t1, g2, g3}), Shade(base, 0.65f, 0.0f)},
      {frame.ToPixels({g0, g1, culet}), Shade(base, 0.85f, 0.1f)},
      {frame.ToPixels({g1, g2, culet}), Shade(base, 0.7f, 0.0f)},
      {frame.ToPixels({g2, g3, culet}), Shade(base, 0.5f, 0.0f)},
  };
}

}  // namespace

Image ProceduralImages::Gem(int size, Rgba color) {
  size = CheckedSize(size, "Gem");
  const raster::Frame frame(size, size, kMarginPx);
  const auto outline = frame.ToPixels({{-0.5f, -0.72f}, {0.5f, -0.72f}, {0.96f, -0.36f}, {0.0f, 0.74f}, {-0.96f, -0.36f}});
  const std::vector<Facet> facets = GemFacets(frame, color);
  return raster::Render(size, size, [&](Vec2 p) {
    // Facets share edges, so their colours are blended by coverage while the alpha comes from the
    // outline alone: no seams between facets.
    float alpha = raster::Coverage(raster::PolygonSdf(p, outline));
    // Keeps the gem's colour at zero alpha, so that filtering the picture does not mix black into
    // its edge.
    if (alpha <= 0.0f) return Rgba{color.r, color.g, color.b, 0.0f};
    Rgba sum{0.0f, 0.0f, 0.0f, 0.0f};
    float weight = 0.0f;
    for (const Facet& f : facets) {
      float c = f.CoverageAt(p);
      sum = sum + f.color * c;
      weight += c;
    }
    // Dividing by the summed coverage makes this a weighted average. On a shared edge two facets
    // at 0.5 each mix evenly; at the rim a lone facet at 0.3 still gives its full colour, and the
    // outline's alpha alone does the fading. Where no facet reaches, the plain colour stands in.
    Rgba out = weight > 0.0f ? sum * (1.0f / weight) : color;
    out.a = alpha * color.a;
    return out;
  });
}

Image ProceduralImages::Lock(int size, Rgba body, Rgba shackle) {
  size = CheckedSize(size, "Lock");
  const raster::Frame frame(size, size, kMarginPx);
  const Vec2 bodyCentre = frame.ToPixels({0.0f, 0.32f});
  const Vec2 bodyHalf{frame.Px(0.72f), frame.Px(0.54f)};
  const float bodyCorner = frame.Px(0.16f);
  const Vec2 hookCentre = frame.ToPixels({0.0f, -0.34f});
  const float hookRadius = frame.Px(0.42f);
  const float hookHalf = frame.Px(0.09f);
  // The legs start where the half circle ends, at x = +-0.42 (its radius) and y = -0.34 (its
  // centre). They stop at -0.1, inside the body, whose top is at 0.32 - 0.54 = -0.22.
  const auto legs = std::array{frame.ToPixels({{-0.42f, -0.34f}, {-0.42f, -0.1f}}),
                               frame.ToPixels({{0.42f, -0.34f}, {0.42f, -0.1f}})};
  const Vec2 holeCentre = frame.ToPixels({0.0f, 0.22f});
  const float holeRadius = frame.Px(0.14f);
  const Vec2 slotCentre = frame.ToPixels({0.0f, 0.44f});
  const Vec2 slotHalf{frame.Px(0.06f), frame.Px(0.18f)};

  return raster::Render(size, size, [&](Vec2 p) {
    // The shackle: the upper half of a circle continued by two legs down into the body.
    float arc = p.y <= hookCentre.y ? std::abs(Vec2::Distance(p, hookCentre) - hookRadius) : 1e30f;
    // Below the centre the arc counts as 1e30, so the legs win the minimum there. The half width
    // comes off the joined distance, which gives arc and legs the same thickness.
    float hook = std::min({arc, raster::StrokeSdf(p, legs[0], 0.0f), raster::StrokeSdf(p, legs[1], 0.0f)}) - hookHalf;
    float keyhole = std::min(raster::CircleSdf(p, holeCentre, holeRadius), raster::BoxSdf(p, slotCentre, slotHalf, 0.0f));
    // The maximum with the negated keyhole cuts it out of the body. The hole is see-through, as
    // the shackle's legs lie well to either side of it.
    float lockBody = std::max(raster::BoxSdf(p, bodyCentre, bodyHalf, bodyCorner), -keyhole);
    Rgba out{body.r, body.g, body.b, 0.0f};
    // The shackle is laid down first so that the body covers the ends of its legs.
    out = raster::Over(out, shackle, raster::Coverage(hook));
    return raster::Over(out, body, raster::Coverage(lockBody));
  });
}

Image ProceduralImages::Energy(int size, Rgba color) {
  size = CheckedSize(size, "Energy");
  const raster::Frame frame(size, size, kMarginPx);
  // The corners run round the outline in order; swapping two would make its edges cross.
  const auto bolt = frame.ToPixels(
      {{0.18f, -0.96f}, {-0.56f, 0.1f}, {-0.06f, 0.1f}, {-0.22f, 0.96f}, {0.56f, -0.16f}, {0.06f, -0.16f}});
  return raster::Render(size, size, [&](Vec2 p) {
    return Rgba{color.r, color.g, color.b, color.a * raster::Coverage(raster::PolygonSdf(p, bolt))};
  });
}

Image ProceduralImages::Coin(int size) {
  size = CheckedSize(size, "Coin");
  const raster::Frame frame(size, size, kMarginPx);
  const float rim = frame.scale;
  const float face = frame.Px(0.84f);
  const float groove = frame.Px(0.66f);
  // Keeps the groove at least one pixel wide on small coins: where a shape unit is 10 pixels,
  // 0.025 would be only 0.25, so 0.5 is used on either side of the line.
  const float grooveHalf = std::max(frame.Px(0.025f), 0.5f);
  const auto star = raster::StarPolygon(frame.centre, frame.Px(0.44f), 5, 0.45f);
  return raster::Render(size, size, [&](Vec2 p) {
    float d = Vec2::Distance(p, frame.centre);
    Rgba out{kCoinRim.r, kCoinRim.g, kCoinRim.b, 0.0f};
    // Painted from the widest disc inward, each layer over the last: the rim shows only outside
    // 0.84, and the star, reaching 0.44, stays clear of the groove at 0.66.
    out = raster::Over(out, kCoinRim, raster::Coverage(d - rim));
    out = raster::Over(out, kCoinFace, raster::Coverage(d - face));
    out = raster::Over(out, kCoinGroove, raster::Coverage(std::abs(d - groove) - grooveHalf));
    return raster::Over(out, kCoinStar, raster::Coverage(raster::PolygonSdf(p, star)));
  });
}

// ---- Interface icons. Each is one signed distance in pixels (negative inside), drawn white.

namespace {

template <class Sdf>
Image WhiteIcon(int size, Sdf&& sdf) {
  // Only alpha varies; the colour stays white even where nothing is covered. The callers build
  // their distance by joining parts with a minimum and cutting holes with a maximum: 3 pixels
  // inside a shape and 1 inside its hole gives max(-3, 1) = 1, which is outside.
  return raster::Render(size, size, [&](Vec2 p) { return Rgba{1.0f, 1.0f, 1.0f, raster::Coverage(sdf(p))}; });
}

// A rounded box given by its centre and half size in shape units.
struct UnitBox {
  Vec2 centre;
  Vec2 half;
  float radius;
  // The point arrives in pixels while the box is kept in shape units, so the box is converted here
  // and the distance comes out in pixels, ready to be combined with others.
  float At(const raster::Frame& f, Vec2 p) const {
    return raster::BoxSdf(p, f.ToPixels(centre), {f.Px(half.x), f.Px(half.y)}, f.Px(radius));
  }
};

// A stroke between two points in shape units, round-capped.
float Capsule(const raster::Frame& f, Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
  // Past either end the nearest point of the segment is the end itself, which is what makes the
  // caps round.
  return raster::SegmentDistance(p, f.ToPixels(a), f.ToPixels(b)) - f.Px(halfWidth);
}

}  // namespace

Image ProceduralImages::Pause(int size) {
  size = CheckedSize(size, "Pause");
  const raster::Frame f(size, size, kMarginPx);
  // Each bar is 0.4 wide and starts 0.14 from the middle, leaving a gap of 0.28.
  const UnitBox left{{-0.34f, 0.0f}, {0.2f, 0.72f}, 0.14f};
  const UnitBox right{{0.34f, 0.0f}, {0.2f, 0.72f}, 0.14f};
  return WhiteIcon(size, [&](Vec2 p) { return std::min(left.At(f, p), right.At(f, p)); });
}

Image ProceduralImages::Play(int size) {
  size = CheckedSize(size, "Play");
  const raster::Frame f(size, size, kMarginPx);
  const auto triangle = f.ToPixels({{-0.42f, -0.62f}, {0.68f, 0.0f}, {-0.42f, 0.62f}});
  // The growth also enlarges the icon: its tip reaches 0.68 + 0.14 = 0.82, so the corners above
  // are set in by that much.
  const float rounding = f.Px(0.14f);  // the outline grown by this rounds every corner
  return WhiteIcon(size, [&](Vec2 p) { return raster::PolygonSdf(p, triangle) - rounding; });
}

Image ProceduralImages::Home(int size) {
  size = CheckedSize(size, "Home");
  const raster::Frame f(size, size, kMarginPx);
  const auto roof = f.ToPixels({{0.0f, -0.84f}, {0.86f, -0.1f}, {-0.86f, -0.1f}});
  const float roofRounding = f.Px(0.06f);
  const UnitBox body{{0.0f, 0.33f}, {0.6f, 0.5f}, 0.08f};
  // The door runs down to 0.9, past the body's bottom at 0.83, so the cut opens at the base and
  // leaves no sill.
  const UnitBox door{{0.0f, 0.6f}, {0.17f, 0.3f}, 0.08f};
  return WhiteIcon(size, [&](Vec2 p) {
    const float house = std::min(raster::PolygonSdf(p, roof) - roofRounding, body.At(f, p));
    return std::max(house, -door.At(f, p));
  });
}

Image ProceduralImages::Gear(int size) {
  size = CheckedSize(size, "Gear");
  const raster::Frame f(size, size, kMarginPx);
  constexpr int TEETH = 8;
  constexpr float STEP = 2.0f * PI / TEETH;
  // The tooth spans 0.56 to 0.96 along x. Its root lies inside the body's radius of 0.62, so no
  // gap shows between them.
  const UnitBox tooth{{0.76f, 0.0f}, {0.2f, 0.15f}, 0.05f};  // the tooth pointing along +x
  const float body = f.Px(0.62f);
  const float hole = f.Px(0.26f);
  return WhiteIcon(size, [&](Vec2 p) {
    const Vec2 d = p - f.centre;
    const float r = d.Length();
    // Turn the point into the frame of its nearest tooth, so one box stands for all eight.
    const float turn = std::round(std::atan2(d.y, d.x) / STEP) * STEP;
    // With 45 degrees per tooth, a point at 100 degrees rounds to 2 steps, or 90, and is turned
    // back to 10. The turn keeps the distance from the centre, so body and hole can use r as it
    // is.
    const float c = std::cos(-turn);
    const float s = std::sin(-turn);
    const Vec2 local = f.centre + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
    const float cog = std::min(r - body, tooth.At(f, local));
    return std::max(cog, hole - r);
  });
}

Image ProceduralImages::Bag(int size) {
  size = CheckedSize(size, "Bag");
  const raster::Frame f(size, size, kMarginPx);
  const UnitBox body{{0.0f, 0.3f}, {0.72f, 0.58f}, 0.14f};
  // Level with the top of the body, 0.3 - 0.58 = -0.28, so the handle's feet meet the bag; move
  // the two together or a gap opens.
  const Vec2 hinge = f.ToPixels({0.0f, -0.28f});
  const float arch = f.Px(0.36f);
  const float strap = f.Px(0.09f);
  return WhiteIcon(size, [&](Vec2 p) {
    // The handle: the upper half of a circle whose ends go down into the bag.
    const float handle = p.y <= hinge.y ? std::abs(Vec2::Distance(p, hinge) - arch) - strap : 1e30f;
    return std::min(body.At(f, p), handle);
  });
}

Image ProceduralImages::Gift(int size) {
  size = CheckedSize(size, "Gift");
  const raster::Frame f(size, size, kMarginPx);
  const UnitBox lid{{0.0f, -0.2f}, {0.86f, 0.17f}, 0.06f};
  const UnitBox box{{0.0f, 0.45f}, {0.74f, 0.4f}, 0.08f};
  const float ribbonEdge = f.Px(0.15f);  // the slits either side of the ribbon, from the middle
  const float slit = f.Px(0.035f);
  // The lid's own top edge, -0.2 - 0.17; it has to follow any change to the lid.
  const float lidTop = f.ToPixels({0.0f, -0.37f}).y;
  const Vec2 loops[2] = {f.ToPixels({-0.24f, -0.56f}), f.ToPixels({0.24f, -0.56f})};
  const float loopRadius = f.Px(0.17f);
  const float loopHalf = f.Px(0.065f);
  const Vec2 knot = f.ToPixels({0.0f, -0.45f});
  const float knotRadius = f.Px(0.1f);
  return WhiteIcon(size, [&](Vec2 p) {
    // The inner absolute value folds left onto right and the outer one measures from the slit's
    // middle line, so one expression gives both slits, each from 0.115 to 0.185 off centre.
    const float slits = std::abs(std::abs(p.x - f.centre.x) - ribbonEdge) - slit;
    const float present = std::max(std::min(lid.At(f, p), box.At(f, p)), -slits);
    const float loopDistance = std::min(std::abs(Vec2::Distance(p, loops[0]) - loopRadius),
                                        std::abs(Vec2::Distance(p, loops[1]) - loopRadius));
    const float bowLoops = loopDistance - loopHalf;
    // The loops reach down to -0.56 + 0.17 + 0.065 = -0.325, below the lid's top at -0.37, so they
    // are trimmed there; otherwise they would fill the upper ends of the slits. The bow joins
    // after the slits are cut and so is not split by them.
    const float bow = std::min(std::max(bowLoops, p.y - lidTop), raster::CircleSdf(p, knot, knotRadius));
    return std::min(present, bow);
  });
}

Image ProceduralImages::Chat(int size) {
  size = CheckedSize(size, "Chat");
  const raster::Frame f(size, size, kMarginPx);
  const UnitBox bubble{{0.0f, -0.14f}, {0.86f, 0.6f}, 0.3f};
  // The tail's upper edge at 0.3 lies inside the bubble, which ends at 0.46, so the join does not
  // show.
  const auto tail = f.ToPixels({{-0.52f, 0.3f}, {-0.1f, 0.3f}, {-0.6f, 0.86f}});
  const float dotRadius = f.Px(0.1f);
  const Vec2 dots[3] = {f.ToPixels({-0.38f, -0.14f}), f.ToPixels({0.0f, -0.14f}), f.ToPixels({0.38f, -0.14f})};
  return WhiteIcon(size, [&](Vec2 p) {
    const float shape = std::min(bubble.At(f, p), raster::PolygonSdf(p, tail));
    float holes = 1e30f;
    for (Vec2 d : dots) holes = std::min(holes, raster::CircleSdf(p, d, dotRadius));
    // The dots are cut last, from bubble and tail together.
    return std::max(shape, -holes);
  });
}

Image ProceduralImages::Hand(int size) {
  size = CheckedSize(size, "Hand");
  const raster::Frame f(size, size, kMarginPx);
  const UnitBox palm{{0.14f, 0.4f}, {0.44f, 0.34f}, 0.24f};
  // The cuff starts at 0.78 and the palm ends at 0.74; the 0.04 between them stays clear and reads
  // as a line across the wrist.
  const UnitBox cuff{{0.14f, 0.86f}, {0.36f, 0.08f}, 0.04f};
  struct Knuckle {
    Vec2 centre;
    float radius;
  };
  // Three folded fingers, their tops stepping down from -0.13 to -0.08 to 0.02. The first overlaps
  // the pointing finger, and all three sink into the palm, so the union has no gaps.
  const Knuckle knuckles[3] = {{{0.13f, 0.02f}, 0.15f}, {{0.37f, 0.06f}, 0.14f}, {{0.57f, 0.14f}, 0.12f}};
  return WhiteIcon(size, [&](Vec2 p) {
    float d = std::min({Capsule(f, p, {-0.12f, -0.72f}, {-0.12f, 0.1f}, 0.16f),  // the pointing finger
                        Capsule(f, p, {-0.3f, 0.42f}, {-0.56f, 0.14f}, 0.13f),   // the thumb
                        palm.At(f, p), cuff.At(f, p)});
    for (const Knuckle& k : knuckles) d = std::min(d, raster::CircleSdf(p, f.ToPixels(k.centre), f.Px(k.radius)));
    return d;
  });
}

}  // namespace engine
