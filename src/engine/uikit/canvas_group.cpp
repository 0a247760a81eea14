/*
 * Clamps and stores one group's alpha, and answers what all groups on and above an object add up
 * to by one shared walk up the parent chain, so nested results are recomputed on each query.
 */
#include "engine/uikit/canvas_group.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
  // NaN would slip through the clamp below, since both of its comparisons are false for it.
  if (!std::isfinite(alpha)) {
    Log::Error("CanvasGroup on \"" + (GetSceneObject() ? Name() : std::string("?")) +
               "\": alpha must be finite; kept " + std::to_string(m_alpha));
    return;
  }
  m_alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

namespace {

// Walks the enabled groups from `object` upwards until one ignores its parents; `visit` returns
// false to stop early.
template <typename Visit>
void ForEachGroupUp(const SceneObject& object, Visit visit) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    const CanvasGroup* g = o->GetComponent<CanvasGroup>();
    // A disabled group is skipped whole, its ignore-parents flag included.
    if (!g || !g->Enabled()) continue;
    // The group is visited before its flag is read, so one that ignores its parents still counts
    // itself.
    if (!visit(*g) || g->IgnoreParentGroups()) return;
  }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
  float alpha = 1.0f;
  ForEachGroupUp(object, [&](const CanvasGroup& g) {
    // Nested groups at 0.5 and 0.5 give 0.25.
    alpha *= g.Alpha();
    return true;
  });
  return alpha;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject& object) {
  bool result = true;
  // The assignment is also the return value, so the first false ends the walk and stays the
  // result.
  ForEachGroupUp(object, [&](const CanvasGroup& g) { return result = g.Interactable(); });
  return result;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject& object) {
  bool result = true;
  ForEachGroupUp(object, [&](const CanvasGroup& g) { return result = g.BlocksRaycasts(); });
  return result;
}

}  // namespace engine
