/*
 * Keeps a screen's canvas and touches in step with its transitions. Show enables the canvas first
 * and allows touches only at the end; Hide stops touches first and disables the canvas at the end,
 * so IsShowing stays true while the screen is still going away.
 */
#include "ui/screens/ui_screen.h"

#include "engine/core/scene_object.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"

namespace Qel {

void UiScreen::InitScreen() {
  if (m_canvas) {
    m_canvas->SetSortingLayer(static_cast<int>(m_sortingLayer));
    m_canvas->SetSortingOrder(m_sortingOrder);
    // Without a root canvas the reference size is used: 720 x 1280 gives a rectangle starting at
    // (-360, -640).
    const engine::Vec2 size = m_canvas->RootCanvas() ? m_canvas->RootCanvas()->CanvasSize() : REFERENCE_RESOLUTION;
    m_rect = engine::Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
  }
  if (m_canvasGroup) {
    m_canvasGroup->SetAlpha(0.0f);
    SetInteractive(false);
  }
  if (m_canvas) m_canvas->SetEnabled(false);
}

void UiScreen::Show(Callback onComplete) {
  if (m_canvas) m_canvas->SetEnabled(true);
  SetState(UIElementStateDefines::SHOWN, [this, onComplete](UIElement* element) {
    SetInteractive(true);
    if (onComplete) onComplete(element);
  });
}

void UiScreen::Hide(Callback onComplete) {
  SetInteractive(false);
  SetState(UIElementStateDefines::HIDDEN, [this, onComplete](UIElement* element) {
    if (m_canvas) m_canvas->SetEnabled(false);
    if (onComplete) onComplete(element);
  });
}

void UiScreen::SetInteractive(bool interactive) {
  if (!m_canvasGroup) return;
  m_canvasGroup->SetInteractable(interactive);
  m_canvasGroup->SetBlocksRaycasts(interactive);
}

void UiScreen::TransitionTo(UiScreen* screen, std::function<void()> midpointAction) {
  // Runs after Hide has disabled this canvas, so the next screen starts with this one gone.
  // `screen` must still exist by then.
  Hide([screen, midpointAction](UIElement*) {
    if (midpointAction) midpointAction();
    if (screen) screen->Show();
  });
}

bool UiScreen::IsShowing() const { return m_canvas && m_canvas->Enabled(); }

bool UiScreen::IsActive() const { return IsShowing() && GetSceneObject() && GetSceneObject()->ActiveInHierarchy(); }

}  // namespace Qel
