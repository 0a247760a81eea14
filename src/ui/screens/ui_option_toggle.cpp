/*
 * Keeps a switch's on/off state, its check mark and the stored player option in step. SetUp loads
 * the state; a tap then flips it, shows it and hands it to OnValueChanged. Sound and music are
 * applied and stored directly, while notifications are only requested and then read back, so the
 * stored state has the last word.
 */
#include "ui/screens/ui_option_toggle.h"

#include "app/logging.h"
#include "app/notification_state.h"
#include "engine/core/scene_object.h"
#include "engine/core/tween.h"
#include "engine/uikit/ui_image.h"
#include "lifecycle/game_qel.h"
#include "util/options/player_options.h"
#include "util/sound/sound.h"
#include "util/sound/sound_defines.h"

namespace Qel {

PlayerOptions* UIOptionToggle::Options() const {
  return m_playerOptions ? m_playerOptions : GameQel::GetPlayerOptions();
}

// Without player options the current state stands. Notifications count as on only when ACCEPTED;
// any other state reads as off.
bool UIOptionToggle::ReadState() const {
  const PlayerOptions* options = Options();
  if (!options) return m_isOn;
  switch (m_option) {
    case OptionToggle::SFX: return options->SoundEffects();
    case OptionToggle::MUSIC: return options->Music();
    case OptionToggle::NOTIFICATIONS: return options->Notifications() == NotificationState::ACCEPTED;
  }
  return m_isOn;
}

void UIOptionToggle::SetUp() {
  m_initialSetup = true;
  if (!m_check) Logging::LogError("Missing check on: " + GetSceneObject()->Name());
  if (m_option == OptionToggle::NOTIFICATIONS) {
    const PlayerOptions* options = Options();
    // With no options to ask, this is false and the notification toggle is hidden.
    const bool requested = options && options->Notifications() != NotificationState::UNREQUESTED;
    GetSceneObject()->SetActive(requested);
  }
  m_isOn = ReadState();
  ShowCheck();
  m_initialSetup = false;
}

void UIOptionToggle::OnPointerClick() {
  if (!m_enabled) return;
  UIButtonBase::OnPointerClick();
  // The flip is provisional for notifications: if the request changes nothing, off becomes on here
  // and OnValueChanged turns it back to off.
  m_isOn = !m_isOn;
  ShowCheck();
  OnValueChanged();
}

void UIOptionToggle::ShowCheck() {
  if (m_check) m_check->GetSceneObject()->SetActive(m_isOn);
}

void UIOptionToggle::OnValueChanged() {
  // Stops tweens still running on this object before the change is carried out.
  if (engine::TweenEngine* tweens = engine::TweenEngine::Current()) tweens->Kill(GetSceneObject());
  if (m_option == OptionToggle::NOTIFICATIONS) {
    if (m_setNotificationsEnabled) m_setNotificationsEnabled(m_isOn);
    m_isOn = ReadState();  // the feature may have been refused, or there is none
    ShowCheck();
  } else {
    ApplySound();
  }
  Sound::Play(SoundDefines::BUTTON_CLICK, CLICK_VOLUME);
}

void UIOptionToggle::ApplySound() {
  PlayerOptions* options = Options();
  if (m_option == OptionToggle::MUSIC) {
    Sound::SetMusicEnabled(m_isOn);
    if (options) options->SetMusic(m_isOn);
  } else {
    Sound::SetSFXEnabled(m_isOn);
    if (options) options->SetSoundEffects(m_isOn);
  }
  // Runs after the bus has been switched, and only for a switch to on.
  if (m_isOn) Sound::Play(SoundDefines::NODE_APPEAR, 1.0f, std::nullopt, SWITCH_ON_SOUND_DELAY);
}

}  // namespace Qel
