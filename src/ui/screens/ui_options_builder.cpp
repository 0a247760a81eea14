// The look of the options screen ("Ui/uiOptions"), on the 720 x 1280 reference canvas: the whole
// screen dimmed so the home screen stays out of reach, the title under the status bar (which keeps
// the first 150 units), a panel of rows (sound effects, music, notifications, each with its check
// box, and the language with its own button), the privacy and support buttons, the warm back
// button, and the version text at the very bottom.
#include <string>

#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "ui/screens/screen_shell.h"
#include "ui/screens/ui_option_toggle.h"
#include "ui/screens/ui_options.h"
#include "ui/ui_build_kit.h"
#include "ui/ui_button.h"
#include "util/localisation/common_term_defines.h"

namespace Qel {

namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using namespace BuildKit;
using Option = UIOptionToggle::OptionToggle;

// Terms the screen names, with the English shown while the tables lack them.
struct Term {
  const char* key;
  const char* fallback;
};
constexpr Term TERM_TITLE{"GAME/OPTIONS", "Options"};
constexpr Term TERM_SFX{"GAME/SOUND_EFFECTS", "Sound effects"};
constexpr Term TERM_MUSIC{"GAME/MUSIC", "Music"};
constexpr Term TERM_NOTIFICATIONS{"GAME/NOTIFICATIONS", "Notifications"};
constexpr Term TERM_LANGUAGE{"GAME/LANGUAGE", "Language"};
constexpr Term TERM_PRIVACY{CommonTermDefines::PRIVACY, "Privacy"};
constexpr Term TERM_SUPPORT{CommonTermDefines::SUPPORT, "Support"};
constexpr Term TERM_BACK{"GAME/BACK", "Back"};

// Canvas units from the top edge (the status bar keeps the first 150).
constexpr float TITLE_Y = -225.0f;
constexpr float TITLE_HEIGHT = 100.0f;
constexpr float PANEL_TOP = -300.0f;
constexpr float ROW_HEIGHT = 96.0f;
constexpr float ROW_STEP = 116.0f;  // from one row's centre to the next
constexpr Vec2 PANEL_SIZE{620.0f, 4.0f * ROW_STEP + 36.0f};
constexpr float ROW_WIDTH = 572.0f;
constexpr float BOX_SIZE = 64.0f;  // a check box, right in its row
constexpr Vec2 LANGUAGE_BUTTON_SIZE{230.0f, 80.0f};
// Canvas units from the bottom edge.
constexpr float PRIVACY_Y = 400.0f;
constexpr float SUPPORT_Y = 280.0f;
constexpr float BACK_Y = 150.0f;
constexpr float VERSION_Y = 48.0f;
constexpr Vec2 LINK_BUTTON_SIZE{460.0f, 100.0f};
constexpr Vec2 BACK_SIZE{360.0f, 104.0f};
constexpr engine::Rgba BACKDROP{0.04f, 0.02f, 0.10f, 0.94f};
constexpr engine::Rgba ROW_COLOR{0.20f, 0.17f, 0.42f, 1.0f};
constexpr engine::Rgba BOX_COLOR{0.08f, 0.06f, 0.18f, 1.0f};
constexpr engine::Rgba ACCENT_INK{0.16f, 0.10f, 0.30f, 1.0f};  // dark ink on the warm accent

// A rectangle of `size` hung at `position` from the point `anchor` of its parent.
SceneObject* Pinned(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 size, Vec2 position) {
  SceneObject* o = Node(name, parent, size, position);
  auto* rt = o->GetComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  return o;
}

float RowY(int row) { return PANEL_SIZE.y * 0.5f - 18.0f - ROW_STEP * 0.5f - ROW_STEP * static_cast<float>(row); }

// The row's name, left-aligned, leaving room at the right for its control.
void RowLabel(UiOptions* screen, SceneObject* row, const Term& term, float rightSpace) {
  const engine::UiStyle& s = Style();
  SceneObject* o = Node("Label", row, {ROW_WIDTH - 48.0f - rightSpace, ROW_HEIGHT}, {-rightSpace * 0.5f, 0.0f});
  engine::UiText* text = Label(o, s.bodyFontSize, s.bodyBold, s.textColor);
  text->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  screen->AddLocalisedText(text, term.key, term.fallback);
}

// A whole row that flips one option: its name, and a box at the right with the check mark.
UIOptionToggle* ToggleRow(UiOptions* screen, SceneObject* parent, const std::string& name, Vec2 position, Option option,
                          const Term& term) {
  const engine::UiStyle& s = Style();
  SceneObject* row = Node(name, parent, {ROW_WIDTH, ROW_HEIGHT}, position);
  Rounded(row, ROW_COLOR, ROW_HEIGHT * 0.5f);
  auto* toggle = Pressable<UIOptionToggle>(row, ROW_COLOR);
  toggle->m_option = option;
  RowLabel(screen, row, term, BOX_SIZE + 24.0f);
  SceneObject* box = Node("Box", row, {BOX_SIZE, BOX_SIZE}, {ROW_WIDTH * 0.5f - 24.0f - BOX_SIZE * 0.5f, 0.0f});
  Rounded(box, BOX_COLOR, 16.0f)->SetRaycastTarget(false);
  toggle->m_check = Icon("Check", box, "Sprites/check", BOX_SIZE * 0.8f, {});
  toggle->m_check->SetColor(s.textAccentColor);
  return toggle;
}

void BuildRows(UiOptions* screen, SceneObject* root) {
  const engine::UiStyle& s = Style();
  SceneObject* panel = Pinned("Panel", root, {0.5f, 1.0f}, PANEL_SIZE, {0.0f, PANEL_TOP - PANEL_SIZE.y * 0.5f});
  Rounded(panel, s.panelColor, s.panelCornerRadius);
  ToggleRow(screen, panel, "SoundEffectsToggle", {0.0f, RowY(0)}, Option::SFX, TERM_SFX);
  ToggleRow(screen, panel, "MusicToggle", {0.0f, RowY(1)}, Option::MUSIC, TERM_MUSIC);
  SceneObject* notifications = Node("NotificationRow", panel, {ROW_WIDTH, ROW_HEIGHT}, {0.0f, RowY(2)});
  ToggleRow(screen, notifications, "NotificationsToggle", {}, Option::NOTIFICATIONS, TERM_NOTIFICATIONS);
  screen->m_notificationParent = notifications;

  SceneObject* language = Node("LanguageRow", panel, {ROW_WIDTH, ROW_HEIGHT}, {0.0f, RowY(3)});
  RowLabel(screen, language, TERM_LANGUAGE, LANGUAGE_BUTTON_SIZE.x);
  UIButton* button =
      Button("LanguageButton", language, LANGUAGE_BUTTON_SIZE,
             {ROW_WIDTH * 0.5f - 12.0f - LANGUAGE_BUTTON_SIZE.x * 0.5f, 0.0f}, s.buttonColor, &screen->m_languageText);
  button->OnClick().push_back([screen] { screen->OnTapLanguage(); });
  screen->m_languageButton = button;
}

UIButton* BottomButton(UiOptions* screen, SceneObject* bottom, const std::string& name, Vec2 size, float y, bool accent,
                       const Term& term) {
  const engine::UiStyle& s = Style();
  engine::UiText* label = nullptr;
  UIButton* button = Button(name, bottom, size, {0.0f, y}, accent ? s.buttonAccentColor : s.buttonColor, &label);
  if (accent) label->SetColor(ACCENT_INK);
  screen->AddLocalisedText(label, term.key, term.fallback);
  return button;
}

void BuildBottom(UiOptions* screen, SceneObject* root) {
  const engine::UiStyle& s = Style();
  SceneObject* bottom = Pinned("Bottom", root, {0.5f, 0.0f}, {0.0f, 0.0f}, {});
  UIButton* privacy = BottomButton(screen, bottom, "PrivacyButton", LINK_BUTTON_SIZE, PRIVACY_Y, false, TERM_PRIVACY);
  privacy->OnClick().push_back([screen] { screen->OnTapPrivacy(); });
  screen->m_privacyButton = privacy;
  UIButton* support = BottomButton(screen, bottom, "SupportButton", LINK_BUTTON_SIZE, SUPPORT_Y, false, TERM_SUPPORT);
  support->OnClick().push_back([screen] { screen->OnTapSupport(); });
  screen->m_supportButton = support->GetSceneObject();
  screen->m_backButton = BottomButton(screen, bottom, "BackButton", BACK_SIZE, BACK_Y, true, TERM_BACK);
  screen->m_versionNumber =
      Label(Node("Version", bottom, {640.0f, 50.0f}, {0.0f, VERSION_Y}), s.smallFontSize, false, s.textDimColor);
}

SceneObject* BuildOptions(SceneObject* parent) {
  const engine::UiStyle& s = Style();
  ScreenShell<UiOptions> shell = BuildScreenShell<UiOptions>("uiOptions", parent, UiOptions::SORTING_ORDER);
  UiOptions* screen = shell.screen;
  SceneObject* root = shell.root;
  FullScreen("Backdrop", root)->AddComponent<engine::UiImage>()->SetColor(BACKDROP);
  SceneObject* title = Pinned("Title", root, {0.5f, 1.0f}, {600.0f, TITLE_HEIGHT}, {0.0f, TITLE_Y});
  screen->AddLocalisedText(Label(title, s.titleFontSize, s.titleBold, s.textColor), TERM_TITLE.key,
                           TERM_TITLE.fallback);
  BuildRows(screen, root);
  BuildBottom(screen, root);
  return root;
}

}  // namespace

void UiOptions::RegisterBuilder() { engine::Resources::RegisterBuilder(ASSET, BuildOptions); }

}  // namespace Qel
