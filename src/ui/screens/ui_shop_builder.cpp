// The look of the shop ("Ui/uiShop"): the world dimmed behind it (the dim also keeps touches from
// what lies under the shop), the title under the status bar, the two trades stacked in the middle
// (each a wide button: what it gives, large, beside its icon, and a pill with its price in gems),
// and the back button at the bottom. A trade that cannot be paid for greys out.
#include <string>

#include "economy/currency_codes.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "ui/screens/screen_shell.h"
#include "ui/screens/ui_iap_button.h"
#include "ui/screens/ui_shop.h"
#include "ui/ui_build_kit.h"
#include "ui/ui_button.h"
#include "ui/ui_color_transition.h"
#include "ui/ui_scale_transition.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"

namespace Qel {

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using namespace BuildKit;

// Canvas units from the screen's centre; the status bar keeps the top 150.
constexpr float TITLE_Y = 330.0f;
constexpr float ENERGY_Y = 110.0f;
constexpr float SOFT_Y = -130.0f;
constexpr Vec2 TRADE_SIZE{580.0f, 190.0f};
constexpr float GIVEN_ICON_X = -195.0f;
constexpr float PRICE_X = 150.0f;
constexpr Vec2 PRICE_SIZE{210.0f, 100.0f};
constexpr float PRICE_ICON_SIZE = 60.0f;
// Canvas units from the bottom edge.
constexpr float BACK_Y = 130.0f;
constexpr Vec2 BACK_SIZE{360.0f, 104.0f};
constexpr engine::Rgba PRICE_COLOR{0.10f, 0.08f, 0.22f, 0.75f};  // the dark pill the price sits on

// A disabled trade greys out at full size; one disabled mid-press would otherwise keep its dip and
// its darker tint, since the press feedback knows only PRESSED and RELEASED.
void AddEnabledLook(SceneObject* o, engine::Rgba color) {
  const engine::UiStyle& s = Style();
  auto* scale = o->GetComponent<UIScaleTransition>();
  for (const char* state : {"DISABLED", "ENABLED"})
    scale->m_states.push_back(Timed<UIScaleEntry>(state, s.buttonPressTime));
  auto* tint = o->GetComponent<UIImageColorTransition>();
  UIColorEntry disabled = Timed<UIColorEntry>("DISABLED", s.buttonPressTime);
  disabled.color = s.buttonDisabledColor;
  UIColorEntry enabled = Timed<UIColorEntry>("ENABLED", s.buttonPressTime);
  enabled.color = color;
  tint->m_states.push_back(disabled);
  tint->m_states.push_back(enabled);
}

// The price: the gem icon and the number on a dark pill at the trade's right end.
engine::UiText* BuildPrice(SceneObject* content) {
  const engine::UiStyle& s = Style();
  SceneObject* pill = Node("Price", content, PRICE_SIZE, {PRICE_X, 0.0f});
  Rounded(pill, PRICE_COLOR, PRICE_SIZE.y * 0.5f)->SetRaycastTarget(false);
  const float iconX = -PRICE_SIZE.x * 0.5f + PRICE_ICON_SIZE * 0.5f + 16.0f;
  CurrencyIcon("Icon", pill, CurrencyCodes::PREMIUM, PRICE_ICON_SIZE, {iconX, 0.0f});
  const float textLeft = iconX + PRICE_ICON_SIZE * 0.5f + 10.0f;
  const float textWidth = PRICE_SIZE.x * 0.5f - textLeft - 14.0f;
  engine::UiText* cost = AmountText("Cost", pill, {textWidth, PRICE_SIZE.y * 0.8f}, {textLeft + textWidth * 0.5f, 0.0f},
                                    engine::HorizontalAlignment::Left);
  cost->SetFontSize(s.bodyFontSize * 1.1f);
  return cost;
}

// One trade: `code` is what it gives.
UiIapButton* BuildTrade(const std::string& name, SceneObject* root, const char* code, float y) {
  const engine::UiStyle& s = Style();
  SceneObject* o = Node(name, root, TRADE_SIZE, {0.0f, y});
  Rounded(o, s.buttonColor, s.panelCornerRadius);
  auto* button = Pressable<UiIapButton>(o, s.buttonColor);
  AddEnabledLook(o, s.buttonColor);

  SceneObject* content = FullScreen("Content", o);
  button->m_contentGroup = content->AddComponent<engine::CanvasGroup>();
  Halo(content, 170.0f, {GIVEN_ICON_X, 0.0f}, 0.4f);
  CurrencyIcon("Icon", content, code, s.iconSize * 1.5f, {GIVEN_ICON_X, 0.0f});
  const float amountLeft = GIVEN_ICON_X + s.iconSize * 0.75f + 14.0f;
  const float amountWidth = PRICE_X - PRICE_SIZE.x * 0.5f - 12.0f - amountLeft;
  button->m_amount = AmountText("Amount", content, {amountWidth, TRADE_SIZE.y * 0.6f},
                                {amountLeft + amountWidth * 0.5f, 0.0f}, engine::HorizontalAlignment::Left);
  button->m_cost = BuildPrice(content);
  return button;
}

UIButton* BuildBack(SceneObject* root) {
  const engine::UiStyle& s = Style();
  SceneObject* bottom = Node("Bottom", root, {});
  auto* rect = bottom->GetComponent<RectTransform>();
  rect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  engine::UiText* label = nullptr;
  UIButton* back = Button("BackButton", bottom, BACK_SIZE, {0.0f, BACK_Y}, s.buttonColor, &label);
  label->SetText(Localisation::Localise(TermDefines::BACK));
  return back;
}

SceneObject* BuildShop(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  ScreenShell<UiShop> shell = BuildScreenShell<UiShop>("uiShop", parent, UiShop::SORTING_ORDER);
  UiShop* screen = shell.screen;
  SceneObject* root = shell.root;

  FullScreen("Dim", root)->AddComponent<engine::UiImage>()->SetColor(s.dialogBackdropColor);
  Halo(root, 560.0f, {0.0f, TITLE_Y}, 0.25f);
  Label(Node("Title", root, {620.0f, 130.0f}, {0.0f, TITLE_Y}), s.titleFontSize * 1.2f, s.titleBold, s.textColor)
      ->SetText(Localisation::Localise(TermDefines::SHOP));

  screen->m_energyConvertButton = BuildTrade("EnergyConvertButton", root, CurrencyCodes::ENERGY, ENERGY_Y);
  screen->m_softConvertButton = BuildTrade("SoftConvertButton", root, CurrencyCodes::SOFT, SOFT_Y);
  screen->m_backButton = BuildBack(root);  // InitScreen wires it to the completion action
  return root;
}

}  // namespace

void UiShop::RegisterBuilder() { engine::Resources::RegisterBuilder(ASSET, BuildShop); }

}  // namespace Qel
