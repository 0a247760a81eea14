// The look of the skin selector: the title high up, the strip of round skin icons in the lower
// middle with a soft backing and two bright brackets over and under the middle icon (the timer),
// a flash over it when the choice is made, the skin's name below and the hint under that.
#include <string>

#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/scroll_rect.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "ui/screens/screen_shell.h"
#include "ui/screens/ui_alpha_pulse.h"
#include "ui/screens/ui_skin_select.h"
#include "ui/screens/ui_skin_select_icon.h"
#include "ui/ui_build_kit.h"
#include "util/localisation/localisation.h"

namespace Qel {

namespace {

using engine::SceneObject;
using engine::Vec2;
using namespace BuildKit;

constexpr const char* TERM_TITLE = "GAME/CHOOSE_ORB";
constexpr const char* TERM_HINT = "GAME/SKIN_SELECT_HINT";

constexpr float STRIP_Y = -220.0f;      // canvas units from the centre; the orb floats above
constexpr float STRIP_HEIGHT = 300.0f;  // the band a finger can drag the strip in
constexpr float SELECTOR_GAP = 14.0f;   // from the icon's rim to a bracket's resting place
constexpr Vec2 SELECTOR_SIZE{72.0f, 12.0f};
constexpr float BACKING_WIDTH = 136.0f;

// A bracket over or under the middle icon; the timer moves it within its slot.
engine::UiImage* Selector(const std::string& name, SceneObject* root, float slotY) {
  SceneObject* slot = Node(name + "Slot", root, {}, {0.0f, slotY});
  engine::UiImage* bar = Rounded(Node(name, slot, SELECTOR_SIZE), engine::Rgba::White(), SELECTOR_SIZE.y * 0.5f);
  bar->SetRaycastTarget(false);
  return bar;
}

// The strip: a band across the whole width that takes the finger, and its content of icons laid
// from the content's left edge.
engine::ScrollRect* Strip(SceneObject* root, UiSkinSelectIcon** iconTemplate) {
  SceneObject* view = Node("Scroller", root, {0.0f, STRIP_HEIGHT}, {0.0f, STRIP_Y});
  auto* viewRect = view->GetComponent<engine::RectTransform>();
  viewRect->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
  viewRect->SetSizeDelta({0.0f, STRIP_HEIGHT});
  view->AddComponent<engine::UiImage>()->SetColor(engine::Rgba::Clear());  // catches the finger
  auto* scroller = view->AddComponent<engine::ScrollRect>();
  SceneObject* content = Node("Content", view, {0.0f, UiSkinSelectIcon::SIZE});
  auto* contentRect = content->GetComponent<engine::RectTransform>();
  contentRect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  contentRect->SetPivot({0.0f, 0.5f});
  contentRect->SetAnchoredPosition({});
  scroller->SetContent(contentRect);
  *iconTemplate = UiSkinSelectIcon::Build(content);
  return scroller;
}

SceneObject* BuildSkinSelect(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  ScreenShell<UiSkinSelect> shell = BuildScreenShell<UiSkinSelect>("uiSkinSelect", parent, UiSkinSelect::SORTING_ORDER);
  UiSkinSelect* screen = shell.screen;
  SceneObject* root = shell.root;

  engine::UiText* title =
      Label(Node("Title", root, {640.0f, 110.0f}, {0.0f, 470.0f}), s.titleFontSize, s.titleBold, s.textColor);
  title->SetText(Localisation::Localise(TERM_TITLE));

  const engine::Rgba glow = s.panelGlowColor;
  screen->m_selectorBacking = Rounded(Node("SelectorBacking", root, {BACKING_WIDTH, 100.0f}, {0.0f, STRIP_Y}),
                                      {glow.r, glow.g, glow.b, 0.5f}, 44.0f);
  screen->m_selectorBacking->SetRaycastTarget(false);
  screen->m_scroller = Strip(root, &screen->m_skinIconTemplate);

  const float slot = UiSkinSelect::ICON_WIDTH * 0.5f + SELECTOR_GAP;
  screen->m_topSelector = Selector("TopSelector", root, STRIP_Y + slot);
  screen->m_bottomSelector = Selector("BottomSelector", root, STRIP_Y - slot);
  screen->m_flash = Node("Flash", root, {260.0f, 260.0f}, {0.0f, STRIP_Y})->AddComponent<engine::UiImage>();
  screen->m_flash->SetSprite("Sprites/glow");
  screen->m_flash->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
  screen->m_flash->SetRaycastTarget(false);

  screen->m_skinName = Label(Node("SkinName", root, {600.0f, 80.0f}, {0.0f, STRIP_Y - 210.0f}), s.bodyFontSize * 1.2f,
                             true, s.textAccentColor);

  SceneObject* hint = Node("Hint", root, {640.0f, 70.0f}, {0.0f, STRIP_Y - 290.0f});
  engine::UiText* hintText = Label(hint, s.smallFontSize, s.bodyBold, s.textDimColor);
  hintText->SetText(Localisation::Localise(TERM_HINT));
  screen->m_hint = hint->AddComponent<UIAlphaPulse>();
  screen->m_hint->m_text = hintText;
  hint->SetActive(false);

  screen->SetTimerProgress(1.0f);
  return root;
}

}  // namespace

void UiSkinSelect::RegisterBuilder() { engine::Resources::RegisterBuilder(RESOURCE_NAME, BuildSkinSelect); }

}  // namespace Qel
