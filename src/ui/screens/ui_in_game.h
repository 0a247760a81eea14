// The screen over a level being played: the level's title when it is done, the intro texts, the
// tutorial's swipe hint, the praise popups that rise over the orb, the song and chord lines, the
// pause button, the soft-currency tally the level shine counts into, and the buttons offered when
// the level is complete (next dream, wake up). Its buttons go to the playing state through
// ScreenServices::playingButtons.
//
// The game may be paused (time scale 0) while this screen animates, so every tween and wait here
// runs on real time, and each belongs to an object of the screen so it ends when the screen goes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "ui/screens/ui_screen.h"

namespace engine {
class Camera;
class CanvasGroup;
class SceneObject;
class UiText;
}  // namespace engine

namespace Qel {

class UIButton;

class UiInGame : public UiScreen {
 public:
  static constexpr const char* ASSET = "Ui/uiInGame";
  static constexpr int SORTING_ORDER = 10;
  static constexpr int INTRO_TEXT_COUNT = 5;  // "GAME/TUTORIAL_0" ... "GAME/TUTORIAL_4"
  static constexpr const char* INTRO_TEXT_PREFIX = "GAME/TUTORIAL_";
  static constexpr const char* MUSIC_PREFIX_TERM = "GAME/MUSIC_PREFIX";
  static constexpr float FADE_TIME = 1.0f;          // seconds: titles, intro, tutorial, song
  static constexpr float BUTTONS_FADE_TIME = 0.3f;  // seconds
  static constexpr float SOFT_FADE_TIME = 0.3f;     // seconds
  static constexpr float SONG_DIM_DELAY = 3.0f;     // seconds after the song title shows
  static constexpr float SONG_DIM_TIME = 3.0f;      // seconds
  static constexpr float SONG_DIM_ALPHA = 0.15f;
  static constexpr float POPUP_RISE = 300.0f;      // canvas units
  static constexpr float POPUP_RISE_TIME = 1.5f;   // seconds
  static constexpr float POPUP_FADE_DELAY = 1.0f;  // seconds after the popup shows
  static constexpr float POPUP_FADE_TIME = 1.0f;   // seconds
  static constexpr int CHANCE_HIDDEN_AT = 100;     // percent: a new dream is certain, say nothing

  engine::UiText* m_title = nullptr;
  engine::UiText* m_introText = nullptr;
  engine::UiText* m_songText = nullptr;
  engine::UiText* m_chordInfo = nullptr;
  engine::UiText* m_costPlay = nullptr;
  engine::UiText* m_newLevelChance = nullptr;
  engine::CanvasGroup* m_tutorial = nullptr;
  engine::CanvasGroup* m_completeButtons = nullptr;
  std::string m_musicPrefix;  // put before song names; the builder localises "GAME/MUSIC_PREFIX"
  UIButton* m_wakeUpButton = nullptr;
  UIButton* m_pauseButton = nullptr;
  UIButton* m_nextButton = nullptr;  // inside m_continueButtonContainer
  engine::UiText* m_softTallyText = nullptr;
  engine::CanvasGroup* m_softTallyCanvasGroup = nullptr;
  engine::UiText* m_popup = nullptr;
  engine::SceneObject* m_energyVfx = nullptr;
  engine::SceneObject* m_continueButtonContainer = nullptr;
  std::vector<engine::UiText*> m_introTexts;
  engine::Rgba HIDDEN{1.0f, 1.0f, 1.0f, 0.0f};

  void InitScreen() override;
  // Also registers the pause button as the newest back button and hides the tally and the popup.
  void Show(Callback onComplete = nullptr) override;
  // Also unregisters the pause and wake-up buttons.
  void Hide(Callback onComplete = nullptr) override;

  // `title` and `text` are already localised.
  void RevealTitle(const std::string& title);
  void ShowIntro(const std::string& text);
  void HideIntro();
  void ShowTutorial();
  void HideTutorial();
  void HidePause();
  void ShowPauseButton();
  // The level is done: the complete buttons fade in, the wake-up button takes the back key, and
  // the chance of a new dream is told (the next button only once "dreamscape" has been shown).
  void ShowButtons();
  void HideAll();
  void ShowSongTitle(const std::string& alias);
  // A localised `term` rising over the world point `worldPos` (seen by the game camera) after
  // `delay` seconds; dropped while the last one still animates.
  void DoPopup(engine::Vec3 worldPos, float delay, const std::string& term);
  void SetNoteInfo(const std::string& info, float delay);
  void ShowSongInfo(bool show);
  bool ShowingChordInfo() const;
  void SetSoftCurrency(int value);
  void ShowSoftCurrency(bool show);
  // The first play's introduction: the tutorial texts one after another, then all fade away.
  engine::Sequence DoGameIntro();

  void OnTapNext();
  void OnTapBack();
  void OnTapPause();

  bool IsPopupAnimating() const;
  // The complete buttons are up on a shown screen (the next button may still be held back).
  bool AreCompleteButtonsShown() const;

  // Where a world point stands on a UI rectangle of `size` (canvas units), relative to its centre,
  // as `camera` sees it: the anchored position of a centred child over that point.
  static engine::Vec2 WorldToCanvas(engine::Vec2 size, engine::Vec3 worldPos, const engine::Camera& camera);

  static void RegisterBuilder();

 private:
  void SetChanceText();
  // The button becomes the newest back button, registered once however often it is asked.
  static void TakeBackKey(UIButton* button);
  static void ReleaseBackKey(UIButton* button);
};

}  // namespace Qel
