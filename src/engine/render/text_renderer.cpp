/*
 * Keeps a label's mesh in step with its text, style and atlas. Setters only mark the mesh dirty;
 * the next GetMesh, Layout or Collect rebuilds it, so several changes in a row cost one build.
 */
#include "engine/render/text_renderer.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/shader_names.h"

namespace engine {

TextRenderer::TextRenderer() {
  m_style.unitsPerPixel = DEFAULT_UNITS_PER_PIXEL;
  // Matches the default style, whose null atlas also means the shared one.
  SetSharedMaterial(SharedTextMaterial());
}

const std::shared_ptr<Material>& TextRenderer::SharedTextMaterial() {
  // Kept for the run, like the atlas whose texture it holds.
  static const auto* material = [] {
    auto m = std::make_shared<Material>(std::string(shaders::TEXT), BlendMode::Alpha);
    m->SetTexture(shaders::MAIN_TEX, GlyphAtlas::Shared().GetTexture());
    // The pointer is never deleted, so the material is not destroyed during program exit.
    return new std::shared_ptr<Material>(std::move(m));
  }();
  return *material;
}

void TextRenderer::SetText(std::string text) {
  // Compare before the move below replaces the old text.
  Change(text != m_text);
  m_text = std::move(text);
}

void TextRenderer::SetStyle(const TextStyle& style) {
  Change(!(style == m_style));
  // Must be compared before the assignment, while Atlas() below must run after it, since it reads
  // m_style.
  const bool atlasChanged = style.atlas != m_style.atlas;
  m_style = style;
  // Glyphs from another atlas need their own copy of the material sampling that atlas.
  if (atlasChanged) GetMaterial()->SetMainTexture(Atlas().GetTexture());
}

void TextRenderer::SetFontSize(float pixels) {
  Change(pixels != m_style.fontSize);
  m_style.fontSize = pixels;
}

void TextRenderer::SetColor(Rgba color) {
  Change(color != m_style.color);
  m_style.color = color;
}

void TextRenderer::SetBoxSize(Vec2 size) {
  Change(size != m_style.boxSize);
  m_style.boxSize = size;
}

void TextRenderer::SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
  Change(horizontal != m_style.horizontal || vertical != m_style.vertical);
  m_style.horizontal = horizontal;
  m_style.vertical = vertical;
}

void TextRenderer::SetOverflow(TextOverflow overflow) {
  Change(overflow != m_style.overflow);
  m_style.overflow = overflow;
}

GlyphAtlas& TextRenderer::Atlas() const { return m_style.atlas ? *m_style.atlas : GlyphAtlas::Shared(); }

// A grown atlas moves every uv, so a mesh built before it grew is rebuilt too.
void TextRenderer::RebuildIfNeeded() {
  if (!m_dirty && m_atlasGeneration == Atlas().Generation()) return;
  m_layout.Layout(m_style, m_text);
  m_layout.Fill(m_mesh);
  // Read after Layout, which can add glyphs and so grow the atlas. An earlier number would be out
  // of date and cause another build on the next call.
  m_atlasGeneration = Atlas().Generation();
  m_dirty = false;
  ++m_buildCount;
}

const Mesh& TextRenderer::GetMesh() {
  RebuildIfNeeded();
  return m_mesh;
}

const TextLayoutResult& TextRenderer::Layout() {
  RebuildIfNeeded();
  return m_layout.Result();
}

void TextRenderer::Collect(RenderQueue& queue, const Camera& /*camera*/) {
  RebuildIfNeeded();
  // Text without visible glyphs submits nothing.
  if (m_mesh.indices.empty()) return;
  Submit(queue, m_mesh, GetTransform().LocalToWorldMatrix());
}

}  // namespace engine
