/*
 * Feeds the particle effect and the trail effect of an orb with its position, velocity, contact
 * normal, turning direction, colour and spawn rate. Setting a skin assigns the effect assets and
 * looks up an id for each property the asset declares; undeclared ones become UNUSED_VAR, which
 * the writers skip, so skins with different effects share one update path. Init has to run before
 * UpdatePlayer does anything. After that UpdatePlayer chooses the values by the orb's state, while
 * a separate update reads the velocity straight from the body. A dissolve fades rate, trail alpha
 * and sprite colour with tweens that share those same properties.
 */
#include "level/orb/player_effect_manager.h"

#include <cmath>

#include "engine/core/easing.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/visual_effect.h"
#include "level/orb/player_skin.h"
#include "util/extensions/extensions_float.h"

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::VisualEffect;

namespace {

constexpr float MIN_SPEED = 0.00001f;  // world units per second; slower counts as standing still

int Id(const char* name) { return engine::Material::PropertyToID(name); }

// The property's id when the effect declares it with that kind, otherwise UNUSED_VAR.
int FloatId(const VisualEffect* e, const char* name) {
  return e && e->HasFloat(Id(name)) ? Id(name) : PlayerEffectManager::UNUSED_VAR;
}
int IntId(const VisualEffect* e, const char* name) {
  return e && e->HasInt(Id(name)) ? Id(name) : PlayerEffectManager::UNUSED_VAR;
}
int Vec2Id(const VisualEffect* e, const char* name) {
  return e && e->HasVector2(Id(name)) ? Id(name) : PlayerEffectManager::UNUSED_VAR;
}
int Vec3Id(const VisualEffect* e, const char* name) {
  return e && e->HasVector3(Id(name)) ? Id(name) : PlayerEffectManager::UNUSED_VAR;
}
int Vec4Id(const VisualEffect* e, const char* name) {
  return e && e->HasVector4(Id(name)) ? Id(name) : PlayerEffectManager::UNUSED_VAR;
}

// Writers that never touch a property the effect lacks.
void SetFloat(VisualEffect* e, int id, float v) {
  if (e && id != PlayerEffectManager::UNUSED_VAR) e->SetFloat(id, v);
}
void SetInt(VisualEffect* e, int id, int v) {
  if (e && id != PlayerEffectManager::UNUSED_VAR) e->SetInt(id, v);
}
void SetVec2(VisualEffect* e, int id, Vec2 v) {
  if (e && id != PlayerEffectManager::UNUSED_VAR) e->SetVector2(id, v);
}
void SetVec3(VisualEffect* e, int id, Vec3 v) {
  if (e && id != PlayerEffectManager::UNUSED_VAR) e->SetVector3(id, v);
}
void SetVec4(VisualEffect* e, int id, Vec4 v) {
  if (e && id != PlayerEffectManager::UNUSED_VAR) e->SetVector4(id, v);
}

Vec4 ToVec4(engine::Rgba c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// Can be called again to swap skins. Assets are assigned before the ids are looked up, because the
// lookup asks the effect which properties it has. Either effect may be null, and a null skin gives
// the effects an empty asset name; HasAsset then decides whether an effect counts as present.
void PlayerEffectManager::SetSkin(engine::RigidBody2D* body, std::shared_ptr<const PlayerSkin> skin,
                                  VisualEffect* effect, VisualEffect* trailEffect) {
  m_player = body;
  m_skin = std::move(skin);
  m_effect = effect;
  m_trailEffect = trailEffect;
  if (m_effect) m_effect->SetAsset(m_skin ? m_skin->m_visualEffect : std::string());

  m_hasTrail = false;
  if (m_trailEffect) {
    m_trailEffect->SetAsset(m_skin ? m_skin->m_trailVisualEffect : std::string());
    m_hasTrail = m_trailEffect->HasAsset();
  }
  if (m_hasTrail) {
    PrepareTrailProperties();
  } else {
    // Ids belonging to the previous skin's trail must not survive, or later writes would go to
    // properties that were never checked on this effect.
    m_trailPos = m_trailClockwise = m_trailPosCenter = m_trailNormal = m_trailColor = m_trailAlphaMultiplier =
        m_trailRateMultiplier = UNUSED_VAR;
  }

  m_hasVfx = m_effect && m_effect->HasAsset();
  if (m_hasVfx) {
    // Remembered so that UpdatePlayer can notice when the effect has been given another asset and
    // look the ids up again.
    m_currentVisualEffectName = m_effect->AssetName();
    PrepareParticleProperties();
  } else {
    m_currentVisualEffectName.clear();
    m_vel = m_velMagnitude = m_pos = m_normal = m_clockwise = m_posCenter = m_rateMultiplier = m_color =
        UNUSED_VAR;
  }
}

// The flag is raised last, so UpdatePlayer only gets past its guard once the ids are resolved.
void PlayerEffectManager::Init(engine::RigidBody2D* body, std::shared_ptr<const PlayerSkin> skin,
                               VisualEffect* effect, VisualEffect* trailEffect) {
  SetSkin(body, std::move(skin), effect, trailEffect);
  m_initialized = true;
}

// Prefers the physics body and puts it at depth 0; without a body it uses this component's own
// transform, and without a scene object the origin.
Vec3 PlayerEffectManager::BodyPosition() const {
  if (m_player) return Vec3{m_player->Position(), 0.0f};
  return GetSceneObject() ? GetTransform().Position() : Vec3{};
}

// Each id must be resolved before the write that uses it. This also runs in mid-play when the
// asset name changes, so the start values are set again for the new asset.
void PlayerEffectManager::PrepareParticleProperties() {
  VisualEffect* e = m_effect;
  const Vec3 body = BodyPosition();
  m_vel = Vec3Id(e, PROP_VELOCITY);
  m_velMagnitude = FloatId(e, PROP_VELOCITY_MAGNITUDE);
  m_clockwise = IntId(e, PROP_CLOCKWISE);
  m_normal = Vec2Id(e, PROP_NORMAL);
  m_rateMultiplier = FloatId(e, PROP_SPAWN_RATE);
  SetFloat(e, m_rateMultiplier, 0.0f);  // nothing until the orb moves
  m_pos = Vec3Id(e, PROP_POSITION);
  SetVec3(e, m_pos, body);
  m_posCenter = Vec3Id(e, PROP_POSITION_CENTER);
  SetVec3(e, m_posCenter, body);
  m_color = Vec4Id(e, PROP_COLOR);
  if (m_skin) SetVec4(e, m_color, ToVec4(m_skin->m_playerColor));
}

void PlayerEffectManager::PrepareTrailProperties() {
  VisualEffect* e = m_trailEffect;
  const Vec3 body = BodyPosition();
  m_trailClockwise = IntId(e, PROP_CLOCKWISE);
  m_trailNormal = Vec2Id(e, PROP_NORMAL);
  m_trailRateMultiplier = FloatId(e, PROP_SPAWN_RATE);
  SetFloat(e, m_trailRateMultiplier, 1.0f);
  // A running alpha tween would overwrite the full alpha set just below, so the tweens stop first.
  // This ends the rate and sprite colour fades too.
  KillTweens();
  m_trailAlphaMultiplier = FloatId(e, PROP_ALPHA_TRAIL);
  SetFloat(e, m_trailAlphaMultiplier, 1.0f);
  m_trailPos = Vec3Id(e, PROP_POSITION);
  SetVec3(e, m_trailPos, body);
  m_trailPosCenter = Vec3Id(e, PROP_POSITION_CENTER);
  SetVec3(e, m_trailPosCenter, body);
  m_trailColor = Vec4Id(e, PROP_COLOR_TRAIL);
  if (m_skin) SetVec4(e, m_trailColor, ToVec4(m_skin->m_trailColor));
}

// Stops the fades where they are: the values already written stay, and m_dissolved is not changed.
void PlayerEffectManager::KillTweens() {
  m_rateTween.Kill();
  m_alphaTween.Kill();
  m_colorTween.Kill();
}

// Compares the text of the name, not the pointer. UNUSED_VAR means either an unknown name or a
// property the current effect does not declare.
int PlayerEffectManager::ParticlePropertyId(const char* name) const {
  const std::string_view n(name);
  if (n == PROP_VELOCITY) return m_vel;
  if (n == PROP_VELOCITY_MAGNITUDE) return m_velMagnitude;
  if (n == PROP_POSITION) return m_pos;
  if (n == PROP_POSITION_CENTER) return m_posCenter;
  if (n == PROP_NORMAL) return m_normal;
  if (n == PROP_CLOCKWISE) return m_clockwise;
  if (n == PROP_SPAWN_RATE) return m_rateMultiplier;
  if (n == PROP_COLOR) return m_color;
  return UNUSED_VAR;
}

// Several names are shared with the particle effect, but the ids are kept apart because each
// effect is checked for its own properties.
int PlayerEffectManager::TrailPropertyId(const char* name) const {
  const std::string_view n(name);
  if (n == PROP_POSITION) return m_trailPos;
  if (n == PROP_POSITION_CENTER) return m_trailPosCenter;
  if (n == PROP_NORMAL) return m_trailNormal;
  if (n == PROP_CLOCKWISE) return m_trailClockwise;
  if (n == PROP_SPAWN_RATE) return m_trailRateMultiplier;
  if (n == PROP_COLOR_TRAIL) return m_trailColor;
  if (n == PROP_ALPHA_TRAIL) return m_trailAlphaMultiplier;
  return UNUSED_VAR;
}

std::optional<float> PlayerEffectManager::FlightSpawnRate(int jumpingStyle, float jumpTimer) {
  const auto quartic = [](float from, float to, float t) {
    return engine::Easing::Evaluate(engine::Ease::OutQuart, from, to, t);
  };
  switch (static_cast<PlayerSkin::JumpingStyle>(jumpingStyle)) {
    case PlayerSkin::JumpingStyle::FAST_STOP:
      return 0.0f;
    case PlayerSkin::JumpingStyle::REDUCE_RATE:
      return Qel::ExtensionsFloat::Map(jumpTimer, 0.0f, BURST_SECONDS, BURST_RATE, REDUCED_RATE, quartic);
    case PlayerSkin::JumpingStyle::FADE_OUT:
      return Qel::ExtensionsFloat::Map(jumpTimer, 0.0f, BURST_SECONDS, BURST_RATE, 0.0f, quartic);
    case PlayerSkin::JumpingStyle::CONSTANT:
    // A style number outside the enum also leaves the rate alone.
    default:
      return std::nullopt;
  }
}

void PlayerEffectManager::UpdatePlayer(PlayerState state, Vec2 velocity, Vec2 closestPoint, Vec2 normalVector,
                                       int clockwise) {
  if (!m_initialized) return;
  const bool free = state == PlayerState::FREE;
  // In flight there is no edge to follow, so the normal and the turning direction go out as zero.
  const Vec2 normal = free ? Vec2{} : normalVector;
  const int direction = free ? 0 : clockwise;
  const Vec3 orb = BodyPosition();
  const Vec3 contact{closestPoint, 0.0f};
  // A null pointer here turns the writes below into no-ops, so the switch needs no checks for a
  // missing effect.
  VisualEffect* fx = m_hasVfx ? m_effect : nullptr;
  VisualEffect* trail = m_hasTrail ? m_trailEffect : nullptr;

  if (fx) {
    // Ids are only valid for the asset they were looked up on. The lookup also zeroes the rate,
    // which the switch below can raise again in the same call.
    if (fx->AssetName() != m_currentVisualEffectName) {
      m_currentVisualEffectName = fx->AssetName();
      PrepareParticleProperties();
    }
    SetInt(fx, m_clockwise, direction);
    SetFloat(fx, m_velMagnitude, velocity.Length());
    SetVec3(fx, m_posCenter, orb);
  }
  if (trail) {
    SetInt(trail, m_trailClockwise, direction);
    SetVec2(trail, m_trailNormal, normal);
    SetVec3(trail, m_trailPos, orb);
    SetVec3(trail, m_trailPosCenter, orb);
  }

  const float speed = velocity.Length();
  // Avoids dividing by zero when the orb stands still; the direction is then zero and grinding
  // particles move along the normal only.
  const Vec2 dir = speed > MIN_SPEED ? velocity / speed : Vec2{};
  const auto grindVelocity = [&](Vec2 n) {
    // Particles stream backwards and lift slightly off the edge: moving along (1, 0) with normal
    // (0, 1) gives (-1, 0.2) times VFX_SPEED.
    const Vec2 v = (n * 0.2f - dir) * VFX_SPEED;
    return Vec3{v.x, v.y, 0.0f};
  };

  switch (state) {
    case PlayerState::ATTACHED:
    case PlayerState::LEVEL_COMPLETE:
    case PlayerState::IDLE:
      SetVec2(fx, m_normal, normal);
      // Once a dissolve has begun, its tween owns the rate; writing 1 here each update would undo
      // the fade.
      if (!m_dissolved) SetFloat(fx, m_rateMultiplier, 1.0f);
      SetVec3(fx, m_pos, contact);
      // Replaces the orb centre written above, so the trail starts at the contact point while its
      // centre property stays on the orb.
      SetVec3(trail, m_trailPos, contact);
      SetVec3(fx, m_vel, grindVelocity(normal));
      break;
    case PlayerState::SKIN_SELECT: {
      // The skin decides whether it emits on this screen and which way its normal points; without
      // a skin it emits with the normal straight up.
      const bool quiet = m_skin && m_skin->m_disableEmissionInSkinSelect;
      const Vec2 n = m_skin ? m_skin->m_normalInSkinSelect : Vec2{0.0f, 1.0f};
      SetFloat(fx, m_rateMultiplier, quiet ? 0.0f : 1.0f);
      SetVec2(fx, m_normal, n);
      SetInt(fx, m_clockwise, 1);
      SetVec3(fx, m_pos, orb);
      SetVec3(trail, m_trailPos, orb);
      SetVec3(fx, m_vel, grindVelocity(n));
      break;
    }
    case PlayerState::FREE: {
      // Without an edge there is no lift, so particles go straight back against the flight.
      if (!m_dissolved) SetVec3(fx, m_vel, Vec3{dir * -VFX_SPEED, 0.0f});
      SetVec3(fx, m_pos, orb);
      const int style = m_skin ? static_cast<int>(m_skin->m_jumpingStyle) : 0;
      if (std::optional<float> rate = FlightSpawnRate(style, m_jumpTimer)) SetFloat(fx, m_rateMultiplier, *rate);
      SetVec3(trail, m_trailPos, orb);
      break;
    }
  }
}

// Needs no state or contact point: the position and velocity come from the body, and emission is
// at full rate. The normal and turning direction keep their last values.
void PlayerEffectManager::UpdatePrizeMachinePlayer() {
  const Vec3 body = BodyPosition();
  VisualEffect* fx = m_hasVfx ? m_effect : nullptr;
  VisualEffect* trail = m_hasTrail ? m_trailEffect : nullptr;
  SetFloat(fx, m_rateMultiplier, 1.0f);
  SetVec3(fx, m_pos, body);
  SetVec3(fx, m_posCenter, body);
  const Vec2 v = m_player ? m_player->Velocity().Normalized() : Vec2{};
  SetVec3(fx, m_vel, Vec3{v * -VFX_SPEED, 0.0f});
  SetVec3(trail, m_trailPos, body);
  SetVec3(trail, m_trailPosCenter, body);
}

// Coroutine that fades the orb out over DISSOLVE_SECONDS and then deactivates the sprite's object.
// The sprite may be null; otherwise it must stay alive until the end, as the colour tween and the
// code after the wait both use the raw pointer.
engine::Sequence PlayerEffectManager::DissolvePlayer(engine::SpriteRenderer* sprite) {
  // Set before the tweens start, so that UpdatePlayer leaves the grinding rate to them.
  m_dissolved = true;
  KillTweens();
  engine::SceneObject* owner = GetSceneObject();
  if (m_hasVfx && m_rateMultiplier != UNUSED_VAR) {
    m_rateTween = engine::Tweens().Value(owner, 1.0f, 0.0f, DISSOLVE_SECONDS,
                                         [this](float v) { SetFloat(m_effect, m_rateMultiplier, v); });
  }
  if (m_hasTrail && m_trailAlphaMultiplier != UNUSED_VAR) {
    m_alphaTween = engine::Tweens().Value(owner, 1.0f, 0.0f, DISSOLVE_SECONDS,
                                          [this](float v) { SetFloat(m_trailEffect, m_trailAlphaMultiplier, v); });
  }
  if (sprite) {
    m_colorTween = engine::Tweens().Value(sprite->GetSceneObject(), sprite->Color(), engine::Rgba::Clear(),
                                          DISSOLVE_SECONDS, [sprite](engine::Rgba c) { sprite->SetColor(c); });
  }
  co_await engine::WaitForSeconds(DISSOLVE_SECONDS);
  if (sprite) sprite->GetSceneObject()->SetActive(false);
  // Holds the sequence for one more frame after the deactivation, so whatever waits on it
  // continues later than that.
  co_await engine::NextFrame();
}
