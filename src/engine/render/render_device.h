// The graphics device behind the renderer: the GL 3.3 device draws into the window, the null device
// records what would be drawn (headless runs and tests). The renderer drives it one frame at a time:
//   BeginFrame -> for each pass: SetTarget, SetViewport, Clear, SetViewProjection, Draw... / Blit
//   -> EndFrame (presents).
// Devices upload textures and meshes on first use and again when their Version changes, and drop
// their copies when the resource's release hook fires.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/display.h"
#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  virtual std::string_view Name() const = 0;
  virtual DisplayCapabilities Capabilities() const = 0;
  // The size of the window's drawable area in pixels (the null device: the size it was given).
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;

  virtual void BeginFrame() = 0;
  // Where the next draws go: a render texture, or the window's back buffer (null). The viewport
  // becomes the whole target.
  virtual void SetTarget(RenderTexture* target) = 0;
  // A part of the current target in pixels, from its bottom-left corner.
  virtual void SetViewport(int x, int y, int width, int height) = 0;
  virtual void Clear(Rgba color) = 0;
  virtual void SetViewProjection(const Mat4& viewProjection) = 0;
  // Draws the mesh's triangles through the material, placed by `model`.
  virtual void Draw(const Mesh& mesh, const Material& material, const Mat4& model) = 0;
  // Draws `source` over the whole of `destination` (null: the back buffer) through `material`,
  // with "_MainTex" bound to `source` (which may be null for shaders that read no source). Leaves
  // `destination` as the current target.
  virtual void Blit(const Texture* source, RenderTexture* destination, const Material& material) = 0;
  // Values every shader can read, until set again ("offsets", "_Offset", ...).
  virtual void SetGlobalFloat(int id, float value) = 0;
  virtual void SetGlobalVector(int id, Vec4 value) = 0;
  virtual void SetGlobalTexture(int id, std::shared_ptr<Texture> texture) = 0;
  // Ends the frame and shows it.
  virtual void EndFrame() = 0;

  // Asks the device to keep a copy of this frame's back buffer for ReadScreen (call before
  // EndFrame; a device that can always read ignores it).
  virtual void RequestRead() {}
  // The back buffer of the frame just drawn, top row first (call before the next BeginFrame).
  // False when the device has nothing to read.
  virtual bool ReadScreen(Image& out) = 0;
  // The pixels of an 8-bit render texture as last drawn, top row first; a target never drawn into
  // reads as transparent black. False when the device rasterises nothing (the null device) or the
  // texture is not 8-bit. Stalls until the drawing is done: for pictures made once, not per frame.
  virtual bool ReadTexture(RenderTexture& /*texture*/, Image& /*out*/) { return false; }
};

}  // namespace engine
