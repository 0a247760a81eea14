/*
 * Lays out a string as glyph geometry for its rectangle. Setters record the settings, and
 * BuildMesh gathers them into one TextStyle for TextLayout. The mesh depends on two things besides
 * those settings, the shared glyph atlas and the screen density, which OutOfDate checks so that
 * the base class rebuilds when either moves on.
 */
#include "engine/uikit/ui_text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/text_renderer.h"
#include "engine/uikit/rect_transform.h"

namespace engine {

UiText::UiText() { SetRaycastTarget(false); }

const std::shared_ptr<Material>& UiText::DefaultMaterial() const { return TextRenderer::SharedTextMaterial(); }

float UiText::RasterScale(float pixelsPerUnit) {
  if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0.0f) return 1.0f;
  // Rounding to quarter steps spares a rebuild for small density changes: 1.1 gives 1.0, while
  // 1.13 gives 1.25. The result stays within 0.5 to 4.
  return std::clamp(std::round(pixelsPerUnit * 4.0f) / 4.0f, 0.5f, 4.0f);
}

bool UiText::AcceptSize(float size, const char* what) const {
  // The finite test matters for infinity, which would pass the comparison alone.
  if (std::isfinite(size) && size > 0.0f) return true;
  Log::Error("UiText on \"" + (GetSceneObject() ? Name() : std::string("?")) + "\": " + what +
             " must be above 0; kept the old size");
  return false;
}

void UiText::SetText(std::string text) {
  if (text == m_text) return;
  m_text = std::move(text);
  SetVerticesDirty();
}

void UiText::SetFontSize(float size) {
  if (AcceptSize(size, "font size")) Change(m_fontSize, size);
}

void UiText::SetMinFontSize(float size) {
  if (AcceptSize(size, "minimum font size")) Change(m_minFontSize, size);
}

void UiText::SetBold(bool bold) { Change(m_bold, bold); }
void UiText::SetRichText(bool rich) { Change(m_richText, rich); }

void UiText::SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical) {
  Change(m_horizontal, horizontal);
  Change(m_vertical, vertical);
}

void UiText::SetOverflow(TextOverflow overflow) { Change(m_overflow, overflow); }

void UiText::SetLineSpacing(float spacing) {
  if (!std::isfinite(spacing)) {
    Log::Error("UiText: line spacing must be finite; kept " + std::to_string(m_lineSpacing));
    return;
  }
  Change(m_lineSpacing, spacing);
}

void UiText::SetParagraphSpacing(float spacing) {
  if (!std::isfinite(spacing)) {
    Log::Error("UiText: paragraph spacing must be finite; kept " + std::to_string(m_paragraphSpacing));
    return;
  }
  Change(m_paragraphSpacing, spacing);
}

bool UiText::OutOfDate(const UiDrawContext& context) const {
  // A grown atlas moves every uv; a new density wants glyphs of another size.
  return m_atlasGeneration != GlyphAtlas::Shared().Generation() ||
         RasterScale(context.pixelsPerUnit) != RasterScale(LastContext().pixelsPerUnit);
}

void UiText::BuildMesh(Mesh& mesh, const Rect& rect) {
  // The base class stores the current context before it calls this, so LastContext is the one
  // being built for.
  const float scale = RasterScale(LastContext().pixelsPerUnit);
  TextStyle style;
  // Glyphs are sized in raster pixels and unitsPerPixel brings them back: size 40 at scale 2
  // becomes 80 pixels of 0.5 units each.
  style.fontSize = m_fontSize * scale;
  // Capped so that the minimum never exceeds the font size itself.
  style.minFontSize = std::min(m_minFontSize, m_fontSize) * scale;
  style.unitsPerPixel = 1.0f / scale;
  style.color = Color();
  style.bold = m_bold;
  style.richText = m_richText;
  style.horizontal = m_horizontal;
  style.vertical = m_vertical;
  style.overflow = m_overflow;
  style.boxSize = rect.Size();
  const Vec2 pivot = GetRectTransform() ? GetRectTransform()->Pivot() : Vec2{0.5f, 0.5f};
  style.pivot = pivot;
  style.lineSpacing = m_lineSpacing;
  style.paragraphSpacing = m_paragraphSpacing;
  m_result = TextLayout::Build(style, m_text, mesh);
  m_builtStyle = style;
  // Read after the layout, which may itself add glyphs and grow the atlas; an earlier reading
  // would make the fresh mesh look out of date.
  m_atlasGeneration = GlyphAtlas::Shared().Generation();
}

const TextLayoutResult& UiText::Layout() {
  // Called for its side effect: any pending rebuild refreshes m_result, using the context of the
  // last build.
  GetMesh();
  return m_result;
}

}  // namespace engine
