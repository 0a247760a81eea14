// The player's settings that survive restarts ("options"): sound effects, music, the notification
// permission, game services and any number of game-defined named options with integer values.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/state_save_container.h"
#include "engine/core/event.h"
#include "engine/core/json_record.h"
#include "app/notification_state.h"
#include "util/options/simple_option_state.h"

namespace Qel {

// The stored record, member for member in this order. Named options live in two parallel lists
// because the stored form has no maps.
struct PlayerOptionsPlayerOptionsData : StateSaveBase {
  NotificationState notifications = NotificationState::UNREQUESTED;
  SimpleOptionState soundEffects = SimpleOptionState::ON;
  SimpleOptionState music = SimpleOptionState::ON;
  SimpleOptionState gameServices = SimpleOptionState::UNSET;
  std::vector<std::string> additionalIds;  // ids of the named options that have been set
  std::vector<int32_t> additionalValues;   // their values, index for index
  ENGINE_JSON_RECORD(PlayerOptionsPlayerOptionsData, notifications, soundEffects, music, gameServices, additionalIds,
                     additionalValues)
};

// Every write stores the record at once (SaveState, no flush) and tells the subscribers, so the
// sound layer, the notification feature and the options screen stay in step. Main thread only.
class PlayerOptions : public StateSaveContainer<PlayerOptionsPlayerOptionsData> {
 public:
  using PlayerOptionsData = PlayerOptionsPlayerOptionsData;
  using OptionChanged = engine::Event<const std::string&>;  // called with the option's id

  // One named option. Its value is the registered default until Init finds a stored one.
  struct PlayerOption {
    std::string id;
    int32_t value = 0;
    OptionChanged OnChangedEvent;
  };

  static constexpr const char* SAVE_KEY = "options";

  PlayerOptions(std::string saveKey, IGameSave* gameSave);
  ~PlayerOptions() override = default;

  // Appends a named option (no duplicate check); subclasses call it from their constructor.
  void RegisterPlayerOption(const std::string& id, int32_t defaultValue);
  // Loads the record and gives every registered option that has a stored value that value.
  void Init();

  // --- the built-in switches; every setter raises its event (also for an unchanged value) and saves
  bool SoundEffects() const { return m_state.soundEffects != SimpleOptionState::OFF; }  // UNSET counts as on
  void SetSoundEffects(bool on);
  bool Music() const { return m_state.music != SimpleOptionState::OFF; }
  void SetMusic(bool on);
  SimpleOptionState GameServices() const { return m_state.gameServices; }
  void SetGameServices(SimpleOptionState state);
  NotificationState Notifications() const { return m_state.notifications; }
  void SetNotifications(NotificationState state);  // only the notification feature writes this

  // --- named options; an unregistered id logs "Player Options <id> Not Registered"
  bool GetCustomOption(const std::string& id) const;  // the value is above 0
  int32_t GetCustomOptionInt(const std::string& id) const;
  void SetCustomOption(const std::string& id, int32_t value);
  void SetCustomOption(const std::string& id, bool value) { SetCustomOption(id, int32_t{value ? 1 : 0}); }
  // Change callbacks of a registered option; an unknown id is ignored (and gives id 0).
  engine::EventHandlerId RegisterCustomOptionEvent(const std::string& id, OptionChanged::Handler callback);
  void UnregisterCustomOptionEvent(const std::string& id, engine::EventHandlerId callback);
  const std::deque<PlayerOption>& RegisteredOptions() const { return m_registeredOptions; }

  // --- subscribing to the switches: by handler (keep the id) or by object and method
  engine::EventHandlerId AddOnSetOptionSoundEffects(std::function<void(bool)> fn) {
    return OnSetOptionSoundEffects.Add(std::move(fn));
  }
  void RemoveOnSetOptionSoundEffects(engine::EventHandlerId id) { OnSetOptionSoundEffects.Remove(id); }
  engine::EventHandlerId AddOnSetOptionMusic(std::function<void(bool)> fn) {
    return OnSetOptionMusic.Add(std::move(fn));
  }
  void RemoveOnSetOptionMusic(engine::EventHandlerId id) { OnSetOptionMusic.Remove(id); }
  engine::EventHandlerId AddOnSetOptionGameServices(std::function<void(bool)> fn) {
    return OnSetOptionGameServices.Add(std::move(fn));
  }
  void RemoveOnSetOptionGameServices(engine::EventHandlerId id) { OnSetOptionGameServices.Remove(id); }
  engine::EventHandlerId AddOnSetOptionNotifications(std::function<void(NotificationState)> fn) {
    return OnSetOptionNotifications.Add(std::move(fn));
  }
  void RemoveOnSetOptionNotifications(engine::EventHandlerId id) { OnSetOptionNotifications.Remove(id); }

  template <typename C>
  engine::EventHandlerId AddOnSetOptionSoundEffects(C* object, void (C::*method)(bool)) {
    return OnSetOptionSoundEffects.Add(object, method);
  }
  template <typename C>
  void RemoveOnSetOptionSoundEffects(C* object, void (C::*method)(bool)) {
    OnSetOptionSoundEffects.Remove(object, method);
  }
  template <typename C>
  engine::EventHandlerId AddOnSetOptionMusic(C* object, void (C::*method)(bool)) {
    return OnSetOptionMusic.Add(object, method);
  }
  template <typename C>
  void RemoveOnSetOptionMusic(C* object, void (C::*method)(bool)) {
    OnSetOptionMusic.Remove(object, method);
  }

 private:
  PlayerOption* FindOption(const std::string& id);
  const PlayerOption* FindOption(const std::string& id) const;
  // The option, or none with the "Not Registered" error logged.
  const PlayerOption* RequireOption(const std::string& id) const;
  void StoreCustomValue(const std::string& id, int32_t value);
  // Stored parallel lists of unequal length keep only their common prefix, so every id has a value.
  void RepairStoredLists();

  engine::Event<bool> OnSetOptionSoundEffects;
  engine::Event<bool> OnSetOptionMusic;
  engine::Event<bool> OnSetOptionGameServices;  // true when the new state is ON
  engine::Event<NotificationState> OnSetOptionNotifications;
  // A deque so an option stays in place while its change callbacks run, even if one registers more.
  std::deque<PlayerOption> m_registeredOptions;
};

}  // namespace Qel
