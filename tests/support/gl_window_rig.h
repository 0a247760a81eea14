// A real window with the GL device and a renderer over it, for tests that draw and read pixels
// (under Xvfb). Close it before the scene's owner goes if the test needs that order.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/sdl_window.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/renderer.h"
#include "support/xvfb_display.h"

namespace test_support {

struct GlWindowRig {
  std::unique_ptr<engine::SdlWindow> window;
  engine::GlRenderDevice* device = nullptr;
  std::unique_ptr<engine::Renderer> renderer;

  // False, with the reason in `error`, when the window or the device cannot be made.
  bool Open(int width, int height, std::string* error) {
    engine::SdlWindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    window = engine::SdlWindow::Create(settings, error);
    if (!window) return false;
    KeepGlDriversLoaded();
    auto gl = engine::GlRenderDevice::Create(*window, error);
    if (!gl) return false;
    device = gl.get();
    renderer = std::make_unique<engine::Renderer>(std::move(gl));
    return true;
  }
  // The renderer (and its GL objects) before the context.
  void Close() {
    renderer.reset();
    device = nullptr;
    window.reset();
  }
};

}  // namespace test_support
