// The engine's preference store: int, float and string values by key, buffered in memory and
// written to one SQLite file (prefs.sqlite, WAL) in a single transaction per Flush() and at exit.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/prefs/pref_value.h"

namespace engine {

namespace prefs {
class PrefsDatabase;
struct Status;
}  // namespace prefs

// Main thread only; nothing here locks.
//
// Reads never touch the disk: the whole table is loaded when the store opens. Writes mark the key
// dirty and reach the file on the next Flush().
//
// Only a file that is bad in itself (not a database, a failed quick_check, not our table) is
// renamed aside (never deleted, never over an earlier one), and the store starts with a new file.
// Any other failure (a full disk, no file descriptors left, a read-only file or folder, a lock)
// leaves the file exactly as it is: the store loads what it can read without writing and runs on
// the values in memory, the changes stay pending, and every Flush() tries the file again, quietly,
// until one reaches it. When the store starts empty and a file set aside earlier can be read, the
// newest such file's values become the store's (and reach the new file on the next flush).
class PreferenceStore {
 public:
  using Value = PrefValue;  // index 0 int, 1 float, 2 string

  // What a save holds, read without writing anything (see ReadOnlySnapshot).
  struct Snapshot {
    std::map<std::string, Value> values;
    std::vector<std::string> problems;  // what could not be read, one line each; empty when all was read
    nlohmann::json ToJson() const;      // the values, as PreferenceStore::ToJson() gives them
  };

  // Opens (or creates) <dataDir>/prefs.sqlite, creating dataDir when it is missing.
  static std::unique_ptr<PreferenceStore> OpenFile(const std::string& dataDir);
  // No file at all: Flush() succeeds and only forgets what was dirty. For tests and headless runs.
  static std::unique_ptr<PreferenceStore> InMemory();
  // Reads <dataDir>/prefs.sqlite without changing anything on disk: no folder or file is created
  // (not even a -wal or -shm), nothing is moved aside and no -wal is folded into the file, though
  // what is committed in a -wal is read. A missing folder or file is an empty save with no
  // problem; a bad file, or rows of a kind or value the store does not know, are problems (the
  // rows that could be read are still in `values`).
  static Snapshot ReadOnlySnapshot(const std::string& dataDir);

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
  // reached the file (or nothing was pending). On failure the transaction is rolled back and the
  // changes stay pending for the next call; the first failure is logged, and so is the first
  // flush that works again, not the tries between. Without a file open for writing, each call
  // first tries to open it again; the file's current rows then come under the pending changes.
  bool Flush();

  // Every current value (flushed or not), key -> number or string, sorted by key.
  nlohmann::json ToJson() const;

  // <dataDir>/prefs.sqlite for a file store (even one that fell back to memory); empty in memory.
  const std::string& Path() const { return m_path; }
  // True while the store has its file open for writing.
  bool HasFile() const { return m_mode == Mode::File; }
  // True while changes can reach storage: an in-memory store, or a file open for writing. False
  // while the store runs on its values in memory (the file or folder cannot be written just now);
  // the next Flush() that reaches the file makes it true again. Always false after a start that
  // found the file but could not read it: that save is kept as it is for the next start.
  bool CanSave() const { return m_mode != Mode::Detached && !m_guardsUnreadSave; }
  // True while the file, its folder or the file system refuses writing (read-only, or no
  // permission): the save was loaded (when there was one) but nothing of this session will be
  // kept unless that changes. The store says so once in the log, as a warning. Cleared when a later
  // Flush() can open the file for writing.
  bool IsReadOnly() const { return m_readOnly; }

  // Test hook: caps the file at this many pages (PRAGMA max_page_count) so a test can make writes
  // fail as a full disk would. SQLite never caps below the current size. Returns the cap in effect,
  // or 0 without a file open for writing.
  int SetMaxPageCountForTests(int pages);

 private:
  // Memory: no file. File: the file is open for writing. Detached: a file store whose file could
  // not be opened for writing; it runs on its values in memory and every Flush() tries again.
  enum class Mode { Memory, File, Detached };
  struct Opened;

  PreferenceStore(Mode mode, std::string path, std::string folder);

  void Set(const std::string& key, Value value);
  template <typename T>
  const T* Find(const std::string& key) const;

  bool Attach();
  Opened OpenForWriting(bool readWhenUnwritable);
  bool MoveAside(const std::string& reason, std::string& failure);
  void TakeFileValues(PrefValues fileValues);
  void MarkAllDirty();
  void RecoverFromAside();
  void ReportUnwritable(const prefs::Status& status);
  bool IsReadOnlyFailure(const prefs::Status& status) const;
  void LogSkipped(const std::vector<std::string>& keys) const;
  void ClearPending();
  bool HasPending() const { return m_clearAll || !m_dirty.empty(); }

  Mode m_mode;
  std::string m_path;
  std::string m_folder;
  std::unique_ptr<prefs::PrefsDatabase> m_db;  // while m_mode is File
  std::map<std::string, Value> m_values;
  std::set<std::string> m_dirty;  // set or deleted since the last successful flush
  bool m_clearAll = false;        // DeleteAll() since the last successful flush
  bool m_fileRead = false;        // the file's rows (or that it had none) are known and in m_values
  bool m_saveLoaded = false;      // ... and they came from a save that was there
  bool m_readOnly = false;
  bool m_guardsUnreadSave = false;  // the file was there but unreadable at open: it is never written
  bool m_failing = false;         // a failure to reach the file was logged; its end is not yet
  bool m_warnedReadOnly = false;  // the read-only warning is given once per store
};

}  // namespace engine
