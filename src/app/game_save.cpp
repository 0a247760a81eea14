// The save store over the engine's preference store.
#include "app/game_save.h"

#include "engine/core/platform.h"
#include "engine/prefs/preference_store.h"
#include "app/logging.h"

namespace Qel {

// m_store is the pointer all the accessors use and is never null after construction. m_ownStore is
// filled only for the fallback, so a store from the platform is borrowed and must outlive this
// object.
GameSave::GameSave() : m_store(engine::Platform::Prefs()) {
  if (!m_store) {
    Logging::LogWarning("GameSave: no preference store was set up; keeping this run's save in memory only");
    m_ownStore = engine::PreferenceStore::InMemory();
    m_store = m_ownStore.get();
  }
}

// Null falls back to memory here too, but without a warning.
GameSave::GameSave(engine::PreferenceStore* store) : m_store(store) {
  if (!m_store) {
    m_ownStore = engine::PreferenceStore::InMemory();
    m_store = m_ownStore.get();
  }
}

GameSave::~GameSave() = default;

int GameSave::GetIntValue(const std::string& key) { return m_store->GetInt(key); }
void GameSave::SetIntValue(const std::string& key, int value) { m_store->SetInt(key, value); }
float GameSave::GetFloatValue(const std::string& key) { return m_store->GetFloat(key); }
void GameSave::SetFloatValue(const std::string& key, float value) { m_store->SetFloat(key, value); }
std::string GameSave::GetStringValue(const std::string& key) { return m_store->GetString(key); }
void GameSave::SetStringValue(const std::string& key, const std::string& value) { m_store->SetString(key, value); }
// Reads and then writes back, so 7 with a delta of -3 stores 4. Nothing is clamped; the caller
// must keep the sum within int.
void GameSave::AdjustIntValue(const std::string& key, int delta) { m_store->SetInt(key, m_store->GetInt(key) + delta); }
bool GameSave::HasKey(const std::string& key) { return m_store->HasKey(key); }
// The setters above do not flush, so callers that need the data in storage must call this and
// check its result.
bool GameSave::ForceWrite() { return m_store->Flush(); }
void GameSave::ClearSave() { m_store->DeleteAll(); }

}  // namespace Qel
