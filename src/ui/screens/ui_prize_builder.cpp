// The prize screen's scene ("Ui/uiPrize"). The machine fills the middle of the screen, so the
// words keep to the edges: the won prize's name high up in the accent ink with the skin nudge
// under it, and the breathing tap line near the bottom. The canvas is 1280 units tall and as wide
// as the window, so each text hangs from the top or the bottom and stretches across.
#include <string>

#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "ui/screens/screen_shell.h"
#include "ui/screens/ui_alpha_pulse.h"
#include "ui/screens/ui_prize.h"
#include "ui/ui_build_kit.h"
#include "util/localisation/localisation.h"

namespace Qel {

namespace {

using engine::RectTransform;
using engine::SceneObject;
using namespace BuildKit;

constexpr const char* TERM_SKIN_PLAY_HINT = "GAME/SKIN_PLAY_HINT";
constexpr float TEXT_INSET = 50.0f;      // canvas units kept clear at each side
constexpr float PRIZE_TEXT_Y = -250.0f;  // from the top edge
constexpr float HINT_Y = -370.0f;        // from the top edge
constexpr float TAP_TEXT_Y = 190.0f;     // from the bottom edge
constexpr float TAP_MIN_ALPHA = 0.35f;   // the tap line never fades out of sight

// A rectangle `height` tall hung at `y` from its parent's top (anchorY 1) or bottom (0), as wide
// as the parent less TEXT_INSET on each side.
SceneObject* Band(const std::string& name, SceneObject* parent, float anchorY, float y, float height) {
  SceneObject* o = Node(name, parent, {-2.0f * TEXT_INSET, height});
  auto* rt = o->GetComponent<RectTransform>();
  rt->SetAnchors({0.0f, anchorY}, {1.0f, anchorY});
  rt->SetAnchoredPosition({0.0f, y});
  return o;
}

void BuildPrizeText(SceneObject* root, UiPrize* screen) {
  const engine::UiStyle& s = Style();
  screen->m_prizeText = Label(Band("PrizeText", root, 1.0f, PRIZE_TEXT_Y, 150.0f), s.titleFontSize * 1.1f, s.titleBold,
                              s.textAccentColor);
}

void BuildHint(SceneObject* root, UiPrize* screen) {
  const engine::UiStyle& s = Style();
  SceneObject* hint = Band("Hint", root, 1.0f, HINT_Y, 90.0f);
  Label(hint, s.bodyFontSize, s.bodyBold, s.textColor)->SetText(Localisation::Localise(TERM_SKIN_PLAY_HINT));
  screen->m_hint = hint;
}

void BuildTapText(SceneObject* root, UiPrize* screen) {
  const engine::UiStyle& s = Style();
  SceneObject* band = Band("TapText", root, 0.0f, TAP_TEXT_Y, 90.0f);
  screen->m_tapToStart = Label(band, s.bodyFontSize * 1.1f, true, s.textColor);
  band->AddComponent<UIAlphaPulse>()->m_minAlpha = TAP_MIN_ALPHA;
}

SceneObject* BuildPrize(SceneObject* parent) {
  ScreenShell<UiPrize> shell = BuildScreenShell<UiPrize>("uiPrize", parent, UiPrize::SORTING_ORDER);
  BuildPrizeText(shell.root, shell.screen);
  BuildHint(shell.root, shell.screen);
  BuildTapText(shell.root, shell.screen);
  return shell.root;
}

}  // namespace

void UiPrize::RegisterBuilder() { engine::Resources::RegisterBuilder(ASSET, BuildPrize); }

}  // namespace Qel
