// The game's UI root: the framework's root (the back-button stack, the waiting blocker, the
// dialogs) plus every screen of the game, made once at start-up in a fixed order, and the button
// hints shown over a dimming layer during onboarding. While it lives it is the current Ui.
#pragma once

#include <string>

#include "ui/qel_ui.h"

namespace Qel {

class UIHintButton;
class UiHome;
class UiInGame;
class UiLevelCollection;
class UiOptions;
class UiPause;
class UiPrize;
class UiScreen;
class UiShop;
class UiSkinSelect;
class UiStatus;

class Ui : public QelUI {
 public:
  // The screen assets, in the order Init makes them.
  static constexpr const char* SCREEN_HOME = "Ui/uiHome";
  static constexpr const char* SCREEN_IN_GAME = "Ui/uiInGame";
  static constexpr const char* SCREEN_SHOP = "Ui/uiShop";
  static constexpr const char* SCREEN_STATUS = "Ui/uiStatus";
  static constexpr const char* SCREEN_OPTIONS = "Ui/uiOptions";
  static constexpr const char* SCREEN_PAUSE = "Ui/uiPause";
  static constexpr const char* SCREEN_PRIZE = "Ui/uiPrize";
  static constexpr const char* SCREEN_SKIN_SELECT = "Ui/uiSkinSelect";
  static constexpr const char* SCREEN_LEVEL_COLLECTION = "Ui/uiLevelCollection";
  static constexpr const char* HINT_FADER = "Ui/uiHintFader";
  static constexpr float HINT_MOVE_DELAY = 0.5f;  // seconds before a shown hint goes under the fader

  std::string m_button = "Sprites/roundedRect";  // the button images
  std::string m_buttonPressed = "Sprites/roundedRect";
  UiScreen* m_hintFader = nullptr;
  UiStatus* m_status = nullptr;
  UiOptions* m_options = nullptr;
  UiHome* m_home = nullptr;
  UiInGame* m_inGame = nullptr;
  UiShop* m_shop = nullptr;
  UiPause* m_pause = nullptr;
  UiPrize* m_prize = nullptr;
  UiSkinSelect* m_skinSelect = nullptr;
  UiLevelCollection* m_levelCollection = nullptr;

  Ui();
  ~Ui() override;

  static Ui* Get() { return s_current; }

  // The root's own set-up, then every screen, then the hint fader.
  void Init() override;
  void ShowWaiting(bool show);
  void ShowButtonHint(UIHintButton* button, const std::string& onboardingTrigger, int hintNumber);
  void HideButtonHint(UIHintButton* button, const std::string& onboardingTrigger, int hintNumber);

  const std::string& Button() const { return m_button; }
  const std::string& ButtonPressed() const { return m_buttonPressed; }
  UiHome* Home() const { return m_home; }
  UiInGame* InGame() const { return m_inGame; }
  UiShop* Shop() const { return m_shop; }
  UiStatus* Status() const { return m_status; }
  UiOptions* Options() const { return m_options; }
  UiPause* Pause() const { return m_pause; }
  UiPrize* Prize() const { return m_prize; }
  UiSkinSelect* SkinSelect() const { return m_skinSelect; }
  UiLevelCollection* LevelCollection() const { return m_levelCollection; }
  UiScreen* HintFader() const { return m_hintFader; }

  // Registers the builders of the root ("Ui/ui", with a Ui on it) and of every screen.
  static void RegisterBuilders();

 private:
  template <typename T>
  T* MakeScreen(const char* asset);

  static inline Ui* s_current = nullptr;
};

}  // namespace Qel
