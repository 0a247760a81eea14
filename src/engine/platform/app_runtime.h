// How a run of the game is hosted: in a window (SDL2 + GL 3.3, real time, sound card, touches,
// mouse, keys and controllers) or headless (the null renderer, a fixed 1/60 s per frame, as fast as
// it can). Both drive the same engine frame loop and the same renderer, so the game cannot tell
// them apart except by what reaches the screen. Screenshots of a given frame serve tests and tools.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>

namespace engine {

class Engine;

struct RuntimeSettings {
  bool headless = false;
  long long frames = -1;  // stop after this many frames; -1: until asked to stop
  int windowWidth = 540;
  int windowHeight = 960;
  bool fullscreen = false;
  std::string screenshotPath;    // written after frame `screenshotFrame`
  long long screenshotFrame = -1;
  const std::atomic<bool>* stopRequested = nullptr;  // set from a signal handler
  // Told how long each frame took (input, update, physics, render; seconds of real time): benchmarks.
  std::function<void(double seconds)> onFrameTimed;
};

class AppRuntime {
 public:
  // Builds the scene with `boot` once the engine, renderer and input exist, then runs frames until
  // the frame count is reached, the game quits, the window is closed or a stop is requested; the
  // engine's quit notice goes out before anything is torn down. Returns 0, or 3 when the window
  // cannot be opened (the log says why and names --headless).
  static int Run(const RuntimeSettings& settings, const std::function<void(Engine&)>& boot);
  // Asks for a picture of the next frame drawn, written as a PNG to `path` (a later request before
  // that frame replaces it). What a scripted tour of the game uses for its pictures.
  static void RequestScreenshot(std::string path);

 private:
  static int RunHeadless(const RuntimeSettings& settings, const std::function<void(Engine&)>& boot);
  static int RunWindowed(const RuntimeSettings& settings, const std::function<void(Engine&)>& boot);
};

}  // namespace engine
