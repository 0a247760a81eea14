// The base of everything that draws (mesh, sprite, line, particle and text renderers, UI): a sorting
// layer and order, a material, and Collect, which adds this frame's draws to the camera's queue.
// The queue is drawn back to front by sorting layer, then by sorting order, then in the order the
// items were added.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Camera;

struct RenderItem {
  int sortingLayer = 0;  // position of the sorting layer in the drawing order (back = 0)
  int sortingOrder = 0;
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Mat4 model;
  uint32_t sequence = 0;  // filled by the queue: the order items were added
};

class RenderQueue {
 public:
  void Add(RenderItem item) {
    item.sequence = static_cast<uint32_t>(m_items.size());
    m_items.push_back(item);
  }
  void Clear() { m_items.clear(); }
  // Back to front: layer, then order, then the order added.
  void Sort();
  const std::vector<RenderItem>& Items() const { return m_items; }

 private:
  std::vector<RenderItem> m_items;
};

class RendererComponent : public Behaviour {
 public:
  int SortingLayer() const { return m_sortingLayer; }
  void SetSortingLayer(int layer) { m_sortingLayer = layer; }
  int SortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int order) { m_sortingOrder = order; }

  // The material shared with other renderers.
  const std::shared_ptr<Material>& SharedMaterial() const { return m_material; }
  void SetSharedMaterial(std::shared_ptr<Material> material) {
    m_material = std::move(material);
    m_ownsMaterial = false;
  }
  // This renderer's own material: on first call a copy of the shared one is made and used from then
  // on, so changes reach only this renderer.
  Material* GetMaterial();

  // Adds this frame's draws. Called for active, enabled renderers whose object's layer the camera
  // sees.
  virtual void Collect(RenderQueue& queue, const Camera& camera) = 0;

 protected:
  // Adds one draw with this renderer's layer, order and material.
  void Submit(RenderQueue& queue, const Mesh& mesh, const Mat4& model) const;

 private:
  int m_sortingLayer = 0;
  int m_sortingOrder = 0;
  std::shared_ptr<Material> m_material;
  bool m_ownsMaterial = false;
};

}  // namespace engine
