// The engine's preference store: int, float and string values by key, buffered in memory and
// written to one SQLite file (prefs.sqlite, WAL) in a single transaction per Flush() and at exit.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Main thread only; nothing here locks.
//
// Reads never touch the disk: the whole table is loaded when the store opens. Writes mark the key
// dirty and reach the file on the next Flush(). A file that cannot be used is renamed aside (never
// deleted) and the store starts over with an empty one; if no file can be made at all the store
// keeps working in memory and every Flush() reports false.
class PreferenceStore {
 public:
  // Opens (or creates) <dataDir>/prefs.sqlite, creating dataDir when it is missing.
  static std::unique_ptr<PreferenceStore> OpenFile(const std::string& dataDir);
  // No file at all: Flush() succeeds and only forgets what was dirty. For tests and headless runs.
  static std::unique_ptr<PreferenceStore> InMemory();

  ~PreferenceStore();  // flushes
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);

  // A missing key, or one stored as another kind, reads the default.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes every change since the last successful flush in one transaction. True when all of it
  // reached the file. On failure the transaction is rolled back, the error is logged and the
  // changes stay pending for the next call.
  bool Flush();

  // Every current value (flushed or not), key -> number or string, sorted by key.
  nlohmann::json ToJson() const;

  // <dataDir>/prefs.sqlite for a file store (even one that fell back to memory); empty in memory.
  const std::string& Path() const { return m_path; }
  // True while the store has a usable file behind it.
  bool HasFile() const { return m_mode == Mode::File; }

  // Test hook: caps the file at this many pages (PRAGMA max_page_count) so a test can make writes
  // fail as a full disk would. SQLite never caps below the current size. Returns the cap in effect,
  // or 0 without a file.
  int SetMaxPageCountForTests(int pages);

 private:
  // The variant's index is the `kind` column: 0 int, 1 float, 2 string.
  using Value = std::variant<int, float, std::string>;
  enum class Mode { Memory, File, FileUnavailable };
  class Database;

  PreferenceStore(Mode mode, std::string path);

  void Set(const std::string& key, Value value);
  template <typename T>
  const T* Find(const std::string& key) const;

  void Attach();
  bool MoveAside(const std::string& reason);
  void ClearPending();
  bool HasPending() const { return m_clearAll || !m_dirty.empty(); }

  Mode m_mode;
  std::string m_path;
  std::unique_ptr<Database> m_db;
  std::map<std::string, Value> m_values;
  std::set<std::string> m_dirty;  // set or deleted since the last successful flush
  bool m_clearAll = false;        // DeleteAll() since the last successful flush
};

}  // namespace engine
