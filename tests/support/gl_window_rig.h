// A real window with the GL device and a renderer over it, for tests that draw and read pixels
// (under Xvfb). Close it before the scene's owner goes if the test needs that order.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/platform/sdl_window.h"
#include "engine/render/image.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/renderer.h"
#include "support/temp_folder.h"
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
  // Draws a frame of `scene` and reads back what the window shows. The PNG the renderer writes on
  // the way (in a folder of its own) is kept, and its path printed, when ORBDREAM_KEEP_SCREENSHOTS is set.
  engine::Image Shoot(engine::Scene& scene, const std::string& name) {
    TempFolder folder("shot_" + name);
    const std::string path = (folder / (name + ".png")).string();
    renderer->RequestScreenshot(path);
    renderer->RenderFrame(scene);
    engine::Image image;
    EXPECT_TRUE(device->ReadScreen(image));
    if (std::getenv("ORBDREAM_KEEP_SCREENSHOTS")) {
      folder.Keep();
      std::printf("screenshot: %s\n", path.c_str());
    }
    return image;
  }
  // The renderer (and its GL objects) before the context.
  void Close() {
    renderer.reset();
    device = nullptr;
    window.reset();
  }
};

}  // namespace test_support
