// A full-screen layer of the game's UI: its own drawing surface (a canvas nested in the UI root's
// screen canvas, on its own sorting layer and order), optionally a group that fades it and decides
// whether it takes touches. It is shown by entering "SHOWN" and hidden by entering "HIDDEN"; the
// transitions on its objects do the animating. Hidden, its surface is disabled and draws nothing.
//
// Build order: the screen's object gets its Canvas, its CanvasGroup and its transitions before the
// UiScreen; the screen's builder fills in the screen's fields, then the UI root calls InitScreen.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/geom/rect.h"
#include "ui/ui_element.h"
#include "util/layers.h"

namespace engine {
class Canvas;
class CanvasGroup;
}  // namespace engine

namespace Qel {

class UiScreen : public UIElement {
 public:
  static constexpr engine::Vec2 REFERENCE_RESOLUTION{720.0f, 1280.0f};
  static constexpr float TRANSITION_TIME = 0.3f;  // seconds

  engine::Canvas* m_canvas = nullptr;
  engine::CanvasGroup* m_canvasGroup = nullptr;  // optional
  Layers::SortingLayerIds m_sortingLayer = Layers::SortingLayerIds::Ui;
  int m_sortingOrder = 0;

  // Puts the surface on its layer and order, remembers its rectangle, and leaves it hidden.
  virtual void InitScreen();
  virtual void Show(Callback onComplete = nullptr);
  virtual void Hide(Callback onComplete = nullptr);
  void SetInteractive(bool interactive);
  // Hides this screen; once hidden, runs `midpointAction` and shows `screen`.
  void TransitionTo(UiScreen* screen, std::function<void()> midpointAction = nullptr);
  bool IsShowing() const;
  bool HasCanvasGroup() const { return m_canvasGroup != nullptr; }
  // The surface's rectangle in canvas units, centred on the screen.
  const engine::Rect& Rect() const { return m_rect; }
  bool IsActive() const override;

 private:
  engine::Rect m_rect;
};

}  // namespace Qel
