// The save store: typed reads and writes of the preference store, whole records as JSON text under
// their own keys, and an explicit flush.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/corrupt_record.h"

namespace engine {
class PreferenceStore;
}

namespace Qel {

// What state-save containers need of the save store.
class IGameSave {
 public:
  virtual ~IGameSave() = default;
  virtual std::string GetStringValue(const std::string& key) = 0;
  virtual void SetStringValue(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) = 0;
  // Flushes to storage; false when the write failed (values stay pending).
  virtual bool ForceWrite() = 0;

  // The stored text of `key` read into a new record. A missing text gives defaults; so does a text
  // that does not read, after it has been kept aside (ReadStored).
  template <typename T>
  T LoadFromJsonOrNewString(const std::string& key) {
    return ReadStored<T>(key).value_or(T{});
  }
  // The record stored under `key`; none when nothing is stored, and none when the text does not
  // read as a T: then the text is copied under a side key and the error logged with the key
  // (CorruptRecord::KeepAside), so the next save of the record cannot destroy it.
  template <typename T>
  std::optional<T> ReadStored(const std::string& key, const CorruptRecord::Wording& wording = {}) {
    const std::string text = GetStringValue(key);
    if (text.empty()) return std::nullopt;
    std::string error;
    std::optional<T> record = Parse<T>(text, &error);
    if (!record) CorruptRecord::KeepAside(*this, key, text, error, wording);
    return record;
  }
  // The record's fields, by name, in declaration order.
  template <typename T>
  void SetJsonStringValue(const std::string& key, const T& record) {
    nlohmann::ordered_json j = record;
    SetStringValue(key, j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }

  // `json` read into a new record, or defaults when it is empty or does not read. For text that
  // is not a stored record (nothing to keep aside); stored records go through ReadStored.
  template <typename T>
  static T LoadJsonOrNew(const std::string& json) {
    return json.empty() ? T{} : Parse<T>(json).value_or(T{});
  }
  // The record stored under `key`, or none when the key is empty or the text does not fit. Only
  // looks: nothing is logged or kept aside.
  template <typename T>
  std::optional<T> GetJson(const std::string& key) {
    std::string json = GetStringValue(key);
    if (json.empty()) return std::nullopt;
    return Parse<T>(json);
  }

 private:
  // `text` read as a T; none when it does not parse or fit, with the reason in `error` when given.
  template <typename T>
  static std::optional<T> Parse(const std::string& text, std::string* error = nullptr) {
    try {
      return nlohmann::ordered_json::parse(text).get<T>();
    } catch (const std::exception& e) {
      if (error) *error = e.what();
      return std::nullopt;
    }
  }
};

class GameSave : public IGameSave {
 public:
  // Uses the platform's preference store; with none, a private in-memory one (with a warning).
  GameSave();
  explicit GameSave(engine::PreferenceStore* store);
  ~GameSave() override;

  void Init() {}
  int GetIntValue(const std::string& key);
  void SetIntValue(const std::string& key, int value);
  float GetFloatValue(const std::string& key);
  void SetFloatValue(const std::string& key, float value);
  std::string GetStringValue(const std::string& key) override;
  void SetStringValue(const std::string& key, const std::string& value) override;
  void AdjustIntValue(const std::string& key, int delta);
  bool HasKey(const std::string& key) override;
  // Flushes the preference store to storage; false when the write failed (values stay pending).
  bool ForceWrite() override;
  void ClearSave();

  engine::PreferenceStore* Store() const { return m_store; }

 private:
  engine::PreferenceStore* m_store = nullptr;
  std::unique_ptr<engine::PreferenceStore> m_ownStore;
};

}  // namespace Qel
