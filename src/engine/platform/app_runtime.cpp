/*
 * Runs the application's main loop, either in an SDL window with real time or headless with a
 * fixed clock and a null render device. Both paths reset the static input and UI state, hang an
 * input hook and a render hook on the engine, call `boot`, then run frames until the frame limit
 * or a stop request, and notify the engine of quitting. In the window path the input hook drains
 * the SDL queue before the UI update, and a pacer holds the rate after each frame.
 */
#include "engine/platform/app_runtime.h"

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/sdl_window.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"
#include "engine/uikit/pointer_events.h"

namespace engine {

namespace {

bool StopAsked(const RuntimeSettings& s, Engine& engine) {
  return engine.QuitRequested() || (s.stopRequested && s.stopRequested->load());
}

// Asks for the screenshot before the frame it is of, so the renderer reads that frame's picture.
std::string& RequestedScreenshot() {
  // One slot shared by all callers: a second request before the next frame replaces the first, and
  // an empty path means nothing is asked for.
  static std::string path;
  return path;
}

void RunFrame(const RuntimeSettings& s, Engine& engine, Renderer& renderer, long long frame) {
  if (!s.screenshotPath.empty() && frame == s.screenshotFrame) renderer.RequestScreenshot(s.screenshotPath);
  // The exchange empties the slot, so a request is served by one frame only.
  if (std::string& requested = RequestedScreenshot(); !requested.empty())
    renderer.RequestScreenshot(std::exchange(requested, std::string()));
  if (!s.onFrameTimed) {
    engine.Frame();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  engine.Frame();
  // Covers the engine's frame alone; the pacer's wait comes after this call and isn't counted.
  s.onFrameTimed(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// Window size and drawable size can differ on high-density displays, for example 800x600 against
// 1600x1200 pixels, so input is given both while the screen takes the drawable one.
void FitDisplayToWindow(const SdlWindow& window, SdlInput& input) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window.Native(), &w, &h);
  input.SetWindowSize(w, h, window.DrawableWidth(), window.DrawableHeight());
  Display::ResizeScreen(window.DrawableWidth(), window.DrawableHeight(), window.Dpi());
}

// Window events the application hears about: focus for pausing and saving, size for the screen.
void HandleWindowEvent(const SDL_WindowEvent& e, Engine& engine, const SdlWindow& window, SdlInput& input) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: engine.NotifyFocus(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: engine.NotifyFocus(false); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: FitDisplayToWindow(window, input); break;
    default: break;
  }
}

void PumpEvents(Engine& engine, const SdlWindow& window, SdlInput& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) engine.RequestQuit();
    if (event.type == SDL_APP_WILLENTERBACKGROUND) engine.NotifyFocus(false);
    if (event.type == SDL_APP_DIDENTERFOREGROUND) engine.NotifyFocus(true);
    if (event.type == SDL_WINDOWEVENT) HandleWindowEvent(event.window, engine, window, input);
    // Input gets every event, including those already handled above.
    input.HandleEvent(event);
    // Ctrl+Q quits at once, like the window's close button; the quit path saves first.
    if (input.TakeQuitShortcut()) engine.RequestQuit();
  }
  input.BeginFrame();
}

// Without vsync the loop would spin as fast as the driver lets it: hold it to the target frame rate.
class FramePacer {
 public:
  explicit FramePacer(bool vsync) : m_vsync(vsync), m_last(SDL_GetPerformanceCounter()) {}
  void Wait() {
    const int fps = Display::TargetFrameRate();
    // Returning here leaves m_last old, so if a target rate is set later, the first wait finds its
    // budget long spent and doesn't delay.
    if (m_vsync || fps <= 0) return;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double budget = 1.0 / fps;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - m_last) / frequency;
    // At 60 fps the budget is about 16.67 ms; with 10 ms spent, the remaining 6.67 is cut to 6
    // whole milliseconds. A frame over budget gets no delay.
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    // Read after the delay, so lost time isn't made up by shortening later frames.
    m_last = SDL_GetPerformanceCounter();
  }

 private:
  bool m_vsync;
  Uint64 m_last;
};

}  // namespace

int AppRuntime::Run(const RuntimeSettings& settings, const std::function<void(Engine&)>& boot) {
  return settings.headless ? RunHeadless(settings, boot) : RunWindowed(settings, boot);
}

int AppRuntime::RunHeadless(const RuntimeSettings& s, const std::function<void(Engine&)>& boot) {
  Input::Reset();
  UiEventSystem::Reset();
  Engine engine(ClockMode::Fixed);
  Renderer renderer(std::make_unique<NullRenderDevice>(Display::ScreenWidth(), Display::ScreenHeight()));
  // Touches first, then the UI takes the ones that land on it.
  engine.inputHook = [] {
    Input::BeginFrame();
    UiEventSystem::Update();
  };
  engine.renderHook = [&] { renderer.RenderFrame(engine.GetScene()); };
  boot(engine);
  // A negative frame count runs until a stop is asked; zero runs no frame, yet boot and NotifyQuit
  // still happen.
  for (long long frame = 0; s.frames < 0 || frame < s.frames; ++frame) {
    if (StopAsked(s, engine)) break;
    RunFrame(s, engine, renderer, frame);
  }
  engine.NotifyQuit();
  return 0;
}

int AppRuntime::RunWindowed(const RuntimeSettings& s, const std::function<void(Engine&)>& boot) {
  SdlWindowSettings ws;
  ws.width = s.windowWidth;
  ws.height = s.windowHeight;
  ws.fullscreen = s.fullscreen;
  std::string error;
  // Both failures are logged where they happen, with the driver's words and a pointer to --headless.
  std::unique_ptr<SdlWindow> window = SdlWindow::Create(ws, &error);
  // Leaves before the engine exists, so neither boot nor NotifyQuit runs.
  if (!window) return 3;
  std::unique_ptr<GlRenderDevice> device = GlRenderDevice::Create(*window, &error);
  if (!device) return 3;
  // Must come before the device is moved into the renderer, which leaves this pointer null.
  Display::SetCapabilities(device->Capabilities());
  Input::Reset();
  UiEventSystem::Reset();
  SdlInput input;
  FitDisplayToWindow(*window, input);
  Engine engine(ClockMode::Real);
  Renderer renderer(std::move(device));
  engine.inputHook = [&] {
    PumpEvents(engine, *window, input);
    UiEventSystem::Update();
  };
  engine.renderHook = [&] { renderer.RenderFrame(engine.GetScene()); };
  boot(engine);
  FramePacer pacer(window->VsyncOn());
  for (long long frame = 0; s.frames < 0 || frame < s.frames; ++frame) {
    if (StopAsked(s, engine)) break;
    RunFrame(s, engine, renderer, frame);
    pacer.Wait();
  }
  engine.NotifyQuit();
  return 0;
}

// Called during a frame, this takes effect at the start of the next one. The slot has no lock, so
// call it from the loop's thread.
void AppRuntime::RequestScreenshot(std::string path) { RequestedScreenshot() = std::move(path); }

}  // namespace engine
