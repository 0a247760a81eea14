// What the GL device draws onto: a window's default framebuffer with a current GL context. The
// device asks it for the drawable size each frame and hands it the finished frame to show.
#pragma once

namespace engine {

class GlSurface {
 public:
  virtual ~GlSurface() = default;
  // The size of the default framebuffer in pixels (high-DPI aware).
  virtual int DrawableWidth() const = 0;
  virtual int DrawableHeight() const = 0;
  // Shows the back buffer.
  virtual void Swap() = 0;
};

}  // namespace engine
