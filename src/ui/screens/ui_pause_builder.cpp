// The look of the pause screen: the whole screen dimmed (it also keeps touches from the level),
// the title, the warm "resume" button and a plain "leave" button under it.
#include <string>

#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "ui/screens/screen_shell.h"
#include "ui/screens/ui_pause.h"
#include "ui/ui_build_kit.h"
#include "ui/ui_button.h"
#include "util/localisation/localisation.h"

namespace Qel {

namespace {

using engine::SceneObject;
using namespace BuildKit;

constexpr const char* TERM_TITLE = "GAME/PAUSED";
constexpr const char* TERM_RESUME = "GAME/RESUME";
constexpr const char* TERM_LEAVE = "GAME/LEAVE_DREAM";

constexpr float BUTTON_WIDTH = 460.0f;                         // canvas units
constexpr engine::Rgba ACCENT_INK{0.16f, 0.10f, 0.30f, 1.0f};  // dark ink on the warm accent

// Makes one button of the pair, in the accent or the plain colour, with its text localised once,
// at build time.
UIButton* PauseButton(const std::string& name, SceneObject* root, float y, bool accent, const char* term) {
  const engine::UiStyle& s = Style();
  // Button fills this in through its last argument, so the ink and the text can only be set after
  // that call.
  engine::UiText* label = nullptr;
  UIButton* button = Button(name, root, {BUTTON_WIDTH, s.buttonHeight}, {0.0f, y},
                            accent ? s.buttonAccentColor : s.buttonColor, &label);
  // A plain button keeps the label colour that Button gave it.
  if (accent) label->SetColor(ACCENT_INK);
  label->SetText(Localisation::Localise(term));
  return button;
}

SceneObject* BuildPause(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  ScreenShell<UiPause> shell = BuildScreenShell<UiPause>("uiPause", parent, UiPause::SORTING_ORDER);
  UiPause* screen = shell.screen;
  SceneObject* root = shell.root;

  FullScreen("Dim", root)->AddComponent<engine::UiImage>()->SetColor(s.dialogBackdropColor);
  // Shares the title's position, (0, 190), so the glow sits behind the words; move the two
  // together.
  Halo(root, 520.0f, {0.0f, 190.0f}, 0.25f);
  Label(Node("Title", root, {620.0f, 130.0f}, {0.0f, 190.0f}), s.titleFontSize * 1.2f, s.titleBold, s.textColor)
      ->SetText(Localisation::Localise(TERM_TITLE));

  // The fields must be filled here: UiPause::Show and Hide skip the back key when m_continueButton
  // is null. The two buttons sit 150 units apart, so a style's buttonHeight has to stay below 150
  // to keep a gap.
  screen->m_continueButton = PauseButton("ContinueButton", root, 0.0f, true, TERM_RESUME);
  screen->m_quitButton = PauseButton("QuitButton", root, -150.0f, false, TERM_LEAVE);
  // The handlers hold the bare screen pointer, so the screen has to outlive any tap on its
  // buttons.
  screen->m_continueButton->OnClick().push_back([screen] { screen->OnTapContinue(); });
  screen->m_quitButton->OnClick().push_back([screen] { screen->OnTapQuit(); });
  return root;
}

}  // namespace

// Defined here because BuildPause is private to this source file; other code reaches it through
// the registered name.
void UiPause::RegisterBuilder() { engine::Resources::RegisterBuilder(RESOURCE_NAME, BuildPause); }

}  // namespace Qel
