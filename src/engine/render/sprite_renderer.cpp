/*
 * Turns a sprite's settings into one queued quad. The setters mark the quad stale and leave the
 * work to the next QuadMesh call, so several changes in a frame cost one rebuild. Collect fetches
 * the mesh and the material and queues pointers to them, not copies. The sprite must therefore
 * outlive the queued items and stay unchanged until they are drawn.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/shader_names.h"

namespace engine {

namespace {

std::shared_ptr<Material> DefaultSpriteMaterial() {
  // One instance serves every sprite that is given no other material, so editing it through
  // SharedMaterial reaches them all.
  static const auto material = std::make_shared<Material>(std::string(shaders::SPRITE), BlendMode::Alpha);
  return material;
}

}  // namespace

SpriteRenderer::SpriteRenderer() : m_drawMaterial(std::string(shaders::SPRITE)) {
  SetSharedMaterial(DefaultSpriteMaterial());
}

void SpriteRenderer::SetTexture(std::shared_ptr<Texture> texture) {
  m_texture = std::move(texture);
  m_dirty = true;
}

void SpriteRenderer::SetColor(Rgba color) {
  if (color == m_color) return;
  m_color = color;
  m_dirty = true;
}

Vec2 SpriteRenderer::Size() const {
  if (m_size) return *m_size;
  if (!m_texture) return {1.0f, 1.0f};
  return {m_texture->Width() / m_pixelsPerUnit, m_texture->Height() / m_pixelsPerUnit};
}

void SpriteRenderer::SetSize(Vec2 size) {
  if (!std::isfinite(size.x) || !std::isfinite(size.y)) {
    Log::Error("SpriteRenderer on \"" + (GetSceneObject() ? Name() : std::string("?")) +
               "\": size must be finite; kept the old size");
    return;
  }
  m_size = size;
  m_dirty = true;
}

void SpriteRenderer::ResetSize() {
  m_size.reset();
  m_dirty = true;
}

void SpriteRenderer::SetPixelsPerUnit(float ppu) {
  // Testing for "not above 0" also rejects NaN, which a plain "<= 0" would let through.
  if (!(ppu > 0.0f) || !std::isfinite(ppu)) {
    Log::Error("SpriteRenderer: pixels per unit must be above 0; kept " + std::to_string(m_pixelsPerUnit));
    return;
  }
  m_pixelsPerUnit = ppu;
  m_dirty = true;
}

void SpriteRenderer::SetPivot(Vec2 pivot) {
  m_pivot = pivot;
  m_dirty = true;
}

void SpriteRenderer::SetFlip(bool flipX, bool flipY) {
  m_flipX = flipX;
  m_flipY = flipY;
  m_dirty = true;
}

void SpriteRenderer::Rebuild() {
  Vec2 size = Size();
  // A 200 x 100 texture at 100 pixels per unit is 2 x 1 units; with the pivot at the centre, x
  // runs from -1 to 1 and y from -0.5 to 0.5.
  float x0 = -m_pivot.x * size.x;
  float y0 = -m_pivot.y * size.y;
  float x1 = x0 + size.x;
  float y1 = y0 + size.y;
  // Flipping swaps the uvs and not the corners, so the quad keeps its place and its winding.
  float u0 = m_flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
  float v0 = m_flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
  m_mesh.vertices.clear();
  m_mesh.indices.clear();
  m_mesh.AddQuad({{x0, y0, 0}, {u0, v0}, m_color}, {{x1, y0, 0}, {u1, v0}, m_color},
                 {{x1, y1, 0}, {u1, v1}, m_color}, {{x0, y1, 0}, {u0, v1}, m_color});
  m_mesh.MarkChanged();
  m_builtSize = size;
  m_dirty = false;
}

const Mesh& SpriteRenderer::QuadMesh() {
  // The default size follows the texture, which may change size under us.
  if (m_dirty || !(Size() == m_builtSize)) Rebuild();
  return m_mesh;
}

const Material* SpriteRenderer::DrawMaterial() {
  const Material* base = SharedMaterial().get();
  if (!base) return nullptr;
  // The copy is needed only when the sprite's texture differs from the material's own; binding it
  // on the base would change every sprite sharing that material.
  if (!m_texture || base->MainTexture() == m_texture) return base;
  // Copied each frame so that changes to a shared material still show on this sprite.
  m_drawMaterial = *base;
  m_drawMaterial.SetMainTexture(m_texture);
  return &m_drawMaterial;
}

void SpriteRenderer::Collect(RenderQueue& queue, const Camera&) {
  const Mesh& mesh = QuadMesh();
  const Material* material = DrawMaterial();
  if (!material) return;
  RenderItem item;
  item.sortingLayer = SortingLayer();
  item.sortingOrder = SortingOrder();
  item.mesh = &mesh;
  item.material = material;
  item.model = GetTransform().LocalToWorldMatrix();
  queue.Add(item);
}

}  // namespace engine
