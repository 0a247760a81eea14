// Cameras: a perspective (or orthographic) view from its object's placement, looking along +z. The
// game's cameras sit at a negative z and watch the plane z = 0. A camera draws into a render texture
// or, with none, into the screen: HDR cameras into the world target that is bloomed and tone mapped,
// the others (UI) on top of the tone-mapped picture. It also converts between world, viewport
// (0..1 over its view, z = distance along the view direction) and screen points (window pixels,
// y up, origin bottom-left).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/geom/rect.h"
#include "engine/render/texture.h"

namespace engine {

class CommandBuffer;

enum class CameraClearFlags { Color, DepthOnly, Nothing };

// Where in a camera's rendering an attached command buffer runs.
enum class CameraEvent { AfterEverything };

// The largest rectangle of the source's aspect centred in the destination (pixels, bottom-left
// origin); the rest of the destination is the bars.
Rect LetterboxRect(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight);

class Camera : public Behaviour {
 public:
  static constexpr uint32_t EVERYTHING = 0xffffffffu;

  Camera();
  ~Camera() override;

  // The enabled camera tagged "MainCamera", else the first enabled camera, else null.
  static Camera* Main();
  // Every enabled camera whose object is active, in the order they were made.
  static std::vector<Camera*> AllCameras();

  // Vertical field of view in degrees (default 60), kept within 1..179.
  float FieldOfView() const { return m_fieldOfView; }
  void SetFieldOfView(float degrees);
  // The horizontal field of view at this camera's aspect.
  float HorizontalFieldOfView() const { return VerticalToHorizontalFieldOfView(m_fieldOfView, Aspect()); }
  static float VerticalToHorizontalFieldOfView(float verticalDegrees, float aspect);

  bool Orthographic() const { return m_orthographic; }
  void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
  // Half the view's height in world units when orthographic (default 5).
  float OrthographicSize() const { return m_orthographicSize; }
  void SetOrthographicSize(float size) { m_orthographicSize = size; }

  // World units from the camera; defaults 0.3 and 1000.
  float NearClipPlane() const { return m_near; }
  float FarClipPlane() const { return m_far; }
  void SetClipPlanes(float nearZ, float farZ);

  // Drawing order among cameras: lower first.
  float Depth() const { return m_depth; }
  void SetDepth(float depth) { m_depth = depth; }

  CameraClearFlags ClearFlags() const { return m_clearFlags; }
  void SetClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
  Rgba BackgroundColor() const { return m_backgroundColor; }
  void SetBackgroundColor(Rgba color) { m_backgroundColor = color; }

  // Bit i set: objects on layer i are drawn. Default: everything.
  uint32_t CullingMask() const { return m_cullingMask; }
  void SetCullingMask(uint32_t mask) { m_cullingMask = mask; }
  bool Sees(int layer) const { return layer >= 0 && layer < 32 && (m_cullingMask >> layer) & 1u; }

  // Null: the screen.
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return m_targetTexture; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { m_targetTexture = std::move(texture); }

  // Screen cameras only: true draws into the bloomed world picture, false draws after tone mapping.
  bool Hdr() const { return m_hdr; }
  void SetHdr(bool hdr) { m_hdr = hdr; }

  // The part of the target drawn into, normalised (default 0, 0, 1, 1).
  Rect ViewportRect() const { return m_viewport; }
  void SetViewportRect(Rect rect) { m_viewport = rect; }

  // Pixel size of the target: the render texture, or the render resolution for screen cameras.
  int TargetWidth() const;
  int TargetHeight() const;
  // The viewport in pixels of the target.
  Rect PixelRect() const;
  // The viewport in the pixels that screen points use: the target texture's pixels, or the window's
  // (where the render-resolution picture is scaled up with its aspect kept).
  Rect ScreenPixelRect() const;
  // Width / height of the viewport in pixels (1 when the target has no size).
  float Aspect() const;

  // World to camera space (camera at the origin looking along +z).
  Mat4 WorldToCameraMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
  Vec3 ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // The world rectangle seen on the plane z = worldZ (in front of the camera, unrotated view).
  Rect VisibleRectAtZ(float worldZ) const;

  // Command buffers run, in the order added, after this camera has drawn (and only for it).
  void AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer);
  void RemoveCommandBuffer(CameraEvent event, const CommandBuffer* buffer);
  void RemoveAllCommandBuffers() { m_commandBuffers.clear(); }
  const std::vector<std::shared_ptr<CommandBuffer>>& CommandBuffers(CameraEvent) const { return m_commandBuffers; }

 private:
  // Half extents of the view at distance 1 (perspective) or of the whole view (orthographic).
  Vec2 HalfExtents(float distance) const;

  float m_fieldOfView = 60.0f;
  bool m_orthographic = false;
  float m_orthographicSize = 5.0f;
  float m_near = 0.3f;
  float m_far = 1000.0f;
  float m_depth = 0.0f;
  CameraClearFlags m_clearFlags = CameraClearFlags::Color;
  Rgba m_backgroundColor = Rgba::Black();
  uint32_t m_cullingMask = EVERYTHING;
  std::shared_ptr<RenderTexture> m_targetTexture;
  bool m_hdr = true;
  Rect m_viewport{0.0f, 0.0f, 1.0f, 1.0f};
  std::vector<std::shared_ptr<CommandBuffer>> m_commandBuffers;
};

}  // namespace engine
