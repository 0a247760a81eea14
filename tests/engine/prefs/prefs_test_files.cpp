// What the preference store's tests build and look at on disk.
#include "engine/prefs/prefs_test_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>

namespace engine::test {

namespace fs = std::filesystem;

// Puts preference databases on disk in a chosen state and reads back what a folder holds.
// WriteSaveFile drives an OtherConnection through Exec and Insert, and the order of checkpoint,
// KeepWalOnClose and close decides which file the rows end up in. SQLite errors while opening,
// executing or preparing become gtest failures rather than return values, so a helper carries on
// after one. InChild stands apart: it runs a callback in a forked process and brings its text back
// through a pipe.
OtherConnection::OtherConnection(const std::string& path) {
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  // Waits up to two seconds for a lock held by another connection instead of failing at once with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(m_db, 2000);
}

// Closing the last connection to a WAL database checkpoints it and deletes the -wal, unless
// KeepWalOnClose was called first.
OtherConnection::~OtherConnection() { sqlite3_close_v2(m_db); }

void OtherConnection::Exec(const std::string& sql) {
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << sql << ": " << (error ? error : "");
  // The message belongs to the caller; it is still null after success, which sqlite3_free accepts.
  sqlite3_free(error);
}

test::Rows OtherConnection::Rows(const std::string& sql) {
  test::Rows rows;
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
  // A failed prepare leaves the statement null, so the result is then empty.
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
      // The length is asked for after the text conversion, so it counts the converted bytes: an
      // integer 12 gives "12" and length 2.
      row.emplace_back(text ? std::string(text, sqlite3_column_bytes(statement, c)) : "NULL");
    }
  }
  sqlite3_finalize(statement);
  return rows;
}

void OtherConnection::KeepWalOnClose() { sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

// A file that cannot be opened gives an empty string, just like an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Garbage(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

void PrintTo(const FileBytes& file, std::ostream* out) {
  *out << file.bytes.size() << " bytes, hash " << std::hash<std::string>()(file.bytes);
}

std::map<std::string, FileBytes> FolderContents(const std::string& folder) {
  std::map<std::string, FileBytes> contents;
  std::error_code ec;
  // A missing folder gives an empty map; an error part way ends the walk with what was gathered.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) contents[it->path().filename().string()] = {ReadBytes(it->path().string())};
  }
  return contents;
}

std::map<std::string, FileBytes> FolderContentsButShm(const std::string& folder) {
  std::map<std::string, FileBytes> contents = FolderContents(folder);
  for (auto& [name, file] : contents) {
    // The entry stays in the map, so a -shm that appears or vanishes still shows in a comparison.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0) file.bytes = "<shm>";
  }
  return contents;
}

// Returns full paths in no set order. The optional suffix takes digits alone, so "-2" matches and
// "-wal" does not.
std::vector<std::string> AsideFiles(const std::string& folder) {
  static const std::regex kAside(R"(prefs\.sqlite\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, kAside)) names.push_back(entry.path().string());
  }
  return names;
}

namespace {

std::string SqlText(const std::string& text) { return "'" + std::regex_replace(text, std::regex("'"), "''") + "'"; }

void Insert(OtherConnection& db, const nlohmann::json& values) {
  for (const auto& [key, value] : values.items()) {
    std::string kindAndValue;
    // Integers are tested first because is_number() is true for them too.
    if (value.is_number_integer()) {
      kindAndValue = "0, " + std::to_string(value.get<int>());
    } else if (value.is_number()) {
      kindAndValue = "1, " + value.dump();
    } else {
      kindAndValue = "2, " + SqlText(value.get<std::string>());
    }
    db.Exec("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (" + SqlText(key) + ", " + kindAndValue + ")");
  }
}

}  // namespace

void WriteSaveFile(const std::string& path, const nlohmann::json& inFile, const nlohmann::json& inWal, WalState state) {
  {
    OtherConnection db(path);
    db.Exec("PRAGMA journal_mode = WAL");
    db.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    Insert(db, inFile);
    if (state != WalState::Clean) {
      // Moves the table and `inFile` rows into the main file and empties the -wal, so the rows
      // inserted next stay in the -wal.
      db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
      db.KeepWalOnClose();
    }
    Insert(db, inWal);
  }
  // Has to follow the close above, as an open connection uses the -shm.
  if (state == WalState::WalOnly) fs::remove(path + "-shm");
  EXPECT_EQ(fs::exists(path + "-wal"), state != WalState::Clean) << path;
  EXPECT_EQ(fs::exists(path + "-shm"), state == WalState::WalAndShm) << path;
}

const char* Name(WalState state) {
  switch (state) {
    case WalState::Clean: return "clean file";
    case WalState::WalAndShm: return "rows in a -wal beside a -shm";
    case WalState::WalOnly: return "rows in a -wal without a -shm";
  }
  return "?";
}

bool IgnoresPermissions() { return ::geteuid() == 0; }

std::string InChild(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe for the child";
  // Pending output would otherwise be copied into the child and could be printed twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return "could not fork";
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string failure;
    try {
      failure = body();
    } catch (const std::exception& e) {
      failure = std::string("the child threw: ") + e.what();
    }
    const char* at = failure.data();
    size_t left = failure.size();
    while (left > 0) {
      const ssize_t wrote = ::write(pipeFds[1], at, left);
      if (wrote <= 0) break;
      at += wrote;
      left -= static_cast<size_t>(wrote);
    }
    ::_exit(failure.empty() ? 0 : 1);
  }
  ::close(pipeFds[1]);
  // Reads to the end before waiting: a child with more text than the pipe holds would block, and
  // waiting first would never end.
  std::string said;
  char buffer[512];
  ssize_t got;
  while ((got = ::read(pipeFds[0], buffer, sizeof(buffer))) > 0) said.append(buffer, static_cast<size_t>(got));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "the child was ended by signal " + std::to_string(WTERMSIG(status)) + " " + said;
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && said.empty()) {
    return "the child exited with " + std::to_string(WEXITSTATUS(status));
  }
  return said;
}

}  // namespace engine::test
