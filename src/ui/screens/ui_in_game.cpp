/*
 * Runs the fades, waits and back-key changes of the screen over a level. Fades are targeted at the
 * object they change, so stopping that object's tweens clears its old work before a new fade
 * begins. No separate state is kept: whether the pause button, tutorial or complete buttons are
 * active decides who gets the back key and whether a song title may appear. Show resets the tally
 * and popup, so calls that bring those up belong after it.
 */
#include "ui/screens/ui_in_game.h"

#include "economy/economy_manager.h"
#include "economy/inventory.h"
#include "engine/core/easing.h"
#include "engine/core/scene_object.h"
#include "engine/core/tween.h"
#include "engine/render/camera.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "ui/i_ui_root.h"
#include "ui/screens/playing_buttons.h"
#include "ui/screens/screen_services.h"
#include "ui/ui_button.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"

namespace Qel {

namespace {

constexpr float INTRO_DELAY = 0.5f;      // seconds before the first tutorial text
constexpr float INTRO_TEXT_FADE = 1.2f;  // seconds each tutorial text takes to appear
constexpr float INTRO_TEXT_STEP = 1.5f;  // seconds between tutorial texts
constexpr float INTRO_HOLD = 1.2f;       // seconds all of them stay up together
constexpr float INTRO_FADE_OUT = 1.0f;   // seconds

engine::SceneObject* ObjectOf(const engine::Component* c) { return c ? c->GetSceneObject() : nullptr; }

void SetActive(const engine::Component* c, bool active) {
  if (engine::SceneObject* o = ObjectOf(c)) o->SetActive(active);
}

void StopTweens(const engine::Component* c) {
  if (engine::SceneObject* o = ObjectOf(c)) engine::Tweens().Kill(o);
}

// Every fade of the screen runs on real time, targeted at the faded object so it can be stopped.
engine::TweenHandle FadeText(engine::UiText* text, float from, float to, float seconds) {
  // Set at once, so the old alpha is not left on view until the tween first steps.
  text->SetAlpha(from);
  return engine::Tweens()
      .Value(text->GetSceneObject(), from, to, seconds, [text](float a) { text->SetAlpha(a); })
      .SetIgnoreTimeScale();
}

engine::TweenHandle FadeGroup(engine::CanvasGroup* group, float from, float to, float seconds) {
  group->SetAlpha(from);
  return engine::Tweens()
      .Value(group->GetSceneObject(), from, to, seconds, [group](float a) { group->SetAlpha(a); })
      .SetIgnoreTimeScale();
}

// Looks at the object's own flag only, so it can be true while a parent is inactive; null counts
// as off.
bool IsOn(const engine::Component* c) {
  const engine::SceneObject* o = ObjectOf(c);
  return o && o->ActiveSelf();
}

}  // namespace

void UiInGame::InitScreen() {
  UiScreen::InitScreen();
  HideAll();
  for (engine::UiText* text : m_introTexts) {
    text->SetAlpha(0.0f);
    SetActive(text, false);
  }
  ShowSongInfo(false);
  SetActive(m_songText, false);
}

void UiInGame::HideAll() {
  for (engine::UiText* text : {m_introText, m_title}) {
    StopTweens(text);
    // Title and intro text are hidden by alpha alone and stay active, which is why RevealTitle and
    // ShowIntro only fade them in. The song text is switched off instead, and ShowSongTitle
    // switches it on again.
    text->SetColor(HIDDEN);
  }
  SetActive(m_completeButtons, false);
  if (m_energyVfx) m_energyVfx->SetActive(false);
  SetActive(m_tutorial, false);
  // The last level's song name goes too, so it never lingers into the next intro.
  StopTweens(m_songText);
  SetActive(m_songText, false);
}

void UiInGame::Show(Callback onComplete) {
  UiScreen::Show(std::move(onComplete));
  // The back key pauses only while there is a pause button to press: not in a level's intro, nor
  // once it is done.
  if (IsOn(m_pauseButton)) TakeBackKey(m_pauseButton);
  SetActive(m_softTallyCanvasGroup, false);
  StopTweens(m_popup);  // a popup waiting for its delay would otherwise come back
  SetActive(m_popup, false);
}

void UiInGame::Hide(Callback onComplete) {
  UiScreen::Hide(std::move(onComplete));
  ReleaseBackKey(m_pauseButton);
  ReleaseBackKey(m_wakeUpButton);
  if (m_energyVfx) m_energyVfx->SetActive(false);
}

void UiInGame::RevealTitle(const std::string& title) {
  // Runs the full Show even when the screen is already up, so revealing a title also hides the
  // tally and drops a waiting popup.
  Show();
  StopTweens(m_title);
  m_title->SetText(title);
  FadeText(m_title, 0.0f, 1.0f, FADE_TIME);
}

void UiInGame::ShowIntro(const std::string& text) {
  HideAll();
  StopTweens(m_songText);
  m_songText->SetAlpha(0.0f);
  m_introText->SetText(text);
  FadeText(m_introText, 0.0f, 1.0f, FADE_TIME);
  SetActive(m_pauseButton, false);
}

void UiInGame::HideIntro() {
  StopTweens(m_introText);
  FadeText(m_introText, 1.0f, 0.0f, FADE_TIME);
}

void UiInGame::ShowTutorial() {
  SetActive(m_tutorial, true);
  StopTweens(m_tutorial);
  FadeGroup(m_tutorial, 0.0f, 1.0f, FADE_TIME);
  StopTweens(m_songText);
  m_songText->SetAlpha(0.0f);
}

void UiInGame::HideTutorial() {
  if (!IsOn(m_tutorial)) return;
  StopTweens(m_tutorial);
  engine::CanvasGroup* group = m_tutorial;
  // Starts from the present alpha, so a hint hidden halfway in, say at 0.4, goes from 0.4 to 0
  // without a jump. The object stays active until the fade ends, and for that second ShowSongTitle
  // still turns titles away.
  FadeGroup(group, group->Alpha(), 0.0f, FADE_TIME).OnComplete([group] { SetActive(group, false); });
}

void UiInGame::HidePause() {
  SetActive(m_pauseButton, false);
  ReleaseBackKey(m_pauseButton);
}

void UiInGame::ShowPauseButton() {
  SetActive(m_pauseButton, true);
  // On a hidden screen the key is left alone; the next Show takes it, because the button is active
  // by then.
  if (IsShowing()) TakeBackKey(m_pauseButton);
}

void UiInGame::ShowButtons() {
  const ScreenServices& services = ScreenServices::Get();
  // Without the onboarding service the container keeps the state it had.
  if (services.onboarding && m_continueButtonContainer)
    m_continueButtonContainer->SetActive(services.onboarding->HasTriggered(OnboardingTriggers::DREAMSCAPE));
  if (services.economy) m_costPlay->SetText(std::to_string(services.economy->CostToPlay()));
  SetActive(m_completeButtons, true);
  StopTweens(m_completeButtons);
  FadeGroup(m_completeButtons, 0.0f, 1.0f, BUTTONS_FADE_TIME);
  if (m_energyVfx) m_energyVfx->SetActive(true);
  TakeBackKey(m_wakeUpButton);
  SetChanceText();
}

// As the home screen tells it: every dream found, a certain new one (said by nothing), or the chance.
void UiInGame::SetChanceText() {
  const ScreenServices& services = ScreenServices::Get();
  // Tested before the chance, so with no levels left to unlock the line says so whatever the
  // economy would estimate.
  if (services.inventory && services.inventory->GetNumLevelsToUnlock() == 0) {
    SetActive(m_newLevelChance, true);
    m_newLevelChance->SetText(Localisation::Localise(TermDefines::ALL_DREAMS_FOUND));
    return;
  }
  if (!services.economy) return;
  const int chance = services.economy->EstimatePercentageChanceOfNewLevel();
  // A chance of 99 is shown as a number, while 100 switches the line off. Without an economy the
  // method has already returned and the line stays as it was.
  SetActive(m_newLevelChance, chance < CHANCE_HIDDEN_AT);
  if (chance < CHANCE_HIDDEN_AT)
    m_newLevelChance->SetText(Localisation::LocaliseWithInsertions(TermDefines::NEW_DREAM_CHANCE, chance));
}

void UiInGame::ShowSongTitle(const std::string& alias) {
  // A title arriving now is dropped, not kept for later.
  if (IsOn(m_tutorial) || IsOn(m_completeButtons)) return;
  SetActive(m_songText, true);
  StopTweens(m_songText);
  m_songText->SetText(m_musicPrefix + alias);
  FadeText(m_songText, 0.0f, 1.0f, FADE_TIME);
  engine::UiText* song = m_songText;
  // Shares its target with the fade-in, so one StopTweens ends both. The title is full after 1
  // second, starts to dim at 3, and from 6 seconds on rests at 0.15 instead of vanishing.
  engine::Tweens()
      .Value(song->GetSceneObject(), 1.0f, SONG_DIM_ALPHA, SONG_DIM_TIME, [song](float a) { song->SetAlpha(a); })
      .SetDelay(SONG_DIM_DELAY)
      .SetIgnoreTimeScale();
}

void UiInGame::DoPopup(engine::Vec3 worldPos, float delay, const std::string& term) {
  if (IsPopupAnimating()) return;
  engine::SceneObject* popup = m_popup->GetSceneObject();
  engine::TweenEngine& tweens = engine::Tweens();
  tweens.Kill(popup);
  m_popup->SetAlpha(1.0f);
  // Stays off through the delay, although the text and position are already being set; the delayed
  // call only switches it on.
  popup->SetActive(false);
  m_popup->SetText(Localisation::Localise(term));
  tweens.DelayedCall(popup, delay, [popup] { popup->SetActive(true); }).SetIgnoreTimeScale();

  // Over the world point as the game camera sees it; in the middle when there is no camera.
  engine::Vec2 from;
  // The place is worked out now, not when the popup appears, so camera movement during the delay
  // does not shift it.
  if (const engine::Camera* camera = ScreenServices::Get().gameCamera) {
    const auto* rect = GetSceneObject()->GetComponent<engine::RectTransform>();
    from = WorldToCanvas(rect ? rect->Size() : Rect().Size(), worldPos, *camera);
  }
  auto* popupRect = popup->GetComponent<engine::RectTransform>();
  popupRect->SetAnchoredPosition(from);
  tweens
      .Value(popup, from, from + engine::Vec2{0.0f, POPUP_RISE}, POPUP_RISE_TIME,
             [popupRect](engine::Vec2 p) { popupRect->SetAnchoredPosition(p); })
      .SetEase(engine::Ease::OutCubic)
      .SetDelay(delay)
      .SetIgnoreTimeScale();
  engine::UiText* text = m_popup;
  // With a delay of 0.5 the popup appears at 0.5, starts fading at 1.5, stops rising at 2.0 and is
  // gone at 2.5. It ends transparent but still active, so the next popup has to set its alpha back
  // to 1 first.
  tweens.Value(popup, 1.0f, 0.0f, POPUP_FADE_TIME, [text](float a) { text->SetAlpha(a); })
      .SetDelay(delay + POPUP_FADE_DELAY)
      .SetIgnoreTimeScale();
}

engine::Vec2 UiInGame::WorldToCanvas(engine::Vec2 size, engine::Vec3 worldPos, const engine::Camera& camera) {
  // Viewport coordinates run from 0 to 1 from the bottom left, so half the size is taken off to
  // measure from the centre. On a 720 by 1280 canvas, (0.75, 0.5) becomes (540 - 360, 640 - 640),
  // which is (180, 0).
  const engine::Vec3 p = camera.WorldToViewportPoint(worldPos);
  return {p.x * size.x - size.x * 0.5f, p.y * size.y - size.y * 0.5f};
}

bool UiInGame::IsPopupAnimating() const { return m_popup && engine::Tweens().IsTweening(m_popup->GetSceneObject()); }

void UiInGame::SetNoteInfo(const std::string& info, float delay) {
  engine::UiText* chord = m_chordInfo;
  // The text is captured by copy because the caller's string may be gone when the delay ends.
  // Earlier pending calls are not stopped, so several notes can be queued ahead, each with its own
  // delay.
  engine::Tweens()
      .DelayedCall(chord->GetSceneObject(), delay, [chord, info] { chord->SetText(info); })
      .SetIgnoreTimeScale();
}

void UiInGame::ShowSongInfo(bool show) { SetActive(m_chordInfo, show); }

bool UiInGame::ShowingChordInfo() const { return IsOn(m_chordInfo); }

void UiInGame::SetSoftCurrency(int value) { m_softTallyText->SetText(std::to_string(value)); }

void UiInGame::ShowSoftCurrency(bool show) {
  engine::CanvasGroup* group = m_softTallyCanvasGroup;
  // Showing always restarts from transparent, whereas hiding fades from the present alpha. After
  // hiding, the group stays active at alpha 0 until the next Show switches it off.
  if (show) {
    SetActive(group, true);
    group->SetAlpha(0.0f);
  }
  StopTweens(group);
  FadeGroup(group, group->Alpha(), show ? 1.0f : 0.0f, SOFT_FADE_TIME);
}

engine::Sequence UiInGame::DoGameIntro() {
  Show();
  // Must follow Show, which may just have given the back key to the pause button. The sequence
  // does not bring the button back; that takes ShowPauseButton.
  HidePause();
  co_await engine::WaitForSecondsRealtime(INTRO_DELAY);
  // With five texts they start at 0.5, 2.0, 3.5, 5.0 and 6.5 seconds, each fully visible before
  // the next because the fade is shorter than the step. The common fade-out starts at 9.2 and ends
  // at 10.2. The index also picks the localised term, so the order of m_introTexts matters.
  for (size_t i = 0; i < m_introTexts.size(); ++i) {
    engine::UiText* text = m_introTexts[i];
    text->SetText(Localisation::Localise(INTRO_TEXT_PREFIX + std::to_string(i)));
    SetActive(text, true);
    FadeText(text, 0.0f, 1.0f, INTRO_TEXT_FADE);
    co_await engine::WaitForSecondsRealtime(INTRO_TEXT_STEP);
  }
  co_await engine::WaitForSecondsRealtime(INTRO_HOLD);
  for (engine::UiText* text : m_introTexts) {
    StopTweens(text);
    FadeText(text, 1.0f, 0.0f, INTRO_FADE_OUT);
  }
  co_await engine::WaitForSecondsRealtime(INTRO_FADE_OUT);
  // Switched off only after the fade-out wait, or the texts would vanish at once.
  for (engine::UiText* text : m_introTexts) SetActive(text, false);
}

void UiInGame::OnTapNext() {
  // Fetched at each tap, so the current receiver gets it; with none set, the tap does nothing.
  if (IPlayingButtons* buttons = ScreenServices::Get().playingButtons) buttons->OnTapNext();
}

void UiInGame::OnTapBack() {
  if (IPlayingButtons* buttons = ScreenServices::Get().playingButtons) buttons->OnTapBack();
}

void UiInGame::OnTapPause() {
  if (IPlayingButtons* buttons = ScreenServices::Get().playingButtons) buttons->OnTapPause();
}

bool UiInGame::AreCompleteButtonsShown() const {
  // Asks the whole hierarchy, unlike IsOn, and is already true while the buttons are still fading
  // in.
  return IsShowing() && m_completeButtons && m_completeButtons->GetSceneObject()->ActiveInHierarchy();
}

void UiInGame::TakeBackKey(UIButton* button) {
  IUIRoot* root = IUIRoot::Current();
  if (!root || !button) return;
  // Removing it first moves a button that is already registered to the newest place instead of
  // listing it twice.
  root->UnregisterBackButton(button);
  root->RegisterBackButton(button);
}

void UiInGame::ReleaseBackKey(UIButton* button) {
  if (IUIRoot* root = IUIRoot::Current(); root && button) root->UnregisterBackButton(button);
}

}  // namespace Qel
