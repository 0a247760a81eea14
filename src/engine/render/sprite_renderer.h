// Draws a texture on one quad in the object's xy plane: a size in world units (by default the
// texture's pixels / pixelsPerUnit), a pivot (0..1 of the size, default the centre), a tint in the
// vertex colours and flips. uv (0, 0) is the picture's bottom-left corner. With no texture the quad
// is plain white times the tint. Uses the "Sprite" shader unless given another material.
#pragma once

#include <memory>
#include <optional>

#include "engine/render/renderer_component.h"
#include "engine/render/texture.h"

namespace engine {

class SpriteRenderer : public RendererComponent {
 public:
  static constexpr float DEFAULT_PIXELS_PER_UNIT = 100.0f;

  SpriteRenderer();

  const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
  void SetTexture(std::shared_ptr<Texture> texture);
  Rgba Color() const { return m_color; }
  void SetColor(Rgba color);
  // World units; the default follows the texture (1 x 1 with no texture).
  Vec2 Size() const;
  void SetSize(Vec2 size);
  void ResetSize();
  float PixelsPerUnit() const { return m_pixelsPerUnit; }
  void SetPixelsPerUnit(float ppu);
  Vec2 Pivot() const { return m_pivot; }
  void SetPivot(Vec2 pivot);
  bool FlipX() const { return m_flipX; }
  bool FlipY() const { return m_flipY; }
  void SetFlip(bool flipX, bool flipY);

  // The quad as it will be drawn (object space).
  const Mesh& QuadMesh();

  void Collect(RenderQueue& queue, const Camera& camera) override;

 private:
  void Rebuild();
  const Material* DrawMaterial();

  std::shared_ptr<Texture> m_texture;
  Rgba m_color = Rgba::White();
  std::optional<Vec2> m_size;
  float m_pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT;
  Vec2 m_pivot{0.5f, 0.5f};
  bool m_flipX = false;
  bool m_flipY = false;
  Vec2 m_builtSize{-1.0f, -1.0f};
  bool m_dirty = true;
  Mesh m_mesh;
  Material m_drawMaterial;  // the material in use with this sprite's texture bound
};

}  // namespace engine
