// The SQLite pieces the preference store's writer and reader share.
#include "engine/prefs/prefs_sqlite.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>

namespace engine::prefs {
namespace fs = std::filesystem;

namespace {

// SQLite's check report can run to many lines; a message gets the start of it on one line.
std::string OneLine(std::string text) {
  constexpr size_t kMaxLength = 160;  // characters
  for (char& c : text) c = c == '\n' ? ';' : c;
  // The cap bounds the text kept, not the result: a 200-character report gives its first 160
  // characters plus "...", 163 in all.
  return text.size() > kMaxLength ? text.substr(0, kMaxLength) + "..." : text;
}

// Columns 1 (kind) and 2 (value) of a row; nothing for a kind we do not know or a value that
// does not fit its kind.
std::optional<PrefValue> ReadValue(sqlite3_stmt* row) {
  // Taken before any value is read out, because a column function that converts the value leaves
  // its reported type undefined.
  const int type = sqlite3_column_type(row, 2);
  switch (sqlite3_column_int(row, 1)) {
    case 0: {
      const sqlite3_int64 i = sqlite3_column_int64(row, 2);
      // The type test is needed because SQLite would convert a text "5" to 5 without complaint.
      // The range test comes before the cast, so 2147483648 is refused instead of wrapping to a
      // negative int.
      if (type != SQLITE_INTEGER || i < INT_MIN || i > INT_MAX) return std::nullopt;
      return PrefValue(static_cast<int>(i));
    }
    case 1:
      // SQLite stores a NaN as NULL; nothing else writes a NULL float.
      if (type == SQLITE_NULL) return PrefValue(std::numeric_limits<float>::quiet_NaN());
      // An integer 3 stored under this kind is accepted and read as 3.0f.
      if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
      return PrefValue(static_cast<float>(sqlite3_column_double(row, 2)));
    case 2:
      if (type != SQLITE_TEXT) return std::nullopt;
      return PrefValue(ColumnText(row, 2));
    default: return std::nullopt;
  }
}

Status CheckColumns(sqlite3* db) {
  struct Column {
    const char* name;
    const char* type;
    int notNull;
    int primaryKey;
  };
  // In the order table_info reports them. `value` has no declared type, so SQLite keeps what was
  // stored, and it may be NULL because that is how a NaN arrives in ReadValue. The last number is
  // the column's 1-based place in the primary key, 0 outside it.
  static constexpr Column kColumns[] = {{"key", "TEXT", 1, 1}, {"kind", "INTEGER", 1, 0}, {"value", "", 0, 0}};
  const Status wrong{SQLITE_CORRUPT, "table prefs does not have the columns key, kind, value"};
  Statement info;
  Status status = Prepare(db, "PRAGMA table_info(prefs)", info);
  if (!status.Ok()) return status;
  size_t count = 0;
  int rc;
  while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
    if (count >= std::size(kColumns)) return wrong;
    const Column& want = kColumns[count++];
    // Names must match exactly, types in any letter case: "text" passes for the key, a column
    // called "Key" does not.
    const bool same =
        ColumnText(info.get(), 1) == want.name && sqlite3_stricmp(ColumnText(info.get(), 2).c_str(), want.type) == 0 &&
        sqlite3_column_int(info.get(), 3) == want.notNull && sqlite3_column_int(info.get(), 5) == want.primaryKey;
    if (!same) return wrong;
  }
  // A step that fails keeps SQLite's own code, so a lock or a read error is not mistaken for a
  // wrong shape, which counts as corruption.
  if (rc != SQLITE_DONE) return Failure(db);
  return count == std::size(kColumns) ? Status{} : wrong;
}

}  // namespace

// Reads the connection's most recent error, so it has to be called before anything else uses that
// connection. A null handle is what a failed open leaves when SQLite had no memory for one.
Status Failure(sqlite3* db) {
  const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
  return {code == SQLITE_OK ? SQLITE_ERROR : code, db ? sqlite3_errmsg(db) : "out of memory"};
}

Status Prepare(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  // A failed prepare leaves `raw` null, so `out` ends up empty and whatever statement it held is
  // finalized either way.
  out.reset(raw);
  return rc == SQLITE_OK ? Status{} : Failure(db);
}

Status Run(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  // The error is copied before the reset and the cleared bindings. A reset alone keeps the bound
  // values, and the next use could then write one left over from this run.
  Status status = rc == SQLITE_DONE ? Status{} : Failure(sqlite3_db_handle(statement));
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return status;
}

// The statement is left standing on its row, so the caller can read columns for as long as it
// holds `statement`. When preparing fails, `hasRow` is not touched.
Status First(sqlite3* db, const char* sql, Statement& statement, bool& hasRow) {
  Status status = Prepare(db, sql, statement);
  if (!status.Ok()) return status;
  const int rc = sqlite3_step(statement.get());
  hasRow = rc == SQLITE_ROW;
  return hasRow || rc == SQLITE_DONE ? Status{} : Failure(db);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // The length is asked for after the text, so it counts the UTF-8 bytes just returned, and zero
  // bytes inside the value survive. NULL gives an empty string.
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

std::string FileUri(const std::string& path, const std::string& query) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  const std::string full = ec ? path : absolute.string();
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : full) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '.' || c == '_' || c == '~' || c == '-';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  return uri + query;
}

Status Connect(const std::string& uri, int flags, Connection& out) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(uri.c_str(), &raw, flags | SQLITE_OPEN_URI, nullptr);
  // Owned before the result is looked at: a failed open usually still returns a handle, which must
  // be closed and which holds the message Failure reads.
  out.reset(raw);
  if (rc != SQLITE_OK) return Failure(raw);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return {};
}

Status QuickCheck(sqlite3* db) {
  Statement check;
  bool hasRow = false;
  Status status = First(db, "PRAGMA quick_check", check, hasRow);
  if (!status.Ok()) return status;
  // Only the first row is read: a sound file answers with the single row "ok", a damaged one
  // starts with its first problem.
  const std::string verdict = hasRow ? ColumnText(check.get(), 0) : "no answer";
  if (verdict != "ok") return {SQLITE_CORRUPT, "quick check failed: " + OneLine(verdict)};
  return {};
}

Status CheckTable(sqlite3* db, bool& exists) {
  Statement find;
  Status status = First(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'", find, exists);
  // No such table is Ok with `exists` false, which lets a caller tell a new file from a bad one.
  if (!status.Ok() || !exists) return status;
  if (ColumnText(find.get(), 0) != "table") return {SQLITE_CORRUPT, "prefs is not a table"};
  return CheckColumns(db);
}

Status LoadRows(sqlite3* db, PrefValues& values, std::vector<std::string>& skipped) {
  Statement select;
  Status status = Prepare(db, "SELECT key, kind, value FROM prefs", select);
  if (!status.Ok()) return status;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    std::string key = ColumnText(select.get(), 0);
    if (std::optional<PrefValue> value = ReadValue(select.get())) {
      // Adds to what `values` already holds and replaces equal keys. Nothing is cleared here, so a
      // caller that tries again clears both lists first, as ReadPrefsFile does.
      values.insert_or_assign(std::move(key), std::move(*value));
    } else {
      skipped.push_back(std::move(key));
    }
  }
  return rc == SQLITE_DONE ? Status{} : Failure(db);
}

double ShortestDouble(float value) {
  char text[32];
  // Writes the fewest digits that identify the float: 0.1f becomes "0.1", which strtod turns into
  // the double 0.1. One byte is held back for the terminator strtod needs.
  auto result = std::to_chars(text, text + sizeof(text) - 1, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace engine::prefs
