/*
 * Maps points between world, viewport and screen pixels, builds the matrices for drawing, and
 * keeps a list of living cameras from which the main one is picked. Viewport coordinates run from
 * 0 to 1 across the camera's rectangle, with the distance from the camera in z. The projection and
 * both world conversions share HalfExtents, so what is drawn and what is picked agree. A screen
 * point reaches the world through ScreenToViewportPoint and then ViewportToWorldPoint.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/display.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/command_buffer.h"

namespace engine {

namespace {

// Every camera alive, in the order made; main thread only.
std::vector<Camera*>& Registry() {
  // Built on first use, so a camera made during static initialization still finds the list ready.
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

// Fits to the width first and falls back to the height when the result is too tall. A 540x960
// source in 1920x1080 would need a height of 3413, so h becomes 1080, w 607 and x 656. An empty
// source or destination gives the whole destination, with negative sides cut to 0.
Rect LetterboxRect(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
    return {0.0f, 0.0f, static_cast<float>(std::max(destinationWidth, 0)),
            static_cast<float>(std::max(destinationHeight, 0))};
  // Integer pixels so the picture lands on whole pixels and the bars split evenly.
  long long w = destinationWidth;
  long long h = w * sourceHeight / sourceWidth;
  if (h > destinationHeight) {
    h = destinationHeight;
    w = h * sourceWidth / sourceHeight;
  }
  long long x = (destinationWidth - w) / 2;
  long long y = (destinationHeight - h) / 2;
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
}

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() {
  // Keeps dangling pointers out of the list and preserves the order of the others, which Main
  // relies on for its fallback.
  auto& cameras = Registry();
  cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

// An active camera tagged MainCamera wins wherever it stands in the list; without one, the
// earliest made active camera is used, or null if there is none.
Camera* Camera::Main() {
  Camera* first = nullptr;
  for (Camera* c : Registry()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->GetSceneObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Registry())
    if (c->IsActiveAndEnabled()) out.push_back(c);
  return out;
}

void Camera::SetFieldOfView(float degrees) {
  // Tested before the clamp because std::clamp would let a NaN through. The limit of 179 keeps the
  // tangent of the half angle finite.
  if (!std::isfinite(degrees)) {
    Log::Error("Camera: field of view must be a number; kept " + std::to_string(m_fieldOfView));
    return;
  }
  m_fieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

// Aspect scales the tangent of the half angle, not the angle itself: 60 degrees at 16:9 gives
// about 91.5, not 106.7.
float Camera::VerticalToHorizontalFieldOfView(float verticalDegrees, float aspect) {
  return 2.0f * std::atan(std::tan(verticalDegrees * DEG2RAD * 0.5f) * aspect) * RAD2DEG;
}

void Camera::SetClipPlanes(float nearZ, float farZ) {
  // Written as negated comparisons so that a NaN is refused too.
  if (!(nearZ > 0.0f) || !(farZ > nearZ)) {
    Log::Error("Camera: clip planes need 0 < near < far; kept " + std::to_string(m_near) + " .. " +
               std::to_string(m_far));
    return;
  }
  m_near = nearZ;
  m_far = farZ;
}

int Camera::TargetWidth() const {
  if (m_targetTexture) return m_targetTexture->Width();
  return Display::RenderWidth() > 0 ? Display::RenderWidth() : Display::ScreenWidth();
}

int Camera::TargetHeight() const {
  if (m_targetTexture) return m_targetTexture->Height();
  return Display::RenderHeight() > 0 ? Display::RenderHeight() : Display::ScreenHeight();
}

Rect Camera::PixelRect() const {
  float w = static_cast<float>(TargetWidth());
  float h = static_cast<float>(TargetHeight());
  return {m_viewport.x * w, m_viewport.y * h, m_viewport.width * w, m_viewport.height * h};
}

// Places the viewport inside the letterboxed picture, so screen points account for the bars. A
// target texture has no bars and uses its own pixels.
Rect Camera::ScreenPixelRect() const {
  if (m_targetTexture) return PixelRect();
  Rect picture = LetterboxRect(TargetWidth(), TargetHeight(), Display::ScreenWidth(), Display::ScreenHeight());
  return {picture.x + m_viewport.x * picture.width, picture.y + m_viewport.y * picture.height,
          m_viewport.width * picture.width, m_viewport.height * picture.height};
}

float Camera::Aspect() const {
  Rect r = PixelRect();
  // An empty rectangle reads as square, which keeps a zero aspect out of the divisions by
  // HalfExtents.
  if (!(r.width > 0.0f) || !(r.height > 0.0f)) return 1.0f;
  return r.width / r.height;
}

Mat4 Camera::WorldToCameraMatrix() const {
  if (!GetSceneObject()) return Mat4::Identity();
  const Transform& t = GetTransform();
  // The scale is fixed at one so that scaling the object does not stretch the view;
  // ViewportToWorldPoint leaves scale out as well.
  return Mat4::TRS(t.Position(), t.Rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::ProjectionMatrix() const {
  if (!m_orthographic) return Mat4::Perspective(m_fieldOfView, Aspect(), m_near, m_far);
  Mat4 out;
  Vec2 half = HalfExtents(1.0f);
  out.m[0][0] = 1.0f / half.x;
  out.m[1][1] = 1.0f / half.y;
  // Depth maps near to -1 and far to 1. With planes 1 and 11 the factor is 0.2 and the offset
  // -1.2, so z = 1 gives -1 and z = 11 gives 1.
  out.m[2][2] = 2.0f / (m_far - m_near);
  out.m[3][2] = -(m_far + m_near) / (m_far - m_near);
  return out;
}

// Half the width and height of the view at a distance. At 90 degrees, aspect 2 and distance 5 that
// is 10 by 5. An orthographic view ignores the distance, and its size is already the half height.
Vec2 Camera::HalfExtents(float distance) const {
  float aspect = Aspect();
  if (m_orthographic) return {m_orthographicSize * aspect, m_orthographicSize};
  float tanHalf = std::tan(m_fieldOfView * DEG2RAD * 0.5f);
  return {tanHalf * aspect * distance, tanHalf * distance};
}

// The returned z is the signed distance, negative behind the camera. A perspective view mirrors x
// and y there, so check z before trusting them.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 p = WorldToCameraMatrix().MultiplyPoint3x4(world);
  float d = p.z;
  // A point in the camera's own plane has no place in the view; keep the numbers finite.
  float scaleDistance = m_orthographic ? 1.0f : (std::fabs(d) > 1e-6f ? d : 1e-6f);
  Vec2 half = HalfExtents(scaleDistance);
  return {p.x / half.x * 0.5f + 0.5f, p.y / half.y * 0.5f + 0.5f, d};
}

// Undoes WorldToViewportPoint. With perspective, a z of 0 collapses x and y onto the camera's
// position.
Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  float d = viewport.z;
  Vec2 half = HalfExtents(m_orthographic ? 1.0f : d);
  Vec3 local{(viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y, d};
  if (!GetSceneObject()) return local;
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * local;
}

// Points on the letterbox bars come out below 0 or above 1. An empty rectangle divides by 1
// instead of 0.
Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  Rect r = ScreenPixelRect();
  float w = r.width > 0.0f ? r.width : 1.0f;
  float h = r.height > 0.0f ? r.height : 1.0f;
  return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
  Rect r = ScreenPixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

// Takes the depth as the difference in world z, which fits a camera looking along that axis: from
// z = -10, a worldZ of 0 lies 10 away. Taking the minimum and maximum keeps the rectangle ordered
// even when a negative depth swaps the corners.
Rect Camera::VisibleRectAtZ(float worldZ) const {
  float distance = GetSceneObject() ? worldZ - GetTransform().Position().z : worldZ;
  Vec3 corners[4] = {ViewportToWorldPoint({0, 0, distance}), ViewportToWorldPoint({1, 0, distance}),
                     ViewportToWorldPoint({0, 1, distance}), ViewportToWorldPoint({1, 1, distance})};
  float xmin = corners[0].x, xmax = corners[0].x, ymin = corners[0].y, ymax = corners[0].y;
  for (const Vec3& c : corners) {
    xmin = std::min(xmin, c.x);
    xmax = std::max(xmax, c.x);
    ymin = std::min(ymin, c.y);
    ymax = std::max(ymax, c.y);
  }
  return Rect::MinMax(xmin, ymin, xmax, ymax);
}

void Camera::AddCommandBuffer(CameraEvent, std::shared_ptr<CommandBuffer> buffer) {
  if (!buffer) {
    Log::Error("Camera: AddCommandBuffer was given no command buffer");
    return;
  }
  // A buffer already held is not added twice, so one removal is enough. The event is ignored:
  // there is a single list, in the order added.
  if (std::find(m_commandBuffers.begin(), m_commandBuffers.end(), buffer) != m_commandBuffers.end()) return;
  m_commandBuffers.push_back(std::move(buffer));
}

// Compares addresses only, so a buffer that was not added changes nothing.
void Camera::RemoveCommandBuffer(CameraEvent, const CommandBuffer* buffer) {
  std::erase_if(m_commandBuffers, [buffer](const auto& b) { return b.get() == buffer; });
}

}  // namespace engine
