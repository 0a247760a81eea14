// The home screen's scene ("Ui/uiHome"). Along the bottom edge: the big golden start button in the
// middle with the chance of a new dream under it, the prize button in the right corner with its
// five small-prize markers on an arc above it and the turn's cost below, and the shop and options
// buttons in the left corner. The feedback button hangs under the status bar on the right. Each
// group hangs from its own edge, so a wide screen spreads them out rather than stretching them.
#include <cmath>
#include <string>
#include <vector>

#include "economy/currency_codes.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "ui/screens/screen_shell.h"
#include "ui/screens/ui_alpha_pulse.h"
#include "ui/screens/ui_hint_button.h"
#include "ui/screens/ui_home.h"
#include "ui/ui_build_kit.h"

namespace Qel {

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using namespace BuildKit;

constexpr float BOTTOM_ROW_Y = 300.0f;  // canvas units from the bottom edge to the buttons' centres
constexpr float START_SIZE = 240.0f;
constexpr float PRIZE_SIZE = 150.0f;
constexpr float PRIZE_EDGE_OFFSET = 130.0f;  // from the right edge to the prize button's centre
constexpr float SHOP_SIZE = 120.0f;
constexpr float OPTIONS_SIZE = 88.0f;
constexpr float CORNER_OFFSET = 110.0f;  // from the left edge to the shop and options buttons
constexpr float MARKER_SIZE = 40.0f;
constexpr float MARKER_ARC_RADIUS = 108.0f;
constexpr engine::Rgba DARK_INK{0.16f, 0.10f, 0.30f, 1.0f};  // on the warm accent
constexpr engine::Rgba SMALL_BUTTON_COLOR{0.24f, 0.20f, 0.52f, 1.0f};

void Place(SceneObject* o, Vec2 anchor, Vec2 pivot, Vec2 position) {
  auto* rect = o->GetComponent<RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(pivot);
  rect->SetAnchoredPosition(position);
}

engine::UiImage* Disc(SceneObject* o, engine::Rgba color, engine::UiShape shape = engine::UiShape::Circle) {
  auto* image = o->AddComponent<engine::UiImage>();
  image->SetShape(shape);
  image->SetColor(color);
  return image;
}

// A round button carrying hints: it dips and darkens while pressed, like every other button, and
// its pointer events reach the hint button.
UIHintButton* HintButton(const std::string& name, SceneObject* parent, float size, engine::Rgba color) {
  SceneObject* o = Node(name, parent, {size, size});
  Disc(o, color);
  auto* button = Pressable<UIHintButton>(o, color);
  return button;
}

// A hint: a pulsing ring of light around the button and a pulsing arrow above it pointing down.
SceneObject* Hint(const std::string& name, SceneObject* button, float size) {
  const engine::UiStyle& s = Style();
  SceneObject* hint = Node(name, button, {size, size});
  engine::UiImage* ring =
      Disc(Node("Ring", hint, {size * 1.32f, size * 1.32f}), s.textAccentColor, engine::UiShape::Ring);
  ring->SetRaycastTarget(false);
  ring->GetSceneObject()->AddComponent<UIAlphaPulse>();
  engine::UiImage* arrow = Icon("Arrow", hint, "Sprites/arrow", 84.0f, {0.0f, size * 0.66f + 70.0f});
  arrow->SetColor(s.textAccentColor);
  arrow->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
  arrow->GetSceneObject()->AddComponent<UIAlphaPulse>()->m_minAlpha = 0.35f;
  return hint;
}

void BuildStart(UiHome* home, SceneObject* root) {
  const engine::UiStyle& s = Style();
  SceneObject* group = Node("Start", root, {START_SIZE, START_SIZE});
  Place(group, {0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, BOTTOM_ROW_Y});
  Halo(group, START_SIZE * 1.9f, {}, 0.45f);
  UIHintButton* start = HintButton("StartButton", group, START_SIZE, s.buttonAccentColor);
  home->m_startButton = start;
  SceneObject* button = start->GetSceneObject();
  home->m_startButtonRenderer = button->GetComponent<engine::UiImage>();
  engine::UiImage* rim = Disc(Node("Rim", button, {START_SIZE + 14.0f, START_SIZE + 14.0f}),
                              {1.0f, 0.93f, 0.75f, 0.75f}, engine::UiShape::Ring);
  rim->SetRaycastTarget(false);
  Icon("PlayIcon", button, "Sprites/play", 92.0f, {8.0f, 26.0f})->SetColor(DARK_INK);
  home->m_playText =
      Label(Node("PlayText", button, {START_SIZE - 40.0f, 56.0f}, {0.0f, -58.0f}), s.bodyFontSize, true, DARK_INK);
  // A new dream is certain: a star on the button's shoulder says so instead of the chance text.
  SceneObject* badge = Node("CertainHint", button, {74.0f, 74.0f}, {START_SIZE * 0.36f, START_SIZE * 0.36f});
  Halo(badge, 140.0f, {}, 0.5f);
  Icon("Star", badge, "Icons/star", 64.0f, {})->GetSceneObject()->AddComponent<UIAlphaPulse>()->m_minAlpha = 0.55f;
  home->m_hint = badge;
  start->SetHints({Hint("Hint0", button, START_SIZE), Hint("Hint1", button, START_SIZE)});
  start->OnClick().push_back([home] { home->OnTapStart(); });

  SceneObject* chance = Node("ChanceText", root, {560.0f, 50.0f});
  Place(chance, {0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, BOTTOM_ROW_Y - START_SIZE * 0.5f - 52.0f});
  home->m_chanceText = Label(chance, s.smallFontSize, false, s.textDimColor);
}

void BuildPrize(UiHome* home, SceneObject* root) {
  const engine::UiStyle& s = Style();
  SceneObject* group = Node("Prize", root, {PRIZE_SIZE, PRIZE_SIZE});
  Place(group, {1.0f, 0.0f}, {0.5f, 0.5f}, {-PRIZE_EDGE_OFFSET, BOTTOM_ROW_Y});
  UIHintButton* prize = HintButton("PrizeButton", group, PRIZE_SIZE, s.buttonColor);
  home->m_prizeButton = prize;
  SceneObject* button = prize->GetSceneObject();
  // The attraction: a ring of light breathing around the button, off until the home state asks.
  SceneObject* glow = Node("Attract", button, {PRIZE_SIZE + 34.0f, PRIZE_SIZE + 34.0f});
  Disc(glow, s.textAccentColor, engine::UiShape::Ring)->SetRaycastTarget(false);
  home->m_prizePulse = glow->AddComponent<UIAlphaPulse>();
  glow->SetActive(false);
  Halo(button, PRIZE_SIZE * 1.1f, {}, 0.4f);
  home->m_mainPrize = Icon("MainPrize", button, UiHome::FALLBACK_PRIZE_ICON, PRIZE_SIZE * 0.68f, {});

  for (int i = 0; i < UiHome::SUB_PRIZE_COUNT; ++i) {
    // From the upper left round to the upper right.
    const float angle = (150.0f - 30.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
    const Vec2 at{MARKER_ARC_RADIUS * std::cos(angle), MARKER_ARC_RADIUS * std::sin(angle)};
    SceneObject* slot = Node("SubPrize" + std::to_string(i), button, {MARKER_SIZE, MARKER_SIZE}, at);
    SceneObject* empty = Node("Empty", slot, {MARKER_SIZE * 0.6f, MARKER_SIZE * 0.6f});
    Disc(empty, {s.textDimColor.r, s.textDimColor.g, s.textDimColor.b, 0.6f}, engine::UiShape::Ring)
        ->SetRaycastTarget(false);
    SceneObject* energy = CurrencyIcon("Energy", slot, CurrencyCodes::ENERGY, MARKER_SIZE, {})->GetSceneObject();
    home->m_subPrizesEmpty[static_cast<size_t>(i)] = empty;
    home->m_subPrizesEnergy[static_cast<size_t>(i)] = energy;
  }

  SceneObject* cost = Node("Cost", button, {110.0f, 44.0f}, {24.0f, -PRIZE_SIZE * 0.5f - 34.0f});
  home->m_costPrize = Label(cost, s.smallFontSize * 1.1f, true, s.textAccentColor);
  home->m_costPrize->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  CurrencyIcon("Coin", cost, CurrencyCodes::SOFT, 38.0f, {-55.0f - 24.0f, 0.0f});
  prize->SetHints({Hint("Hint0", button, PRIZE_SIZE)});
  prize->OnClick().push_back([home] { home->OnTapPrize(); });
}

void BuildCorner(UiHome* home, SceneObject* root) {
  const engine::UiStyle& s = Style();
  SceneObject* container = Node("ShopAndOptions", root, {2.0f * CORNER_OFFSET, 2.0f * BOTTOM_ROW_Y});
  Place(container, {0.0f, 0.0f}, {0.0f, 0.0f}, {});
  home->m_shopAndOptionsContainer = container;
  UIHintButton* shop = HintButton("ShopButton", container, SHOP_SIZE, s.buttonColor);
  Place(shop->GetSceneObject(), {0.0f, 0.0f}, {0.5f, 0.5f}, {CORNER_OFFSET, BOTTOM_ROW_Y});
  Icon("Icon", shop->GetSceneObject(), "Sprites/bag", SHOP_SIZE * 0.52f, {})->SetColor(s.textColor);
  shop->SetHints({Hint("Hint0", shop->GetSceneObject(), SHOP_SIZE)});
  shop->OnClick().push_back([home] { home->OnTapShop(); });
  home->m_shopButton = shop;

  UIButton* options =
      IconButton("OptionsButton", container, OPTIONS_SIZE, {}, SMALL_BUTTON_COLOR, "Sprites/gear", s.textColor);
  Place(options->GetSceneObject(), {0.0f, 0.0f}, {0.5f, 0.5f},
        {CORNER_OFFSET, BOTTOM_ROW_Y - SHOP_SIZE * 0.5f - OPTIONS_SIZE * 0.5f - 40.0f});
  options->OnClick().push_back([home] { home->OnTapOptions(); });
}

void BuildFeedback(UiHome* home, SceneObject* root) {
  const engine::UiStyle& s = Style();
  UIButton* feedback = IconButton("FeedbackButton", root, 80.0f, {}, SMALL_BUTTON_COLOR, "Sprites/chat", s.textColor);
  Place(feedback->GetSceneObject(), {1.0f, 1.0f}, {0.5f, 0.5f}, {-72.0f, -190.0f});
  feedback->OnClick().push_back([home] { home->OnTapFeedback(); });
  home->m_feedbackButton = feedback->GetSceneObject();
}

SceneObject* BuildHome(SceneObject* parent) {
  ScreenShell<UiHome> shell = BuildScreenShell<UiHome>("uiHome", parent, UiHome::SORTING_ORDER);
  BuildStart(shell.screen, shell.root);
  BuildPrize(shell.screen, shell.root);
  BuildCorner(shell.screen, shell.root);
  BuildFeedback(shell.screen, shell.root);
  return shell.root;
}

}  // namespace

void UiHome::RegisterBuilder() { engine::Resources::RegisterBuilder(ASSET, BuildHome); }

}  // namespace Qel
