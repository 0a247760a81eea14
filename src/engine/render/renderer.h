// The renderer: owns the graphics device and draws one frame of a scene. A frame:
//   cameras with a render texture (by depth) -> HDR screen cameras into the half-float world target
//   at the render resolution -> bloom and tone mapping into the 8-bit picture -> the other screen
//   cameras (UI) on top -> the picture scaled up into the window, aspect kept, bars black -> the
//   overlay hook -> present, and a requested screenshot.
// Each camera draws the active, enabled renderers whose object layer it sees, back to front by
// sorting layer, order and the order found, then runs its command buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/command_buffer.h"
#include "engine/render/image.h"
#include "engine/render/post_process.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer_component.h"

namespace engine {

class Camera;
class Scene;
class SceneObject;

// Writes `image` as a PNG; false (with an error naming the path) when it cannot.
bool SaveImagePng(const Image& image, const std::string& path);

class Renderer {
 public:
  // What the last frame drew (scene draws only; the passes of the frame itself are blits).
  struct FrameStats {
    int cameras = 0;
    int draws = 0;
    long long triangles = 0;
    int blits = 0;
  };

  explicit Renderer(std::unique_ptr<RenderDevice> device);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer made last that is still alive, or null.
  static Renderer* Current();

  RenderDevice& Device() { return *m_device; }
  PostProcess& GetPostProcess() { return m_postProcess; }

  void RenderFrame(Scene& scene);

  // Written after the next frame from what the window shows.
  void RequestScreenshot(std::string path) { m_screenshotPath = std::move(path); }
  bool ScreenshotPending() const { return !m_screenshotPath.empty(); }

  // Keeps `texture` at the render resolution x scale (at least 1 x 1), checked every frame, for as
  // long as someone else holds it.
  void TrackScreenSized(std::shared_ptr<RenderTexture> texture, float scale = 1.0f);
  void UntrackScreenSized(const RenderTexture* texture);

  // Drawn after the picture is in the window, over all of it (debug text, ...).
  void SetOverlayHook(std::function<void(RenderDevice&)> hook) { m_overlayHook = std::move(hook); }

  // Values every shader can read, handed to the device at the start of every frame until set again.
  void SetGlobalFloat(std::string_view name, float value) { m_globals[Material::PropertyToID(name)] = Vec4{value, 0, 0, 0}; }
  void SetGlobalVector(std::string_view name, Vec4 value) { m_globals[Material::PropertyToID(name)] = value; }
  void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture);

  const FrameStats& LastFrameStats() const { return m_stats; }
  uint64_t FrameCount() const { return m_frameCount; }

  // The targets of the screen cameras, at the render resolution (null before the first frame).
  const std::shared_ptr<RenderTexture>& WorldTarget() const { return m_worldTarget; }
  const std::shared_ptr<RenderTexture>& PictureTarget() const { return m_pictureTarget; }

 private:
  struct Tracked {
    std::weak_ptr<RenderTexture> texture;
    float scale;
  };

  void BeginFrame();
  void UpdateTargets(int width, int height);
  void ResizeTracked(int width, int height);
  void CollectRenderers(const SceneObject& object, std::vector<RendererComponent*>& out) const;
  void RenderCamera(const Camera& camera, RenderTexture* target, const std::vector<RendererComponent*>& renderers);
  void PresentPicture();
  void TakeScreenshot();

  std::unique_ptr<RenderDevice> m_device;
  PostProcess m_postProcess;
  std::shared_ptr<RenderTexture> m_worldTarget;
  std::shared_ptr<RenderTexture> m_pictureTarget;
  std::vector<Tracked> m_tracked;
  RenderTexturePool m_temporaries;
  RenderQueue m_queue;
  std::vector<RendererComponent*> m_renderers;
  std::map<int, Vec4> m_globals;
  std::map<int, std::shared_ptr<Texture>> m_globalTextures;
  std::function<void(RenderDevice&)> m_overlayHook;
  std::string m_screenshotPath;
  Mesh m_presentQuad;
  Material m_presentMaterial;
  FrameStats m_stats;
  uint64_t m_frameCount = 0;
  bool m_warnedNoFloat = false;
  Renderer* m_previous = nullptr;
};

}  // namespace engine
