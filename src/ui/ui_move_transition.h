// Moves its object towards each entry's position: relative to its anchors (the RectTransform's
// anchored position, canvas units) or absolute (world x, y; z set to 0).
#pragma once

#include "engine/core/math.h"
#include "ui/ui_state_transition.h"

namespace engine {
class RectTransform;
}

namespace Qel {

enum class PositionMode { ANCHOR_RELATIVE = 0, ABSOLUTE = 1 };

struct UIMoveEntry : UITransitionEntry {
  PositionMode positionMode = PositionMode::ANCHOR_RELATIVE;
  engine::Vec2 position;
};

class UIMoveTransition : public UIStateTransitionOf<UIMoveEntry> {
 public:
  void StartTransition() override;
  void ApplyTransition(float progress) override;

 private:
  // The object's RectTransform; an anchored move of an object without one logs once and moves
  // its local position instead.
  engine::RectTransform* Rect();
  engine::Vec2 m_startPosition;
  engine::RectTransform* m_rect = nullptr;
  bool m_warnedNoRect = false;
};

}  // namespace Qel
