// One anchor of a zone map's web: a pooled entity ("webNode") that marks where a level node sits.
// The zone lays its anchors out in rows, hangs one level node under each and draws the web's
// threads between them; the anchors themselves stay still (the motion tuning is kept for a web
// that drifts, which the map does not do yet).
#pragma once

#include "engine/core/math.h"
#include "util/entities/entity_base.h"

class WebNode : public Qel::Entities::EntityBase {
 public:
  static constexpr const char* ENTITY_ID = "webNode";  // the class id in "entityManager"
  static constexpr float DEFAULT_ACCEL = 10.0f;        // world units per second squared, towards the target
  static constexpr float DEFAULT_DAMP = 0.99f;         // velocity kept per step
  static constexpr float DEFAULT_WANDER = 0.05f;       // world units of drift around the target

  using EntityBase::Init;
  // Places the anchor at (pos.x, pos.y, 0) and makes that its resting place.
  void Init(engine::Vec2 pos);

  bool IsLevel() const { return m_isLevel; }
  void SetIsLevel(bool isLevel) { m_isLevel = isLevel; }
  engine::Vec3 TargetPos() const { return m_targetPos; }
  float Accel() const { return m_accel; }
  float Damp() const { return m_damp; }
  float Wander() const { return m_wander; }

  // A pooled anchor goes home plain: not a level anchor, no resting place.
  void OnDespawn() override;

 private:
  bool m_isLevel = false;
  engine::Vec3 m_targetPos;
  float m_accel = DEFAULT_ACCEL;
  float m_damp = DEFAULT_DAMP;
  float m_wander = DEFAULT_WANDER;
};
