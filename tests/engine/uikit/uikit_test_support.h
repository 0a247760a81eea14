// Shared by the UI toolkit tests: a 540 x 960 screen at 160 dpi, a UI camera (Hdr off, seeing only
// the UI layer) 10 units in front of its canvas, and small builders for elements. Input and the
// event system start and end empty.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/pointer_events.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"

namespace uikit_test {

constexpr int UI_LAYER = 5;

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_screen = {engine::Display::ScreenWidth(), engine::Display::ScreenHeight()};
    m_render = {engine::Display::RenderWidth(), engine::Display::RenderHeight()};
    SetScreen(540, 960);
    engine::Input::Reset();
    engine::UiEventSystem::Reset();
    camera = MakeCamera("UiCamera");
    canvas = MakeCanvas("Canvas", camera);
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::UiEventSystem::Reset();
    engine::Display::SetScreen(m_screen.first, m_screen.second, 0.0f);
    engine::Display::SetResolution(m_render.first, m_render.second, false);
  }

  static void SetScreen(int width, int height) {
    engine::Display::SetScreen(width, height, 160.0f);
    engine::Display::SetResolution(width, height, false);
  }

  static engine::Camera* MakeCamera(const std::string& name, float depth = 1.0f) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    auto* c = o->AddComponent<engine::Camera>();
    c->SetHdr(false);
    c->SetClearFlags(engine::CameraClearFlags::DepthOnly);
    c->SetCullingMask(1u << UI_LAYER);
    c->SetDepth(depth);
    return c;
  }
  static engine::Canvas* MakeCanvas(const std::string& name, engine::Camera* cam,
                                    engine::SceneObject* parent = nullptr) {
    engine::SceneObject* o = engine::SceneObject::Create(name, parent);
    o->SetLayer(UI_LAYER);
    o->AddComponent<engine::RectTransform>();
    auto* c = o->AddComponent<engine::Canvas>();
    c->SetCamera(cam);
    return c;
  }
  // An element of `size` at `position` from the centre of its parent (anchors and pivot centred).
  static engine::RectTransform* Element(const std::string& name, engine::SceneObject* parent, engine::Vec2 size,
                                        engine::Vec2 position = {}) {
    engine::SceneObject* o = engine::SceneObject::Create(name, parent);
    o->SetLayer(UI_LAYER);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
  }
  static engine::UiImage* Image(const std::string& name, engine::SceneObject* parent, engine::Vec2 size,
                                engine::Vec2 position = {}) {
    return Element(name, parent, size, position)->GetSceneObject()->AddComponent<engine::UiImage>();
  }
  engine::SceneObject* Root() const { return canvas->GetSceneObject(); }
  engine::Vec2 Screen(engine::Vec2 canvasPoint) const { return canvas->CanvasToScreenPoint(canvasPoint); }

  // One frame of input: what was fed becomes this frame's touches and the UI hears of them.
  static void InputFrame() {
    engine::Input::BeginFrame();
    engine::UiEventSystem::Update();
  }
  // Down and up on the same point, one frame each.
  void Tap(engine::Vec2 screen, int finger = 0, engine::TouchSource source = engine::TouchSource::Finger) {
    engine::Input::PointerDown(finger, screen, source);
    InputFrame();
    engine::Input::PointerUp(finger, screen);
    InputFrame();
    InputFrame();
  }

  engine::Engine m_engine;
  engine::Camera* camera = nullptr;
  engine::Canvas* canvas = nullptr;

 private:
  std::pair<int, int> m_screen;
  std::pair<int, int> m_render;
};

}  // namespace uikit_test
