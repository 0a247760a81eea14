// The preference store's SQLite side: opening and checking prefs.sqlite, moving a bad file aside,
// and writing the pending changes in one transaction.
#include "engine/prefs/preference_store.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.sqlite";
// Nothing else should write our file; a short wait keeps a stray second copy of the game from
// stalling a frame for long. Milliseconds.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

struct StatementCloser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// An SQLite result code with its message; SQLITE_OK means it worked.
struct Status {
  int code = SQLITE_OK;
  std::string message;
  bool Ok() const { return code == SQLITE_OK; }
  // Busy, locked or out of memory says nothing about the file itself.
  bool BlamesTheFile() const { return code != SQLITE_BUSY && code != SQLITE_LOCKED && code != SQLITE_NOMEM; }
};

Status Failure(sqlite3* db) {
  const int code = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
  return {code == SQLITE_OK ? SQLITE_ERROR : code, db ? sqlite3_errmsg(db) : "out of memory"};
}

Status Prepare(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  return rc == SQLITE_OK ? Status{} : Failure(db);
}

// Steps a statement to its end (ignoring rows), then makes it ready for its next use.
Status Run(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  Status status = rc == SQLITE_DONE ? Status{} : Failure(sqlite3_db_handle(statement));
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return status;
}

// Prepares a fixed statement and steps it to its first row (or its end).
Status First(sqlite3* db, const char* sql, Statement& statement, bool& hasRow) {
  Status status = Prepare(db, sql, statement);
  if (!status.Ok()) return status;
  const int rc = sqlite3_step(statement.get());
  hasRow = rc == SQLITE_ROW;
  return hasRow || rc == SQLITE_DONE ? Status{} : Failure(db);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // Static: the text outlives the step, and Run() clears the bindings right after.
  sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The double SQLite should hold for a float so that JSON prints it short (0.1, not
// 0.10000000149011612) and it still reads back as the same float.
double ShortestDouble(float value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof(text) - 1, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// SQLite's integrity report can run to many lines; the log gets the start of it on one line.
std::string OneLine(std::string text) {
  constexpr size_t kMaxLength = 160;  // characters
  for (char& c : text) c = c == '\n' ? ';' : c;
  return text.size() > kMaxLength ? text.substr(0, kMaxLength) + "..." : text;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// prefs.sqlite.corrupt-<UTC stamp>, then -2, -3, ... while that name (or its -wal/-shm) is taken:
// an earlier bad file is never overwritten.
std::string FreeAsideName(const std::string& path) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::string name = base;
  for (int n = 2; Exists(name) || Exists(name + "-wal") || Exists(name + "-shm"); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

}  // namespace

// One open prefs.sqlite with the statements a flush needs, prepared once.
class PreferenceStore::Database {
 public:
  using Values = std::map<std::string, Value>;

  // Opens and checks the file and reads every row; on any failure nothing is kept.
  static Status Open(const std::string& path, std::unique_ptr<Database>& out, Values& values) {
    auto db = std::make_unique<Database>();
    Values loaded;
    Status status = db->Connect(path);
    if (status.Ok()) status = db->CheckIntegrity();
    if (status.Ok()) status = db->EnsureTable();
    if (status.Ok()) status = db->UseWal();
    if (status.Ok()) status = db->PrepareWrites();
    if (status.Ok()) status = db->Load(loaded);
    if (!status.Ok()) return status;
    db->SetCheckpointOnClose(true);
    out = std::move(db);
    values = std::move(loaded);
    return status;
  }

  sqlite3* Handle() const { return m_connection.get(); }

  // Writes the dirty keys (a dirty key missing from values is a delete) in one transaction.
  Status WritePending(const Values& values, const std::set<std::string>& dirty, bool clearAll) {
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

 private:
  Status Connect(const std::string& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    m_connection.reset(raw);
    if (rc != SQLITE_OK) return Failure(raw);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Until the file has passed its checks, closing must not fold a -wal into it: a bad file goes
    // aside exactly as we found it.
    SetCheckpointOnClose(false);
    return {};
  }

  void SetCheckpointOnClose(bool checkpoint) {
    sqlite3_db_config(Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpoint ? 0 : 1, nullptr);
  }

  Status CheckIntegrity() {
    Statement check;
    bool hasRow = false;
    Status status = First(Handle(), "PRAGMA integrity_check", check, hasRow);
    if (!status.Ok()) return status;
    const std::string verdict = hasRow ? ColumnText(check.get(), 0) : "no answer";
    if (verdict != "ok") return {SQLITE_CORRUPT, "integrity check failed: " + OneLine(verdict)};
    return {};
  }

  // Creates the table in a new file; in an old one, insists on exactly our three columns.
  Status EnsureTable() {
    Statement find;
    bool hasRow = false;
    Status status = First(Handle(), "SELECT type FROM sqlite_master WHERE name = 'prefs'", find, hasRow);
    if (!status.Ok()) return status;
    if (!hasRow) {
      Statement create;
      status = Prepare(Handle(), kCreateTable, create);
      return status.Ok() ? Run(create.get()) : status;
    }
    if (ColumnText(find.get(), 0) != "table") return {SQLITE_CORRUPT, "prefs is not a table"};
    return CheckColumns();
  }

  Status CheckColumns() {
    struct Column { const char* name; const char* type; int notNull; int primaryKey; };
    static constexpr Column kColumns[] = {{"key", "TEXT", 1, 1}, {"kind", "INTEGER", 1, 0}, {"value", "", 0, 0}};
    const Status wrong{SQLITE_CORRUPT, "table prefs does not have the columns key, kind, value"};
    Statement info;
    Status status = Prepare(Handle(), "PRAGMA table_info(prefs)", info);
    if (!status.Ok()) return status;
    size_t count = 0;
    int rc;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
      if (count >= std::size(kColumns)) return wrong;
      const Column& want = kColumns[count++];
      const bool same = ColumnText(info.get(), 1) == want.name &&
                        sqlite3_stricmp(ColumnText(info.get(), 2).c_str(), want.type) == 0 &&
                        sqlite3_column_int(info.get(), 3) == want.notNull &&
                        sqlite3_column_int(info.get(), 5) == want.primaryKey;
      if (!same) return wrong;
    }
    if (rc != SQLITE_DONE) return Failure(Handle());
    return count == std::size(kColumns) ? Status{} : wrong;
  }

  Status UseWal() {
    Statement mode;
    bool hasRow = false;
    Status status = First(Handle(), "PRAGMA journal_mode = WAL", mode, hasRow);
    if (!status.Ok()) return status;
    const std::string journal = hasRow ? ColumnText(mode.get(), 0) : "unknown";
    if (journal != "wal") {
      Log::Warning("Preferences: " + std::string(sqlite3_db_filename(Handle(), "main")) + " stays in " +
                   journal + " journal mode; this file system has no WAL");
    }
    return {};
  }

  Status PrepareWrites() {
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

  Status Load(Values& values) {
    Statement select;
    Status status = Prepare(Handle(), "SELECT key, kind, value FROM prefs", select);
    if (!status.Ok()) return status;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      std::string key = ColumnText(select.get(), 0);
      if (std::optional<Value> value = ReadValue(select.get())) {
        values.emplace(std::move(key), std::move(*value));
      } else {
        Log::Warning("Preferences: ignoring key '" + key + "', whose stored kind or value is not understood");
      }
    }
    return rc == SQLITE_DONE ? Status{} : Failure(Handle());
  }

  // Columns 1 (kind) and 2 (value) of a row; nothing for a kind we do not know or a value that
  // does not fit its kind. Such a row stays in the file untouched until the key is set again.
  static std::optional<Value> ReadValue(sqlite3_stmt* row) {
    const int type = sqlite3_column_type(row, 2);
    switch (sqlite3_column_int(row, 1)) {
      case 0: {
        const sqlite3_int64 i = sqlite3_column_int64(row, 2);
        if (type != SQLITE_INTEGER || i < INT_MIN || i > INT_MAX) return std::nullopt;
        return Value(static_cast<int>(i));
      }
      case 1:
        // SQLite stores a NaN as NULL; nothing else writes a NULL float.
        if (type == SQLITE_NULL) return Value(std::numeric_limits<float>::quiet_NaN());
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
        return Value(static_cast<float>(sqlite3_column_double(row, 2)));
      case 2:
        if (type != SQLITE_TEXT) return std::nullopt;
        return Value(ColumnText(row, 2));
      default:
        return std::nullopt;
    }
  }

  Status Write(const std::string& key, const Value& value) {
    sqlite3_stmt* s = m_upsert.get();
    BindText(s, 1, key);
    sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(s, 3, *i);
    if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(s, 3, ShortestDouble(*f));
    if (const std::string* text = std::get_if<std::string>(&value)) BindText(s, 3, *text);
    return Run(s);
  }

  Status Remove(const std::string& key) {
    BindText(m_removeOne.get(), 1, key);
    return Run(m_removeOne.get());
  }

  void RollBackIfOpen() {
    if (sqlite3_get_autocommit(Handle())) return;
    Status status = Run(m_rollback.get());
    if (!status.Ok()) Log::Error("Preferences: rollback failed: " + status.message);
  }

  Connection m_connection;  // declared first: closed after the statements are finalized
  Statement m_begin, m_commit, m_rollback, m_upsert, m_removeOne, m_removeAll;
};

PreferenceStore::PreferenceStore(Mode mode, std::string path) : m_mode(mode), m_path(std::move(path)) {}

PreferenceStore::~PreferenceStore() { Flush(); }

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(Mode::Memory, ""));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::string& dataDir) {
  auto store = std::unique_ptr<PreferenceStore>(
      new PreferenceStore(Mode::File, (fs::path(dataDir) / kFileName).string()));
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    Log::Error("Preferences: cannot create the data folder " + dataDir + ": " + ec.message() +
               "; preferences will not be saved this session");
    store->m_mode = Mode::FileUnavailable;
    return store;
  }
  store->Attach();
  return store;
}

// Opens the file; a bad one goes aside and a fresh one takes its place. A file held by another
// connection is left where it is: it is busy, not bad.
void PreferenceStore::Attach() {
  Status status = Database::Open(m_path, m_db, m_values);
  if (status.Ok()) return;
  if (status.BlamesTheFile() && Exists(m_path) && MoveAside(status.message)) {
    status = Database::Open(m_path, m_db, m_values);
    if (status.Ok()) return;
  }
  Log::Error("Preferences: cannot use " + m_path + ": " + status.message +
             "; preferences will not be saved this session");
  m_mode = Mode::FileUnavailable;
}

bool PreferenceStore::MoveAside(const std::string& reason) {
  const std::string aside = FreeAsideName(m_path);
  std::error_code ec;
  fs::rename(m_path, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    // A stale -wal left beside a fresh file would be replayed into it, so it goes along.
    if (!ec && Exists(m_path + suffix)) fs::rename(m_path + suffix, aside + suffix, ec);
  }
  if (ec) {
    Log::Error("Preferences file " + m_path + " is unusable (" + reason + ") and could not be moved aside to " +
               aside + ": " + ec.message());
    return false;
  }
  Log::Error("Preferences file " + m_path + " is unusable (" + reason + "); moved it aside to " + aside +
             " and starting with empty preferences");
  return true;
}

void PreferenceStore::Set(const std::string& key, Value value) {
  m_values.insert_or_assign(key, std::move(value));
  m_dirty.insert(key);
}

void PreferenceStore::SetInt(const std::string& key, int value) { Set(key, Value(value)); }
void PreferenceStore::SetFloat(const std::string& key, float value) { Set(key, Value(value)); }
void PreferenceStore::SetString(const std::string& key, std::string value) { Set(key, Value(std::move(value))); }

template <typename T>
const T* PreferenceStore::Find(const std::string& key) const {
  auto it = m_values.find(key);
  return it == m_values.end() ? nullptr : std::get_if<T>(&it->second);
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  const int* value = Find<int>(key);
  return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  const float* value = Find<float>(key);
  return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  const std::string* value = Find<std::string>(key);
  return value ? *value : defaultValue;
}

bool PreferenceStore::HasKey(const std::string& key) const { return m_values.count(key) != 0; }

// A dirty key that is no longer in m_values is a pending delete.
void PreferenceStore::DeleteKey(const std::string& key) {
  if (m_values.erase(key) != 0) m_dirty.insert(key);
}

// Empties the table on the next flush, rows we could not read included.
void PreferenceStore::DeleteAll() {
  m_values.clear();
  m_dirty.clear();
  m_clearAll = true;
}

bool PreferenceStore::Flush() {
  if (m_mode == Mode::Memory) ClearPending();
  if (m_mode != Mode::File) return m_mode == Mode::Memory;
  if (!HasPending()) return true;
  Status status = m_db->WritePending(m_values, m_dirty, m_clearAll);
  if (!status.Ok()) {
    Log::Error("Preferences: could not save to " + m_path + ": " + status.message +
               "; keeping the changes to write on the next flush");
    return false;
  }
  ClearPending();
  return true;
}

void PreferenceStore::ClearPending() {
  m_dirty.clear();
  m_clearAll = false;
}

nlohmann::json PreferenceStore::ToJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : m_values) {
    if (const int* i = std::get_if<int>(&value)) out[key] = *i;
    if (const float* f = std::get_if<float>(&value)) out[key] = ShortestDouble(*f);
    if (const std::string* text = std::get_if<std::string>(&value)) out[key] = *text;
  }
  return out;
}

int PreferenceStore::SetMaxPageCountForTests(int pages) {
  if (!m_db) return 0;
  // A pragma's value cannot be a bound parameter; this is our own integer, never outside input.
  const std::string sql = "PRAGMA max_page_count = " + std::to_string(pages);
  Statement statement;
  bool hasRow = false;
  if (!First(m_db->Handle(), sql.c_str(), statement, hasRow).Ok() || !hasRow) return 0;
  return sqlite3_column_int(statement.get(), 0);
}

}  // namespace engine
