// What the playing state asks of the screens around a level: the in-game screen (intro text, title,
// pause button, tutorial hint, praise popups, the level's coin display), the status bar (currency
// count-ups), the pause screen and the skin choice. The screens implement it; a run without
// screens (tools, tests, a bare window) uses NullPlayingScreens, where every animation finishes at
// once.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"

class IPlayingScreens {
 public:
  virtual ~IPlayingScreens() = default;

  // In-game screen.
  virtual void ShowInGame(bool show) = 0;
  // The tutorial's opening animation; true while it runs.
  virtual void StartGameIntro() = 0;
  virtual bool IsGameIntroRunning() const = 0;
  virtual void ShowIntroText(const std::string& text) = 0;
  virtual void HideIntroText() = 0;
  virtual void ShowPauseButton(bool show) = 0;
  virtual void ShowTutorialHint(bool show) = 0;
  virtual void ShowPraisePopup(const std::string& text, engine::Vec2 worldPosition, float delay) = 0;
  virtual void RevealTitle(const std::string& text) = 0;
  virtual void ShowInGameSoftCurrency() = 0;
  virtual void SetInGameSoftCurrency(int value) = 0;

  // Status bar.
  virtual void ShowStatus(int softCurrencyStart) = 0;
  virtual void SetStatusSoftCurrency(int value) = 0;
  virtual void RefreshStatusCurrencies() = 0;
  // True while the status bar's currency count-up runs.
  virtual bool IsCurrencyCounting() const = 0;

  // Pause screen.
  virtual void ShowPause(bool show) = 0;
  virtual bool IsPauseShowing() const = 0;

  // Skin choice: `onChosen` gets the chosen owned skin's id.
  virtual void ShowSkinSelect(std::function<void(const std::string& skinId)> onChosen) = 0;
  virtual void HideSkinSelect() = 0;
};

// Every call lands at once: the intro has finished, nothing is counting, the skin choice keeps
// the skin that is equipped.
class NullPlayingScreens : public IPlayingScreens {
 public:
  void ShowInGame(bool) override {}
  void StartGameIntro() override {}
  bool IsGameIntroRunning() const override { return false; }
  void ShowIntroText(const std::string& text) override { m_introText = text; }
  void HideIntroText() override { m_introText.clear(); }
  void ShowPauseButton(bool show) override { m_pauseButton = show; }
  void ShowTutorialHint(bool show) override { m_tutorialHint = show; }
  void ShowPraisePopup(const std::string&, engine::Vec2, float) override { ++m_praiseCount; }
  void RevealTitle(const std::string& text) override { m_title = text; }
  void ShowInGameSoftCurrency() override {}
  void SetInGameSoftCurrency(int value) override { m_inGameSoft = value; }
  void ShowStatus(int softCurrencyStart) override { m_statusSoft = softCurrencyStart; }
  void SetStatusSoftCurrency(int value) override { m_statusSoft = value; }
  void RefreshStatusCurrencies() override {}
  bool IsCurrencyCounting() const override { return false; }
  void ShowPause(bool show) override { m_pause = show; }
  bool IsPauseShowing() const override { return m_pause; }
  void ShowSkinSelect(std::function<void(const std::string&)> onChosen) override {
    if (onChosen) onChosen(m_skinToChoose);
  }
  void HideSkinSelect() override {}

  // What was last shown, for tools and tests.
  std::string m_introText;
  std::string m_title;
  std::string m_skinToChoose;  // empty: keep the equipped skin
  bool m_pauseButton = false;
  bool m_tutorialHint = false;
  bool m_pause = false;
  int m_praiseCount = 0;
  int m_inGameSoft = 0;
  int m_statusSoft = 0;
};
