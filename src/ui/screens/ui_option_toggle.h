// One switch of the options screen: sound effects, music or notifications. A tap flips it, and
// the change is saved in the player options and heard at once (the bus is muted or unmuted on the
// spot). The check mark shows while it is on.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/ui_button_base.h"

namespace engine {
class UiImage;
}

namespace Qel {

class PlayerOptions;

class UIOptionToggle : public UIButtonBase {
 public:
  enum class OptionToggle : int32_t { SFX = 0, MUSIC = 1, NOTIFICATIONS = 2 };
  using Type = OptionToggle;

  static constexpr float SWITCH_ON_SOUND_DELAY = 0.05f;  // seconds before "nodeAppear"
  static constexpr float CLICK_VOLUME = 0.5f;

  engine::UiImage* m_check = nullptr;  // shown while on
  OptionToggle m_option = OptionToggle::SFX;
  bool m_isOn = false;
  bool m_initialSetup = false;  // true while SetUp reads the initial state

  // Where the switches are stored; none: the application's player options.
  PlayerOptions* m_playerOptions = nullptr;
  // Asks the notification feature to switch notifications on or off; none: nothing is asked, and
  // the toggle shows the stored state again.
  std::function<void(bool enable)> m_setNotificationsEnabled;

  // Reads the toggle's state from the player options and shows it. A missing check logs
  // "Missing check on: " + name. A notification toggle is hidden while notifications were never
  // requested.
  void SetUp();
  // While enabled: the click sound, the flip, the check, then the value change.
  void OnPointerClick() override;
  bool IsOn() const { return m_isOn; }

 private:
  PlayerOptions* Options() const;
  bool ReadState() const;
  void ShowCheck();
  void OnValueChanged();
  // Switches sound effects or music, stores it, and greets a switch to on with a sound.
  void ApplySound();
};

}  // namespace Qel
