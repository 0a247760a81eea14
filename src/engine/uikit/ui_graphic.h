// The part every drawn UI element shares (images and texts): a colour, an optional material, the
// raycast-target flag, and a mesh built in its RectTransform's rectangle that is rebuilt only when
// something it depends on changed. The canvas draws graphics in hierarchy order with its sorting
// layer and order, multiplying in the alpha of the canvas groups above them through the material's
// "_Color" (so a fade never rebuilds a mesh).
#pragma once

#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/geom/rect.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer_component.h"
#include "engine/render/texture.h"

namespace engine {

class RectTransform;

// What the canvas hands each graphic it draws.
struct UiDrawContext {
  int sortingLayer = 0;
  int sortingOrder = 0;
  float groupAlpha = 1.0f;     // the product of the canvas groups above, 0..1
  float pixelsPerUnit = 1.0f;  // screen pixels per canvas unit (texts rasterise at this density)
};

class UiGraphic : public Behaviour {
 public:
  // Straight alpha; colours may exceed 1 only in rgb (the UI is drawn after tone mapping, so they
  // clip).
  Rgba Color() const { return m_color; }
  void SetColor(Rgba color);
  float Alpha() const { return m_color.a; }
  void SetAlpha(float alpha);

  // Whether touches can land on this graphic (images: on by default; texts: off).
  bool RaycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool target) { m_raycastTarget = target; }

  // A material of one's own (a glow, an additive blend). Null: the kind's default. The material is
  // read when set and whenever the group alpha or texture changes; after editing it in place, call
  // SetMaterialDirty.
  const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
  void SetMaterial(std::shared_ptr<Material> material);
  void SetMaterialDirty() { m_materialDirty = true; }

  // The rectangle this graphic fills (added with the graphic when its object had none).
  RectTransform* GetRectTransform() const;

  // The mesh in the object's local space, rebuilt first when needed.
  const Mesh& GetMesh();
  // Mesh builds so far: one per change, none for an unchanged frame.
  int BuildCount() const { return m_buildCount; }

  // Adds this graphic's draw to the queue (nothing when it is invisible or has no triangles).
  void CollectInto(RenderQueue& queue, const UiDrawContext& context);
  // The material of the last draw (null before the first); for tests and tools.
  const Material* DrawMaterial() const { return m_drawMaterial ? &*m_drawMaterial : nullptr; }

  void Awake() override;

 protected:
  UiGraphic() = default;

  // Fills `mesh` (emptied first) for the rectangle `rect` in local space.
  virtual void BuildMesh(Mesh& mesh, const Rect& rect) = 0;
  // The texture bound as "_MainTex" (null keeps the material's).
  virtual std::shared_ptr<Texture> MainTexture() const { return nullptr; }
  virtual const std::shared_ptr<Material>& DefaultMaterial() const = 0;
  // Extra reasons to rebuild (a grown glyph atlas); checked every draw.
  virtual bool OutOfDate(const UiDrawContext&) const { return false; }
  // Called right before a rebuild with the context it is for.
  virtual void PrepareBuild(const UiDrawContext&) {}

  void SetVerticesDirty() { m_verticesDirty = true; }
  const UiDrawContext& LastContext() const { return m_lastContext; }

 private:
  void RebuildIfNeeded(const UiDrawContext& context);
  const Material& UpdateDrawMaterial(float groupAlpha);

  Rgba m_color = Rgba::White();
  bool m_raycastTarget = true;
  std::shared_ptr<Material> m_material;
  mutable RectTransform* m_rect = nullptr;

  Mesh m_mesh;
  bool m_verticesDirty = true;
  unsigned m_builtRectVersion = ~0u;
  int m_buildCount = 0;
  UiDrawContext m_lastContext;

  std::optional<Material> m_drawMaterial;
  bool m_materialDirty = true;
  float m_builtAlpha = -1.0f;
  const Texture* m_builtTexture = nullptr;
  const Material* m_builtBase = nullptr;
};

}  // namespace engine
