/*
 * Turns a list of points into a strip of quads, with two vertices per point pushed apart along the
 * joint's normal. The shape and colour setters only store values and mark the strip dirty;
 * StripMesh rebuilds it when next asked, so many edits between draws cost one rebuild. Collect
 * goes through StripMesh, then submits the mesh with the identity matrix or the object's own. The
 * space flag is applied only there, so changing it needs no rebuild.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/shader_names.h"

namespace engine {

namespace {

std::shared_ptr<Material> DefaultLineMaterial() {
  static const auto material = std::make_shared<Material>(std::string(shaders::LINE), BlendMode::Alpha);
  return material;
}

Vec2 Perpendicular(Vec2 d) { return {-d.y, d.x}; }

// Unit direction of each segment; a segment of no length takes its neighbour's direction.
std::vector<Vec2> SegmentDirections(const std::vector<Vec3>& path) {
  std::vector<Vec2> dirs(path.size() - 1);
  for (size_t j = 0; j + 1 < path.size(); ++j) dirs[j] = (path[j + 1] - path[j]).XY().Normalized();
  // The forward pass fills gaps from the left; the backward pass fills leading ones, which have no
  // earlier neighbour to copy.
  for (size_t j = 1; j < dirs.size(); ++j)
    if (dirs[j].SqrLength() == 0.0f) dirs[j] = dirs[j - 1];
  for (size_t j = dirs.size() - 1; j-- > 0;)
    if (dirs[j].SqrLength() == 0.0f) dirs[j] = dirs[j + 1];
  return dirs;
}

// The offset direction at a joint, scaled so the strip keeps its width on both segments (capped).
Vec2 JointOffset(Vec2 in, Vec2 out) {
  Vec2 sum = in + out;
  if (sum.SqrLength() < 1e-8f) return Perpendicular(in);  // the line turns straight back
  Vec2 normal = Perpendicular(sum.Normalized());
  // For a right-angle turn cosHalf is about 0.707, so the offset grows to 1.414 half widths. Below
  // 0.25 the cap holds it at 4.
  float cosHalf = Vec2::Dot(normal, Perpendicular(in));
  return normal * (1.0f / std::max(cosHalf, 1.0f / LineRenderer::MAX_MITER));
}

}  // namespace

LineRenderer::LineRenderer() { SetSharedMaterial(DefaultLineMaterial()); }

void LineRenderer::SetPositions(std::vector<Vec3> positions) {
  m_positions = std::move(positions);
  MarkDirty();
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= PositionCount()) {
    Log::Error("LineRenderer: position index " + std::to_string(index) + " is outside 0.." +
               std::to_string(PositionCount() - 1));
    return;
  }
  m_positions[index] = position;
  MarkDirty();
}

void LineRenderer::SetWidth(float startWidth, float endWidth) {
  if (!std::isfinite(startWidth) || !std::isfinite(endWidth)) {
    Log::Error("LineRenderer: widths must be finite; kept the old widths");
    return;
  }
  m_startWidth = std::max(startWidth, 0.0f);
  m_endWidth = std::max(endWidth, 0.0f);
  MarkDirty();
}

void LineRenderer::SetWidthMultiplier(float multiplier) {
  // A multiplier that is not finite resets to 1, whereas SetWidth keeps the old widths.
  m_widthMultiplier = std::isfinite(multiplier) ? std::max(multiplier, 0.0f) : 1.0f;
  MarkDirty();
}

void LineRenderer::SetColors(Rgba startColor, Rgba endColor) {
  m_startColor = startColor;
  m_endColor = endColor;
  MarkDirty();
}

void LineRenderer::SetLoop(bool loop) {
  m_loop = loop;
  MarkDirty();
}

void LineRenderer::SetUseWorldSpace(bool world) { m_useWorldSpace = world; }

void LineRenderer::Rebuild() {
  m_dirty = false;
  m_mesh.vertices.clear();
  m_mesh.indices.clear();
  // Marked before the early returns, so a strip that becomes empty also counts as changed.
  m_mesh.MarkChanged();
  if (m_positions.size() < 2) return;
  std::vector<Vec3> path = m_positions;
  // A loop needs three points. The first is repeated at the end so that the closing segment gets
  // vertices of its own, with uv.x at 1 instead of 0.
  bool closed = m_loop && m_positions.size() >= 3;
  if (closed) path.push_back(m_positions.front());

  std::vector<float> distance(path.size(), 0.0f);
  for (size_t i = 1; i < path.size(); ++i) distance[i] = distance[i - 1] + Vec3::Distance(path[i - 1], path[i]);
  float total = distance.back();
  // Negated because NaN fails every comparison; it also keeps a zero total from being divided by
  // below.
  if (!(total > 0.0f) || !std::isfinite(total)) return;  // nothing to see, or points that are not numbers

  std::vector<Vec2> dirs = SegmentDirections(path);
  size_t last = path.size() - 1;
  m_mesh.vertices.reserve(path.size() * 2);
  for (size_t i = 0; i < path.size(); ++i) {
    // At the ends of an open line, in equals out, which gives a square cut. A closed line pairs
    // its last and first segments there, so the seam is mitred like other corners.
    Vec2 in = i > 0 ? dirs[i - 1] : (closed ? dirs[last - 1] : dirs[0]);
    Vec2 out = i < last ? dirs[i] : (closed ? dirs[0] : dirs[last - 1]);
    float t = distance[i] / total;
    float halfWidth = Lerp(m_startWidth, m_endWidth, t) * m_widthMultiplier * 0.5f;
    Vec3 offset(JointOffset(in, out) * halfWidth, 0.0f);
    Rgba color = Rgba::Lerp(m_startColor, m_endColor, t);
    m_mesh.vertices.push_back({path[i] - offset, {t, 0.0f}, color});
    m_mesh.vertices.push_back({path[i] + offset, {t, 1.0f}, color});
  }
  m_mesh.indices.reserve(last * 6);
  for (uint32_t s = 0; s < last; ++s) {
    uint32_t a = s * 2;
    // a and a + 1 are the two sides at point s, a + 2 and a + 3 those at the next point.
    m_mesh.indices.insert(m_mesh.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
  }
}

const Mesh& LineRenderer::StripMesh() {
  if (m_dirty) Rebuild();
  return m_mesh;
}

void LineRenderer::Collect(RenderQueue& queue, const Camera&) {
  const Mesh& mesh = StripMesh();
  if (mesh.TriangleCount() == 0) return;
  Submit(queue, mesh, m_useWorldSpace ? Mat4::Identity() : GetTransform().LocalToWorldMatrix());
}

}  // namespace engine
