/*
 * Draws a scene through a RenderDevice, one frame per RenderFrame call, and can save the result as
 * a PNG. Enabled renderer components are gathered once per frame, then each camera fills and sorts
 * the shared queue for itself. Cameras with their own texture go first, then the Hdr ones into the
 * world target; post-processing takes that to the picture target, where the remaining cameras
 * draw. The picture is then letterboxed into the window, followed by the overlay hook. Targets
 * must be sized before any camera draws.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/core/display.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/geom/rect.h"
#include "engine/render/camera.h"
#include "engine/render/shader_names.h"

namespace engine {

namespace {

// Not owned. A renderer created while another is current remembers the older one and puts it back
// when destroyed.
Renderer* s_current = nullptr;

// A quad over the whole viewport in clip space, uv (0, 0) at the bottom-left.
Mesh MakeClipSpaceQuad() {
  Mesh quad;
  quad.AddQuad({{-1, -1, 0}, {0, 0}}, {{1, -1, 0}, {1, 0}}, {{1, 1, 0}, {1, 1}}, {{-1, 1, 0}, {0, 1}});
  return quad;
}

void SetViewport(RenderDevice& device, const Rect& r) {
  // Position and size are rounded separately, and a size that rounds to 0 becomes 1, so a very
  // thin view still has a valid viewport.
  device.SetViewport(static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                     std::max(1, static_cast<int>(std::lround(r.width))),
                     std::max(1, static_cast<int>(std::lround(r.height))));
}

}  // namespace

bool SaveImagePng(const Image& image, const std::string& path) {
  // The PNG writer reads width * height * 4 bytes without knowing the buffer's length, so a
  // mismatch has to be caught here.
  if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    Log::Error("SaveImagePng: no picture to write to " + path);
    return false;
  }
  if (path.empty()) {
    Log::Error("SaveImagePng: no file name given");
    return false;
  }
  if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) == 0) {
    Log::Error("SaveImagePng: cannot write " + path);
    return false;
  }
  return true;
}

Renderer::Renderer(std::unique_ptr<RenderDevice> device)
    : m_device(std::move(device)),
      m_presentQuad(MakeClipSpaceQuad()),
      m_presentMaterial(std::string(shaders::SPRITE), BlendMode::Opaque),
      m_previous(s_current) {
  s_current = this;
  // The device is used at once, so it must not be null.
  Display::SetCapabilities(m_device->Capabilities());
}

Renderer::~Renderer() {
  if (s_current == this) s_current = m_previous;
}

Renderer* Renderer::Current() { return s_current; }

void Renderer::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  // Only stored here; BeginFrame hands it to the device, so a change made during a frame shows
  // from the next one.
  m_globalTextures[Material::PropertyToID(name)] = std::move(texture);
}

void Renderer::TrackScreenSized(std::shared_ptr<RenderTexture> texture, float scale) {
  if (!texture) {
    Log::Error("Renderer: TrackScreenSized was given no texture");
    return;
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(scale > 0.0f) || !std::isfinite(scale)) {
    Log::Error("Renderer: screen-sized texture \"" + texture->Name() + "\" needs a scale above 0; using 1");
    scale = 1.0f;
  }
  // Removing an earlier entry first keeps one per texture, so tracking it again just changes its
  // scale.
  UntrackScreenSized(texture.get());
  m_tracked.push_back({texture, scale});
  // Sizes the texture right away instead of at the next frame. With no world target and no display
  // size yet, this is left to RenderFrame.
  int w = m_worldTarget ? m_worldTarget->Width() : Display::RenderWidth();
  int h = m_worldTarget ? m_worldTarget->Height() : Display::RenderHeight();
  if (w > 0 && h > 0) ResizeTracked(w, h);
}

void Renderer::UntrackScreenSized(const RenderTexture* texture) {
  // Entries hold weak references, so tracking does not keep a texture alive; ones that have died
  // are dropped along the way.
  std::erase_if(m_tracked, [texture](const Tracked& t) {
    auto held = t.texture.lock();
    return !held || held.get() == texture;
  });
}

void Renderer::BeginFrame() {
  m_device->BeginFrame();
  ++m_frameCount;
  m_stats = {};
  // Globals are sent again every frame, so the device needs no memory of them between frames.
  for (const auto& [id, value] : m_globals) m_device->SetGlobalVector(id, value);
  for (const auto& [id, texture] : m_globalTextures) m_device->SetGlobalTexture(id, texture);
}

void Renderer::UpdateTargets(int width, int height) {
  bool floats = m_device->Capabilities().floatRenderTextures16;
  if (!floats && !m_warnedNoFloat) {
    Log::Warning("Renderer: the device has no half-float render textures; the world is drawn in 8 bits and "
                 "will not glow");
    m_warnedNoFloat = true;
  }
  TextureFormat worldFormat = floats ? TextureFormat::Rgba16F : TextureFormat::Rgba8;
  // A new format needs a new texture, while a new size resizes the same object, so references to
  // it stay good.
  if (!m_worldTarget || m_worldTarget->Format() != worldFormat)
    m_worldTarget = std::make_shared<RenderTexture>("_WorldTarget", width, height, worldFormat);
  else if (m_worldTarget->Width() != width || m_worldTarget->Height() != height)
    m_worldTarget->Resize(width, height);
  if (!m_pictureTarget)
    m_pictureTarget = std::make_shared<RenderTexture>("_PictureTarget", width, height, TextureFormat::Rgba8);
  else if (m_pictureTarget->Width() != width || m_pictureTarget->Height() != height)
    m_pictureTarget->Resize(width, height);
}

void Renderer::ResizeTracked(int width, int height) {
  // Dead entries go first, so lock() below finds a texture for each one left.
  std::erase_if(m_tracked, [](const Tracked& t) { return t.texture.expired(); });
  for (const Tracked& t : m_tracked) {
    auto texture = t.texture.lock();
    // Whole pixels, rounded down; the small nudge keeps exact multiples (1/3 of 720) from landing
    // one pixel short through float rounding.
    int w = std::max(1, static_cast<int>(width * t.scale + 1e-3f));
    int h = std::max(1, static_cast<int>(height * t.scale + 1e-3f));
    if (texture->Width() != w || texture->Height() != h) texture->Resize(w, h);
  }
}

void Renderer::CollectRenderers(const SceneObject& object, std::vector<RendererComponent*>& out) const {
  // An inactive object hides its whole subtree, whereas a disabled component leaves out only
  // itself.
  if (!object.ActiveSelf()) return;
  for (const auto& component : object.Components())
    if (auto* r = dynamic_cast<RendererComponent*>(component.get()); r && r->Enabled()) out.push_back(r);
  for (int i = 0; i < object.ChildCount(); ++i) CollectRenderers(*object.GetChild(i), out);
}

void Renderer::RenderCamera(const Camera& camera, RenderTexture* target,
                            const std::vector<RendererComponent*>& renderers) {
  ++m_stats.cameras;
  m_device->SetTarget(target);
  Rect view = camera.ViewportRect();
  float tw = static_cast<float>(target ? target->Width() : m_device->ScreenWidth());
  float th = static_cast<float>(target ? target->Height() : m_device->ScreenHeight());
  // The camera's rectangle is in fractions of the target: x 0.5 and width 0.5 on a 1280 pixel
  // target become 640 and 640.
  SetViewport(*m_device, {view.x * tw, view.y * th, view.width * tw, view.height * th});
  // A camera with other clear flags draws over what is already there, which lets cameras stack in
  // depth order.
  if (camera.ClearFlags() == CameraClearFlags::Color) m_device->Clear(camera.BackgroundColor());
  m_device->SetViewProjection(camera.ViewProjectionMatrix());

  // The queue is shared between cameras, so leftovers would be drawn again with the wrong view.
  m_queue.Clear();
  for (RendererComponent* r : renderers)
    if (camera.Sees(r->GetSceneObject()->Layer())) r->Collect(m_queue, camera);
  m_queue.Sort();
  for (const RenderItem& item : m_queue.Items()) {
    m_device->Draw(*item.mesh, *item.material, item.model);
    ++m_stats.draws;
    m_stats.triangles += item.mesh->TriangleCount();
  }
  for (const auto& buffer : camera.CommandBuffers(CameraEvent::AfterEverything))
    buffer->Execute(*m_device, target, m_temporaries);
}

void Renderer::PresentPicture() {
  int sw = m_device->ScreenWidth();
  int sh = m_device->ScreenHeight();
  m_device->SetTarget(nullptr);
  m_device->Clear(Rgba::Black());  // the bars
  SetViewport(*m_device, LetterboxRect(m_pictureTarget->Width(), m_pictureTarget->Height(), sw, sh));
  m_device->SetViewProjection(Mat4::Identity());
  m_presentMaterial.SetMainTexture(m_pictureTarget);
  m_device->Draw(m_presentQuad, m_presentMaterial, Mat4::Identity());
  // Back to the full window, so the overlay hook can also draw over the bars.
  m_device->SetViewport(0, 0, sw, sh);
}

void Renderer::TakeScreenshot() {
  std::string path = std::move(m_screenshotPath);
  // A moved-from string may still hold text; clearing it means a failed read doesn't leave the
  // request behind.
  m_screenshotPath.clear();
  Image image;
  if (!m_device->ReadScreen(image) || image.Empty()) {
    Log::Error("Renderer: the " + std::string(m_device->Name()) + " device could not read the screen for " + path);
    return;
  }
  if (SaveImagePng(image, path)) Log::Info("Screenshot written to " + path);
}

void Renderer::RenderFrame(Scene& scene) {
  BeginFrame();
  int width = Display::RenderWidth() > 0 ? Display::RenderWidth() : m_device->ScreenWidth();
  int height = Display::RenderHeight() > 0 ? Display::RenderHeight() : m_device->ScreenHeight();
  // A window with no area still gets 1 by 1 targets.
  width = std::max(width, 1);
  height = std::max(height, 1);
  UpdateTargets(width, height);
  ResizeTracked(width, height);

  m_renderers.clear();
  for (int i = 0; i < scene.RootCount(); ++i) CollectRenderers(*scene.GetRoot(i), m_renderers);

  std::vector<Camera*> cameras = Camera::AllCameras();
  // The camera list spans scenes, so those belonging to others are removed from this local copy.
  std::erase_if(cameras, [&scene](Camera* c) { return c->GetSceneObject()->GetScene() != &scene; });
  // Stable, so cameras of equal depth keep their list order and don't swap between frames.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });

  // These go first so that later cameras can show this frame's textures. Hdr is not consulted for
  // them.
  for (Camera* c : cameras)
    if (c->TargetTexture()) RenderCamera(*c, c->TargetTexture().get(), m_renderers);
  m_device->SetTarget(m_worldTarget.get());
  // Cleared even when no Hdr camera exists, or post-processing would pick up the previous frame.
  m_device->Clear(Rgba::Black());
  for (Camera* c : cameras)
    if (!c->TargetTexture() && c->Hdr()) RenderCamera(*c, m_worldTarget.get(), m_renderers);
  m_postProcess.Render(*m_device, m_worldTarget, m_pictureTarget.get());
  // Drawn after post-processing, so its effects do not touch what these cameras show.
  for (Camera* c : cameras)
    if (!c->TargetTexture() && !c->Hdr()) RenderCamera(*c, m_pictureTarget.get(), m_renderers);

  PresentPicture();
  if (m_overlayHook) m_overlayHook(*m_device);
  // The copy has to be requested before EndFrame and is read after it. Both come after the overlay
  // hook, so a screenshot includes the overlay.
  if (ScreenshotPending()) m_device->RequestRead();
  m_device->EndFrame();
  if (ScreenshotPending()) TakeScreenshot();
}

}  // namespace engine
