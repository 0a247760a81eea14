// The SQLite pieces the preference store's writer and reader share: result codes with their
// messages, statement and connection handles, the file's URI, and the checks of prefs.sqlite.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/pref_value.h"

namespace engine::prefs {

constexpr const char* kFileName = "prefs.sqlite";

// An SQLite result code (extended where SQLite gives one) with its message; SQLITE_OK means it
// worked.
struct Status {
  int code = SQLITE_OK;
  std::string message;

  bool Ok() const { return code == SQLITE_OK; }
  int Primary() const { return code & 0xff; }
  // The file itself is bad: not a database, damaged pages, or not our table. Anything else (a full
  // disk, no file descriptors, a read-only file or folder, a lock) says nothing about what is in it.
  bool IsCorruption() const { return Primary() == SQLITE_NOTADB || Primary() == SQLITE_CORRUPT; }
};

// The last error of a connection as a Status (never SQLITE_OK).
Status Failure(sqlite3* db);

struct StatementCloser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

Status Prepare(sqlite3* db, const char* sql, Statement& out);
// Steps a statement to its end (ignoring rows), then makes it ready for its next use.
Status Run(sqlite3_stmt* statement);
// Prepares a fixed statement and steps it to its first row (or its end).
Status First(sqlite3* db, const char* sql, Statement& statement, bool& hasRow);
std::string ColumnText(sqlite3_stmt* statement, int column);

// "file://" + the absolute path with every byte outside [A-Za-z0-9/._~-] percent-encoded, then
// `query` (which starts with '?', or is empty). Whatever the data folder is called, SQLite opens
// exactly that file: this build reads plain names as URIs too, and a '?' or '#' in a folder name
// would otherwise set options.
std::string FileUri(const std::string& path, const std::string& query = "");

// Connects with `flags` | SQLITE_OPEN_URI. Until a caller says otherwise, closing the connection
// never folds a -wal into the file.
Status Connect(const std::string& uri, int flags, Connection& out);

// PRAGMA quick_check; a verdict other than "ok" is SQLITE_CORRUPT.
Status QuickCheck(sqlite3* db);
// Whether a table named prefs exists, and if it does that it has exactly our three columns (key
// TEXT primary key not null, kind INTEGER not null, value); another shape is SQLITE_CORRUPT.
Status CheckTable(sqlite3* db, bool& exists);
// Reads every row of prefs. A row of a kind we do not know, or whose value does not fit its kind,
// is left out and its key listed in `skipped`. On an error the rows read so far stay in `values`.
Status LoadRows(sqlite3* db, PrefValues& values, std::vector<std::string>& skipped);

// The double SQLite should hold for a float so that JSON prints it short (0.1, not
// 0.10000000149011612) and it still reads back as the same float.
double ShortestDouble(float value);

// True when something (even a dangling link) has that name.
bool Exists(const std::string& path);

}  // namespace engine::prefs
