// Each helper reads what it keeps from the transform and writes it back whole.
#include "util/extensions/extensions_transform.h"

namespace Qel {

void ExtensionsTransform::SetLocalScale2D(engine::Transform& t, engine::Vec2 s) {
  t.SetLocalScale({s.x, s.y, t.LocalScale().z});
}

void ExtensionsTransform::SetLocalScaleX(engine::Transform& t, float x) {
  engine::Vec3 s = t.LocalScale();
  t.SetLocalScale({x, s.y, s.z});
}

void ExtensionsTransform::SetAbsoluteRotZ(engine::Transform& t, float rotZ) {
  engine::Vec3 e = t.EulerAngles();
  t.SetEulerAngles({e.x, e.y, rotZ});
}

}  // namespace Qel
