// A UI image: a named sprite from the texture library, or one of the procedural shapes (a rounded
// rectangle drawn 9-slice so its corners stay round at any size, a circle, a ring, a gem), tinted
// by its colour. With no sprite at all it is a plain block of its colour.
// The toolkit stays in namespace engine, so its drawn pieces carry a Ui prefix (UiImage, UiText):
// engine::Image is already the pixel buffer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/uikit/ui_graphic.h"

namespace engine {

enum class UiShape { None, RoundedRect, Circle, Ring, Gem };

enum class UiImageType {
  Simple,  // the texture stretched over the rectangle
  Sliced,  // 9-slice: corners kept at their size, edges stretched one way, the middle both ways
};

class UiImage : public UiGraphic {
 public:
  // The texture library's rounded rectangle: 64 pixels square with corners of 20 pixels, cut for
  // slicing at 21 pixels (every row and column between the corners is the same).
  static constexpr const char* ROUNDED_RECT_SPRITE = "Sprites/roundedRect";
  static constexpr float ROUNDED_RECT_RADIUS_PIXELS = 20.0f;
  static constexpr float ROUNDED_RECT_BORDER_PIXELS = 21.0f;

  UiImage();

  // A texture library name ("Icons/coins"); unknown names show the library's placeholder (and it
  // logs them). An empty name: no texture, a plain colour. Clears any shape.
  void SetSprite(std::string_view name);
  const std::string& SpriteName() const { return m_spriteName; }
  void SetTexture(std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }

  // A procedural shape. RoundedRect slices itself with corners of `cornerRadius` canvas units; the
  // others are simple. None: back to a plain colour.
  void SetShape(UiShape shape, float cornerRadius = 24.0f);
  UiShape Shape() const { return m_shape; }
  float CornerRadius() const { return m_cornerRadius; }
  void SetCornerRadius(float radius);

  UiImageType Type() const { return m_type; }
  void SetSimple();
  // Slices the texture `borderPixels` in from each side and draws those borders `borderUnits`
  // canvas units wide (shrunk together when the rectangle is too small to hold two).
  void SetSliced(float borderPixels, float borderUnits);

  // Simple images only: fit the texture's aspect inside the rectangle, centred, instead of
  // stretching it.
  bool PreserveAspect() const { return m_preserveAspect; }
  void SetPreserveAspect(bool preserve);

 protected:
  void BuildMesh(Mesh& mesh, const Rect& rect) override;
  std::shared_ptr<Texture> MainTexture() const override { return m_texture; }
  const std::shared_ptr<Material>& DefaultMaterial() const override;

 private:
  void BuildSimple(Mesh& mesh, Rect rect) const;
  void BuildSliced(Mesh& mesh, const Rect& rect) const;

  std::string m_spriteName;
  std::shared_ptr<Texture> m_texture;
  UiShape m_shape = UiShape::None;
  float m_cornerRadius = 24.0f;
  UiImageType m_type = UiImageType::Simple;
  float m_borderPixels = 0.0f;
  float m_borderUnits = 0.0f;
  bool m_preserveAspect = false;
};

}  // namespace engine
