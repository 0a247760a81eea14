// The preference store's file open for writing.
#include "engine/prefs/prefs_database.h"

#include <utility>

#include "engine/core/log.h"

namespace engine::prefs {

namespace {

// Nothing else should write our file; a short wait keeps a stray second copy of the game from
// stalling a frame for long. Milliseconds.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kCreateTable = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // Static: the text outlives the step, and Run() clears the bindings right after.
  sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

Status PrefsDatabase::Open(const std::string& path, std::unique_ptr<PrefsDatabase>& out, PrefValues& values,
                           std::vector<std::string>& skipped) {
  auto db = std::make_unique<PrefsDatabase>();
  PrefValues loaded;
  std::vector<std::string> notRead;
  Status status = Connect(FileUri(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db->m_connection);
  // SQLite quietly falls back to reading a file it may not write; every flush would then fail.
  if (status.Ok() && sqlite3_db_readonly(db->Handle(), "main") == 1)
    status = {SQLITE_READONLY, "the file is read-only"};
  if (status.Ok()) sqlite3_busy_timeout(db->Handle(), kBusyTimeoutMs);
  if (status.Ok()) status = QuickCheck(db->Handle());
  if (status.Ok()) status = db->EnsureTable();
  if (status.Ok()) status = db->UseWal();
  if (status.Ok()) status = db->PrepareWrites();
  if (status.Ok()) status = LoadRows(db->Handle(), loaded, notRead);
  if (!status.Ok()) return status;
  // The file passed its checks: from now on closing may fold the -wal into it.
  sqlite3_db_config(db->Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  out = std::move(db);
  values = std::move(loaded);
  skipped = std::move(notRead);
  return status;
}

Status PrefsDatabase::WritePending(const PrefValues& values, const std::set<std::string>& dirty, bool clearAll) {
  Status status = Run(m_begin.get());
  if (status.Ok() && clearAll) status = Run(m_removeAll.get());
  for (auto key = dirty.begin(); status.Ok() && key != dirty.end(); ++key) {
    auto value = values.find(*key);
    status = value != values.end() ? Write(*key, value->second) : Remove(*key);
  }
  if (status.Ok()) status = Run(m_commit.get());
  if (!status.Ok()) RollBackIfOpen();
  return status;
}

// Creates the table in a new file; in an old one, insists on exactly our three columns.
Status PrefsDatabase::EnsureTable() {
  bool exists = false;
  Status status = CheckTable(Handle(), exists);
  if (!status.Ok() || exists) return status;
  Statement create;
  status = Prepare(Handle(), kCreateTable, create);
  return status.Ok() ? Run(create.get()) : status;
}

Status PrefsDatabase::UseWal() {
  Statement mode;
  bool hasRow = false;
  Status status = First(Handle(), "PRAGMA journal_mode = WAL", mode, hasRow);
  if (!status.Ok()) return status;
  const std::string journal = hasRow ? ColumnText(mode.get(), 0) : "unknown";
  if (journal != "wal") {
    Log::Warning("Preferences: " + std::string(sqlite3_db_filename(Handle(), "main")) + " stays in " + journal +
                 " journal mode; this file system has no WAL");
  }
  return {};
}

Status PrefsDatabase::PrepareWrites() {
  const std::pair<Statement*, const char*> all[] = {
      {&m_begin, "BEGIN IMMEDIATE"},
      {&m_commit, "COMMIT"},
      {&m_rollback, "ROLLBACK"},
      {&m_upsert, kUpsert},
      {&m_removeOne, "DELETE FROM prefs WHERE key = ?1"},
      {&m_removeAll, "DELETE FROM prefs"},
  };
  for (const auto& [statement, sql] : all) {
    Status status = Prepare(Handle(), sql, *statement);
    if (!status.Ok()) return status;
  }
  return {};
}

Status PrefsDatabase::Write(const std::string& key, const PrefValue& value) {
  sqlite3_stmt* s = m_upsert.get();
  BindText(s, 1, key);
  sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
  if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(s, 3, *i);
  if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(s, 3, ShortestDouble(*f));
  if (const std::string* text = std::get_if<std::string>(&value)) BindText(s, 3, *text);
  return Run(s);
}

Status PrefsDatabase::Remove(const std::string& key) {
  BindText(m_removeOne.get(), 1, key);
  return Run(m_removeOne.get());
}

void PrefsDatabase::RollBackIfOpen() {
  if (sqlite3_get_autocommit(Handle())) return;
  Status status = Run(m_rollback.get());
  if (!status.Ok()) Log::Error("Preferences: rollback failed: " + status.message);
}

}  // namespace engine::prefs
