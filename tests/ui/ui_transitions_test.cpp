// The toolkit-bound transition kinds: fades of an image and a canvas group, anchored and absolute
// moves, image and text colours — each run half-way and to the end from where it stood.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/uikit/uikit_test_support.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "ui/i_ui_root.h"
#include "ui/ui_color_transition.h"
#include "ui/ui_element.h"
#include "ui/ui_fade_transition.h"
#include "ui/ui_move_transition.h"

namespace {

using engine::SceneObject;

// Runs each transition kind on a real toolkit component and reads the result back from that
// component, not from the transition. The tests call the element's update themselves, so this root
// ignores what it is given: it only has to exist, because an element without a current root
// ignores its states. A table supplies the setup, the reading and the expected values, and one
// loop takes every row through start, half-way and end; separate tests cover an interrupted fade
// and a move on an object without a rectangle.
class NullRoot : public Qel::IUIRoot {
 public:
  NullRoot() { SetCurrent(this); }
  ~NullRoot() override { SetCurrent(nullptr); }
  void AddUIElement(Qel::UIElement*) override {}
  void RemoveElement(Qel::UIElement*) override {}
  void RegisterBackButton(Qel::UIButton*) override {}
  void UnregisterBackButton(Qel::UIButton*) override {}
  void ShowWaitingBlocker() override {}
  void HideWaitingBlocker() override {}
};

// Fills in what all entry kinds share. The linear curve makes half the time half the way, so the
// expected middle is the plain average of start and end; an eased curve would break those numbers.
template <typename Entry>
Entry Linear(float seconds) {
  Entry e;
  e.state = "GO";
  e.transitionTime = seconds;
  e.curve = Qel::EaseKind::linear;
  return e;
}

struct Case {
  std::string name;
  // Builds the transition on `o` (under the canvas), sets its start; gives the value observed.
  std::function<void(SceneObject* o)> build;
  std::function<float(SceneObject* o)> observe;
  float start, half, end;
};

class UITransitionsTest : public uikit_test::UiFixture {
 protected:
  // The elements go while the root they know is still there.
  void TearDown() override {
    m_engine.GetScene().Clear();
    UiFixture::TearDown();
  }
  NullRoot root;
};

TEST_F(UITransitionsTest, EachKindAppliesItsValuesFromWhereItStood) {
  const std::vector<Case> cases = {
      {"fade image",
       [](SceneObject* o) {
         o->AddComponent<engine::UiImage>()->SetAlpha(0.2f);
         auto e = Linear<Qel::UIFadeEntry>(1.0f);
         e.opacity = 1.0f;
         o->AddComponent<Qel::UIFadeTransition>()->m_states = {e};
       },
       [](SceneObject* o) { return o->GetComponent<engine::UiImage>()->Alpha(); }, 0.2f, 0.6f, 1.0f},
      {"fade group",
       [](SceneObject* o) {
         o->AddComponent<engine::CanvasGroup>()->SetAlpha(1.0f);
         auto e = Linear<Qel::UIFadeEntry>(1.0f);
         e.opacity = 0.0f;
         o->AddComponent<Qel::UIFadeTransition>()->m_states = {e};
       },
       [](SceneObject* o) { return o->GetComponent<engine::CanvasGroup>()->Alpha(); }, 1.0f, 0.5f, 0.0f},
      {"move anchored",
       [](SceneObject* o) {
         // The rectangle is already on the object, since the fixture's element comes with one;
         // images, texts and groups have to be added.
         o->GetComponent<engine::RectTransform>()->SetAnchoredPosition({100.0f, 0.0f});
         auto e = Linear<Qel::UIMoveEntry>(1.0f);
         e.position = {300.0f, 50.0f};
         o->AddComponent<Qel::UIMoveTransition>()->m_states = {e};
       },
       [](SceneObject* o) { return o->GetComponent<engine::RectTransform>()->AnchoredPosition().x; }, 100.0f,
       200.0f, 300.0f},
      {"move absolute",
       [](SceneObject* o) {
         o->GetTransform().SetPosition({2.0f, 1.0f, 0.0f});
         auto e = Linear<Qel::UIMoveEntry>(1.0f);
         // The anchored row leaves the mode at its default. This one asks for the absolute
         // position, so it is set and read through the plain transform, and the middle between 2
         // and -2 is 0.
         e.positionMode = Qel::PositionMode::ABSOLUTE;
         e.position = {-2.0f, 3.0f};
         o->AddComponent<Qel::UIMoveTransition>()->m_states = {e};
       },
       [](SceneObject* o) { return o->GetTransform().Position().x; }, 2.0f, 0.0f, -2.0f},
      {"image colour",
       [](SceneObject* o) {
         o->AddComponent<engine::UiImage>()->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
         auto e = Linear<Qel::UIColorEntry>(1.0f);
         e.color = {0.0f, 1.0f, 0.0f, 0.0f};
         o->AddComponent<Qel::UIImageColorTransition>()->m_states = {e};
       },
       [](SceneObject* o) {
         const engine::Rgba c = o->GetComponent<engine::UiImage>()->Color();
         // Red falls from 1 to 0 while green rises from 0 to 1, so their sum stays 1 at every step
         // only if both use the same progress. Alpha alone would not show a channel left behind.
         EXPECT_NEAR(c.r + c.g, 1.0f, 1e-4f);  // every channel moves together
         return c.a;
       },
       1.0f, 0.5f, 0.0f},
      {"text colour",
       [](SceneObject* o) {
         o->AddComponent<engine::UiText>()->SetColor({0.0f, 0.0f, 1.0f, 1.0f});
         // Twice as long as the other rows, to show that progress follows the entry's own time and
         // not a fixed second.
         auto e = Linear<Qel::UIColorEntry>(2.0f);
         e.color = {1.0f, 1.0f, 0.0f, 1.0f};
         o->AddComponent<Qel::UITextColorTransition>()->m_states = {e};
       },
       [](SceneObject* o) { return o->GetComponent<engine::UiText>()->Color().b; }, 1.0f, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = Element(c.name, Root(), {50, 50})->GetSceneObject();
    c.build(o);
    // Added after the transition and its entries, which the element then finds on its object.
    auto* element = o->AddComponent<Qel::UIElement>();
    element->SetState("GO");
    // Setting the state applies progress 0, which must leave the value where the setup put it: a
    // transition starts from what is there, with no jump.
    EXPECT_NEAR(c.observe(o), c.start, 1e-4f);
    // Read from the running entry, so one loop serves rows of different lengths.
    const float time = element->Transitions().front()->CurrentTransition()->transitionTime;
    element->UpdateElement(time * 0.5f);
    EXPECT_NEAR(c.observe(o), c.half, 1e-4f);
    // Together with the first half this is one and a half times the entry's length, so progress
    // has to stop at 1; without that limit the first fade would run on to 1.4.
    element->UpdateElement(time);
    EXPECT_NEAR(c.observe(o), c.end, 1e-4f);
    EXPECT_TRUE(element->Transitions().front()->IsComplete());
  }
}

TEST_F(UITransitionsTest, AFadeThatWasInterruptedStartsTheNextEntryFromWhereItIs) {
  SceneObject* o = Element("Fade", Root(), {50, 50})->GetSceneObject();
  auto* image = o->AddComponent<engine::UiImage>();
  image->SetAlpha(0.0f);
  auto in = Linear<Qel::UIFadeEntry>(1.0f);
  // The shared entry's state name is replaced, so that one transition can hold two entries and be
  // sent from one to the other.
  in.state = "IN";
  in.opacity = 1.0f;
  auto out = Linear<Qel::UIFadeEntry>(1.0f);
  out.state = "OUT";
  out.opacity = 0.0f;
  o->AddComponent<Qel::UIFadeTransition>()->m_states = {in, out};
  auto* element = o->AddComponent<Qel::UIElement>();
  element->SetState("IN");
  element->UpdateElement(0.3f);
  EXPECT_NEAR(image->Alpha(), 0.3f, 1e-4f);
  element->SetState("OUT");  // starts at progress 0.7 from 0.3
  EXPECT_NEAR(image->Alpha(), 0.09f, 1e-4f);
  // The second fade began at 0.7 of its second, so 0.3 s is all it has left.
  element->UpdateElement(0.3f);
  EXPECT_NEAR(image->Alpha(), 0.0f, 1e-4f);
}

TEST_F(UITransitionsTest, AnAnchoredMoveWithoutARectTransformIsLoggedAndMovesTheLocalPosition) {
  // Made directly in the scene and not through the fixture, so it has a plain transform and no
  // rectangle.
  SceneObject* o = SceneObject::Create("Bare");
  // No time at all, so the move lands inside SetState and needs no update.
  auto e = Linear<Qel::UIMoveEntry>(0.0f);
  e.position = {5.0f, 6.0f};
  o->AddComponent<Qel::UIMoveTransition>()->m_states = {e};
  auto* element = o->AddComponent<Qel::UIElement>();
  // Opened only now, so the error it catches comes from setting the state and not from adding the
  // components.
  engine::LogCapture log;
  element->SetState("GO");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "needs a RectTransform"));
  EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().y, 6.0f);
}

}  // namespace
