// The in-game screen's scene ("Ui/uiInGame"). The canvas is always 1280 units tall and as wide as
// the window makes it (720 on a 9:16 phone), so everything hangs from the top, the middle or the
// bottom and texts stretch across: the pause button and the coin tally up top, the title in the
// upper third with the intro line under it, the tutorial hint below the middle, the buttons of a
// finished level in the lower third and the song's name along the bottom.
#include <string>

#include "economy/currency_codes.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/render/procedural_images.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "ui/screens/screen_shell.h"
#include "ui/screens/tutorial_swipe.h"
#include "ui/screens/ui_in_game.h"
#include "ui/ui_breathing_pulse.h"
#include "ui/ui_build_kit.h"
#include "ui/ui_button.h"
#include "util/localisation/localisation.h"

namespace Qel {

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using namespace BuildKit;

constexpr engine::Rgba ACCENT_INK{0.16f, 0.10f, 0.30f, 1.0f};  // dark ink on the warm accent
constexpr engine::Rgba ENERGY_GLOW{1.0f, 0.84f, 0.16f, 0.6f};
constexpr const char* SWIPE_HINT_TERM = "GAME/SWIPE_HINT";
constexpr const char* NEXT_DREAM_TERM = "GAME/NEXT_DREAM";
constexpr const char* WAKE_UP_TERM = "GAME/WAKE_UP";

// A rectangle `height` tall hung at `y` from its parent's top (anchorY 1), middle (0.5) or bottom
// (0), as wide as the parent less `inset` on each side.
SceneObject* Band(const std::string& name, SceneObject* parent, float anchorY, float y, float height, float inset) {
  SceneObject* o = Node(name, parent, {-2.0f * inset, height});
  auto* rt = o->GetComponent<RectTransform>();
  rt->SetAnchors({0.0f, anchorY}, {1.0f, anchorY});
  rt->SetAnchoredPosition({0.0f, y});
  return o;
}

// A rectangle of `size` hung at `position` from the point `anchor` of its parent.
SceneObject* Pinned(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 size, Vec2 position) {
  SceneObject* o = Node(name, parent, size);
  auto* rt = o->GetComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  return o;
}

engine::UiText* TextBand(const std::string& name, SceneObject* parent, float anchorY, float y, float height,
                         float inset, float size, bool bold, engine::Rgba color) {
  return Label(Band(name, parent, anchorY, y, height, inset), size, bold, color);
}

engine::CanvasGroup* AddGroup(SceneObject* o, bool blocksTouches) {
  auto* group = o->AddComponent<engine::CanvasGroup>();
  group->SetBlocksRaycasts(blocksTouches);
  return group;
}

// The five tutorial lines of the first play, one under the other around the middle.
void BuildIntroTexts(SceneObject* root, UiInGame* screen) {
  const engine::UiStyle& s = Style();
  for (int i = 0; i < UiInGame::INTRO_TEXT_COUNT; ++i) {
    engine::UiText* text = TextBand("IntroText" + std::to_string(i), root, 0.5f, 260.0f - 120.0f * i, 110.0f, 60.0f,
                                    s.bodyFontSize, s.bodyBold, s.textColor);
    text->SetText(Localisation::Localise(UiInGame::INTRO_TEXT_PREFIX + std::to_string(i)));
    screen->m_introTexts.push_back(text);
  }
}

void BuildTitles(SceneObject* root, UiInGame* screen) {
  const engine::UiStyle& s = Style();
  screen->m_title =
      TextBand("Title", root, 1.0f, -330.0f, 150.0f, 40.0f, s.titleFontSize * 1.2f, s.titleBold, s.textColor);
  screen->m_introText =
      TextBand("IntroText", root, 1.0f, -480.0f, 140.0f, 70.0f, s.bodyFontSize, s.bodyBold, s.textColor);
}

// The swipe hint: the hand sweeping over its tap mark, and a line saying what to do.
void BuildTutorial(SceneObject* root, UiInGame* screen) {
  const engine::UiStyle& s = Style();
  SceneObject* tutorial = Node("Tutorial", root, {600.0f, 400.0f}, {0.0f, -170.0f});
  screen->m_tutorial = AddGroup(tutorial, false);  // the player swipes on the world right through it

  SceneObject* area = Node("Swipe", tutorial, {600.0f, 300.0f}, {0.0f, 40.0f});
  auto* swipe = area->AddComponent<TutorialSwipe>();
  engine::UiImage* tap = Icon("Tap", area, "Sprites/ring", 110.0f, TutorialSwipe::START);  // where it presses
  tap->SetColor({1.0f, 1.0f, 1.0f, 0.85f});
  Icon("Glow", tap->GetSceneObject(), "Sprites/glow", 150.0f, {})->SetColor({1.0f, 1.0f, 1.0f, 0.3f});
  engine::UiImage* hand = Icon("Hand", area, "Sprites/hand", 180.0f, TutorialSwipe::START);
  hand->GetRectTransform()->SetPivot(engine::ProceduralImages::HAND_FINGERTIP);  // it turns about the fingertip
  hand->GetRectTransform()->SetAnchoredPosition(TutorialSwipe::START);
  swipe->Init(hand, tap);

  TextBand("Hint", tutorial, 0.5f, -150.0f, 70.0f, 20.0f, s.bodyFontSize, s.bodyBold, s.textDimColor)
      ->SetText(Localisation::Localise(SWIPE_HINT_TERM));
}

// The song's name along the bottom and, above it, the chord line.
void BuildSongLines(SceneObject* root, UiInGame* screen) {
  const engine::UiStyle& s = Style();
  screen->m_songText = TextBand("SongText", root, 0.0f, 70.0f, 60.0f, 40.0f, s.smallFontSize, false, s.textDimColor);
  screen->m_chordInfo =
      TextBand("ChordInfo", root, 0.0f, 125.0f, 50.0f, 40.0f, s.smallFontSize * 0.9f, false, s.textDimColor);
}

// The accent "next dream" pill with the energy a play costs at its right end, glowing.
void BuildNextButton(SceneObject* container, UiInGame* screen) {
  const engine::UiStyle& s = Style();
  engine::UiText* label = nullptr;
  constexpr Vec2 SIZE{480.0f, 112.0f};
  UIButton* next = Button("NextButton", container, SIZE, {}, s.buttonAccentColor, &label);
  label->SetColor(ACCENT_INK);
  label->SetText(Localisation::Localise(NEXT_DREAM_TERM));
  auto* labelRect = label->GetRectTransform();
  labelRect->SetSizeDelta({-160.0f, -16.0f});  // leaves the right end to the cost
  labelRect->SetAnchoredPosition({-60.0f, 0.0f});
  next->OnClick().push_back([screen] { screen->OnTapNext(); });
  screen->m_nextButton = next;

  SceneObject* cost = Node("Cost", next->GetSceneObject(), {132.0f, 80.0f}, {166.0f, 0.0f});
  Rounded(cost, {ACCENT_INK.r, ACCENT_INK.g, ACCENT_INK.b, 0.85f}, 40.0f)->SetRaycastTarget(false);
  SceneObject* vfx = Node("EnergyVfx", cost, {110.0f, 110.0f}, {-32.0f, 0.0f});
  auto* glow = vfx->AddComponent<engine::UiImage>();
  glow->SetSprite("Sprites/glow");
  glow->SetColor(ENERGY_GLOW);
  glow->SetRaycastTarget(false);
  // The glow behind the energy cost swells slowly, on real time like the rest.
  auto* pulse = vfx->AddComponent<UIBreathingPulse>();
  pulse->m_image = glow;
  pulse->m_period = 1.4f;
  pulse->m_minScale = 0.85f;
  pulse->m_maxScale = 1.15f;
  pulse->m_minAlpha = ENERGY_GLOW.a * 0.5f;
  pulse->m_maxAlpha = ENERGY_GLOW.a;
  screen->m_energyVfx = vfx;
  CurrencyIcon("EnergyIcon", cost, CurrencyCodes::ENERGY, 52.0f, {-32.0f, 0.0f});
  screen->m_costPlay =
      Label(Node("CostPlay", cost, {56.0f, 64.0f}, {26.0f, 0.0f}), s.tallyFontSize * 0.9f, true, s.textAccentColor);
  screen->m_costPlay->SetText("1");
}

// What a finished level offers: dream on (once the dreamscape has been introduced), or wake up;
// and the chance that the next dream is a new one.
void BuildCompleteButtons(SceneObject* root, UiInGame* screen) {
  const engine::UiStyle& s = Style();
  SceneObject* group = Pinned("CompleteButtons", root, {0.5f, 0.0f}, {560.0f, 380.0f}, {0.0f, 300.0f});
  screen->m_completeButtons = AddGroup(group, true);

  screen->m_continueButtonContainer = Node("ContinueButtons", group, {560.0f, 130.0f}, {0.0f, 110.0f});
  BuildNextButton(screen->m_continueButtonContainer, screen);

  engine::UiText* label = nullptr;
  UIButton* wakeUp = Button("WakeUpButton", group, {480.0f, 100.0f}, {0.0f, -40.0f}, s.buttonColor, &label);
  label->SetText(Localisation::Localise(WAKE_UP_TERM));
  wakeUp->OnClick().push_back([screen] { screen->OnTapBack(); });
  screen->m_wakeUpButton = wakeUp;

  screen->m_newLevelChance =
      Label(Node("NewLevelChance", group, {560.0f, 60.0f}, {0.0f, -135.0f}), s.smallFontSize, false, s.textDimColor);
}

// The coins the level shine counts into, on a small pill at the top middle.
void BuildSoftTally(SceneObject* root, UiInGame* screen) {
  const engine::UiStyle& s = Style();
  SceneObject* tally = Pinned("SoftTally", root, {0.5f, 1.0f}, {230.0f, 84.0f}, {0.0f, -200.0f});
  screen->m_softTallyCanvasGroup = AddGroup(tally, false);
  Rounded(tally, s.panelColor, 42.0f)->SetRaycastTarget(false);
  Halo(tally, 130.0f, {-62.0f, 0.0f}, 0.3f);
  CurrencyIcon("CoinIcon", tally, CurrencyCodes::SOFT, 60.0f, {-62.0f, 0.0f});
  screen->m_softTallyText =
      AmountText("SoftTallyText", tally, {130.0f, 70.0f}, {38.0f, 0.0f}, engine::HorizontalAlignment::Left);
  screen->m_softTallyText->SetFontSize(s.tallyFontSize);
  screen->m_softTallyText->SetText("0");
}

void BuildPauseButton(SceneObject* root, UiInGame* screen) {
  const engine::UiStyle& s = Style();
  UIButton* pause = IconButton("PauseButton", root, 96.0f, {}, s.panelColor, "Sprites/pause", s.textColor);
  auto* rt = pause->GetSceneObject()->GetComponent<RectTransform>();
  rt->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  rt->SetAnchoredPosition({-80.0f, -80.0f});
  engine::UiImage* rim = Icon("Rim", pause->GetSceneObject(), "Sprites/ring", 96.0f, {});
  rim->SetColor(s.panelGlowColor);
  pause->OnClick().push_back([screen] { screen->OnTapPause(); });
  screen->m_pauseButton = pause;
}

void BuildPopup(SceneObject* root, UiInGame* screen) {
  const engine::UiStyle& s = Style();
  screen->m_popup = Label(Node("Popup", root, {560.0f, 110.0f}), s.titleFontSize * 0.8f, true, s.textAccentColor);
}

SceneObject* BuildInGame(SceneObject* parent) {
  ScreenShell<UiInGame> shell = BuildScreenShell<UiInGame>("uiInGame", parent, UiInGame::SORTING_ORDER);
  UiInGame* screen = shell.screen;
  SceneObject* root = shell.root;
  screen->m_musicPrefix = Localisation::Localise(UiInGame::MUSIC_PREFIX_TERM);
  // Drawn in this order, later on top.
  BuildIntroTexts(root, screen);
  BuildTitles(root, screen);
  BuildTutorial(root, screen);
  BuildSongLines(root, screen);
  BuildCompleteButtons(root, screen);
  BuildSoftTally(root, screen);
  BuildPauseButton(root, screen);
  BuildPopup(root, screen);
  return root;
}

}  // namespace

void UiInGame::RegisterBuilder() { engine::Resources::RegisterBuilder(ASSET, BuildInGame); }

}  // namespace Qel
