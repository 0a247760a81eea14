#include "level/orb/next_blob_pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/sprite_renderer.h"
#include "level/blobs/level.h"
#include "level/orb/player.h"
#include "util/extensions/extensions_bounds.h"
#include "util/extensions/extensions_vector.h"

using engine::Vec2;

void NextBlobPointer::Init(Player* parent) {
  m_parent = parent;
  m_sprite = GetSceneObject()->GetComponent<engine::SpriteRenderer>();
  if (!m_sprite) m_sprite = GetSceneObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
  m_showTimer = SHOW_DELAY;
}

void NextBlobPointer::Hide() { GetSceneObject()->SetActive(false); }

bool NextBlobPointer::IsShowing() const { return GetSceneObject()->ActiveSelf(); }

Vec2 NextBlobPointer::ClampToView(Vec2 camera, Vec2 toTarget, engine::Rect view, bool& clamped) {
  return Qel::ExtensionsBounds::ClampVectorToRect(view, camera, toTarget, clamped);
}

void NextBlobPointer::UpdatePointer() {
  const float dt = engine::Time::DeltaTime();
  IPlayerHost* host = m_parent ? m_parent->Host() : nullptr;
  const Level* level = host ? host->PlayedLevel() : nullptr;
  bool offScreen = false;
  if (level && m_parent->IsPlaying()) {
    const Vec2 camera = host->CameraPosition();
    if (std::optional<Vec2> target = level->GetClosestIncompleteBlob(camera)) {
      const engine::Rect view = Qel::ExtensionsBounds::Expand(host->CameraViewRect(), -VIEW_INSET);
      const Vec2 v = ClampToView(camera, *target - camera, view, offScreen);
      engine::Transform& t = GetTransform();
      t.SetPosition({camera + v, t.Position().z});
      t.SetEulerAngles({0.0f, 0.0f, Qel::ExtensionsVector::ToDegrees(v)});
    }
  }
  m_showTimer = offScreen ? std::min(m_showTimer + TIMER_SPEED * dt, 1.0f)
                          : std::max(m_showTimer - TIMER_SPEED * dt, SHOW_DELAY);

  // Without a host there is nothing to point at: the pointer stays hidden.
  if (!host || m_showTimer <= 0.0f) {
    if (IsShowing()) Hide();
    return;
  }
  if (!IsShowing()) GetSceneObject()->SetActive(true);
  if (m_sprite) {
    const float glow = PULSE_BRIGHTNESS * std::sin(PULSE_SPEED * static_cast<float>(engine::Time::GetTime())) +
                       PULSE_BRIGHTNESS;
    engine::Rgba c = m_color * glow;
    c.a = m_showTimer;
    m_sprite->SetColor(c);
  }
}
