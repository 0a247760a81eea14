// The waiting blocker: a full-screen element that covers the UI during slow operations, shown with
// "SHOWN" and hidden with "HIDDEN".
#pragma once

#include "ui/ui_element.h"

namespace Qel {

class UIWaitingBlocker : public UIElement {
 public:
  void Show(Callback onComplete = nullptr) { SetState(UIElementStateDefines::SHOWN, std::move(onComplete)); }
  void Hide(Callback onComplete = nullptr) { SetState(UIElementStateDefines::HIDDEN, std::move(onComplete)); }
};

}  // namespace Qel
