/*
 * Orders the draws queued for a camera and lends each draw its renderer's current material, which
 * is shared until GetMaterial swaps in a private copy.
 */
#include "engine/render/renderer_component.h"

#include <algorithm>
#include <string>

#include "engine/render/shader_names.h"

namespace engine {

void RenderQueue::Sort() {
  std::sort(m_items.begin(), m_items.end(), [](const RenderItem& a, const RenderItem& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    // std::sort is not stable, so this tie-break is what keeps draws of equal layer and order from
    // swapping places.
    return a.sequence < b.sequence;
  });
}

Material* RendererComponent::GetMaterial() {
  if (!m_ownsMaterial) {
    m_material = m_material ? std::make_shared<Material>(*m_material) : std::make_shared<Material>(std::string(shaders::SPRITE));
    m_ownsMaterial = true;
  }
  return m_material.get();
}

void RendererComponent::Submit(RenderQueue& queue, const Mesh& mesh, const Mat4& model) const {
  if (!m_material) return;
  RenderItem item;
  item.sortingLayer = m_sortingLayer;
  item.sortingOrder = m_sortingOrder;
  item.mesh = &mesh;
  item.material = m_material.get();
  item.model = model;
  queue.Add(item);
}

}  // namespace engine
