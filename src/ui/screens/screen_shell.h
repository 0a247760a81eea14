// What every screen's builder starts from: a full-screen rectangle with its own canvas (the
// screen's surface, on `layer` at `order`), a group that fades the whole screen in on "SHOWN" and
// out on "HIDDEN" over UiScreen::TRANSITION_TIME, and the screen component itself, with its
// surface and group filled in. The builder then makes the screen's contents under `root` and sets
// the screen's fields; the UI root calls InitScreen.
#pragma once

#include <string>

#include "engine/core/scene_object.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "ui/screens/ui_screen.h"
#include "ui/ui_build_kit.h"

namespace Qel {

template <typename T>
struct ScreenShell {
  engine::SceneObject* root = nullptr;
  T* screen = nullptr;
};

template <typename T>
ScreenShell<T> BuildScreenShell(const std::string& name, engine::SceneObject* parent, int order,
                                Layers::SortingLayerIds layer = Layers::SortingLayerIds::Ui) {
  engine::SceneObject* root = BuildKit::FullScreen(name, parent);
  BuildKit::AddOverlayCanvas(root, layer, order);
  BuildKit::AddGroupFade(root, UiScreen::TRANSITION_TIME);
  T* screen = root->AddComponent<T>();
  screen->m_canvas = root->GetComponent<engine::Canvas>();
  screen->m_canvasGroup = root->GetComponent<engine::CanvasGroup>();
  screen->m_sortingLayer = layer;
  screen->m_sortingOrder = order;
  ScreenShell<T> shell;
  shell.root = root;
  shell.screen = screen;
  return shell;
}

}  // namespace Qel
