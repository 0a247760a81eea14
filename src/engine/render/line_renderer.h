// Draws a polyline as one triangle strip in the xy plane (facing the game's cameras): a width that
// runs from the start width to the end width along the line, a colour running from the start to the
// end colour, optionally closed into a loop, with points in world space (default) or in the
// object's space. uv.x runs 0..1 along the line, uv.y 0..1 across it. Corners are mitred, and the
// mitre is capped at MAX_MITER widths so sharp turns stay joined without long spikes.
#pragma once

#include <vector>

#include "engine/render/renderer_component.h"

namespace engine {

class LineRenderer : public RendererComponent {
 public:
  static constexpr float MAX_MITER = 4.0f;  // the longest corner offset, in half widths

  LineRenderer();

  const std::vector<Vec3>& Positions() const { return m_positions; }
  int PositionCount() const { return static_cast<int>(m_positions.size()); }
  void SetPositions(std::vector<Vec3> positions);
  // Index past the end is an error (logged; nothing changes).
  void SetPosition(int index, Vec3 position);

  // World units, at the first and the last point (linear in distance along the line between).
  float StartWidth() const { return m_startWidth; }
  float EndWidth() const { return m_endWidth; }
  void SetWidth(float startWidth, float endWidth);
  void SetWidth(float width) { SetWidth(width, width); }
  // Scales both widths (default 1).
  float WidthMultiplier() const { return m_widthMultiplier; }
  void SetWidthMultiplier(float multiplier);
  Rgba StartColor() const { return m_startColor; }
  Rgba EndColor() const { return m_endColor; }
  void SetColors(Rgba startColor, Rgba endColor);
  bool Loop() const { return m_loop; }
  void SetLoop(bool loop);
  bool UseWorldSpace() const { return m_useWorldSpace; }
  void SetUseWorldSpace(bool world);

  // The strip as it will be drawn (in world space or object space as set).
  const Mesh& StripMesh();

  void Collect(RenderQueue& queue, const Camera& camera) override;

 private:
  void Rebuild();
  void MarkDirty() { m_dirty = true; }

  std::vector<Vec3> m_positions;
  float m_startWidth = 0.1f;
  float m_endWidth = 0.1f;
  float m_widthMultiplier = 1.0f;
  Rgba m_startColor = Rgba::White();
  Rgba m_endColor = Rgba::White();
  bool m_loop = false;
  bool m_useWorldSpace = true;
  bool m_dirty = true;
  Mesh m_mesh;
};

}  // namespace engine
