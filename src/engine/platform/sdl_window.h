// The game's window: an SDL2 window with an OpenGL 3.3 core context made current on the creating
// thread. It owns the window and the context; event pumping belongs to the runtime.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/render/gl_surface.h"

struct SDL_Window;

namespace engine {

struct SdlWindowSettings {
  std::string title = "Orbdream";
  int width = 540;          // window size in screen points; portrait by default
  int height = 960;
  bool fullscreen = false;  // full screen at the desktop's resolution
  bool vsync = true;        // falls back to off silently where the driver refuses
};

class SdlWindow : public GlSurface {
 public:
  // Opens the window and its context. On failure returns null and fills `error` with a text that
  // names the cause and points at --headless.
  static std::unique_ptr<SdlWindow> Create(const SdlWindowSettings& settings, std::string* error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  int DrawableWidth() const override;
  int DrawableHeight() const override;
  void Swap() override;

  // Dots per inch of the window's display; 0 when SDL cannot tell.
  float Dpi() const;
  bool VsyncOn() const { return m_vsync; }
  SDL_Window* Native() const { return m_window; }

  // Keeps the GL driver libraries loaded until the process ends (done once a context exists), so
  // their one-off allocations stay attributable to them for the leak checker of sanitizer builds.
  static void PinGlDrivers();

  // Reads a size written "WxH" (e.g. "720x1280"); none when malformed or not positive.
  static std::optional<std::pair<int, int>> ParseSize(std::string_view text);

 private:
  SdlWindow() = default;
  bool Open(const SdlWindowSettings& settings, std::string* error);

  SDL_Window* m_window = nullptr;
  void* m_context = nullptr;  // SDL_GLContext
  bool m_videoStarted = false;
  bool m_vsync = false;
};

}  // namespace engine
