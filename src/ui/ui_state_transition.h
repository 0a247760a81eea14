// The base of every transition kind: a behaviour beside a UIElement holding one entry per state it
// cares about. When the element enters a state, the entry for it runs over its time along its
// curve; a state without an entry leaves the transition idle and finished.
//
// Kinds derive from UIStateTransitionOf<Entry>, which holds the entry list `m_states`. The states
// are looked up on first use, so fill `m_states` before the first state change (entries added
// later are kept but never chosen).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "ui/ui_element_state.h"
#include "ui/ui_transition_entry.h"

namespace Qel {

class UIElement;

class UIStateTransition : public engine::Behaviour {
 public:
  using Callback = std::function<void(UIStateTransition*)>;

  // The kind's entries, in list order.
  virtual size_t EntryCount() const = 0;
  virtual const UITransitionEntry& EntryAt(size_t index) const = 0;
  virtual bool AllowUnclampedProgress() const { return false; }
  virtual bool StopUpdateWhenComplete() const { return true; }
  virtual bool IsComplete() const { return m_progress >= 1.0f; }
  virtual void OnAwake() {}
  virtual void SetState(const UIElementState& state, UIElement* originElement, Callback onComplete);
  virtual void UpdateTransition(float dt);
  virtual void StartTransition() = 0;
  virtual void ApplyTransition(float progress) = 0;
  virtual void LeaveTransition() {}
  virtual void TransitionComplete();

  void Awake() override { OnAwake(); }

  const UITransitionEntry* CurrentTransition() const {
    return m_currentIndex >= 0 && static_cast<size_t>(m_currentIndex) < EntryCount() ? &EntryAt(m_currentIndex) : nullptr;
  }
  const UIElementState& CurrentState() const { return m_currentState; }
  float Progress() const { return m_progress; }
  UIElement* Element();

 private:
  int Lookup(const UIElementState& state);  // the entry's index, or -1

  UIElementState m_currentState;
  int m_currentIndex = -1;  // the running entry (an index: the list may grow and move)
  UIElement* m_element = nullptr;
  Callback m_onComplete;
  float m_progress = 1.0f;
  std::map<std::string, int> m_stateLookup;
  bool m_lookupBuilt = false;
};

// A transition kind with entries of type Entry in `m_states`.
template <typename Entry>
class UIStateTransitionOf : public UIStateTransition {
 public:
  std::vector<Entry> m_states;

  size_t EntryCount() const override { return m_states.size(); }
  const UITransitionEntry& EntryAt(size_t index) const override { return m_states[index]; }

 protected:
  const Entry& Current() const { return static_cast<const Entry&>(*CurrentTransition()); }
};

}  // namespace Qel
