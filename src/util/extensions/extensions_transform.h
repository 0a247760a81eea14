// Placement helpers on a scene object or its transform: 2D scale that keeps depth scale, one scale
// axis, and a world z rotation that keeps the other two angles.
#pragma once

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Qel {

class ExtensionsTransform {
 public:
  // Local scale (s.x, s.y, current z).
  static void SetLocalScale2D(engine::Transform& t, engine::Vec2 s);
  // Local scale x; y and z kept.
  static void SetLocalScaleX(engine::Transform& t, float x);
  // World rotation (current x, current y, rotZ) in degrees, the current angles read in 0..360.
  static void SetAbsoluteRotZ(engine::Transform& t, float rotZ);

  static void SetLocalScale2D(engine::SceneObject* o, engine::Vec2 s) { SetLocalScale2D(o->GetTransform(), s); }
  static void SetLocalScaleX(engine::SceneObject* o, float x) { SetLocalScaleX(o->GetTransform(), x); }
  static void SetAbsoluteRotZ(engine::SceneObject* o, float rotZ) { SetAbsoluteRotZ(o->GetTransform(), rotZ); }
};

}  // namespace Qel
