// Reading a prefs.sqlite without writing anything: for a read-only folder, for --print-save and
// for files set aside earlier.
#pragma once

#include <string>
#include <vector>

#include "engine/prefs/pref_value.h"
#include "engine/prefs/prefs_sqlite.h"

namespace engine::prefs {

struct PrefsRead {
  bool exists = false;  // something has the file's name; a missing file reads as empty and Ok
  // Ok when the file opened, passed quick_check and holds our table (or no table at all, as a file
  // the game never wrote to). SQLITE_NOTADB or SQLITE_CORRUPT when the file is bad.
  Status status;
  PrefValues values;                 // every row read; after a failed check, those that could still be read
  std::vector<std::string> skipped;  // keys of rows whose kind or value is not one we store
};

// Reads `path` and its -wal without creating, changing or removing any file: no folder, no -wal or
// -shm (none is made where none exists), no checkpoint into the file, nothing moved aside. Committed
// changes still in a -wal are read, whether or not a -shm is there and whether or not the folder may
// be written; while another connection has the file open its locks are honoured.
PrefsRead ReadPrefsFile(const std::string& path);

}  // namespace engine::prefs
