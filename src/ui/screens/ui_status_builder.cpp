// The status bar's scene ("Ui/uiStatus"): a slim glowing pill along the top edge holding the three
// meters (energy on the left, gems in the middle, coins on the right, each an icon and a number on
// a backing that flashes while it counts), and the energy status line under the energy meter. The
// bar stretches with the screen's width; the meters hang from its edges and its centre.
#include "economy/currency_codes.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "ui/screens/screen_shell.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_build_kit.h"
#include "ui/ui_tally_props.h"

namespace Qel {

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using namespace BuildKit;

constexpr float BAR_HEIGHT = 92.0f;  // canvas units
constexpr float BAR_MARGIN = 12.0f;  // from the screen's top and sides
constexpr Vec2 METER_SIZE{214.0f, 68.0f};
constexpr float METER_INSET = 18.0f;  // from the bar's ends
constexpr float ICON_SIZE = 58.0f;

void Place(SceneObject* o, Vec2 anchor, Vec2 pivot, Vec2 position) {
  auto* rect = o->GetComponent<RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(pivot);
  rect->SetAnchoredPosition(position);
}

// The pill along the top, with a soft haze and a lit rim like the dialogs' panels.
SceneObject* BuildBar(SceneObject* root) {
  const engine::UiStyle& s = Style();
  SceneObject* bar = Node("Bar", root, {-2.0f * BAR_MARGIN, BAR_HEIGHT});
  auto* rect = bar->GetComponent<RectTransform>();
  rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
  rect->SetPivot({0.5f, 1.0f});
  rect->SetAnchoredPosition({0.0f, -BAR_MARGIN});
  const float glow = s.panelGlowWidth;
  const float radius = BAR_HEIGHT * 0.5f;
  const engine::Rgba haze{s.panelGlowColor.r, s.panelGlowColor.g, s.panelGlowColor.b, s.panelGlowColor.a * 0.3f};
  auto layer = [&](const char* name, float grow, engine::Rgba color, float r) {
    SceneObject* o = FullScreen(name, bar);
    o->GetComponent<RectTransform>()->StretchToParent(-grow);
    Rounded(o, color, r)->SetRaycastTarget(false);
  };
  layer("Haze", glow * 2.5f, haze, radius + glow * 2.5f);
  layer("Glow", glow, s.panelGlowColor, radius + glow);
  layer("Face", 0.0f, s.panelColor, radius);
  return bar;
}

// A meter: the tally component on a group holding the backing, the icon and the number.
UITallyTextSornel* BuildMeter(const std::string& name, SceneObject* bar, const char* code, Vec2 anchor, Vec2 pivot,
                              Vec2 position, const UITallyProps& props) {
  const engine::UiStyle& s = Style();
  SceneObject* group = Node(name, bar, METER_SIZE);
  Place(group, anchor, pivot, position);
  engine::UiImage* backing =
      Rounded(Node("Backing", group, METER_SIZE), {1.0f, 1.0f, 1.0f, 0.05f}, METER_SIZE.y * 0.5f);
  backing->SetRaycastTarget(false);
  const float iconX = -METER_SIZE.x * 0.5f + ICON_SIZE * 0.5f + 8.0f;
  Halo(group, ICON_SIZE * 1.9f, {iconX, 0.0f}, 0.25f);
  engine::UiImage* icon = CurrencyIcon("Icon", group, code, ICON_SIZE, {iconX, 0.0f});
  const float textLeft = iconX + ICON_SIZE * 0.5f + 10.0f;
  const float textWidth = METER_SIZE.x * 0.5f - textLeft - 14.0f;
  engine::UiText* number = AmountText("Amount", group, {textWidth, METER_SIZE.y}, {textLeft + textWidth * 0.5f, 0.0f},
                                      engine::HorizontalAlignment::Left);
  number->SetFontSize(s.tallyFontSize * 0.85f);
  number->SetMinFontSize(s.smallFontSize * 0.8f);

  auto* meter = group->AddComponent<UITallyTextSornel>();
  meter->m_icon = icon->GetSceneObject();
  meter->m_textObject = number->GetSceneObject();
  meter->m_text = [number](const std::string& text) { number->SetText(text); };
  meter->m_backing = [backing](engine::Rgba color) { backing->SetColor(color); };
  meter->SetOriginalBackingColor(backing->Color());
  meter->m_backingColorHighlight = {s.textAccentColor.r, s.textAccentColor.g, s.textAccentColor.b, 0.35f};
  meter->m_defaultProps = props;
  return meter;
}

SceneObject* BuildStatus(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  ScreenShell<UiStatus> shell = BuildScreenShell<UiStatus>("uiStatus", parent, UiStatus::SORTING_ORDER);
  UiStatus* status = shell.screen;
  SceneObject* bar = BuildBar(shell.root);
  const UITallyProps props = UITallyProps::Load();
  status->m_meterPremium =
      BuildMeter("MeterPremium", bar, CurrencyCodes::PREMIUM, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, props);
  status->m_meterSoft =
      BuildMeter("MeterSoft", bar, CurrencyCodes::SOFT, {1.0f, 0.5f}, {1.0f, 0.5f}, {-METER_INSET, 0.0f}, props);
  // The energy meter grows from its top-left corner when it is lifted out, down into the screen;
  // made last, it draws over its neighbours while it is large.
  status->m_meterEnergy = BuildMeter("MeterEnergy", bar, CurrencyCodes::ENERGY, {0.0f, 0.5f}, {0.0f, 1.0f},
                                     {METER_INSET, METER_SIZE.y * 0.5f}, props);

  SceneObject* line = Node("EnergyStatus", shell.root, {460.0f, 40.0f});
  Place(line, {0.0f, 1.0f}, {0.0f, 1.0f}, {BAR_MARGIN + METER_INSET + 10.0f, -(BAR_MARGIN + BAR_HEIGHT + 6.0f)});
  status->m_energyStatus = Label(line, s.smallFontSize * 0.9f, false, s.textDimColor);
  status->m_energyStatus->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Top);
  return shell.root;
}

}  // namespace

void UiStatus::RegisterBuilder() { engine::Resources::RegisterBuilder(ASSET, BuildStatus); }

}  // namespace Qel
