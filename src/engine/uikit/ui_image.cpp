/*
 * Builds the quads for a textured or plain rectangle. The setters choose a texture and either the
 * simple or the sliced layout, then mark the vertices dirty; the base class later calls BuildMesh,
 * which emits one quad or a grid of nine. A rounded rectangle is a sliced image whose borders are
 * worked out from its corner radius.
 */
#include "engine/uikit/ui_image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/shader_names.h"
#include "engine/render/texture_library.h"

namespace engine {

namespace {

const char* ShapeSprite(UiShape shape) {
  switch (shape) {
    case UiShape::RoundedRect: return UiImage::ROUNDED_RECT_SPRITE;
    case UiShape::Circle: return "Sprites/circle";
    case UiShape::Ring: return "Sprites/ring";
    case UiShape::Gem: return "Sprites/gem";
    case UiShape::None: break;
  }
  return "";
}

}  // namespace

UiImage::UiImage() = default;

const std::shared_ptr<Material>& UiImage::DefaultMaterial() const {
  // One material shared by all images that set none of their own; the base class tints a copy.
  static const auto material = std::make_shared<Material>(std::string(shaders::SPRITE), BlendMode::Alpha);
  return material;
}

void UiImage::SetSprite(std::string_view name) {
  // With the shape cleared, a later SetCornerRadius stores the radius but leaves the slice borders
  // alone.
  m_shape = UiShape::None;
  m_spriteName = std::string(name);
  SetTexture(name.empty() ? nullptr : TextureLibrary::Get(name));
}

void UiImage::SetTexture(std::shared_ptr<Texture> texture) {
  m_texture = std::move(texture);
  SetVerticesDirty();
}

void UiImage::SetShape(UiShape shape, float cornerRadius) {
  m_spriteName = ShapeSprite(shape);
  m_texture = m_spriteName.empty() ? nullptr : TextureLibrary::Get(m_spriteName);
  // Must come before SetCornerRadius, which derives the borders only when the shape is already
  // RoundedRect.
  m_shape = shape;
  if (shape == UiShape::RoundedRect) {
    m_type = UiImageType::Sliced;
    SetCornerRadius(cornerRadius);
  } else {
    m_type = UiImageType::Simple;
  }
  SetVerticesDirty();
}

void UiImage::SetCornerRadius(float radius) {
  if (!std::isfinite(radius) || radius < 0.0f) {
    Log::Error("UiImage on \"" + (GetSceneObject() ? Name() : std::string("?")) +
               "\": corner radius must be 0 or more; kept " + std::to_string(m_cornerRadius));
    return;
  }
  m_cornerRadius = radius;
  if (m_shape == UiShape::RoundedRect) {
    // The sliced border holds the whole corner arc plus the pixel the cut leaves past it.
    m_borderPixels = ROUNDED_RECT_BORDER_PIXELS;
    // Scales the border by the same factor as the arc: a radius of 24 draws 20 pixels as 24 units,
    // so the 21 pixel border becomes 25.2 units.
    m_borderUnits = radius * ROUNDED_RECT_BORDER_PIXELS / ROUNDED_RECT_RADIUS_PIXELS;
  }
  SetVerticesDirty();
}

void UiImage::SetSimple() {
  m_type = UiImageType::Simple;
  SetVerticesDirty();
}

void UiImage::SetSliced(float borderPixels, float borderUnits) {
  if (!std::isfinite(borderPixels) || !std::isfinite(borderUnits) || borderPixels < 0.0f || borderUnits < 0.0f) {
    Log::Error("UiImage on \"" + (GetSceneObject() ? Name() : std::string("?")) +
               "\": slice borders must be 0 or more; the image stays as it was");
    return;
  }
  m_type = UiImageType::Sliced;
  m_borderPixels = borderPixels;
  m_borderUnits = borderUnits;
  SetVerticesDirty();
}

void UiImage::SetPreserveAspect(bool preserve) {
  if (preserve == m_preserveAspect) return;
  m_preserveAspect = preserve;
  SetVerticesDirty();
}

void UiImage::BuildMesh(Mesh& mesh, const Rect& rect) {
  // A sliced image without a texture or with a zero border has nothing to slice and falls back to
  // the single quad.
  if (m_type == UiImageType::Sliced && m_texture && m_borderPixels > 0.0f && m_borderUnits > 0.0f)
    BuildSliced(mesh, rect);
  else
    BuildSimple(mesh, rect);
}

void UiImage::BuildSimple(Mesh& mesh, Rect r) const {
  // The size checks keep both divisions below from dividing by zero.
  if (m_preserveAspect && m_texture && m_texture->Width() > 0 && m_texture->Height() > 0 && r.height > 0.0f) {
    const float aspect = static_cast<float>(m_texture->Width()) / static_cast<float>(m_texture->Height());
    const Vec2 centre = r.Center();
    // Shrinks only the side that is too long. A 200 x 100 texture in a 300 x 300 rectangle has
    // aspect 2, so the width stays 300 and the height becomes 150, centred again below.
    if (r.width / r.height > aspect) r.width = r.height * aspect;
    else r.height = r.width / aspect;
    r.x = centre.x - r.width * 0.5f;
    r.y = centre.y - r.height * 0.5f;
  }
  const Rgba c = Color();
  mesh.AddQuad({{r.xMin(), r.yMin(), 0}, {0, 0}, c}, {{r.xMax(), r.yMin(), 0}, {1, 0}, c},
               {{r.xMax(), r.yMax(), 0}, {1, 1}, c}, {{r.xMin(), r.yMax(), 0}, {0, 1}, c});
}

// Four columns by four rows of vertices; the nine quads between them.
void UiImage::BuildSliced(Mesh& mesh, const Rect& r) const {
  // Half the shorter side at most, so opposite borders meet instead of crossing: a border of 56 in
  // a rectangle 100 high becomes 50 on all sides, and the middle row has no height.
  const float border = std::min({m_borderUnits, r.width * 0.5f, r.height * 0.5f});
  // The texture cut is a fraction of its size, 21 of 64 pixels being about 0.328, and is capped at
  // half for the same reason.
  const float uBorder = std::min(m_borderPixels / static_cast<float>(std::max(m_texture->Width(), 1)), 0.5f);
  const float vBorder = std::min(m_borderPixels / static_cast<float>(std::max(m_texture->Height(), 1)), 0.5f);
  const float xs[4] = {r.xMin(), r.xMin() + border, r.xMax() - border, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + border, r.yMax() - border, r.yMax()};
  const float us[4] = {0.0f, uBorder, 1.0f - uBorder, 1.0f};
  const float vs[4] = {0.0f, vBorder, 1.0f - vBorder, 1.0f};
  const Rgba c = Color();
  // Indices count from the vertices already in the mesh, so the grid can be appended to other
  // geometry.
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) mesh.vertices.push_back({{xs[col], ys[row], 0.0f}, {us[col], vs[row]}, c});
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // The cell's first corner, with its neighbours one column and one row on. Row 1, column 2
      // gives a = 6, b = 7, d = 10 and e = 11, hence triangles 6, 7, 11 and 6, 11, 10.
      const uint32_t a = base + static_cast<uint32_t>(row * 4 + col);
      const uint32_t b = a + 1, d = a + 4, e = a + 5;
      mesh.indices.insert(mesh.indices.end(), {a, b, e, a, e, d});
    }
}

}  // namespace engine
