/*
 * Drives one transition component: SetState picks the entry for a state and starts it,
 * UpdateTransition advances its progress and applies it, and reaching the end reports through the
 * callback.
 */
#include "ui/ui_state_transition.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "ui/ui_element.h"

namespace Qel {

UIElement* UIStateTransition::Element() {
  if (!m_element && GetSceneObject()) m_element = GetSceneObject()->GetComponent<UIElement>();
  return m_element;
}

int UIStateTransition::Lookup(const UIElementState& state) {
  // Built once, on the first lookup, so entries should be in place before the first state is set.
  if (!m_lookupBuilt) {
    // A later entry for the same state replaces an earlier one.
    for (size_t i = 0; i < EntryCount(); ++i) m_stateLookup[EntryAt(i).state.Name()] = static_cast<int>(i);
    m_lookupBuilt = true;
  }
  auto it = m_stateLookup.find(state.Name());
  return it == m_stateLookup.end() ? -1 : it->second;
}

void UIStateTransition::SetState(const UIElementState& state, UIElement*, Callback onComplete) {
  m_currentState = state;
  m_onComplete = std::move(onComplete);
  const UITransitionEntry* running = CurrentTransition();
  // Asking again for the running state lets it go on and only replaces the callback.
  if (!running || !(running->state == state)) {
    const int found = Lookup(state);
    if (found >= 0) {
      LeaveTransition();
      // A transition interrupted at 0.3 hands over at 0.7, so the new one needs only 30% of its
      // time.
      m_progress = m_progress < 0.0f ? 1.0f : 1.0f - std::min(m_progress, 1.0f);
      m_currentIndex = found;
      StartTransition();
      UpdateTransition(0.0f);
    } else {
      // A state without an entry counts as finished, so whoever waits is not held up.
      m_currentIndex = -1;
      m_progress = 1.0f;
    }
  }
  if (IsComplete() && m_onComplete) m_onComplete(this);
}

void UIStateTransition::UpdateTransition(float dt) {
  const UITransitionEntry* entry = CurrentTransition();
  if (!entry) return;
  const bool wasComplete = IsComplete();
  if (wasComplete && StopUpdateWhenComplete()) return;
  const float time = entry->transitionTime;
  // A zero time finishes at once and avoids dividing by zero; otherwise 0.1 s of a 0.5 s
  // transition adds 0.2.
  m_progress = time == 0.0f ? 1.0f : m_progress + dt / time;
  ApplyTransition(entry->GetTweenedProgress(m_progress, AllowUnclampedProgress()));
  if (!wasComplete && IsComplete()) TransitionComplete();
}

void UIStateTransition::TransitionComplete() {
  if (StopUpdateWhenComplete()) m_progress = 1.0f;
  if (m_onComplete) m_onComplete(this);
}

}  // namespace Qel
