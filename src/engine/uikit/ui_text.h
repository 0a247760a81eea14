// A UI text: rich text laid out in its RectTransform's rectangle by TextLayout (<b>, <color=...>,
// <size=60%>, <br>, "\n"), with a font size in canvas units, colour, weight, alignment, wrapping or
// shrink-to-fit, and line and paragraph spacing. The glyphs are rasterised at the screen's density
// (canvas units x pixels per unit, in steps of a quarter) so text stays sharp on large screens. The
// layout is rebuilt only when the text, a setting, the rectangle, the density or the glyph atlas
// changed: a tally that changes every frame rebuilds once a frame, a still one never. Not a
// raycast target unless asked. Its colour goes into the layout (so <color> tags can replace it), so
// a colour change relays the text out; canvas-group fades do not.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/text_layout.h"
#include "engine/uikit/ui_graphic.h"

namespace engine {

class UiText : public UiGraphic {
 public:
  UiText();

  const std::string& Text() const { return m_text; }
  void SetText(std::string text);

  float FontSize() const { return m_fontSize; }  // canvas units per em
  void SetFontSize(float size);
  float MinFontSize() const { return m_minFontSize; }  // canvas units, the floor of shrink-to-fit
  void SetMinFontSize(float size);
  bool Bold() const { return m_bold; }
  void SetBold(bool bold);
  bool RichText() const { return m_richText; }
  void SetRichText(bool rich);
  HorizontalAlignment Horizontal() const { return m_horizontal; }
  VerticalAlignment Vertical() const { return m_vertical; }
  void SetAlignment(HorizontalAlignment horizontal, VerticalAlignment vertical);
  TextOverflow Overflow() const { return m_overflow; }
  void SetOverflow(TextOverflow overflow);
  float LineSpacing() const { return m_lineSpacing; }  // multiplies the distance between baselines
  void SetLineSpacing(float spacing);
  float ParagraphSpacing() const { return m_paragraphSpacing; }  // hundredths of the size per "\n"
  void SetParagraphSpacing(float spacing);

  // The laid-out size (canvas units), lines and size used; rebuilt first when needed.
  const TextLayoutResult& Layout();
  // The style the last build used.
  const TextStyle& BuiltStyle() const { return m_builtStyle; }

  // Rasterising density for a given pixels per canvas unit: quarter steps, 0.5 .. 4.
  static float RasterScale(float pixelsPerUnit);

 protected:
  void BuildMesh(Mesh& mesh, const Rect& rect) override;
  const std::shared_ptr<Material>& DefaultMaterial() const override;
  bool OutOfDate(const UiDrawContext& context) const override;

 private:
  template <typename T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = value;
    SetVerticesDirty();
  }
  bool AcceptSize(float size, const char* what) const;

  std::string m_text;
  float m_fontSize = 40.0f;
  float m_minFontSize = 12.0f;
  bool m_bold = false;
  bool m_richText = true;
  HorizontalAlignment m_horizontal = HorizontalAlignment::Center;
  VerticalAlignment m_vertical = VerticalAlignment::Middle;
  TextOverflow m_overflow = TextOverflow::Wrap;
  float m_lineSpacing = 1.0f;
  float m_paragraphSpacing = 0.0f;

  TextStyle m_builtStyle;
  TextLayoutResult m_result;
  uint64_t m_atlasGeneration = 0;
};

}  // namespace engine
