// What the canvas draws through the null device: hierarchy order inside the canvas's sorting layer
// and order, only through its own camera, nothing for inactive or fully faded parts, group alpha
// multiplying through nested groups into the material colour, nested canvases drawing themselves;
// and the meshes of sliced and aspect-kept images.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "uikit_test_support.h"

namespace {

using engine::CanvasGroup;
using engine::NullRenderDevice;
using engine::UiImage;
using engine::Vec2;
using Record = NullRenderDevice::Record;

class CanvasDrawTest : public uikit_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    auto device = std::make_unique<NullRenderDevice>(540, 960);
    m_device = device.get();
    m_renderer = std::make_unique<engine::Renderer>(std::move(device));
  }
  void TearDown() override {
    m_renderer.reset();
    UiFixture::TearDown();
  }
  // Draws one frame; the x (canvas units, rounded) of every UI draw, in drawing order.
  std::vector<int> DrawnXs() {
    m_renderer->RenderFrame(m_engine.GetScene());
    std::vector<int> xs;
    for (const Record& r : Draws()) xs.push_back(static_cast<int>(std::lround(canvas->WorldToCanvasPoint(r.translation).x)));
    return xs;
  }
  // The draws onto the tone-mapped picture, where UI cameras draw (not the present into the window).
  std::vector<Record> Draws() const {
    std::vector<Record> draws;
    for (const Record& r : m_device->RecordsOf(NullRenderDevice::Kind::Draw))
      if (r.target == "_PictureTarget") draws.push_back(r);
    return draws;
  }

  NullRenderDevice* m_device = nullptr;
  std::unique_ptr<engine::Renderer> m_renderer;
};

TEST_F(CanvasDrawTest, ElementsDrawInHierarchyOrderLaterSiblingsOnTop) {
  engine::SceneObject* panel = Image("Panel", Root(), {300, 300}, {10, 0})->GetSceneObject();
  Image("Icon", panel, {50, 50}, {10, 0});  // at canvas x 20
  engine::SceneObject* label = Element("Label", panel, {200, 50}, {20, 0})->GetSceneObject();
  auto* text = label->AddComponent<engine::UiText>();
  text->SetText("Hi");
  Image("Badge", Root(), {40, 40}, {40, 0});
  EXPECT_EQ(DrawnXs(), (std::vector<int>{10, 20, 30, 40}));
  // Nothing of the UI went into the world picture that is bloomed and tone mapped.
  for (const Record& r : m_device->RecordsOf(NullRenderDevice::Kind::Draw)) EXPECT_NE(r.target, "_WorldTarget");

  // Moving the icon last among its siblings puts it over the label.
  Root()->Find("Panel/Icon")->SetSiblingIndex(1);
  EXPECT_EQ(DrawnXs(), (std::vector<int>{10, 30, 20, 40}));
}

TEST_F(CanvasDrawTest, CanvasesDrawByTheirSortingOrderAndOnlyThroughTheirOwnCamera) {
  // A world camera that also sees the UI layer must not draw the canvas a second time.
  engine::Camera* world = MakeCamera("World", 0.0f);
  world->SetHdr(true);
  world->SetCullingMask(engine::Camera::EVERYTHING);

  engine::Canvas* dialogs = MakeCanvas("Dialogs", camera);
  dialogs->SetSortingOrder(5);
  canvas->SetSortingOrder(1);
  Image("OnDialogs", dialogs->GetSceneObject(), {10, 10}, {-100, 0});
  Image("OnMain", Root(), {10, 10}, {100, 0});
  // Made first, but drawn last: its order is higher.
  EXPECT_EQ(DrawnXs(), (std::vector<int>{100, -100}));
}

TEST_F(CanvasDrawTest, InactiveDisabledAndFullyFadedElementsAreNotDrawn) {
  Image("Shown", Root(), {10, 10}, {1, 0});
  Image("Inactive", Root(), {10, 10}, {2, 0})->GetSceneObject()->SetActive(false);
  engine::SceneObject* hiddenParent = Element("HiddenParent", Root(), {10, 10})->GetSceneObject();
  Image("UnderHidden", hiddenParent, {10, 10}, {3, 0});
  hiddenParent->SetActive(false);
  Image("Disabled", Root(), {10, 10}, {4, 0})->SetEnabled(false);
  Image("Transparent", Root(), {10, 10}, {5, 0})->SetAlpha(0.0f);
  engine::SceneObject* faded = Element("Faded", Root(), {10, 10})->GetSceneObject();
  faded->AddComponent<CanvasGroup>()->SetAlpha(0.0f);
  Image("UnderFaded", faded, {10, 10}, {6, 0});
  EXPECT_EQ(DrawnXs(), (std::vector<int>{1}));
}

TEST_F(CanvasDrawTest, GroupAlphaMultipliesThroughNestedGroupsWithoutRebuildingMeshes) {
  engine::SceneObject* screen = Element("Screen", Root(), {600, 600})->GetSceneObject();
  auto* outer = screen->AddComponent<CanvasGroup>();
  engine::SceneObject* panel = Element("Panel", screen, {400, 400})->GetSceneObject();
  auto* inner = panel->AddComponent<CanvasGroup>();
  UiImage* image = Image("Image", panel, {100, 100});
  image->SetColor({1.0f, 1.0f, 1.0f, 0.8f});
  outer->SetAlpha(0.5f);
  inner->SetAlpha(0.5f);
  DrawnXs();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_NEAR(Draws()[0].color.a, 0.25f, 1e-6f);  // the groups, in the material
  EXPECT_NEAR(image->GetMesh().vertices[0].color.a, 0.8f, 1e-6f);  // the image's own, in the mesh
  EXPECT_NEAR(CanvasGroup::EffectiveAlpha(*image->GetSceneObject()), 0.25f, 1e-6f);

  const int builds = image->BuildCount();
  outer->SetAlpha(0.2f);
  DrawnXs();
  EXPECT_NEAR(Draws()[0].color.a, 0.1f, 1e-6f);
  EXPECT_EQ(image->BuildCount(), builds);

  // A group that ignores its parents counts alone.
  inner->SetIgnoreParentGroups(true);
  DrawnXs();
  EXPECT_NEAR(Draws()[0].color.a, 0.5f, 1e-6f);
  // A disabled group counts for nothing.
  inner->SetEnabled(false);
  DrawnXs();
  EXPECT_NEAR(Draws()[0].color.a, 0.2f, 1e-6f);
}

TEST_F(CanvasDrawTest, ANestedCanvasDrawsItsSubtreeWithItsOwnOrderAndTheRootsCamera) {
  canvas->SetSortingOrder(0);
  engine::SceneObject* dialogRoot = Element("DialogHolder", Root(), {400, 400})->GetSceneObject();
  engine::Canvas* nested = MakeCanvas("Dialog", nullptr, dialogRoot);
  nested->GetSceneObject()->GetComponent<engine::RectTransform>()->StretchToParent();
  nested->SetSortingOrder(10);
  Image("DialogPanel", nested->GetSceneObject(), {10, 10}, {-50, 0});
  Image("Later", Root(), {10, 10}, {50, 0});
  EXPECT_EQ(nested->GetCamera(), camera);
  EXPECT_EQ(DrawnXs(), (std::vector<int>{50, -50}));
  // A screen switched off by disabling its canvas shows nothing; its parent does not draw it instead.
  nested->SetEnabled(false);
  EXPECT_EQ(DrawnXs(), (std::vector<int>{50}));
}

TEST_F(CanvasDrawTest, ACanvasWithoutACameraSaysSoOnceAndDrawsNothing) {
  engine::Canvas* orphan = MakeCanvas("Orphan", nullptr);
  Image("Lost", orphan->GetSceneObject(), {10, 10});
  engine::LogCapture log;
  DrawnXs();
  DrawnXs();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Canvas \"Orphan\": no camera"));
  EXPECT_TRUE(Draws().empty());
}

TEST_F(CanvasDrawTest, ARoundedRectangleKeepsItsCornersAtAnySize) {
  UiImage* panel = Image("Panel", Root(), {300, 100});
  panel->SetShape(engine::UiShape::RoundedRect, 20.0f);
  const float border = 20.0f * UiImage::ROUNDED_RECT_BORDER_PIXELS / UiImage::ROUNDED_RECT_RADIUS_PIXELS;
  auto columns = [&] {
    std::set<float> xs;
    for (const auto& v : panel->GetMesh().vertices) xs.insert(v.position.x);
    return std::vector<float>(xs.begin(), xs.end());
  };
  const std::vector<float> wide = columns();
  ASSERT_EQ(wide.size(), 4u);
  EXPECT_NEAR(wide[1] - wide[0], border, 1e-4f);
  EXPECT_NEAR(wide[3] - wide[2], border, 1e-4f);
  EXPECT_EQ(panel->GetMesh().TriangleCount(), 18);
  // The corners' texels: the sliced border of the 64-pixel sprite.
  float minU = 1.0f;
  for (const auto& v : panel->GetMesh().vertices)
    if (v.uv.x > 0.0f) minU = std::min(minU, v.uv.x);
  EXPECT_NEAR(minU, UiImage::ROUNDED_RECT_BORDER_PIXELS / 64.0f, 1e-5f);

  // Too small for two borders: they shrink together and meet in the middle.
  panel->GetRectTransform()->SetSizeDelta({30, 100});
  const std::vector<float> narrow = columns();
  EXPECT_NEAR(narrow.front(), -15.0f, 1e-4f);
  EXPECT_NEAR(narrow.back(), 15.0f, 1e-4f);
  EXPECT_NEAR(narrow[1], 0.0f, 1e-4f);
}

TEST_F(CanvasDrawTest, PreserveAspectFitsTheTextureCentredInTheRectangle) {
  engine::TextureLibrary::Register("Tests/wideSprite", [] {
    engine::Image image;
    image.width = 40;
    image.height = 20;
    image.pixels.assign(40 * 20 * 4, 255);
    return image;
  });
  UiImage* icon = Image("Icon", Root(), {100, 100});
  icon->SetSprite("Tests/wideSprite");
  icon->SetPreserveAspect(true);
  float ymin = 1e9f, ymax = -1e9f, xmin = 1e9f, xmax = -1e9f;
  for (const auto& v : icon->GetMesh().vertices) {
    ymin = std::min(ymin, v.position.y);
    ymax = std::max(ymax, v.position.y);
    xmin = std::min(xmin, v.position.x);
    xmax = std::max(xmax, v.position.x);
  }
  EXPECT_NEAR(xmax - xmin, 100.0f, 1e-4f);
  EXPECT_NEAR(ymin, -25.0f, 1e-4f);
  EXPECT_NEAR(ymax, 25.0f, 1e-4f);
  engine::TextureLibrary::Clear();
}

TEST_F(CanvasDrawTest, ATextRebuildsOnlyWhenItChangesAndStaysInsideItsRectangle) {
  engine::RectTransform* rt = Element("Tally", Root(), {400, 100}, {100, 50});
  auto* text = rt->GetSceneObject()->AddComponent<engine::UiText>();
  EXPECT_FALSE(text->RaycastTarget());
  text->SetText("1234");
  text->SetFontSize(60.0f);
  DrawnXs();
  DrawnXs();
  const int builds = text->BuildCount();
  EXPECT_EQ(builds, 1);
  text->SetText("1234");  // the same text: nothing to do
  DrawnXs();
  EXPECT_EQ(text->BuildCount(), builds);
  text->SetText("1235");
  DrawnXs();
  EXPECT_EQ(text->BuildCount(), builds + 1);

  // Centred in its box, every glyph inside it.
  const engine::Rect box = rt->GetRect();
  ASSERT_FALSE(text->GetMesh().vertices.empty());
  for (const auto& v : text->GetMesh().vertices) {
    EXPECT_GE(v.position.x, box.xMin());
    EXPECT_LE(v.position.x, box.xMax());
    EXPECT_GE(v.position.y, box.yMin());
    EXPECT_LE(v.position.y, box.yMax());
  }
  EXPECT_EQ(text->Layout().lineCount, 1);
  // Glyphs are rasterised at the screen's density: 0.75 pixels per unit here.
  EXPECT_NEAR(text->BuiltStyle().fontSize, 60.0f * 0.75f, 1e-4f);
}

}  // namespace
