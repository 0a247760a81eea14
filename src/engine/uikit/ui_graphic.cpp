/*
 * Caches a mesh and a draw material for one UI element and queues them for drawing. CollectInto
 * first brings the mesh up to date, then the material; the two have separate dirty flags and
 * separate records of what they were built from, so a change of group alpha alone touches only the
 * material. Subclasses supply the geometry, the texture and the default material.
 */
#include "engine/uikit/ui_graphic.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/uikit/rect_transform.h"

namespace engine {

void UiGraphic::Awake() { GetRectTransform(); }

RectTransform* UiGraphic::GetRectTransform() const {
  if (m_rect || !GetSceneObject()) return m_rect;
  m_rect = GetSceneObject()->GetComponent<RectTransform>();
  // Adds a rectangle when the object has none, so null comes back only without a scene object.
  if (!m_rect) m_rect = GetSceneObject()->AddComponent<RectTransform>();
  return m_rect;
}

void UiGraphic::SetColor(Rgba color) {
  if (!std::isfinite(color.r) || !std::isfinite(color.g) || !std::isfinite(color.b) || !std::isfinite(color.a)) {
    Log::Error("UI graphic on \"" + (GetSceneObject() ? Name() : std::string("?")) +
               "\": colour must be finite; kept the old colour");
    return;
  }
  if (color == m_color) return;
  m_color = color;
  m_verticesDirty = true;
}

void UiGraphic::SetAlpha(float alpha) {
  Rgba c = m_color;
  c.a = alpha;
  SetColor(c);
}

void UiGraphic::SetMaterial(std::shared_ptr<Material> material) {
  m_material = std::move(material);
  m_materialDirty = true;
}

void UiGraphic::RebuildIfNeeded(const UiDrawContext& context) {
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  rt->EnsureLayout();
  // Layout has to be settled before this test, since the rectangle's version is part of it.
  if (!m_verticesDirty && m_builtRectVersion == rt->RectVersion() && !OutOfDate(context)) return;
  // Stored before the build because BuildMesh gets no context and subclasses read it through
  // LastContext.
  m_lastContext = context;
  PrepareBuild(context);
  m_mesh.vertices.clear();
  m_mesh.indices.clear();
  BuildMesh(m_mesh, rt->GetRect());
  m_mesh.MarkChanged();
  m_builtRectVersion = rt->RectVersion();
  m_verticesDirty = false;
  ++m_buildCount;
}

const Mesh& UiGraphic::GetMesh() {
  RebuildIfNeeded(m_lastContext);
  return m_mesh;
}

const Material& UiGraphic::UpdateDrawMaterial(float groupAlpha) {
  const std::shared_ptr<Material>& base = m_material ? m_material : DefaultMaterial();
  const std::shared_ptr<Texture> texture = MainTexture();
  if (m_drawMaterial && !m_materialDirty && groupAlpha == m_builtAlpha && texture.get() == m_builtTexture &&
      base.get() == m_builtBase)
    return *m_drawMaterial;
  // A copy, so the fade and texture of this graphic do not leak into a material shared with
  // others.
  m_drawMaterial = *base;
  if (texture) m_drawMaterial->SetMainTexture(texture);
  Rgba tint = base->Color();
  // A base alpha of 0.8 under a group alpha of 0.5 draws at 0.4.
  tint.a *= groupAlpha;
  m_drawMaterial->SetColor(tint);
  m_builtAlpha = groupAlpha;
  m_builtTexture = texture.get();
  m_builtBase = base.get();
  m_materialDirty = false;
  return *m_drawMaterial;
}

void UiGraphic::CollectInto(RenderQueue& queue, const UiDrawContext& context) {
  // Written as negations so that a NaN alpha draws nothing.
  if (!(context.groupAlpha > 0.0f) || !(m_color.a > 0.0f)) return;
  RebuildIfNeeded(context);
  if (m_mesh.indices.empty()) return;
  RenderItem item;
  item.sortingLayer = context.sortingLayer;
  item.sortingOrder = context.sortingOrder;
  // The item points at this graphic's own mesh and draw material, so the graphic must outlive the
  // queue's use of them.
  item.mesh = &m_mesh;
  item.material = &UpdateDrawMaterial(context.groupAlpha);
  item.model = GetTransform().LocalToWorldMatrix();
  queue.Add(item);
}

}  // namespace engine
