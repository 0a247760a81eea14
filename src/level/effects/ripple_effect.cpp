// Ripple rings: line set-up at allocation, the radius tween at spawn, and the fade and off-screen
// test that decide whether the ring is drawn at a given radius.
#include "level/effects/ripple_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

}  // namespace

std::optional<RippleView> MainCameraRippleView() {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return std::nullopt;
  const engine::Rect visible = camera->VisibleRectAtZ(0.0f);
  const float halfHeight = visible.height * 0.5f;
  const float aspect = visible.height > 0.0f ? visible.width / visible.height : 1.0f;
  RippleView view;
  view.position = camera->GetTransform().Position().XY();
  // This is half the diagonal of the visible rectangle: a 16 by 9 view has half height 4.5 and
  // aspect 1.78, giving about 9.18. A zero height skips the division above and gives 0.
  view.cornerDistance = halfHeight * std::sqrt(aspect * aspect + 1.0f);
  return view;
}

RippleEffect::RippleEffect() { m_points.fill(engine::Vec3{}); }

// The distance to the nearer end decides, so the start and the end mirror each other: radius 3 and
// radius 97 both lie 3 units in, halfway between FADE_START and FADE_END, and give 0.125.
std::optional<float> RippleEffect::AlphaAtRadius(float radius) {
  const float half = MAX_SIZE * 0.5f;
  const float fromEnd = half - std::abs(radius - half);
  if (fromEnd < FADE_START) return std::nullopt;
  const float t = std::clamp((fromEnd - FADE_START) / (FADE_END - FADE_START), 0.0f, 1.0f);
  return t * MAX_ALPHA;
}

void RippleEffect::OnAllocate() {
  if (!m_line) m_line = GetSceneObject()->GetComponent<engine::LineRenderer>();
  if (!m_line) return;  // the builder has said so; a ring without a line simply never shows
  m_line->SetUseWorldSpace(false);
  m_line->SetWidth(LINE_WIDTH, LINE_WIDTH);
  m_line->SetColors(engine::Rgba::White(), engine::Rgba::White());
  m_line->SetPositions(std::vector<engine::Vec3>(m_points.begin(), m_points.end()));
  m_line->GetMaterial();  // the ring's own copy, made now rather than during play
  m_line->SetEnabled(false);
}

void RippleEffect::Initialize() {
  // A pooled ring may carry a tween from an earlier life; killing it first keeps old steps and the
  // old completion from acting on this spawn.
  m_tween.Kill();
  Hide();
  m_tween = engine::Tweens()
                .Value(GetSceneObject(), 0.0f, MAX_SIZE, RIPPLE_SECONDS, [this](float radius) { DrawRipple(radius); })
                .OnComplete([this] {
                  if (IsSpawned()) Despawn();
                });
}

void RippleEffect::OnDespawn() {
  m_tween.Kill();
  Hide();
}

void RippleEffect::DrawRipple(float radius) { DrawRipple(radius, MainCameraRippleView()); }

void RippleEffect::DrawRipple(float radius, const std::optional<RippleView>& view) {
  if (!m_line) return;
  if (view) {
    const float distance = engine::Vec2::Distance(view->position, Position());
    // The ring misses the circle around the camera that holds the whole screen when this gap
    // exceeds that circle's radius. With a corner at 9 and the ripple 30 away, radius 10 leaves 20
    // and hides; radius 25 leaves 5 and goes on to the fade.
    if (std::abs(distance - radius) > view->cornerDistance) {
      Hide();
      return;
    }
  }
  const std::optional<float> alpha = AlphaAtRadius(radius);
  if (!alpha) {
    Hide();
    return;
  }
  const float a = *alpha;
  m_line->GetMaterial()->SetColor(engine::Rgba{a, a, a, a});
  // One point per degree; the inclusive end puts point 360 back on point 0, which closes the ring.
  for (int i = 0; i <= NUM_LINE_SEGMENTS; ++i) {
    const float angle = static_cast<float>(i) * DEGREES_TO_RADIANS;
    m_points[static_cast<size_t>(i)] = {std::sin(angle) * radius, std::cos(angle) * radius, 0.0f};
    m_line->SetPosition(i, m_points[static_cast<size_t>(i)]);
  }
  m_line->SetEnabled(true);
}

void RippleEffect::Hide() {
  if (m_line) m_line->SetEnabled(false);
}
