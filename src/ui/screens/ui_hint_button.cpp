#include "ui/screens/ui_hint_button.h"

#include "engine/core/scene_object.h"
#include "engine/render/renderer_component.h"
#include "util/layers.h"

namespace Qel {

namespace {

// The button's own renderers and those below it, hidden hints included, so a hint shown later
// is on the same layer as the rest.
std::vector<engine::RendererComponent*> RenderersOf(const engine::SceneObject& object) {
  std::vector<engine::RendererComponent*> renderers;
  object.GetComponentsInChildren(renderers, true);
  return renderers;
}

}  // namespace

void UIHintButton::Init() {
  UIButton::Init();
  HideHint();
}

void UIHintButton::SetHints(std::vector<engine::SceneObject*> hints) {
  m_hints = std::move(hints);
  HideHint();
}

void UIHintButton::ShowHint(int n) {
  if (n < 0 || n >= static_cast<int>(m_hints.size()) || !m_hints[static_cast<size_t>(n)]) return;
  m_hints[static_cast<size_t>(n)]->SetActive(true);
  if (!m_hasOriginalLayer) {
    // The button's own renderer comes first in the list, else the first one below it.
    const std::vector<engine::RendererComponent*> renderers = RenderersOf(*GetSceneObject());
    if (!renderers.empty()) {
      m_originalLayer = renderers.front()->SortingLayer();
      m_hasOriginalLayer = true;
    }
  }
  MoveRenderersTo(static_cast<int>(Layers::SortingLayerIds::UiHints));
}

void UIHintButton::HideHint() {
  for (engine::SceneObject* hint : m_hints)
    if (hint) hint->SetActive(false);
  if (m_hasOriginalLayer) MoveRenderersTo(m_originalLayer);
}

void UIHintButton::MoveRenderersTo(int sortingLayer) const {
  for (engine::RendererComponent* renderer : RenderersOf(*GetSceneObject())) renderer->SetSortingLayer(sortingLayer);
}

}  // namespace Qel
