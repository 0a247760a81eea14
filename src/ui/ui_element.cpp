/*
 * Keeps the tree of UI elements and spreads states through it. SetState starts a change on one
 * element, the source; SetTreeState carries it down to every descendant's transitions, and the
 * source alone tracks which are unfinished. UpdateElement then advances the tree frame by frame
 * until the source's pending set is empty and its callback fires.
 */
#include "ui/ui_element.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "ui/i_ui_root.h"
#include "ui/ui_state_transition.h"

namespace Qel {

// The root is looked up again whenever it changed, so an element never talks to a root that has
// gone (a root stops being current when it goes).
IUIRoot* UIElement::UI() {
  IUIRoot* current = IUIRoot::Current();
  if (m_ui != current) {
    m_ui = current;
    if (m_ui && m_isRoot) m_ui->AddUIElement(this);
  }
  return m_ui;
}

bool UIElement::IsActive() const { return GetSceneObject() && GetSceneObject()->ActiveInHierarchy(); }

void UIElement::Init() {
  // The parent must be known before the initial state is set: setting it calls UI(), which would
  // register a child as a root while m_isRoot is still true.
  FindParentElement();
  FindTransitions();
  if (m_initialState) SetStateInstant(*m_initialState, this);
}

void UIElement::FindParentElement() {
  // Climbs to the nearest ancestor that has an element; objects without one in between are
  // skipped.
  for (engine::SceneObject* o = GetSceneObject()->Parent(); o; o = o->Parent()) {
    if (auto* parent = o->GetComponent<UIElement>()) {
      parent->AddChild(this);
      m_parent = parent;
      m_isRoot = false;
      return;
    }
  }
}

void UIElement::FindTransitions() {
  m_transitions.clear();
  GetSceneObject()->GetComponents(m_transitions);
}

void UIElement::AddChild(UIElement* child) { m_children.push_back(child); }

void UIElement::RemoveChild(UIElement* child) { std::erase(m_children, child); }

void UIElement::UpdateElement(float dt) {
  for (UIStateTransition* t : m_transitions)
    if (t) t->UpdateTransition(dt);
  for (UIElement* child : m_children) child->UpdateElement(dt);
  CheckPendingTransitions();
}

void UIElement::OnCompleteTransitions() {
  if (!m_onStateTransitionComplete) return;
  // Moved out and cleared before the call, so the callback can itself call SetState with a new
  // callback without losing it.
  Callback callback = std::move(m_onStateTransitionComplete);
  m_onStateTransitionComplete = nullptr;
  callback(this);
}

void UIElement::CompleteAllTransitions(UIElement* sourceElement) {
  for (UIElement* child : m_children) child->CompleteAllTransitions(sourceElement ? sourceElement : this);
  // A step of the full transition time adds a whole 1 to the progress, enough to finish from any
  // point: 0.2 becomes 1.2.
  for (UIStateTransition* t : m_transitions)
    if (t && t->CurrentTransition()) t->UpdateTransition(t->CurrentTransition()->transitionTime);
}

void UIElement::SetStateInstant(const UIElementState& state, UIElement* sourceElement) {
  SetState(state, nullptr);
  CompleteAllTransitions(sourceElement);
}

void UIElement::AddPendingTransition(UIStateTransition* transition) {
  // Tracked only while someone waits for the end; without a callback the set stays empty.
  if (m_onStateTransitionComplete) m_pendingTransitions.insert(transition);
}

void UIElement::RemovePendingTransition(UIStateTransition* transition) { m_pendingTransitions.erase(transition); }

void UIElement::CheckPendingTransitions() {
  if (m_pendingTransitions.empty()) OnCompleteTransitions();
}

void UIElement::SetState(const UIElementState& state, Callback onStateTransitionComplete) {
  // A new state drops the previous wait: its callback is replaced without being called.
  m_pendingTransitions.clear();
  m_onStateTransitionComplete = std::move(onStateTransitionComplete);
  SetTreeState(state, this);
  // When nothing is left pending, the callback fires before SetState returns. That includes the
  // case of no UI root, where no state was changed.
  CheckPendingTransitions();
}

void UIElement::SetTreeState(const UIElementState& state, UIElement* sourceElement) {
  if (!UI()) return;
  m_lastState = m_currentState;
  m_currentState = state;
  for (UIElement* child : m_children) child->SetTreeState(state, sourceElement);
  for (UIStateTransition* t : m_transitions) {
    // Added before the transition starts, since one that finishes at once removes itself during
    // SetState and would otherwise stay pending.
    sourceElement->AddPendingTransition(t);
    t->SetState(state, sourceElement, [sourceElement](UIStateTransition* done) { sourceElement->RemovePendingTransition(done); });
  }
}

void UIElement::OnElementDestroyed() {
  // A root that is no longer current may be gone, so it is compared by pointer and not called.
  if (m_ui && m_ui == IUIRoot::Current()) m_ui->RemoveElement(this);
  if (m_parent) m_parent->RemoveChild(this);
  for (UIElement* child : m_children) child->m_parent = nullptr;
  m_transitions.clear();
  m_children.clear();
  m_pendingTransitions.clear();
  m_onStateTransitionComplete = nullptr;
}

}  // namespace Qel
