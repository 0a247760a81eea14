// The horizontal scroll view: SetIndex at once and gliding, snapping to the nearest child after a
// slow drag and further after a fling, the rubber band past the ends, and free scrolling with
// inertia inside the content's bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/uikit/scroll_rect.h"
#include "uikit_test_support.h"

namespace {

using engine::Input;
using engine::ScrollRect;
using engine::TouchSource;
using engine::Vec2;

constexpr float CELL = 200.0f;  // canvas units between cell centres
constexpr int CELLS = 6;

class ScrollRectTest : public uikit_test::UiFixture {
 protected:
  // A 600 x 300 view at the canvas centre; content 1200 wide with six 180-wide cells left to right.
  void SetUp() override {
    UiFixture::SetUp();
    engine::SceneObject* view = Image("View", Root(), {600, 300})->GetSceneObject();
    scroll = view->AddComponent<ScrollRect>();
    content = Element("Content", view, {CELL * CELLS, 300});
    content->SetPivot({0, 0.5f});
    content->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    for (int i = 0; i < CELLS; ++i) {
      engine::RectTransform* cell = Element("Cell" + std::to_string(i), content->GetSceneObject(), {180, 280});
      cell->SetAnchors({0, 0.5f}, {0, 0.5f});
      cell->SetAnchoredPosition({CELL * (i + 0.5f), 0});
    }
    scroll->SetContent(content);
    scroll->OnSnapped.Add([this](int i) { snapped.push_back(i); });
  }
  // One frame: input, the UI's events, then the engine's frame (ScrollRect::Update) at 1/60 s.
  void Frame() {
    InputFrame();
    m_engine.Frame();
  }
  void Settle(int frames = 120) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  // A finger from canvas x `from` to `to` over `frames` frames, then held `hold` frames, lifted.
  void Drag(float from, float to, int frames, int hold = 0) {
    Input::PointerDown(0, Screen({from, 0}), TouchSource::Finger);
    Frame();
    for (int i = 1; i <= frames; ++i) {
      Input::PointerMove(0, Screen({from + (to - from) * i / frames, 0}));
      Frame();
    }
    for (int i = 0; i < hold; ++i) Frame();
    Input::PointerUp(0, Screen({to, 0}));
    Frame();
  }
  // Whether the content rests with a cell centred.
  bool RestsOnACell() const {
    const float x = scroll->ContentPosition();
    for (int i = 0; i < CELLS; ++i)
      if (std::fabs(x - scroll->SnapPosition(i)) < 1e-3f) return true;
    return false;
  }

  ScrollRect* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  std::vector<int> snapped;
};

TEST_F(ScrollRectTest, SetIndexCentresTheChildAtOnceOrByGliding) {
  scroll->SetSnapToChildren(true);
  EXPECT_EQ(scroll->ChildCount(), CELLS);
  scroll->SetIndex(2, false);
  EXPECT_EQ(scroll->SnapIndex(), 2);
  EXPECT_EQ(snapped, (std::vector<int>{2}));
  // Cell 2's centre sits on the view's centre.
  Vec2 centre;
  ASSERT_TRUE(content->GetSceneObject()->GetChild(2)->GetComponent<engine::RectTransform>()->ScreenToLocalPoint(
      Screen({0, 0}), *camera, centre));
  EXPECT_NEAR(centre.x, 0.0f, 1e-2f);

  scroll->SetIndex(4, true);
  EXPECT_EQ(scroll->SnapIndex(), 4);
  EXPECT_EQ(snapped.size(), 1u) << "nothing settles before the glide ends";
  Settle();
  EXPECT_EQ(snapped, (std::vector<int>{2, 4}));
  EXPECT_NEAR(scroll->ContentPosition(), scroll->SnapPosition(4), 1e-3f);
}

TEST_F(ScrollRectTest, OutOfRangeIndicesAreClampedWithAnError) {
  scroll->SetSnapToChildren(true);
  engine::LogCapture log;
  scroll->SetIndex(17, false);
  EXPECT_EQ(scroll->SnapIndex(), CELLS - 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "index 17 is outside 0..5"));
}

TEST_F(ScrollRectTest, ASlowDragSettlesOnTheNearestChildAndAFlingCarriesFurther) {
  scroll->SetSnapToChildren(true);
  scroll->SetIndex(0, false);
  snapped.clear();

  // 0.6 of a cell to the left, slowly, held still before letting go: the next cell.
  Drag(100, 100 - CELL * 0.6f, 30, 20);
  Settle();
  EXPECT_EQ(scroll->SnapIndex(), 1);
  EXPECT_TRUE(RestsOnACell());
  EXPECT_EQ(snapped, (std::vector<int>{1}));

  // 0.3 of a cell, slowly: back to where it was.
  Drag(100, 100 - CELL * 0.3f, 30, 20);
  Settle();
  EXPECT_EQ(scroll->SnapIndex(), 1);

  // The same 0.3 of a cell in three quick frames: the fling carries it past the next cell.
  Drag(100, 100 - CELL * 0.3f, 3);
  EXPECT_GT(std::fabs(scroll->Velocity()), 0.0f);
  Settle();
  EXPECT_GE(scroll->SnapIndex(), 2);
  EXPECT_TRUE(RestsOnACell());
  EXPECT_EQ(snapped.back(), scroll->SnapIndex());
}

TEST_F(ScrollRectTest, PastTheFirstChildTheContentStretchesLessThanTheFingerAndSpringsBack) {
  scroll->SetSnapToChildren(true);
  scroll->SetIndex(0, false);
  const float start = scroll->ContentPosition();
  Input::PointerDown(0, Screen({-100, 0}), TouchSource::Finger);
  Frame();
  for (int i = 1; i <= 10; ++i) {
    Input::PointerMove(0, Screen({-100 + 20.0f * i, 0}));
    Frame();
  }
  const float stretch = scroll->ContentPosition() - start;
  EXPECT_GT(stretch, 0.0f);
  EXPECT_LT(stretch, 200.0f * 0.75f);
  Input::PointerUp(0, Screen({100, 0}));
  Frame();
  Settle();
  EXPECT_EQ(scroll->SnapIndex(), 0);
  EXPECT_NEAR(scroll->ContentPosition(), start, 1e-3f);
}

TEST_F(ScrollRectTest, WithoutSnappingTheContentGlidesSlowsAndStaysInsideItsBounds) {
  // Content flush with the view's left edge: x = -300 in the view's space.
  content->SetAnchoredPosition({-300, 0});
  Drag(200, 100, 3);
  const float released = scroll->ContentPosition();
  Frame();
  const float glided = scroll->ContentPosition();
  EXPECT_LT(glided, released) << "inertia carries it on";
  Settle(300);
  EXPECT_EQ(scroll->Velocity(), 0.0f);
  const float rest = scroll->ContentPosition();
  EXPECT_LT(rest, glided);
  // Never beyond the far end: the content's right edge stays at or past the view's.
  EXPECT_GE(rest + CELL * CELLS, 300.0f - 1e-3f);

  // A hard fling to the far end comes to rest exactly at the end.
  Drag(250, -250, 2);
  Drag(250, -250, 2);
  Settle(300);
  EXPECT_NEAR(scroll->ContentPosition(), 300.0f - CELL * CELLS, 1e-3f);
}

TEST_F(ScrollRectTest, ADragStartedOnAButtonInsideScrollsTheViewAndDoesNotClickTheButton) {
  scroll->SetSnapToChildren(true);
  scroll->SetIndex(0, false);
  engine::SceneObject* cell = content->GetSceneObject()->GetChild(0);
  cell->AddComponent<engine::UiImage>();
  int downs = 0, ups = 0, clicks = 0;
  auto* button = cell->AddComponent<engine::UiPointerEvents>();
  button->onPointerDown.Add([&](const engine::PointerEventData&) { ++downs; });
  button->onPointerUp.Add([&](const engine::PointerEventData&) { ++ups; });
  button->onPointerClick.Add([&](const engine::PointerEventData&) { ++clicks; });

  // Cell 0 is centred: a slow drag from the middle, 0.6 of a cell to the left.
  Drag(0, -CELL * 0.6f, 30, 20);
  Settle();
  EXPECT_EQ(scroll->SnapIndex(), 1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicks, 0);
  // A plain tap on the button that is now beside the centre clicks it.
  Tap(Screen({-CELL, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, ContentThatIsNotAChildIsRefused) {
  engine::RectTransform* stranger = Element("Stranger", Root(), {10, 10});
  engine::LogCapture log;
  scroll->SetContent(stranger);
  EXPECT_EQ(scroll->Content(), content);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "must be a direct child"));
}

}  // namespace
