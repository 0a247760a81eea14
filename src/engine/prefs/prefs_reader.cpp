// Reading a prefs.sqlite without writing anything.
#include "engine/prefs/prefs_reader.h"

#include <utility>

namespace engine::prefs {

namespace {

// How a read-only connection reaches the file.
enum class Access {
  // No -wal: everything committed is in the file. Immutable tells SQLite to make no -wal, -shm or
  // lock for it; a writer that starts meanwhile only appends to a new -wal.
  Immutable,
  // A -wal and a -shm: an ordinary read-only connection, taking part in the locking of whoever
  // else has the file open.
  Shared,
  // A -wal without a -shm (left by a crash, or moved aside with the file) where a -shm should not
  // or cannot be made: the unix-none VFS in exclusive locking mode keeps the WAL index in memory
  // and reads the -wal directly. Nobody else can have the file open without a -shm.
  Private,
};

std::string Query(Access access) {
  switch (access) {
    case Access::Immutable: return "?mode=ro&immutable=1";
    case Access::Shared: return "?mode=ro";
    case Access::Private: return "?mode=ro&vfs=unix-none";
  }
  return "?mode=ro";
}

std::vector<Access> Plan(const std::string& path) {
  const bool wal = Exists(path + "-wal");
  if (wal && Exists(path + "-shm")) return {Access::Shared, Access::Private};
  if (wal) return {Access::Private};
  // A rollback journal (a file system without WAL) may need rolling back before the file can be
  // read; only an ordinary connection looks at it, and as it may not write it fails instead.
  if (Exists(path + "-journal")) return {Access::Shared};
  return {Access::Immutable};
}

Status ReadWith(const std::string& path, Access access, PrefsRead& out) {
  Connection connection;
  Status status = Connect(FileUri(path, Query(access)), SQLITE_OPEN_READONLY, connection);
  if (!status.Ok()) return status;
  sqlite3* db = connection.get();
  if (access == Access::Private) {
    Statement exclusive;
    bool hasRow = false;
    status = First(db, "PRAGMA locking_mode = EXCLUSIVE", exclusive, hasRow);
    if (!status.Ok()) return status;
  }
  // After a failed check the rows that can still be read are read all the same (--print-save shows
  // them); the check's failure is what the caller hears.
  const Status check = QuickCheck(db);
  bool exists = false;
  status = CheckTable(db, exists);
  if (status.Ok() && exists) status = LoadRows(db, out.values, out.skipped);
  return check.Ok() ? status : check;
}

}  // namespace

PrefsRead ReadPrefsFile(const std::string& path) {
  PrefsRead read;
  read.exists = Exists(path);
  if (!read.exists) return read;
  for (Access access : Plan(path)) {
    read.values.clear();
    read.skipped.clear();
    read.status = ReadWith(path, access, read);
    // A bad file stays bad whichever way it is opened; a way that cannot open it may have a next.
    if (read.status.Ok() || read.status.IsCorruption()) break;
    // Someone has the file open and busy: reading it without locks could see half a write.
    if (read.status.Primary() == SQLITE_BUSY || read.status.Primary() == SQLITE_LOCKED) break;
  }
  return read;
}

}  // namespace engine::prefs
