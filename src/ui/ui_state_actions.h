// Runs actions when a state starts, as it progresses and when it completes.
#pragma once

#include <functional>
#include <vector>

#include "ui/ui_state_transition.h"

namespace Qel {

struct UIActionsEntry : UITransitionEntry {
  std::vector<std::function<void()>> onStart, onUpdate, onComplete;
  bool UsesTween() const override { return false; }
};

class UIStateActions : public UIStateTransitionOf<UIActionsEntry> {
 public:
  void StartTransition() override { Fire(Current().onStart); }
  // Can follow onStart within the same SetState call, whose zero-time update applies the
  // transition too.
  void ApplyTransition(float) override { Fire(Current().onUpdate); }
  void TransitionComplete() override {
    // Taken before the base call, because that runs the completion callback, which may put the
    // object into another state; Current() could then name a different entry and the wrong actions
    // would fire.
    const UIActionsEntry& entry = Current();
    UIStateTransition::TransitionComplete();
    Fire(entry.onComplete);
  }

 private:
  static void Fire(const std::vector<std::function<void()>>& actions) {
    for (const auto& a : actions)
      if (a) a();
  }
};

}  // namespace Qel
