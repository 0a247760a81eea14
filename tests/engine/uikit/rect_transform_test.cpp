// Layout maths: anchors, pivots and sizes inside a parent, nested rectangles following their
// parents, a moved Transform read back, hit tests on rotated rectangles, and bad values refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "uikit_test_support.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

class RectTransformTest : public uikit_test::UiFixture {
 protected:
  // A 400 x 200 parent at the canvas centre.
  void SetUp() override {
    UiFixture::SetUp();
    parent = Element("Parent", Root(), {400.0f, 200.0f});
  }
  RectTransform* parent = nullptr;
};

void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect inParent;  // expected, in the 400 x 200 parent's space (origin at its centre)
};

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheRectangleInItsParent) {
  const LayoutCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {-40, -5, 100, 50}},
      {"stretched with an inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-190, -90, 380, 180}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 40}, {-195, -95, 30, 40}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {-200, 30, 400, 60}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-8, -8}, {50, 50}, {142, 42, 50, 50}},
      {"left half, pivot off-centre", {0, 0}, {0.5f, 1}, {0.25f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 200, 200}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = Element(c.name, parent->GetSceneObject(), {});
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.anchoredPosition);
    rt->SetSizeDelta(c.sizeDelta);
    ExpectRect(rt->RectInParent(), c.inParent);
    // The Transform sits on the pivot.
    const Vec3 local = rt->GetTransform().LocalPosition();
    EXPECT_NEAR(local.x, c.inParent.x + c.pivot.x * c.inParent.width, 1e-3f);
    EXPECT_NEAR(local.y, c.inParent.y + c.pivot.y * c.inParent.height, 1e-3f);
  }
}

TEST_F(RectTransformTest, NestedRectanglesFollowTheirParentsWhenTheyChange) {
  RectTransform* panel = Element("Panel", parent->GetSceneObject(), {});
  panel->StretchToParent(20.0f);  // 360 x 160
  RectTransform* bar = Element("Bar", panel->GetSceneObject(), {0, 40});
  bar->SetAnchors({0, 0}, {1, 0});
  bar->SetPivot({0.5f, 0});
  ExpectRect(bar->RectInParent(), {-180, -80, 360, 40});

  parent->SetSizeDelta({600.0f, 300.0f});  // the panel grows to 560 x 260, the bar with it
  ExpectRect(panel->RectInParent(), {-280, -130, 560, 260});
  ExpectRect(bar->RectInParent(), {-280, -130, 560, 40});
  Vec3 corners[4];
  bar->GetWorldCorners(corners);
  // Bottom-left of the bar, in canvas space: the parent is centred on the canvas.
  const Vec2 bl = canvas->WorldToCanvasPoint(corners[0]);
  EXPECT_NEAR(bl.x, -280.0f, 1e-2f);
  EXPECT_NEAR(bl.y, -130.0f, 1e-2f);

  // Moving the parent moves the bar without changing its rectangle.
  parent->SetAnchoredPosition({50.0f, 0.0f});
  bar->GetWorldCorners(corners);
  EXPECT_NEAR(canvas->WorldToCanvasPoint(corners[0]).x, -230.0f, 1e-2f);
}

TEST_F(RectTransformTest, AChildMovedUnderAnotherParentIsLaidOutInTheNewOne) {
  RectTransform* other = Element("Other", Root(), {100.0f, 100.0f});
  RectTransform* child = Element("Child", parent->GetSceneObject(), {});
  child->StretchToParent();
  EXPECT_NEAR(child->Size().x, 400.0f, 1e-3f);
  child->GetSceneObject()->SetParent(other->GetSceneObject(), false);
  EXPECT_NEAR(child->Size().x, 100.0f, 1e-3f);
}

TEST_F(RectTransformTest, ATransformMovedDirectlyIsReadBackAsTheAnchoredPosition) {
  RectTransform* rt = Element("Moved", parent->GetSceneObject(), {50, 50}, {10, 10});
  rt->EnsureLayout();
  rt->GetTransform().SetLocalPosition({30.0f, -5.0f, 0.0f});
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{30.0f, -5.0f}));
  // And the layout keeps it there, instead of snapping back.
  parent->SetSizeDelta({500.0f, 200.0f});
  EXPECT_NEAR(rt->GetTransform().LocalPosition().x, 30.0f, 1e-4f);
}

struct ScreenCase {
  int width, height;
  float canvasWidth;  // the canvas is always 1280 high
  float scale;        // screen pixels per canvas unit
};

TEST_F(RectTransformTest, TheCanvasMatchesTheReferenceHeightOnEveryScreen) {
  const ScreenCase cases[] = {
      {540, 960, 720.0f, 0.75f},     // 9:16, the reference's aspect
      {1080, 1920, 720.0f, 1.5f},
      {1080, 2400, 576.0f, 1.875f},  // a tall phone: narrower canvas
      {1200, 1600, 960.0f, 1.25f},   // a 3:4 tablet: wider canvas
  };
  RectTransform* corner = Element("TopRight", Root(), {100.0f, 100.0f});
  corner->SetAnchors({1, 1}, {1, 1});
  corner->SetPivot({1, 1});
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SetScreen(c.width, c.height);
    canvas->UpdateLayout();
    EXPECT_NEAR(canvas->CanvasSize().x, c.canvasWidth, 1e-2f);
    EXPECT_NEAR(canvas->CanvasSize().y, 1280.0f, 1e-3f);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    // The element hugs the screen's top-right corner and is 100 canvas units wide on screen.
    Vec3 corners[4];
    corner->GetWorldCorners(corners);
    const Vec3 topRight = camera->WorldToScreenPoint(corners[2]);
    const Vec3 topLeft = camera->WorldToScreenPoint(corners[3]);
    EXPECT_NEAR(topRight.x, c.width, 0.05f);
    EXPECT_NEAR(topRight.y, c.height, 0.05f);
    EXPECT_NEAR(topRight.x - topLeft.x, 100.0f * c.scale, 0.05f);
    // Screen centre is the canvas origin, and the conversions undo each other.
    Vec2 p;
    ASSERT_TRUE(canvas->ScreenToCanvasPoint({c.width * 0.5f, c.height * 0.5f}, p));
    EXPECT_NEAR(p.x, 0.0f, 1e-2f);
    EXPECT_NEAR(p.y, 0.0f, 1e-2f);
    const Vec2 back = canvas->CanvasToScreenPoint({123.0f, -456.0f});
    ASSERT_TRUE(canvas->ScreenToCanvasPoint(back, p));
    EXPECT_NEAR(p.x, 123.0f, 1e-2f);
    EXPECT_NEAR(p.y, -456.0f, 1e-2f);
  }
}

TEST_F(RectTransformTest, HitTestsFollowRotationAndScale) {
  RectTransform* bar = Element("Bar", Root(), {200.0f, 40.0f});
  bar->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});  // now 40 wide, 200 tall
  EXPECT_TRUE(bar->ContainsScreenPoint(Screen({0.0f, 80.0f}), *camera));
  EXPECT_FALSE(bar->ContainsScreenPoint(Screen({80.0f, 0.0f}), *camera));
  bar->GetTransform().SetLocalScale({1.0f, 3.0f, 1.0f});  // the 40 grows to 120 on screen's x
  EXPECT_TRUE(bar->ContainsScreenPoint(Screen({50.0f, 0.0f}), *camera));
  EXPECT_FALSE(bar->ContainsScreenPoint(Screen({70.0f, 0.0f}), *camera));
}

TEST_F(RectTransformTest, NonFiniteValuesAreRefusedWithAnErrorNamingTheElement) {
  RectTransform* rt = Element("Victim", parent->GetSceneObject(), {50, 60}, {1, 2});
  engine::LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  rt->SetSizeDelta({nan, 1.0f});
  rt->SetAnchoredPosition({std::numeric_limits<float>::infinity(), 0.0f});
  rt->SetAnchors({nan, 0}, {1, 1});
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  EXPECT_TRUE(log.Contains("\"Victim\""));
  ExpectRect(rt->RectInParent(), {1 - 25, 2 - 30, 50, 60});
}

}  // namespace
