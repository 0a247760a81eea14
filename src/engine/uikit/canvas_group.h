// A group's say over everything drawn and touched below it: an alpha that multiplies into every
// image and text of its subtree (nested groups multiply), whether touches may land on its targets
// at all (blocksRaycasts) and whether they do anything when they land (interactable). Screens fade
// by tweening a group's alpha; a hidden panel turns blocksRaycasts off so touches pass through it.
#pragma once

#include "engine/core/component.h"

namespace engine {

class SceneObject;

class CanvasGroup : public Behaviour {
 public:
  // 0..1; values outside are clamped.
  float Alpha() const { return m_alpha; }
  void SetAlpha(float alpha);
  // False: touches do nothing below this group (they are still caught, so nothing behind reacts).
  bool Interactable() const { return m_interactable; }
  void SetInteractable(bool interactable) { m_interactable = interactable; }
  // False: the raycast ignores every target below this group, as if it were not there.
  bool BlocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks) { m_blocksRaycasts = blocks; }
  // True: groups above this one are not multiplied in (a dialog that must stay visible).
  bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
  void SetIgnoreParentGroups(bool ignore) { m_ignoreParentGroups = ignore; }

  // What the groups on `object` and above it make of alpha, interactable and blocksRaycasts.
  // Disabled groups count for nothing.
  static float EffectiveAlpha(const SceneObject& object);
  static bool EffectiveInteractable(const SceneObject& object);
  static bool EffectiveBlocksRaycasts(const SceneObject& object);

 private:
  float m_alpha = 1.0f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
  bool m_ignoreParentGroups = false;
};

}  // namespace engine
