// Touches on the UI: the top-most target alone hears them, groups that do not block let them
// through, inactive things hear nothing, keyboard and gamepad touches never press, a drag is not
// a click, and which fingers count as over the UI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uikit_test_support.h"

namespace {

using engine::Input;
using engine::PointerEventData;
using engine::TouchSource;
using engine::UiEventSystem;
using engine::UiPointerEvents;
using engine::Vec2;

// Writes "name:down", "name:up", "name:click" into a shared journal.
UiPointerEvents* Listen(engine::SceneObject* object, std::vector<std::string>& journal) {
  auto* events = object->AddComponent<UiPointerEvents>();
  const std::string name = object->Name();
  events->onPointerDown.Add([&journal, name](const PointerEventData&) { journal.push_back(name + ":down"); });
  events->onPointerUp.Add([&journal, name](const PointerEventData&) { journal.push_back(name + ":up"); });
  events->onPointerClick.Add([&journal, name](const PointerEventData&) { journal.push_back(name + ":click"); });
  return events;
}

using Journal = std::vector<std::string>;

class PointerEventsTest : public uikit_test::UiFixture {
 protected:
  // Two 200 x 200 images overlapping at the canvas centre; "Top" is the later sibling.
  void SetUp() override {
    UiFixture::SetUp();
    bottom = Image("Bottom", Root(), {200, 200})->GetSceneObject();
    top = Image("Top", Root(), {200, 200}, {50, 0})->GetSceneObject();
    Listen(bottom, journal);
    Listen(top, journal);
    overlap = Screen({25, 0});
  }
  Vec2 overlap;
  engine::SceneObject* bottom = nullptr;
  engine::SceneObject* top = nullptr;
  Journal journal;
};

TEST_F(PointerEventsTest, OnlyTheTopMostTargetHearsATap) {
  Tap(overlap);
  EXPECT_EQ(journal, (Journal{"Top:down", "Top:up", "Top:click"}));
  journal.clear();
  Tap(Screen({-90, 0}));  // only the bottom image is there
  EXPECT_EQ(journal, (Journal{"Bottom:down", "Bottom:up", "Bottom:click"}));
  journal.clear();
  Tap(Screen({0, 300}));  // nothing there
  EXPECT_TRUE(journal.empty());
}

TEST_F(PointerEventsTest, AGroupThatDoesNotBlockRaycastsLetsTouchesThrough) {
  auto* group = top->AddComponent<engine::CanvasGroup>();
  group->SetBlocksRaycasts(false);
  Tap(overlap);
  EXPECT_EQ(journal, (Journal{"Bottom:down", "Bottom:up", "Bottom:click"}));
}

TEST_F(PointerEventsTest, ANonInteractableGroupCatchesTouchesButNothingHearsThem) {
  top->AddComponent<engine::CanvasGroup>()->SetInteractable(false);
  Input::PointerDown(0, overlap, TouchSource::Finger);
  InputFrame();
  EXPECT_TRUE(UiEventSystem::IsInputOverUI(0));
  Input::PointerUp(0, overlap);
  InputFrame();
  EXPECT_TRUE(journal.empty());
}

TEST_F(PointerEventsTest, InactiveObjectsAndPassiveGraphicsGetNothing) {
  top->SetActive(false);
  Tap(overlap);
  EXPECT_EQ(journal, (Journal{"Bottom:down", "Bottom:up", "Bottom:click"}));
  journal.clear();
  bottom->GetComponent<engine::UiImage>()->SetRaycastTarget(false);
  Tap(overlap);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(UiEventSystem::IsPointerOverUI(overlap));
}

TEST_F(PointerEventsTest, KeyboardAndGamepadTouchesNeverPressTheUi) {
  for (TouchSource source : {TouchSource::Keyboard, TouchSource::Gamepad}) {
    const int finger = source == TouchSource::Keyboard ? -2 : -3;
    Input::PointerDown(finger, overlap, source);
    InputFrame();
    EXPECT_FALSE(UiEventSystem::IsInputOverUI(finger));
    Input::PointerUp(finger, overlap);
    InputFrame();
    InputFrame();
  }
  EXPECT_TRUE(journal.empty());
  // The mouse is a real pointer.
  Tap(overlap, Input::MOUSE_FINGER_ID, TouchSource::Mouse);
  EXPECT_EQ(journal, (Journal{"Top:down", "Top:up", "Top:click"}));
}

TEST_F(PointerEventsTest, ADragIsNotAClickButAJiggleIs) {
  const float threshold = UiEventSystem::DragThresholdPixels();
  // A jiggle inside the threshold: still a click.
  Input::PointerDown(0, overlap, TouchSource::Finger);
  InputFrame();
  Input::PointerMove(0, overlap + Vec2{threshold * 0.5f, 0});
  InputFrame();
  Input::PointerUp(0, overlap);
  InputFrame();
  InputFrame();
  EXPECT_EQ(journal, (Journal{"Top:down", "Top:up", "Top:click"}));
  journal.clear();
  // Out past the threshold and back: a drag, so only down and up.
  Input::PointerDown(0, overlap, TouchSource::Finger);
  InputFrame();
  Input::PointerMove(0, overlap + Vec2{0, threshold * 2.0f});
  InputFrame();
  Input::PointerMove(0, overlap);
  InputFrame();
  Input::PointerUp(0, overlap);
  InputFrame();
  InputFrame();
  EXPECT_EQ(journal, (Journal{"Top:down", "Top:up"}));
}

TEST_F(PointerEventsTest, ReleasingOverAnotherTargetIsNoClickAndTheUpGoesToThePressedOne) {
  Input::PointerDown(0, overlap, TouchSource::Finger);
  InputFrame();
  Input::PointerUp(0, Screen({-90, 0}));  // over the bottom image only
  InputFrame();
  InputFrame();
  EXPECT_EQ(journal, (Journal{"Top:down", "Top:up"}));
}

TEST_F(PointerEventsTest, AHandlerOnAParentHearsTouchesOnItsChildren) {
  engine::SceneObject* button = Element("Button", Root(), {100, 100}, {0, 400})->GetSceneObject();
  Image("Face", button, {100, 100});
  Listen(button, journal);
  Tap(Screen({0, 400}));
  EXPECT_EQ(journal, (Journal{"Button:down", "Button:up", "Button:click"}));
}

TEST_F(PointerEventsTest, AFingerThatWentDownOnTheUiIsOverItForItsWholeLife) {
  Input::PointerDown(3, overlap, TouchSource::Finger);
  InputFrame();
  EXPECT_TRUE(UiEventSystem::IsInputOverUI(3));
  Input::PointerMove(3, Screen({0, 500}));  // slides off every target
  InputFrame();
  EXPECT_TRUE(UiEventSystem::IsInputOverUI(3));
  Input::PointerUp(3, Screen({0, 500}));
  InputFrame();
  EXPECT_TRUE(UiEventSystem::IsInputOverUI(3)) << "the frame it ends in still counts";
  InputFrame();
  EXPECT_FALSE(UiEventSystem::IsInputOverUI(3));
  EXPECT_EQ(journal, (Journal{"Top:down", "Top:up"}));
  journal.clear();

  // Down on nothing: never over the UI, even after sliding onto a button.
  Input::PointerDown(4, Screen({0, 500}), TouchSource::Finger);
  InputFrame();
  EXPECT_FALSE(UiEventSystem::IsInputOverUI(4));
  Input::PointerMove(4, overlap);
  InputFrame();
  EXPECT_FALSE(UiEventSystem::IsInputOverUI(4));
  Input::PointerUp(4, overlap);
  InputFrame();
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(UiEventSystem::IsInputOverUI(99));  // a finger never seen
}

TEST_F(PointerEventsTest, TheCanvasDrawnLastIsOnTopAndAFingerTakenAwayIsReleased) {
  engine::Canvas* dialogs = MakeCanvas("Dialogs", camera);
  dialogs->SetSortingOrder(10);
  engine::SceneObject* backdrop = Image("Backdrop", dialogs->GetSceneObject(), {720, 1280})->GetSceneObject();
  Listen(backdrop, journal);
  Input::PointerDown(0, overlap, TouchSource::Finger);
  InputFrame();
  Input::CancelAll();
  InputFrame();
  InputFrame();
  EXPECT_EQ(journal, (Journal{"Backdrop:down", "Backdrop:up"}));  // cancelled: no click
  journal.clear();

  // Lowering it under the main canvas hands the touches back.
  dialogs->SetSortingOrder(-1);
  Tap(overlap);
  EXPECT_EQ(journal, (Journal{"Top:down", "Top:up", "Top:click"}));
}

TEST_F(PointerEventsTest, AnObjectDestroyedWhilePressedIsForgottenSafely) {
  Input::PointerDown(0, overlap, TouchSource::Finger);
  InputFrame();
  engine::Destroy(top);
  m_engine.Frame();
  Input::PointerUp(0, overlap);
  InputFrame();
  InputFrame();
  EXPECT_EQ(journal, (Journal{"Top:down"}));
}

}  // namespace
