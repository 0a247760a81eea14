// Tests of reading a save without writing: the store's read-only snapshot in every state a -wal can
// be in, what it reports when it cannot read, and `orbdream --print-save` on top of it.
#include "engine/prefs/prefs_reader.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/fault_vfs.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs_test_files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::Garbage;
using test::OtherConnection;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Builds save files on disk, reads them back, and checks three things about the read: the values,
// the problems reported and the folder's contents afterwards. Reads go in at three levels:
// PreferenceStore::ReadOnlySnapshot for a folder, prefs::ReadPrefsFile for one file, and the built
// program run through a shell. Where a test checks that reading leaves no trace, it records the
// folder after setup and compares it again after the read, so setup must be finished before the
// first recording. These two constants supply the expected values.
const json kInFile = {{"coins", 7}, {"name", "ada"}, {"volume", 0.5}};
// Shares "name" with kInFile on purpose. A reader that skipped the -wal would lack "stars" and
// also show the stale "ada"; the right result is coins 7, name "ada lovelace", stars 3, volume
// 0.5.
const json kInWal = {{"stars", 3}, {"name", "ada lovelace"}};

// Takes values by copy, so the shared constants stay as they are. On a key in both, the one from
// more wins, as a later commit does over the main file.
json With(json values, const json& more) {
  values.update(more);
  return values;
}

// One problem per line, used both as failure text and as a single string to search for an expected
// piece.
std::string Problems(const PreferenceStore::Snapshot& snapshot) {
  std::string text;
  for (const std::string& problem : snapshot.problems) text += problem + "\n";
  return text;
}

TEST(PrefsReaderTest, SnapshotReadsWhatIsCommittedWhereverItIsAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<void>(const TempDir&)> make;  // what it returns lives while the snapshot is taken
  };
  const Case cases[] = {
      {"clean file",
       [](const TempDir& dir) {
         test::WriteSaveFile(dir.Prefs(), kInFile, kInWal, test::WalState::Clean);
         return nullptr;
       }},
      {"rows in a -wal beside a -shm",
       [](const TempDir& dir) {
         test::WriteSaveFile(dir.Prefs(), kInFile, kInWal, test::WalState::WalAndShm);
         return nullptr;
       }},
      {"rows in a -wal without a -shm",
       [](const TempDir& dir) {
         test::WriteSaveFile(dir.Prefs(), kInFile, kInWal, test::WalState::WalOnly);
         return nullptr;
       }},
      {"the game has the file open",
       [](const TempDir& dir) -> std::shared_ptr<void> {
         test::WriteSaveFile(dir.Prefs(), kInFile, json::object(), test::WalState::Clean);
         // Puts the kInWal values in through a live connection, so this case expects the same
         // result as the others.
         auto game = std::make_shared<OtherConnection>(dir.Prefs());
         game->Exec("INSERT INTO prefs VALUES ('stars', 0, 3)");
         game->Exec("UPDATE prefs SET value = 'ada lovelace' WHERE key = 'name'");
         // The transaction is left open, so 'uncommitted' must not appear in the snapshot. Closing
         // the connection would roll it back, which is why the connection is returned and kept.
         game->Exec("BEGIN; INSERT INTO prefs VALUES ('uncommitted', 0, 1)");
         return game;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Declared after dir, so it is destroyed first and the connection closes before dir goes.
    std::shared_ptr<void> keep = c.make(dir);
    // The -shm is left out because SQLite readers record their read marks there, so its bytes can
    // change while the saved data does not.
    const auto before = test::FolderContentsButShm(dir.Path());

    const PreferenceStore::Snapshot snapshot = PreferenceStore::ReadOnlySnapshot(dir.Path());

    EXPECT_EQ(snapshot.ToJson(), With(kInFile, kInWal)) << Problems(snapshot);
    EXPECT_TRUE(snapshot.problems.empty()) << Problems(snapshot);
    EXPECT_EQ(test::FolderContentsButShm(dir.Path()), before);
  }
}

TEST(PrefsReaderTest, NoSaveIsAnEmptySnapshotAndMakesNothing) {
  TempDir dir;
  // Two levels are missing, so the later check on "never" also catches a reader that creates only
  // the parent folder.
  const std::string missing = dir.File("never/made");
  for (const std::string& folder : {missing, dir.Path()}) {
    SCOPED_TRACE(folder);
    const PreferenceStore::Snapshot snapshot = PreferenceStore::ReadOnlySnapshot(folder);
    EXPECT_EQ(snapshot.ToJson(), json::object());
    EXPECT_TRUE(snapshot.problems.empty()) << Problems(snapshot);
  }
  EXPECT_FALSE(fs::exists(dir.File("never")));
  EXPECT_TRUE(test::FolderContents(dir.Path()).empty());
}

TEST(PrefsReaderTest, SnapshotReportsWhatItCannotReadAndKeepsTheRest) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> make;
    json readable;                      // what the snapshot still holds
    std::vector<std::string> problems;  // a piece of each problem's line
    test::Fault fault = test::Fault::None;
  };
  const Case cases[] = {
      {"not a database",
       [](const TempDir& dir) { WriteBytes(dir.Prefs(), Garbage(5000, 1)); },
       json::object(),
       {"file is not a database"}},
      {"rows the store does not know",
       [](const TempDir& dir) {
         test::WriteSaveFile(dir.Prefs(), kInFile, json::object(), test::WalState::Clean);
         OtherConnection other(dir.Prefs());
         other.Exec("INSERT INTO prefs VALUES ('future', 7, 'x'), ('badInt', 0, 'seven'), ('\x1b[2J', 9, 1)");
       },
       kInFile,
       {"\"badInt\"", "\"future\"", "\"\\u001b[2J\""}},
      {"a table of the wrong shape",
       [](const TempDir& dir) {
         // The table has key and value but no kind, so even the plausible 'coins' row must not be
         // returned.
         OtherConnection other(dir.Prefs());
         other.Exec("CREATE TABLE prefs (key TEXT, value TEXT); INSERT INTO prefs VALUES ('coins', '5')");
       },
       json::object(),
       {"does not have the columns key, kind, value"}},
      {"no file descriptors left",
       [](const TempDir& dir) { test::WriteSaveFile(dir.Prefs(), kInFile, json::object(), test::WalState::Clean); },
       json::object(),
       {"unable to open database file"},
       test::Fault::NoDescriptors},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    const auto before = test::FolderContents(dir.Path());
    test::FaultVfs vfs;
    // The fault covers just the snapshot call: it is set after the save is built and recorded, and
    // cleared before the checks.
    vfs.Set(c.fault);

    const PreferenceStore::Snapshot snapshot = PreferenceStore::ReadOnlySnapshot(dir.Path());

    vfs.Set(test::Fault::None);
    EXPECT_EQ(snapshot.ToJson(), c.readable);
    // The count catches extra problems and the search below catches wrong ones; their order is
    // left free.
    EXPECT_EQ(snapshot.problems.size(), c.problems.size()) << Problems(snapshot);
    for (const std::string& piece : c.problems) {
      EXPECT_NE(Problems(snapshot).find(piece), std::string::npos) << piece << " in\n" << Problems(snapshot);
    }
    for (const std::string& problem : snapshot.problems) {
      // rfind with position 0 can match only at the start, so this tests that the line begins with
      // the file's path.
      EXPECT_EQ(problem.rfind(dir.Prefs() + ": ", 0), 0u) << problem;
    }
    EXPECT_EQ(test::FolderContents(dir.Path()), before);
  }
}

TEST(PrefsReaderTest, DamagedPagesAreAProblemAndNothingIsMovedAside) {
  TempDir dir;
  {
    OtherConnection other(dir.Prefs());
    other.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    // 400 rows of 100 characters make about 40,000 bytes of values, enough to spread the table
    // over many pages.
    other.Exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
        "INSERT INTO prefs SELECT 'key' || i, 2, printf('%.100c', 'x') FROM n");
  }
  std::string bytes = ReadBytes(dir.Prefs());
  // Stops the test here if the file is too short, since the overwrite below covers bytes 4096 to
  // 6143. The SQLite header at the start stays whole, so this is damage inside a database, unlike
  // a file of pure garbage.
  ASSERT_GT(bytes.size(), 8192u);
  bytes.replace(4096, 2048, Garbage(2048, 3));
  WriteBytes(dir.Prefs(), bytes);
  const auto before = test::FolderContents(dir.Path());

  const prefs::PrefsRead read = prefs::ReadPrefsFile(dir.Prefs());

  EXPECT_TRUE(read.status.IsCorruption()) << read.status.message;
  // Some rows may still be read before the damage is met; only a full 400 would be wrong.
  EXPECT_LT(read.values.size(), 400u);
  EXPECT_EQ(test::FolderContents(dir.Path()), before);
}

// `orbdream --print-save --data-dir DIR`: exit code, stdout and stderr.
struct PrintSaveRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The output files go in scratch, not in dataDir, because they would otherwise show up as changes
// to the folder being compared. Each run truncates them, so one scratch folder can serve a loop.
PrintSaveRun PrintSave(const std::string& dataDir, const TempDir& scratch) {
  const std::string out = scratch.File("out.txt");
  const std::string err = scratch.File("err.txt");
  const std::string command =
      std::string("'") + ORBDREAM_BINARY + "' --print-save --data-dir '" + dataDir + "' >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  PrintSaveRun run;
  // system() returns a wait status, not the exit code. A program ended by a signal gives -1, which
  // matches neither expected code, 0 or 1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadBytes(out);
  run.err = ReadBytes(err);
  return run;
}

TEST(PrintSaveTest, CorruptFilePrintsNothingReportsItAndLeavesItByteForByte) {
  TempDir scratch;
  TempDir dir;
  WriteBytes(dir.Prefs(), Garbage(5000, 1));
  WriteBytes(dir.Prefs() + "-wal", Garbage(700, 2));
  const auto before = test::FolderContents(dir.Path());

  const PrintSaveRun run = PrintSave(dir.Path(), scratch);

  EXPECT_EQ(run.exitCode, 1);
  // Even on failure stdout must be valid JSON, here an empty object; the exit code and stderr
  // carry the error.
  EXPECT_EQ(json::parse(run.out), json::object()) << run.out;
  EXPECT_NE(run.err.find(dir.Prefs()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("not a database"), std::string::npos) << run.err;
  EXPECT_EQ(test::FolderContents(dir.Path()), before) << "nothing moved aside, made or changed";
}

TEST(PrintSaveTest, HealthySavePrintsItsValuesAndMakesNothing) {
  TempDir scratch;
  TempDir dir;
  {
    auto store = PreferenceStore::OpenFile(dir.Path());
    store->SetInt("coins", 7);
    // 0.1f widened to double is about 0.100000001, yet 0.1 is expected below, so the float must be
    // printed in its short form.
    store->SetFloat("volume", 0.1f);
    // JSON text stored as a string must come out as a string, not as a nested object.
    store->SetString("userInfo", R"({"guid":"g-1"})");
  }
  fs::create_directory(dir.File("walonly"));
  test::WriteSaveFile(dir.File("walonly/prefs.sqlite"), kInFile, kInWal, test::WalState::WalOnly);
  const std::string missing = dir.File("missing");
  const struct {
    std::string folder;
    json printed;
  } cases[] = {
      {dir.Path(), {{"coins", 7}, {"userInfo", R"({"guid":"g-1"})"}, {"volume", 0.1}}},
      {dir.File("walonly"), With(kInFile, kInWal)},
      {missing, json::object()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const auto before = test::FolderContents(c.folder);
    const PrintSaveRun run = PrintSave(c.folder, scratch);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(json::parse(run.out), c.printed) << run.out;
    EXPECT_EQ(run.err, "");
    // For the -wal without a -shm, this also means that no -shm may be left behind.
    EXPECT_EQ(test::FolderContents(c.folder), before);
  }
  EXPECT_FALSE(fs::exists(missing));
}

TEST(PrintSaveTest, RowsOfUnknownKindAreReportedAndTheRestPrinted) {
  TempDir scratch;
  TempDir dir;
  test::WriteSaveFile(dir.Prefs(), kInFile, json::object(), test::WalState::Clean);
  {
    OtherConnection other(dir.Prefs());
    other.Exec("INSERT INTO prefs VALUES ('future', 7, 'x')");
  }
  const PrintSaveRun run = PrintSave(dir.Path(), scratch);
  // The exit code is 1 even though all the readable values are printed, so a caller can tell a
  // partial result from a whole one.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(json::parse(run.out), kInFile);
  EXPECT_NE(run.err.find("\"future\""), std::string::npos) << run.err;
}

}  // namespace
}  // namespace engine
