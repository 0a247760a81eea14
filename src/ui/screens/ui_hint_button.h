// A button that can point itself out during onboarding: it carries hint objects (a ring, an arrow)
// that stay hidden until the UI root shows one over its dimming layer. While a hint shows, the
// button's own drawn parts move to the UiHints sorting layer so they sit above the dimming, and
// they go back to the layer they had when the hint is hidden.
#pragma once

#include <vector>

#include "ui/ui_button.h"

namespace engine {
class SceneObject;
}

namespace Qel {

class UIHintButton : public UIButton {
 public:
  // Indexed by hint number; a slot may be empty. Give them with SetHints, which hides them.
  std::vector<engine::SceneObject*> m_hints;

  const std::vector<engine::SceneObject*>& Hints() const { return m_hints; }
  void SetHints(std::vector<engine::SceneObject*> hints);
  // Shows hint n (nothing for a number it does not have) and lifts the button's renderers and
  // nested canvases onto the UiHints layer, the first time noting the layer they were on.
  void ShowHint(int n);
  // Hides every hint and puts the renderers back on the noted layer.
  void HideHint();

  bool HasOriginalLayer() const { return m_hasOriginalLayer; }
  int OriginalLayer() const { return m_originalLayer; }

  // The element's creation step; hints already given are hidden.
  void Init() override;

 private:
  void MoveRenderersTo(int sortingLayer) const;

  int m_originalLayer = 0;  // a sorting layer's position in the drawing order
  // Kept apart from the layer itself: Default is layer 0 and may be what was recorded.
  bool m_hasOriginalLayer = false;
};

}  // namespace Qel
