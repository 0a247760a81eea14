// Text in the world: a label laid out in a box around its object and drawn with the text shader
// from the shared glyph atlas. The mesh is rebuilt only when the text, its style or the atlas's
// size changed since the last build.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/renderer_component.h"
#include "engine/render/text_layout.h"

namespace engine {

class TextRenderer : public RendererComponent {
 public:
  static constexpr float DEFAULT_UNITS_PER_PIXEL = 0.01f;  // world units per pixel: 100 px to the unit

  // Uses the shared text material.
  TextRenderer();

  const std::string& Text() const { return m_text; }
  void SetText(std::string text);
  const TextStyle& Style() const { return m_style; }
  void SetStyle(const TextStyle& style);

  float FontSize() const { return m_style.fontSize; }  // pixels per em
  void SetFontSize(float pixels);
  Rgba Color() const { return m_style.color; }
  void SetColor(Rgba color);
  Vec2 BoxSize() const { return m_style.boxSize; }  // world units
  void SetBoxSize(Vec2 size);
  HorizontalAlignment Horizontal() const { return m_style.horizontal; }
  VerticalAlignment Vertical() const { return m_style.vertical; }
  void SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical);
  TextOverflow Overflow() const { return m_style.overflow; }  // how it wraps
  void SetOverflow(TextOverflow overflow);

  // The glyph quads in the object's local space, rebuilt first when needed.
  const Mesh& GetMesh();
  // The laid-out size (world units), line count and size used, rebuilt first when needed.
  const TextLayoutResult& Layout();
  // Builds done so far (a build happens only after a change).
  int BuildCount() const { return m_buildCount; }

  void Collect(RenderQueue& queue, const Camera& camera) override;

  // The material every text renderer starts with: the text shader over the shared atlas.
  static const std::shared_ptr<Material>& SharedTextMaterial();

 private:
  void Change(bool changed) { m_dirty = m_dirty || changed; }
  void RebuildIfNeeded();
  GlyphAtlas& Atlas() const;

  std::string m_text;
  TextStyle m_style;
  Mesh m_mesh;
  TextLayout m_layout;
  bool m_dirty = true;
  uint64_t m_atlasGeneration = 0;
  int m_buildCount = 0;
};

}  // namespace engine
