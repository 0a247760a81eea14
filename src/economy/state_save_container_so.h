// A settings record that also keeps one saved state under its own key: the inventory ("inventory")
// and the economy ("Economy") are authored records whose player state lives in the save store.
#pragma once

#include <string>
#include <utility>

#include "app/game_save.h"
#include "app/state_save_container.h"

namespace Qel {

// What every state-keeping settings record shares, out of the template: where the store comes from
// and how a missing store is reported.
class StateSaveContainerSOBase : public IStateSaveContainer {
 protected:
  // The application's save store (GameQel::Save()); none while no game is running.
  static IGameSave* ApplicationSave();
  // Logs the error "No save store for \"" + key + "\"; its state is not " + what.
  static void LogNoStore(const std::string& key, const char* what);
};

template <typename T>
class StateSaveContainerSO : public StateSaveContainerSOBase {
 public:
  // Reads and writes through the application's save store.
  explicit StateSaveContainerSO(std::string key) : m_key(std::move(key)) {}
  // Reads and writes through `gameSave` (tests and tools; null falls back to the application's).
  StateSaveContainerSO(std::string key, IGameSave* gameSave) : m_gameSave(gameSave), m_key(std::move(key)) {}
  ~StateSaveContainerSO() override = default;
  StateSaveContainerSO(const StateSaveContainerSO&) = delete;
  StateSaveContainerSO& operator=(const StateSaveContainerSO&) = delete;

  // A missing text gives a default record. A text that does not read as a T also gives a default
  // record, after it has been copied under a side key with the error logged (IGameSave::ReadStored).
  void LoadState() {
    IGameSave* save = GameSaveStore();
    if (!save) {
      LogNoStore(m_key, "loaded");
      m_state = T{};
      return;
    }
    m_state = save->template ReadStored<T>(m_key).value_or(T{});
  }
  // Writes the record's JSON under the key; nothing is flushed here.
  void SaveState() override {
    if (m_key.empty()) return;
    IGameSave* save = GameSaveStore();
    if (!save) {
      LogNoStore(m_key, "saved");
      return;
    }
    save->SetJsonStringValue(m_key, m_state);
  }

  T& State() { return m_state; }
  const T& State() const { return m_state; }
  const std::string& Key() const { return m_key; }

 protected:
  // The store given at construction, else the application's.
  IGameSave* GameSaveStore() const { return m_gameSave ? m_gameSave : ApplicationSave(); }

  IGameSave* m_gameSave = nullptr;  // explicit store, or null for the application's
  std::string m_key;
  T m_state{};
};

}  // namespace Qel
