// The player options: stored switches, named options and their change notices.
#include "util/options/player_options.h"

#include <algorithm>

#include "app/logging.h"

namespace Qel {

PlayerOptions::PlayerOptions(std::string saveKey, IGameSave* gameSave)
    : StateSaveContainer<PlayerOptionsData>(std::move(saveKey), gameSave) {}

// Must run before Init for a stored value to be picked up; an option added later stays at its
// default until it is set.
void PlayerOptions::RegisterPlayerOption(const std::string& id, int32_t defaultValue) {
  PlayerOption& option = m_registeredOptions.emplace_back();
  option.id = id;
  option.value = defaultValue;
}

void PlayerOptions::Init() {
  LoadState();
  RepairStoredLists();
  const auto& ids = m_state.additionalIds;
  // An option whose id is not in the record keeps its registered default, and that default is not
  // written to the record. Stored ids that nobody registered stay in the lists untouched.
  for (PlayerOption& option : m_registeredOptions) {
    auto it = std::find(ids.begin(), ids.end(), option.id);
    if (it != ids.end()) option.value = m_state.additionalValues[static_cast<size_t>(it - ids.begin())];
  }
}

void PlayerOptions::RepairStoredLists() {
  // With 3 ids and 2 values, common is 2 and the third id is dropped; Init and StoreCustomValue
  // can then use an id's position as an index into the values.
  const size_t common = std::min(m_state.additionalIds.size(), m_state.additionalValues.size());
  m_state.additionalIds.resize(common);
  m_state.additionalValues.resize(common);
}

void PlayerOptions::SetSoundEffects(bool on) {
  m_state.soundEffects = on ? SimpleOptionState::ON : SimpleOptionState::OFF;
  // The state is changed before the event, so a handler that calls SoundEffects() already reads
  // the new value.
  OnSetOptionSoundEffects.Invoke(on);
  SaveState();
}

void PlayerOptions::SetMusic(bool on) {
  m_state.music = on ? SimpleOptionState::ON : SimpleOptionState::OFF;
  OnSetOptionMusic.Invoke(on);
  SaveState();
}

void PlayerOptions::SetGameServices(SimpleOptionState state) {
  m_state.gameServices = state;
  // Handlers get false for both OFF and UNSET; GameServices() tells the two apart.
  OnSetOptionGameServices.Invoke(state == SimpleOptionState::ON);
  SaveState();
}

void PlayerOptions::SetNotifications(NotificationState state) {
  m_state.notifications = state;
  OnSetOptionNotifications.Invoke(state);
  SaveState();
}

namespace {

template <typename Options>
auto* FindIn(Options& options, const std::string& id) {
  // The first match wins, so if an id was registered twice, lookups reach only the earlier entry.
  auto it = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.id == id; });
  return it == options.end() ? nullptr : &*it;
}

}  // namespace

PlayerOptions::PlayerOption* PlayerOptions::FindOption(const std::string& id) {
  return FindIn(m_registeredOptions, id);
}

const PlayerOptions::PlayerOption* PlayerOptions::FindOption(const std::string& id) const {
  return FindIn(m_registeredOptions, id);
}

const PlayerOptions::PlayerOption* PlayerOptions::RequireOption(const std::string& id) const {
  const PlayerOption* option = FindOption(id);
  if (!option) Logging::LogError("Player Options " + id + " Not Registered");
  return option;
}

// Zero, negative values and unregistered ids all read as false.
bool PlayerOptions::GetCustomOption(const std::string& id) const { return GetCustomOptionInt(id) > 0; }

int32_t PlayerOptions::GetCustomOptionInt(const std::string& id) const {
  const PlayerOption* option = RequireOption(id);
  return option ? option->value : 0;
}

void PlayerOptions::SetCustomOption(const std::string& id, int32_t value) {
  // An unregistered id stops here, after the logged error: nothing is stored, raised or saved.
  if (!RequireOption(id)) return;
  PlayerOption* option = FindOption(id);
  option->value = value;
  // The live option and the record are both updated before callbacks run, so the two agree when a
  // callback reads them.
  StoreCustomValue(id, value);
  option->OnChangedEvent.Invoke(id);
  SaveState();
}

void PlayerOptions::StoreCustomValue(const std::string& id, int32_t value) {
  RepairStoredLists();  // a record replaced after Init may hold uneven lists again
  auto& ids = m_state.additionalIds;
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it != ids.end()) {
    m_state.additionalValues[static_cast<size_t>(it - ids.begin())] = value;
    return;
  }
  // Both lists grow together, which keeps each id and its value at the same index.
  ids.push_back(id);
  m_state.additionalValues.push_back(value);
}

engine::EventHandlerId PlayerOptions::RegisterCustomOptionEvent(const std::string& id,
                                                                OptionChanged::Handler callback) {
  // Uses FindOption rather than RequireOption, so an unknown id logs nothing here.
  PlayerOption* option = FindOption(id);
  return option ? option->OnChangedEvent.Add(std::move(callback)) : 0;
}

void PlayerOptions::UnregisterCustomOptionEvent(const std::string& id, engine::EventHandlerId callback) {
  if (PlayerOption* option = FindOption(id)) option->OnChangedEvent.Remove(callback);
}

}  // namespace Qel
