/*
 * Builds a level by drawing its choices from one random stream seeded with a hash of the id.
 * Generate shapes a blob around the origin, measures it, places it against the blobs already
 * accepted and only then adds it to the list; groups, start position and bounds follow once the
 * list is complete. The drawing steps share the stream, so adding, dropping or reordering a draw
 * changes what is drawn after it. ToJson turns the finished level into rounded JSON and draws
 * nothing.
 */
#include "level_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>

#include "engine/geom/closed_spline.h"

namespace levelgen {

namespace {

constexpr float PI = 3.14159265358979f;

// A generator whose numbers do not depend on the standard library's distributions.
class Rng {
 public:
  explicit Rng(uint32_t seed) : m_engine(seed) {}
  // The shift leaves 24 bits, which a float holds exactly, so the largest result is 16777215 /
  // 16777216 and never rounds up to 1.
  float Value() { return static_cast<float>(m_engine() >> 8) / 16777216.0f; }  // [0, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
  // Both ends can come up: Range(6, 12) adds a remainder of 0 to 6 to 6. The upper end must not be
  // below the lower one, and equal ends still use up a draw.
  int Range(int lo, int hiInclusive) {
    return lo + static_cast<int>(m_engine() % static_cast<uint32_t>(hiInclusive - lo + 1));
  }

 private:
  std::mt19937 m_engine;
};

uint32_t SeedOf(const std::string& id) {
  uint32_t h = 2166136261u;  // FNV-1a
  // Reading bytes as unsigned keeps those above 127 from being sign-extended, which would change
  // the hash between platforms.
  for (unsigned char c : id) h = (h ^ c) * 16777619u;
  return h;
}

struct SizeRule {
  int minBlobs, maxBlobs;
  float minRadius, maxRadius;
  int maxGroupRun;
  GapRange gap;
};

SizeRule RuleFor(LevelSize size) {
  switch (size) {
    case LevelSize::Small: return {6, 12, 1.5f, 2.6f, 3, {1.6f, 3.0f}};
    case LevelSize::Medium: return {13, 24, 1.3f, 2.4f, 4, {1.6f, 3.2f}};
    case LevelSize::Large: return {25, 40, 1.1f, 2.3f, 4, {1.6f, 3.2f}};
    case LevelSize::Tutorial: return {4, 6, 2.6f, 3.2f, 2, {1.2f, 1.8f}};
  }
  // Reached only by a value outside the enum, which gets the same numbers as Small.
  return {6, 12, 1.5f, 2.6f, 3, {1.6f, 3.0f}};
}

// Generate picks colours by index with a single draw, so editing a palette recolours levels but
// leaves their shapes alone. The "tutorial" entry must stay, as it is the fallback for unknown
// sets.
const std::map<std::string, std::vector<engine::Rgba>>& Palettes() {
  static const std::map<std::string, std::vector<engine::Rgba>> palettes = {
      {"forest", {{0.45f, 1.0f, 0.45f, 1}, {0.8f, 1.0f, 0.35f, 1}, {0.3f, 0.9f, 0.7f, 1}, {1.0f, 0.85f, 0.4f, 1}}},
      {"ocean", {{0.3f, 0.8f, 1.0f, 1}, {0.25f, 1.0f, 0.9f, 1}, {0.5f, 0.6f, 1.0f, 1}, {0.7f, 1.0f, 1.0f, 1}}},
      {"dreams", {{1.0f, 0.55f, 0.9f, 1}, {0.75f, 0.55f, 1.0f, 1}, {1.0f, 0.75f, 0.8f, 1}, {0.6f, 0.8f, 1.0f, 1}}},
      {"ember", {{1.0f, 0.55f, 0.2f, 1}, {1.0f, 0.35f, 0.25f, 1}, {1.0f, 0.8f, 0.3f, 1}, {1.0f, 0.45f, 0.55f, 1}}},
      {"space", {{0.55f, 0.6f, 1.0f, 1}, {0.85f, 0.6f, 1.0f, 1}, {0.9f, 0.95f, 1.0f, 1}, {0.4f, 0.9f, 1.0f, 1}}},
      {"visions", {{1.0f, 0.45f, 0.45f, 1}, {1.0f, 0.9f, 0.35f, 1}, {0.4f, 1.0f, 0.5f, 1}, {0.4f, 0.7f, 1.0f, 1}, {0.9f, 0.5f, 1.0f, 1}}},
      {"tutorial", {{0.6f, 0.85f, 1.0f, 1}, {0.85f, 0.7f, 1.0f, 1}}},
  };
  return palettes;
}

// A soft organic outline: an ellipse rippled by a few low harmonics, kept star-shaped around its
// centre (every radius positive and gently varying) so the spline through it never crosses itself.
std::vector<engine::Vec2> BlobOutline(Rng& rng, float radius, int count) {
  const float stretch = rng.Range(0.8f, 1.25f);
  const float turn = rng.Range(0.0f, 2.0f * PI);
  float amp[3], phase[3];
  for (int k = 0; k < 3; ++k) {
    amp[k] = rng.Range(0.0f, 0.1f);
    phase[k] = rng.Range(0.0f, 2.0f * PI);
  }
  std::vector<engine::Vec2> points;
  // The jitter moves a point by at most 0.15 of a step, so neighbours stay at least 0.7 of a step
  // apart and keep their order around the centre.
  for (int i = 0; i < count; ++i) {
    // Decreasing angles: the outline runs clockwise.
    const float theta = -2.0f * PI * (i + rng.Range(-0.15f, 0.15f)) / count;
    float r = radius * (1.0f + rng.Range(-0.03f, 0.03f));
    // Each factor is at least 0.9, so even with the jitter above the radius stays over 0.97 * 0.9
    // * 0.9 * 0.9, about 0.7 of the base.
    for (int k = 0; k < 3; ++k) r *= 1.0f + amp[k] * std::cos((k + 2) * theta + phase[k]);
    const float x = r * std::cos(theta) * stretch;
    const float y = r * std::sin(theta) / stretch;
    points.push_back({x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn)});
  }
  return points;
}

float Extent(const std::vector<engine::Vec2>& points) {
  float e = 0.0f;
  for (engine::Vec2 p : points) e = std::max(e, p.Length());
  return e * 1.06f;  // the spline bulges a little past its control points
}

// How far the outline reaches from its centre in a direction (its support), with the spline's bulge.
float Support(const std::vector<engine::Vec2>& points, engine::Vec2 direction) {
  // The direction must have unit length for the dot product to be a distance.
  float best = 0.0f;
  for (engine::Vec2 p : points) best = std::max(best, engine::Vec2::Dot(p, direction));
  return best * 1.03f;
}

// Treats blobs as circles: extents of 2 and 2 with a gap of 1.6 need centres at least 5.6 apart.
// An empty list always fits.
bool Fits(const std::vector<GeneratedBlob>& blobs, engine::Vec2 at, float extent, float minGap) {
  for (const GeneratedBlob& b : blobs)
    if (engine::Vec2::Distance(b.position, at) < b.extent + extent + minGap) return false;
  return true;
}

// The next blob beside one of the last few placed, so the level winds along a path; the gap is
// measured edge to edge along the line between the two centres.
engine::Vec2 Place(Rng& rng, const std::vector<GeneratedBlob>& blobs, const std::vector<engine::Vec2>& outline,
                   float extent, GapRange gap) {
  if (blobs.empty()) return {0.0f, 0.0f};
  for (int attempt = 0; attempt < 400; ++attempt) {
    const int back = std::min<int>(static_cast<int>(blobs.size()), 3);
    // Capping the choice at the number of blobs keeps the index in range: with two blobs the draw
    // is 0 or 1, giving index 1 or 0.
    const GeneratedBlob& from = blobs[blobs.size() - 1 - rng.Range(0, back - 1)];
    const float angle = rng.Range(0.0f, 2.0f * PI);
    const engine::Vec2 dir{std::cos(angle), std::sin(angle)};
    const float d = Support(from.points, dir) + Support(outline, -dir) + rng.Range(gap.min, gap.max);
    const engine::Vec2 at = from.position + dir * d;
    // Fits uses the wider extents, so a spot can fail even against the blob it was measured from.
    // Supports of 1.8 and 1.7 with a gap of 1.7 give 5.2, but extents of 2.1 and 2.0 with a
    // minimum of 1.6 need 5.7.
    if (Fits(blobs, at, extent, gap.min)) return at;
  }
  // Crowded: go beyond everything placed so far.
  float far = 0.0f;
  for (const GeneratedBlob& b : blobs) far = std::max(far, b.position.Length() + b.extent);
  // Every placed blob lies within this distance of the origin, so the new one keeps the minimum
  // gap from them all without another check.
  return {far + extent + gap.min, 0.0f};
}

// Numbers consecutive blobs from group 1, cutting the last run short at the end of the list. Runs
// of 3, 1, 2 and 3 over seven blobs give 1, 1, 1, 2, 3, 3, 4. The longest run must be at least 1.
void AssignGroups(Rng& rng, std::vector<GeneratedBlob>& blobs, int maxRun) {
  int group = 1;
  size_t i = 0;
  while (i < blobs.size()) {
    const int run = rng.Range(1, maxRun);
    for (int k = 0; k < run && i < blobs.size(); ++k) blobs[i++].group = group;
    ++group;
  }
}

engine::Rect Bounds(const std::vector<GeneratedBlob>& blobs) {
  float xmin = 1e9f, ymin = 1e9f, xmax = -1e9f, ymax = -1e9f;
  for (const GeneratedBlob& b : blobs) {
    engine::ClosedSpline spline;
    // The points are relative to the blob, so its position is added to the curve's bounds below.
    spline.SetControlPoints(b.points);
    const engine::Rect r = spline.Bounds();
    xmin = std::min(xmin, b.position.x + r.x);
    ymin = std::min(ymin, b.position.y + r.y);
    xmax = std::max(xmax, b.position.x + r.x + r.width);
    ymax = std::max(ymax, b.position.y + r.y + r.height);
  }
  return engine::Rect::MinMax(xmin, ymin, xmax, ymax);
}

// Needs at least one blob. With the first at the origin, its extent 2 and the second at (5, 0),
// the start is (-4.5, 0).
engine::Vec2 StartPosition(const std::vector<GeneratedBlob>& blobs) {
  const GeneratedBlob& first = blobs.front();
  engine::Vec2 away{0.0f, -1.0f};
  if (blobs.size() > 1) away = (first.position - blobs[1].position).Normalized();
  return first.position + away * (first.extent + 2.5f);
}

}  // namespace

GeneratedLevel Generate(const std::string& id, const std::string& set, LevelSize size) {
  Rng rng(SeedOf(id));
  const SizeRule rule = RuleFor(size);
  const auto& palettes = Palettes();
  const auto palette = palettes.count(set) ? palettes.at(set) : palettes.at("tutorial");

  GeneratedLevel level{id, set, {}, {}, {}};
  const int count = rng.Range(rule.minBlobs, rule.maxBlobs);
  for (int i = 0; i < count; ++i) {
    GeneratedBlob blob;
    const float radius = rng.Range(rule.minRadius, rule.maxRadius);
    blob.points = BlobOutline(rng, radius, rng.Range(9, 14));
    blob.extent = Extent(blob.points);
    blob.position = Place(rng, level.blobs, blob.points, blob.extent, rule.gap);
    blob.color = palette[static_cast<size_t>(rng.Range(0, static_cast<int>(palette.size()) - 1))];
    level.blobs.push_back(std::move(blob));
  }
  AssignGroups(rng, level.blobs, rule.maxGroupRun);
  level.startPos = StartPosition(level.blobs);
  level.bounds = Bounds(level.blobs);
  return level;
}

namespace {
// Four decimals, held as a double so the file shows them without float noise.
double Round4(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }
nlohmann::ordered_json Pair(engine::Vec2 v) { return {Round4(v.x), Round4(v.y)}; }
}  // namespace

nlohmann::ordered_json ToJson(const GeneratedLevel& level) {
  nlohmann::ordered_json j;
  j["id"] = level.id;
  j["set"] = level.set;
  j["startPos"] = Pair(level.startPos);
  // Pairs that begin with a string become an object here, while the plain numbers in Pair become
  // an array.
  j["bounds"] = {{"min", Pair({level.bounds.x, level.bounds.y})},
                 {"max", Pair({level.bounds.x + level.bounds.width, level.bounds.y + level.bounds.height})}};
  nlohmann::ordered_json blobs = nlohmann::ordered_json::array();
  for (size_t i = 0; i < level.blobs.size(); ++i) {
    const GeneratedBlob& b = level.blobs[i];
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (engine::Vec2 p : b.points) points.push_back(Pair(p));
    nlohmann::ordered_json blob;
    blob["name"] = "blob" + std::to_string(i);
    blob["position"] = Pair(b.position);
    blob["group"] = b.group;
    blob["color"] = {Round4(b.color.r), Round4(b.color.g), Round4(b.color.b), Round4(b.color.a)};
    blob["points"] = points;
    blobs.push_back(blob);
  }
  j["blobs"] = blobs;
  return j;
}

}  // namespace levelgen
