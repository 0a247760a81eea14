// The options screen: the sound-effects, music and notification switches, the language, the
// privacy policy and support links, the build's version, and the back button. It sits under the
// status bar and over the home screen; whoever opens it says what the back button does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "ui/screens/ui_option_toggle.h"
#include "ui/screens/ui_screen.h"

namespace engine {
class SceneObject;
class UiText;
}  // namespace engine

namespace Qel {

struct GameSettings;
class PlayerOptions;
class UIButton;

class UiOptions : public UiScreen {
 public:
  static constexpr const char* ASSET = "Ui/uiOptions";
  // Over the home (5), in-game (10) and prize (15) screens, under the status bar (20).
  static constexpr int SORTING_ORDER = 18;

  // What the version text adds once remote configuration data has arrived.
  struct RemoteConfigInfo {
    std::string level;    // the level remote-config info string ("l:0")
    std::string economy;  // the economy remote-config info string
  };

  std::vector<UIOptionToggle*> m_toggles;  // found among the children at InitScreen
  UIButton* m_backButton = nullptr;
  engine::UiText* m_versionNumber = nullptr;
  engine::SceneObject* m_supportButton = nullptr;
  engine::SceneObject* m_notificationParent = nullptr;  // the notification switch's row
  UIButton* m_privacyButton = nullptr;
  UIButton* m_languageButton = nullptr;
  engine::UiText* m_languageText = nullptr;  // the current language's own name

  // --- where the screen reads from; each falls back to the application's when empty
  PlayerOptions* m_playerOptions = nullptr;
  const GameSettings* m_gameSettings = nullptr;
  // None until remote configuration data has arrived.
  std::function<std::optional<RemoteConfigInfo>()> m_remoteConfigInfo;
  // Asks the notification feature to switch notifications on or off.
  std::function<void(bool enable)> m_setNotificationsEnabled;

  // Registers the builder of "Ui/uiOptions".
  static void RegisterBuilder();

  // The back button runs the completion action; the toggles are collected and set up; the texts
  // follow language changes.
  void InitScreen() override;
  // Sets up the toggles (the notification row only once notifications were requested), writes
  // the version text and makes the back button the back key's.
  void Show(Callback onComplete = nullptr) override;
  void Hide(Callback onComplete = nullptr) override;
  void OnDestroy() override;

  // What the back button does; replaced by whoever opens the screen (none: nothing).
  void SetupCompletionAction(std::function<void()> action);
  void SetUpToggles();
  // Opens the privacy policy. (The consent questions that follow it on a phone come with the
  // consent feature.)
  void OnTapPrivacy();
  // Opens the support page with the player's support data in its address.
  void OnTapSupport();
  // Moves to the next language offered (with one language, it stays).
  void OnTapLanguage();
  // The tables' languages that name themselves ("GAME/LANGUAGE_NAME"): the tables also hold
  // texts that are no language for a player to pick, such as the quotes' sources ("notes").
  static std::vector<std::string> OfferedLanguageCodes();

  // The complete version id, then " <level info> <economy info>" once remote configuration arrived.
  std::string VersionText() const;
  UIOptionToggle* Toggle(UIOptionToggle::OptionToggle option) const;  // null when absent

  // The builder's texts, localised now and again whenever the language changes.
  void AddLocalisedText(engine::UiText* text, std::string term, std::string fallback);

 private:
  const GameSettings* Settings() const;
  PlayerOptions* Options() const;
  void RegisterBackButton();
  void RefreshTexts();

  std::function<void()> m_onComplete = [] {};
  struct LocalisedText {
    engine::UiText* text;
    std::string term;
    std::string fallback;  // shown while the tables have no text for the term
  };
  std::vector<LocalisedText> m_localisedTexts;
  engine::EventHandlerId m_languageListener = 0;
};

}  // namespace Qel
