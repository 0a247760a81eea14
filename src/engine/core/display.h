// The screen as the game sees it: its size in pixels and dots per inch, the rendering resolution
// the game asks for, and the target frame rate. The window layer (or a test) fills the screen size.
#pragma once

namespace engine {

// What the graphics device can do; the renderer fills it in when it starts.
struct DisplayCapabilities {
  bool floatRenderTextures32 = false;  // 4 x 32-bit float colour targets
  bool floatRenderTextures16 = false;  // 4 x 16-bit float colour targets
  bool computeShaders = false;
  int maxComputeBuffersInVertexStage = 0;
};

class Display {
 public:
  static constexpr float FALLBACK_DPI = 160.0f;  // when the device reports none

  static int ScreenWidth() { return s_screenWidth; }
  static int ScreenHeight() { return s_screenHeight; }
  static float Dpi() { return s_dpi > 0.0f ? s_dpi : FALLBACK_DPI; }
  static void SetScreen(int width, int height, float dpi = 0.0f) {
    s_screenWidth = width;
    s_screenHeight = height;
    s_dpi = dpi;
    if (s_renderWidth == 0) {
      s_renderWidth = width;
      s_renderHeight = height;
    }
  }

  // The size the world and UI are drawn at before scaling up to the screen.
  static int RenderWidth() { return s_renderWidth; }
  static int RenderHeight() { return s_renderHeight; }
  static bool FullScreen() { return s_fullScreen; }
  static void SetResolution(int width, int height, bool fullScreen) {
    s_renderWidth = width;
    s_renderHeight = height;
    s_fullScreen = fullScreen;
    s_renderWidthCap = width < s_screenWidth ? width : 0;
  }
  // The window changed size: the render resolution follows it in proportion, keeping a width cap
  // that SetResolution asked for (a render width below the screen's).
  static void ResizeScreen(int width, int height, float dpi) {
    if (width <= 0 || height <= 0) return;
    s_screenWidth = width;
    s_screenHeight = height;
    s_dpi = dpi;
    const int renderWidth = s_renderWidthCap > 0 && s_renderWidthCap < width ? s_renderWidthCap : width;
    s_renderWidth = renderWidth;
    s_renderHeight = static_cast<int>(static_cast<long long>(renderWidth) * height / width);
  }

  static int TargetFrameRate() { return s_targetFrameRate; }  // frames per second; 0 = as fast as possible
  static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }

  using Capabilities = DisplayCapabilities;
  static const Capabilities& GetCapabilities() { return s_capabilities; }
  static void SetCapabilities(const Capabilities& c) { s_capabilities = c; }

 private:
  static inline int s_screenWidth = 540;
  static inline int s_screenHeight = 960;
  static inline float s_dpi = 0.0f;
  static inline int s_renderWidth = 0;
  static inline int s_renderHeight = 0;
  static inline bool s_fullScreen = false;
  static inline int s_renderWidthCap = 0;
  static inline int s_targetFrameRate = 0;
  static inline Capabilities s_capabilities{};
};

}  // namespace engine
