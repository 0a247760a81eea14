/*
 * Moves the object in a straight line from where it stands at the start. StartTransition and
 * ApplyTransition must choose the same space (world, anchored or local), or the start point would
 * be mixed with a target measured in another one.
 */
#include "ui/ui_move_transition.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/rect_transform.h"

namespace Qel {

engine::RectTransform* UIMoveTransition::Rect() {
  if (!m_rect) m_rect = GetSceneObject()->GetComponent<engine::RectTransform>();
  // The flag keeps the error to one line, as this runs again on every applied step.
  if (!m_rect && !m_warnedNoRect) {
    m_warnedNoRect = true;
    engine::Log::Error("UIMoveTransition on \"" + GetSceneObject()->Name() +
                       "\": an anchored move needs a RectTransform; moving the local position instead");
  }
  return m_rect;
}

void UIMoveTransition::StartTransition() {
  const engine::Transform& t = GetTransform();
  if (Current().positionMode == PositionMode::ABSOLUTE) {
    const engine::Vec3 p = t.Position();
    m_startPosition = {p.x, p.y};
  } else if (engine::RectTransform* rect = Rect()) {
    m_startPosition = rect->AnchoredPosition();
  } else {
    const engine::Vec3 p = t.LocalPosition();
    m_startPosition = {p.x, p.y};
  }
}

void UIMoveTransition::ApplyTransition(float p) {
  // From x 100 to x 300, a progress of 0.25 gives 150.
  const engine::Vec2 pos = m_startPosition + (Current().position - m_startPosition) * p;
  engine::Transform& t = GetTransform();
  if (Current().positionMode == PositionMode::ABSOLUTE) {
    t.SetPosition({pos.x, pos.y, 0.0f});
  } else if (engine::RectTransform* rect = Rect()) {
    rect->SetAnchoredPosition(pos);
  } else {
    // Unlike the absolute move, this keeps the object's own z.
    t.SetLocalPosition({pos.x, pos.y, t.LocalPosition().z});
  }
}

}  // namespace Qel
