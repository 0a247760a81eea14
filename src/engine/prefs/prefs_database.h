// The preference store's file open for writing: prefs.sqlite checked and read once, then the pending
// changes written in one transaction per flush.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/pref_value.h"
#include "engine/prefs/prefs_sqlite.h"

namespace engine::prefs {

class PrefsDatabase {
 public:
  // Opens `path` for reading and writing, creating it when missing; checks it (quick_check, our
  // table: created in a new file), switches it to WAL and reads every row into `values` (rows it
  // cannot read are listed in `skipped` and stay in the file untouched). A file that can only be
  // opened read-only fails with SQLITE_READONLY. On any failure `out` and `values` are left alone,
  // and closing what was opened folds no -wal into the file.
  static Status Open(const std::string& path, std::unique_ptr<PrefsDatabase>& out, PrefValues& values,
                     std::vector<std::string>& skipped);

  sqlite3* Handle() const { return m_connection.get(); }

  // Writes the dirty keys (a dirty key missing from values is a delete) in one transaction, after
  // emptying the table when clearAll is set. On failure the transaction is rolled back.
  Status WritePending(const PrefValues& values, const std::set<std::string>& dirty, bool clearAll);

 private:
  Status EnsureTable();
  Status UseWal();
  Status PrepareWrites();
  Status Write(const std::string& key, const PrefValue& value);
  Status Remove(const std::string& key);
  void RollBackIfOpen();

  Connection m_connection;  // declared first: closed after the statements are finalized
  Statement m_begin, m_commit, m_rollback, m_upsert, m_removeOne, m_removeAll;
};

}  // namespace engine::prefs
