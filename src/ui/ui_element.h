// A node of the UI's element tree, put into named states. It does not animate itself: the
// transition components on its scene object do, and a state reaches the element's whole subtree.
// A caller can ask to be told when every transition of the subtree has finished.
//
// Build order: add an object's transition components before its UIElement, and parents before
// children — an element finds its transitions and its parent element when it is created.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/component.h"
#include "ui/ui_element_state.h"

namespace Qel {

class IUIRoot;
class UIStateTransition;

class UIElement : public engine::Behaviour {
 public:
  using Callback = std::function<void(UIElement*)>;

  std::optional<UIElementState> m_initialState;

  // The UI root; a root element registers itself with it on first use.
  IUIRoot* UI();
  virtual bool IsActive() const;
  virtual void OnElementDestroyed();
  virtual void Init();
  virtual void UpdateElement(float dt);
  virtual void FindParentElement();
  virtual void FindTransitions();
  virtual void AddChild(UIElement* child);
  virtual void OnCompleteTransitions();
  virtual void CompleteAllTransitions(UIElement* sourceElement);
  virtual void SetStateInstant(const UIElementState& state, UIElement* sourceElement);
  virtual void AddPendingTransition(UIStateTransition* transition);
  virtual void RemovePendingTransition(UIStateTransition* transition);
  virtual void CheckPendingTransitions();
  // The one way callers change an element's state; the callback may be empty.
  virtual void SetState(const UIElementState& state, Callback onStateTransitionComplete = nullptr);
  virtual void SetTreeState(const UIElementState& state, UIElement* sourceElement);

  const std::optional<UIElementState>& CurrentState() const { return m_currentState; }
  const std::optional<UIElementState>& LastState() const { return m_lastState; }
  bool IsRoot() const { return m_isRoot; }
  const std::vector<UIElement*>& Children() const { return m_children; }
  const std::vector<UIStateTransition*>& Transitions() const { return m_transitions; }
  bool HasPendingTransitions() const { return !m_pendingTransitions.empty(); }

  void Awake() override { Init(); }
  void OnDestroy() override { OnElementDestroyed(); }

 protected:
  bool HasWaitingCallback() const { return static_cast<bool>(m_onStateTransitionComplete); }

 private:
  void RemoveChild(UIElement* child);

  std::optional<UIElementState> m_currentState;
  std::optional<UIElementState> m_lastState;
  bool m_isRoot = true;
  UIElement* m_parent = nullptr;
  std::vector<UIElement*> m_children;
  std::vector<UIStateTransition*> m_transitions;
  std::set<UIStateTransition*> m_pendingTransitions;
  Callback m_onStateTransitionComplete;
  IUIRoot* m_ui = nullptr;
};

}  // namespace Qel
