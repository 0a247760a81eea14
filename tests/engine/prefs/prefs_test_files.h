// What the preference store's tests build and look at on disk: their folders, a second connection
// onto a file, saves with changes left in a -wal, bytes of files, and a forked child for limits
// that must not touch the test process.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_folder.h"

namespace engine::test {

// A fresh folder under the system temp folder for one test, removed afterwards.
class TempDir {
 public:
  std::string Path() const { return m_folder.Path().string(); }
  std::string File(const std::string& name) const { return (m_folder / name).string(); }
  std::string Prefs() const { return File("prefs.sqlite"); }

 private:
  test_support::TempFolder m_folder{"prefs"};
};

using Rows = std::vector<std::vector<std::string>>;

// A second connection onto a store's file: what another reader (or writer) of the file sees.
class OtherConnection {
 public:
  explicit OtherConnection(const std::string& path);
  ~OtherConnection();
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;

  void Exec(const std::string& sql);
  // Every row of a query, each column as text ("NULL" for null).
  test::Rows Rows(const std::string& sql);
  // Closing then leaves the -wal (and -shm) as they are, with whatever is committed in them.
  void KeepWalOnClose();

 private:
  sqlite3* m_db = nullptr;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
std::string Garbage(size_t size, unsigned seed);

// A file's bytes, compared whole and printed short (size and hash) when a test fails.
struct FileBytes {
  std::string bytes;
  bool operator==(const FileBytes& other) const { return bytes == other.bytes; }
};
void PrintTo(const FileBytes& file, std::ostream* out);

// Every file in a folder (not in its subfolders) by name, with its bytes.
std::map<std::string, FileBytes> FolderContents(const std::string& folder);
// FolderContents without the bytes of -shm files: a reader may write its marks into a -shm.
std::map<std::string, FileBytes> FolderContentsButShm(const std::string& folder);

// Names of the files a bad prefs.sqlite was moved to (not their -wal/-shm companions).
std::vector<std::string> AsideFiles(const std::string& folder);

// Where a save's committed rows are when nobody has it open.
enum class WalState {
  Clean,      // all in the file; no -wal or -shm (as after the game closed it)
  WalAndShm,  // `inWal` rows only in the -wal, beside a -shm (as after a crash)
  WalOnly,    // `inWal` rows only in the -wal, and no -shm (as a file moved aside with its -wal)
};
// Writes a prefs file (our table, WAL mode) holding `inFile` and then `inWal`, each an object of
// key -> int, float or string.
void WriteSaveFile(const std::string& path, const nlohmann::json& inFile, const nlohmann::json& inWal, WalState state);
const char* Name(WalState state);

// True when this process may write whatever the permission bits say (root).
bool IgnoresPermissions();

// Runs `body` in a forked child and returns what it returned: empty when all went well, else what
// failed (or how the child ended when it did not return).
std::string InChild(const std::function<std::string()>& body);

}  // namespace engine::test
