// The look of the zone map's overlay ("Ui/uiLevelCollection"). The middle of the screen belongs
// to the map behind it, so everything hangs from an edge and nothing but the buttons is a target
// for touches: under the status bar at the top, the zone's name and the minimap (a ring of dots
// round the zone's icon); at the left and right edges, halfway up, the "<" and ">" arrows; near the
// bottom the swipe hint (the sweeping hand over its line), and at the bottom centre the back
// button, or the "Remember" button while a level is enlarged.
#include <string>

#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/render/procedural_images.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "ui/screens/screen_shell.h"
#include "ui/screens/tutorial_swipe.h"
#include "ui/screens/ui_level_collection.h"
#include "ui/swipe_detector.h"
#include "ui/ui_build_kit.h"
#include "ui/ui_button.h"
#include "util/localisation/localisation.h"

namespace Qel {

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using namespace BuildKit;

constexpr const char* TERM_HINT = "GAME/ZONE_SWITCHING_HINT";
constexpr const char* TERM_BACK = "GAME/BACK";
constexpr const char* TERM_REMEMBER = "GAME/REMEMBER";

// Canvas units from the top edge: the status bar keeps the first 150.
constexpr float TITLE_Y = -215.0f;
constexpr float TITLE_HEIGHT = 100.0f;
constexpr float MINIMAP_Y = -365.0f;
constexpr float MINIMAP_RADIUS = 66.0f;  // the ring's nodes sit this far from the zone icon
constexpr float MINIMAP_NODE_SIZE = 22.0f;
constexpr float ZONE_ICON_SIZE = 60.0f;
// Canvas units from a side edge to an arrow's centre, and the arrows' size.
constexpr float ARROW_EDGE_OFFSET = 78.0f;
constexpr float ARROW_SIZE = 112.0f;
// Canvas units from the bottom edge.
constexpr float HINT_Y = 360.0f;
constexpr float BACK_Y = 130.0f;
constexpr float REMEMBER_Y = 170.0f;
constexpr Vec2 BACK_SIZE{360.0f, 104.0f};
constexpr Vec2 REMEMBER_SIZE{440.0f, 112.0f};
constexpr engine::Rgba ACCENT_INK{0.16f, 0.10f, 0.30f, 1.0f};  // dark ink on the warm accent
constexpr engine::Rgba ARROW_COLOR{0.24f, 0.20f, 0.52f, 0.85f};

// A rectangle of `size` hung at `position` from the point `anchor` of its parent.
SceneObject* Pinned(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 size, Vec2 position) {
  SceneObject* o = Node(name, parent, size);
  auto* rt = o->GetComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  return o;
}

// A rectangle `height` tall hung at `y` from its parent's top, as wide as the parent less `inset`
// on each side.
SceneObject* TopBand(const std::string& name, SceneObject* parent, float y, float height, float inset) {
  SceneObject* o = Node(name, parent, {-2.0f * inset, height});
  auto* rt = o->GetComponent<RectTransform>();
  rt->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
  rt->SetAnchoredPosition({0.0f, y});
  return o;
}

void BuildTitle(UiLevelCollection* screen, SceneObject* root) {
  const engine::UiStyle& s = Style();
  screen->m_zoneTitle =
      Label(TopBand("ZoneTitle", root, TITLE_Y, TITLE_HEIGHT, 60.0f), s.titleFontSize, s.titleBold, s.textColor);
}

// The ring of zone dots round the shown zone's icon; the screen copies the first dot once per zone.
void BuildMinimap(UiLevelCollection* screen, SceneObject* root) {
  const float span = 2.0f * MINIMAP_RADIUS + MINIMAP_NODE_SIZE;
  SceneObject* minimap = Pinned("Minimap", root, {0.5f, 1.0f}, {span, span}, {0.0f, MINIMAP_Y});
  screen->m_minimap = minimap;
  screen->m_zoneIcon = Icon("ZoneIcon", minimap, "Sprites/circle", ZONE_ICON_SIZE, {});
  auto* node = Node("Node", minimap, {MINIMAP_NODE_SIZE, MINIMAP_NODE_SIZE}, {0.0f, MINIMAP_RADIUS})
                   ->AddComponent<engine::UiImage>();
  node->SetShape(engine::UiShape::Circle);
  node->SetColor(engine::Rgba::White());
  node->SetRaycastTarget(false);  // a dot shows where the player is; it is not pressed
  screen->m_nodesTemplate = node;
}

// A round arrow button at a side edge; `pointsLeft` turns its arrow round.
UIButton* Arrow(const std::string& name, SceneObject* parent, float side, bool pointsLeft) {
  const engine::UiStyle& s = Style();
  UIButton* button = IconButton(name, parent, ARROW_SIZE, {}, ARROW_COLOR, "Sprites/arrow", s.textColor);
  SceneObject* o = button->GetSceneObject();
  const float anchorX = side < 0.0f ? 0.0f : 1.0f;
  auto* rt = o->GetComponent<RectTransform>();
  rt->SetAnchors({anchorX, 0.5f}, {anchorX, 0.5f});
  rt->SetAnchoredPosition({side * -ARROW_EDGE_OFFSET, 0.0f});
  if (pointsLeft) o->Find("Icon")->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 180.0f});
  return button;
}

void BuildIndicators(UiLevelCollection* screen, SceneObject* root) {
  SceneObject* indicators = FullScreen("SwipeIndicators", root);  // a frame for the arrows, no picture
  screen->m_swipeIndicators = indicators;
  screen->m_previousButton = Arrow("PreviousButton", indicators, -1.0f, true);
  screen->m_nextButton = Arrow("NextButton", indicators, 1.0f, false);
  screen->m_previousButton->OnClick().push_back([screen] { screen->OnTapPreviousZone(); });
  screen->m_nextButton->OnClick().push_back([screen] { screen->OnTapNextZone(); });
}

// The hand sweeping over its tap mark, and the line saying what to do. Nothing in it takes
// touches: the player swipes right through it.
void BuildSwipeHint(UiLevelCollection* screen, SceneObject* root) {
  const engine::UiStyle& s = Style();
  SceneObject* hint = Pinned("SwipeHint", root, {0.5f, 0.0f}, {600.0f, 360.0f}, {0.0f, HINT_Y});
  screen->m_swipeHint = hint;

  SceneObject* area = Node("Swipe", hint, {600.0f, 260.0f}, {0.0f, 30.0f});
  auto* swipe = area->AddComponent<TutorialSwipe>();
  engine::UiImage* tap = Icon("Tap", area, "Sprites/ring", 110.0f, TutorialSwipe::START);
  tap->SetColor({1.0f, 1.0f, 1.0f, 0.85f});
  Icon("Glow", tap->GetSceneObject(), "Sprites/glow", 150.0f, {})->SetColor({1.0f, 1.0f, 1.0f, 0.3f});
  engine::UiImage* hand = Icon("Hand", area, "Sprites/hand", 180.0f, TutorialSwipe::START);
  hand->GetRectTransform()->SetPivot(engine::ProceduralImages::HAND_FINGERTIP);  // it turns about the fingertip
  hand->GetRectTransform()->SetAnchoredPosition(TutorialSwipe::START);
  swipe->Init(hand, tap);

  Label(Node("Text", hint, {600.0f, 70.0f}, {0.0f, -140.0f}), s.bodyFontSize, s.bodyBold, s.textDimColor)
      ->SetText(Localisation::Localise(TERM_HINT));
}

void BuildButtons(UiLevelCollection* screen, SceneObject* root) {
  const engine::UiStyle& s = Style();
  SceneObject* bottom = Pinned("Bottom", root, {0.5f, 0.0f}, {0.0f, 0.0f}, {});
  engine::UiText* label = nullptr;
  UIButton* back = Button("BackButton", bottom, BACK_SIZE, {0.0f, BACK_Y}, s.buttonColor, &label);
  label->SetText(Localisation::Localise(TERM_BACK));
  back->OnClick().push_back([screen] { screen->OnTapBack(); });
  screen->m_backButton = back;
  screen->m_backButtonText = label;

  UIButton* remember = Button("RememberButton", bottom, REMEMBER_SIZE, {0.0f, REMEMBER_Y}, s.buttonAccentColor, &label);
  label->SetColor(ACCENT_INK);
  label->SetText(Localisation::Localise(TERM_REMEMBER));
  remember->OnClick().push_back([screen] { screen->OnTapRemember(); });
  screen->m_rememberButton = remember;
  screen->m_rememberText = label;
}

SceneObject* BuildLevelCollection(SceneObject* parent) {
  ScreenShell<UiLevelCollection> shell =
      BuildScreenShell<UiLevelCollection>("uiLevelCollection", parent, UiLevelCollection::SORTING_ORDER);
  UiLevelCollection* screen = shell.screen;
  SceneObject* root = shell.root;
  BuildTitle(screen, root);
  BuildMinimap(screen, root);
  BuildIndicators(screen, root);
  BuildSwipeHint(screen, root);
  BuildButtons(screen, root);
  // Swipes are read from the whole screen's touches, so the detector needs no picture of its own.
  screen->m_swipeDetector = Node("SwipeDetector", root, {})->AddComponent<SwipeDetector>();
  return root;
}

}  // namespace

void UiLevelCollection::RegisterBuilder() { engine::Resources::RegisterBuilder(ASSET, BuildLevelCollection); }

}  // namespace Qel
