// What UI elements need of the UI root: registration of root elements for their per-frame update,
// the back-button stack and the waiting blocker. The root sets itself current while it lives.
#pragma once

namespace Qel {

class UIElement;
class UIButton;

class IUIRoot {
 public:
  virtual ~IUIRoot() = default;
  virtual void AddUIElement(UIElement* element) = 0;
  virtual void RemoveElement(UIElement* element) = 0;
  virtual void RegisterBackButton(UIButton* button) = 0;
  virtual void UnregisterBackButton(UIButton* button) = 0;
  virtual void ShowWaitingBlocker() = 0;
  virtual void HideWaitingBlocker() = 0;

  static IUIRoot* Current() { return s_current; }
  static void SetCurrent(IUIRoot* root) { s_current = root; }

 private:
  static inline IUIRoot* s_current = nullptr;
};

}  // namespace Qel
