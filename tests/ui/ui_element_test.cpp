// UI elements and their state transitions: callbacks, interruption, instant states, the subtree,
// buttons keeping their own state, and the transition kinds that need no toolkit.
#include "ui/ui_element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "ui/i_ui_root.h"
#include "ui/ui_active_transition.h"
#include "ui/ui_button.h"
#include "ui/ui_scale_transition.h"
#include "ui/ui_spin.h"
#include "ui/ui_state_actions.h"

namespace {

using namespace Qel;
using engine::SceneObject;

// The smallest UI root: updates its registered root elements when the test says so.
class TestRoot : public IUIRoot {
 public:
  // Elements find their root through the static current one, so making this object is all a test
  // needs; the destructor clears it so that no later test sees a dead root.
  TestRoot() { IUIRoot::SetCurrent(this); }
  ~TestRoot() override { IUIRoot::SetCurrent(nullptr); }
  void AddUIElement(UIElement* e) override { elements.push_back(e); }
  void RemoveElement(UIElement* e) override { std::erase(elements, e); }
  void RegisterBackButton(UIButton* b) override { backButtons.push_back(b); }
  void UnregisterBackButton(UIButton* b) override { std::erase(backButtons, b); }
  void ShowWaitingBlocker() override { ++blockerShown; }
  void HideWaitingBlocker() override { --blockerShown; }
  void Update(float dt) {
    // Walks a copy, because a state callback run by an update may add or remove root elements, and
    // changing the list under the loop would invalidate its iterators.
    for (UIElement* e : std::vector<UIElement*>(elements))
      if (e->IsActive()) e->UpdateElement(dt);
  }
  std::vector<UIElement*> elements;
  std::vector<UIButton*> backButtons;
  // A balance rather than a flag: 0 means each show was matched by a hide, and a doubled show
  // would read 2.
  int blockerShown = 0;
};

// A fade in miniature: drives one float from where it is towards each entry's value.
struct ValueEntry : UITransitionEntry {
  float value = 0.0f;
};
class ValueTransition : public UIStateTransitionOf<ValueEntry> {
 public:
  float current = 0.0f;
  int applied = 0;
  // The starting value is caught once per entry. Reading the moving value in each step instead
  // would compound the steps and bend the line.
  void StartTransition() override { m_start = current; }
  void ApplyTransition(float p) override {
    // At progress 1 this gives exactly the entry's value, wherever the run began. From 1 towards
    // 0.5, progress 0.5 gives 1 + (0.5 - 1) x 0.5 = 0.75.
    current = m_start + (Current().value - m_start) * p;
    ++applied;
  }

 private:
  float m_start = 0.0f;
};

ValueEntry Entry(const char* state, float value, float seconds) {
  ValueEntry e;
  e.state = state;
  e.value = value;
  e.transitionTime = seconds;
  return e;
}

struct Panel {
  SceneObject* object;
  ValueTransition* fade;
  UIElement* element;
};

// The entries are filled in before the element is added, and so before any state is set: an
// element looks its states up once and misses later entries. A null parent makes a top-level
// panel.
Panel MakePanel(const char* name, std::vector<ValueEntry> entries, SceneObject* parent = nullptr) {
  SceneObject* o = SceneObject::Create(name, parent);
  auto* fade = o->AddComponent<ValueTransition>();
  fade->m_states = std::move(entries);
  auto* element = o->AddComponent<UIElement>();
  return {o, fade, element};
}

// Members are destroyed in reverse order, so the root goes first and clears the current root
// before the engine goes.
class UIElementTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  TestRoot root;
};

// With nothing to wait for, the element is finished at once. The callback must therefore not rely
// on running after the SetState call has returned.
TEST_F(UIElementTest, AStateWithoutEntriesCallsBackBeforeSetStateReturns) {
  Panel p = MakePanel("panel", {Entry("SHOWN", 1, 1)});
  bool called = false;
  p.element->SetState("ELSEWHERE", [&](UIElement*) { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(p.fade->applied, 0);
}

// No update is run here: a zero time must neither be divided by nor wait for the next frame.
TEST_F(UIElementTest, AnEntryOfNoTimeAppliesItsEndValueInsideSetState) {
  Panel p = MakePanel("panel", {Entry("SHOWN", 1, 0)});
  bool called = false;
  p.element->SetState(UIElementStateDefines::SHOWN, [&](UIElement*) { called = true; });
  EXPECT_FLOAT_EQ(p.fade->current, 1.0f);
  EXPECT_TRUE(called);
}

// The new entry gets only as much time as the old one had used, so a fade barely begun is undone
// quickly instead of taking its full second.
TEST_F(UIElementTest, AnInterruptedFadeStartsTheNewEntryAtOneMinusItsProgress) {
  Panel p = MakePanel("panel", {Entry("SHOWN", 1, 1), Entry("HIDDEN", 0, 1)});
  p.element->SetState("SHOWN");
  root.Update(0.3f);
  EXPECT_NEAR(p.fade->current, 0.3f, 1e-5f);
  bool hidden = false;
  p.element->SetState("HIDDEN", [&](UIElement*) { hidden = true; });
  EXPECT_NEAR(p.fade->Progress(), 0.7f, 1e-5f);
  EXPECT_NEAR(p.fade->current, 0.09f, 1e-5f) << "0.3 + (0 - 0.3) x 0.7 at once";
  // Progress goes from 0.7 to 0.99, just short of the end; the 0.02 after it passes 1 and fires
  // the callback.
  root.Update(0.29f);
  EXPECT_FALSE(hidden);
  root.Update(0.02f);
  EXPECT_NEAR(p.fade->current, 0.0f, 1e-5f);
  EXPECT_TRUE(hidden);
}

// The first entry is still at progress 0, so the second starts at 1 - 0 = 1 and is complete before
// it has run. Its value of 0.5 is therefore not written and the fade stays at 0.
TEST_F(UIElementTest, ASecondStateInTheSameFrameCountsAsFinishedWithoutApplying) {
  Panel p = MakePanel("panel", {Entry("SHOWN", 1, 1), Entry("HIDDEN", 0.5f, 1)});
  p.element->SetState("SHOWN");
  const int appliedBefore = p.fade->applied;
  bool called = false;
  p.element->SetState("HIDDEN", [&](UIElement*) { called = true; });
  EXPECT_TRUE(called);
  EXPECT_TRUE(p.fade->IsComplete());
  EXPECT_EQ(p.fade->applied, appliedBefore);
  EXPECT_FLOAT_EQ(p.fade->current, 0.0f);
}

TEST_F(UIElementTest, TheSameStateAgainGoesOnAndCallsTheNewCallbackAtTheEnd) {
  Panel p = MakePanel("panel", {Entry("SHOWN", 1, 1)});
  int first = 0, second = 0;
  p.element->SetState("SHOWN", [&](UIElement*) { ++first; });
  root.Update(0.5f);
  p.element->SetState("SHOWN", [&](UIElement*) { ++second; });
  EXPECT_NEAR(p.fade->current, 0.5f, 1e-5f) << "not restarted";
  // The total is now 1.1 s of a 1 s entry. Had the second call restarted the fade, it would stand
  // at 0.6 and neither callback would have run.
  root.Update(0.6f);
  EXPECT_EQ(first, 0) << "a replaced callback is dropped";
  EXPECT_EQ(second, 1);
}

// The panel needs 0.2 s and its child 1 s. At 0.5 s the panel's own fade is over but the child's
// is half done, and the callback comes only once the slower one ends.
TEST_F(UIElementTest, TheCallbackWaitsForTheWholeSubtreeAndInstantStatesFinishEverything) {
  Panel panel = MakePanel("panel", {Entry("SHOWN", 1, 0.2f)});
  Panel child = MakePanel("child", {Entry("SHOWN", 1, 1.0f)}, panel.object);
  ASSERT_EQ(panel.element->Children().size(), 1u);
  bool done = false;
  panel.element->SetState("SHOWN", [&](UIElement*) { done = true; });
  root.Update(0.5f);
  EXPECT_FALSE(done) << "the child is still fading";
  root.Update(0.6f);
  EXPECT_TRUE(done);

  // No entry is named HIDDEN, so this only moves the elements off SHOWN; asking for SHOWN again is
  // then a real change and not a repeat of the current state.
  panel.element->SetStateInstant("HIDDEN", nullptr);
  // Entries added after the first state move the list in memory; the running one stays valid.
  for (int i = 0; i < 16; ++i) panel.fade->m_states.push_back(Entry("OTHER", 0, 1));
  panel.element->SetStateInstant("SHOWN", nullptr);
  EXPECT_FLOAT_EQ(child.fade->current, 1.0f);
  EXPECT_FLOAT_EQ(panel.fade->current, 1.0f);
  panel.element->SetState("OTHER");
  EXPECT_FLOAT_EQ(panel.fade->current, 1.0f) << "states are looked up once: a late entry is never chosen";
}

// A panel passes its states down to child elements, but a button's state tells whether it can be
// pressed, so showing or hiding the panel must not overwrite it.
TEST_F(UIElementTest, AButtonInsideAPanelKeepsItsOwnState) {
  Panel panel = MakePanel("panel", {Entry("SHOWN", 1, 0)});
  SceneObject* b = SceneObject::Create("button", panel.object);
  auto* pressFade = b->AddComponent<ValueTransition>();
  pressFade->m_states = {Entry("PRESSED", 0.5f, 0), Entry("ENABLED", 1, 0)};
  auto* button = b->AddComponent<UIButton>();
  button->Enable();
  panel.element->SetState("HIDDEN");
  panel.element->SetState("SHOWN");
  // The state is optional and empty until one is set, so this has to hold before the next line
  // dereferences it.
  ASSERT_TRUE(button->CurrentState().has_value());
  EXPECT_EQ(button->CurrentState()->Name(), "ENABLED");
}

TEST_F(UIElementTest, APressedButtonReturnsToItsStateAndADisabledOneIgnoresPresses) {
  SceneObject* b = SceneObject::Create("button");
  auto* look = b->AddComponent<ValueTransition>();
  // The three values differ so that each look is distinct, and the short times let one update
  // finish an entry.
  look->m_states = {Entry("PRESSED", 0.8f, 0.1f), Entry("RELEASED", 1.2f, 0.1f), Entry("ENABLED", 1, 0.1f)};
  auto* button = b->AddComponent<UIButton>();
  int clicks = 0;
  button->OnClick().push_back([&] { ++clicks; });
  button->Enable();
  button->OnPointerDown();
  EXPECT_EQ(button->CurrentState()->Name(), "PRESSED");
  // Up comes before click, so the click arrives while the button is already in RELEASED and must
  // still count.
  button->OnPointerUp();
  button->OnPointerClick();
  EXPECT_EQ(button->CurrentState()->Name(), "RELEASED");
  // RELEASED is a passing state: once its 0.1 s entry is over the button goes back to the state it
  // had before the press, here ENABLED.
  root.Update(0.2f);
  EXPECT_EQ(button->CurrentState()->Name(), "ENABLED");
  EXPECT_EQ(clicks, 1);

  button->Disable();
  button->OnPointerDown();
  button->OnPointerClick();
  EXPECT_EQ(button->CurrentState()->Name(), "DISABLED");
  EXPECT_EQ(clicks, 1);
}

struct SpinCase {
  float speed;
  float degrees;
};
// GoogleTest finds this overload by the argument's type and uses it to describe the parameter.
void PrintTo(const SpinCase& c, std::ostream* os) { *os << "speed " << c.speed << " -> " << c.degrees << " degrees"; }

class UISpinTest : public ::testing::TestWithParam<SpinCase> {};

// A turn is brought within half a circle by whole circles: 270 - 360 = -90, -270 + 360 = 90, and
// 720 leaves 0. A half turn is equally long both ways and stays +180.
TEST_P(UISpinTest, TurnsTheShorterWay) { EXPECT_FLOAT_EQ(UISpin::ShorterTurn(GetParam().speed), GetParam().degrees); }

INSTANTIATE_TEST_SUITE_P(Speeds, UISpinTest,
                         ::testing::Values(SpinCase{270, -90}, SpinCase{90, 90}, SpinCase{-270, 90},
                                           SpinCase{720, 0}, SpinCase{180, 180}));

// Four transition kinds share one object and one state, each with its own entry, so a single
// SetState starts them all and each ends on its own time.
TEST_F(UIElementTest, SpinScaleActionsAndActivationApplyOnTheirObject) {
  SceneObject* o = SceneObject::Create("badge");
  auto* spin = o->AddComponent<UISpin>();
  UISpinEntry turn;
  turn.state = "SHOWN";
  turn.spinSpeed = 270;
  spin->m_states = {turn};
  auto* scale = o->AddComponent<UIScaleTransition>();
  UIScaleEntry grow;
  grow.state = "SHOWN";
  grow.scale = {2, 2, 2};
  grow.transitionTime = 0.5f;
  scale->m_states = {grow};
  auto* actions = o->AddComponent<UIStateActions>();
  UIActionsEntry act;
  act.state = "SHOWN";
  act.transitionTime = 0.5f;
  int started = 0, completed = 0;
  act.onStart.push_back([&] { ++started; });
  act.onComplete.push_back([&] { ++completed; });
  actions->m_states = {act};
  auto* active = o->AddComponent<UIActiveTransition>();
  UIActiveEntry off;
  off.state = "SHOWN";
  off.isActive = false;
  off.transitionTime = 2.0f;
  active->m_states = {off};
  auto* element = o->AddComponent<UIElement>();

  element->SetState("SHOWN");
  // The start actions run inside SetState, before any update.
  EXPECT_EQ(started, 1);
  // One second is past the 0.5 s of the scale and the actions but short of the 2 s of the
  // activation, so the object must still be active.
  root.Update(1.0f);
  EXPECT_NEAR(o->GetTransform().Rotation().EulerAngles().z, 270.0f, 1e-3f) << "-90 degrees";
  EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 2.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(o->ActiveSelf());
  // 2.1 s in total, past the activation entry's 2 s.
  root.Update(1.1f);
  EXPECT_FALSE(o->ActiveSelf()) << "deactivated when its entry completes";
}

TEST_F(UIElementTest, AnElementWithoutARootIgnoresStates) {
  // Cleared before the panel is made, so the element has no root either when created or when its
  // state is set. The entry takes no time and would show 1 at once, so a value of 0 proves that
  // the state was ignored.
  IUIRoot::SetCurrent(nullptr);
  Panel p = MakePanel("panel", {Entry("SHOWN", 1, 0)});
  p.element->SetState("SHOWN");
  EXPECT_FALSE(p.element->CurrentState().has_value());
  EXPECT_FLOAT_EQ(p.fade->current, 0.0f);
  IUIRoot::SetCurrent(&root);
}

TEST_F(UIElementTest, AnAutoBackButtonIsRegisteredWhileActiveAndShowWaitHoldsTheBlocker) {
  SceneObject* b = SceneObject::Create("back");
  auto* button = b->AddComponent<UIButton>();
  b->AddComponent<UIAutoBackButton>();
  ASSERT_EQ(root.backButtons.size(), 1u);
  EXPECT_EQ(root.backButtons[0], button);
  // Deactivating the object is enough to unregister the button; it need not be destroyed.
  b->SetActive(false);
  EXPECT_TRUE(root.backButtons.empty());
  button->SetState("ENABLED");  // registers the button as a root element
  button->ShowWait();
  EXPECT_EQ(root.blockerShown, 1);
  // 660 frames, eleven seconds at sixty a second. The test does not end the wait itself, so the
  // blocker has to come down on its own within that time.
  for (int i = 0; i < 11 * 60; ++i) engine.Frame();
  EXPECT_EQ(root.blockerShown, 0);
}

}  // namespace
