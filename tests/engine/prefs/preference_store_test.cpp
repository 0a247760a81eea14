// Tests of the preference store: values surviving a reopen, defaults, buffered writes reaching the
// file in one transaction, deletes, bad files moved aside and failed flushes keeping their changes,
// full disks, missing descriptors and read-only saves leaving the file as it is, and files set
// aside earlier coming back.
#include "engine/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/fault_vfs.h"
#include "engine/prefs/prefs_test_files.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, float, std::string>;
using nlohmann::json;

using test::Garbage;
using test::OtherConnection;
using test::ReadBytes;
using test::Rows;
using test::TempDir;
using test::WriteBytes;

// Takes the TempDir itself and hides test::AsideFiles, which wants its path.
std::vector<std::string> AsideFiles(const TempDir& dir) { return test::AsideFiles(dir.Path()); }

// Which kind the store answers for a key, and with what; nothing when no getter does. The
// sentinels are values no table below stores.
std::optional<Value> ReadBack(const PreferenceStore& store, const std::string& key) {
  // Works because a getter answers its default for a key of another kind, so at most one of the
  // three reads differs from its sentinel. 4242.5 is exact in a float, so comparing with != is
  // reliable.
  constexpr int kNoInt = 424242;
  constexpr float kNoFloat = 4242.5f;
  const std::string kNoString = "<none>";
  if (int i = store.GetInt(key, kNoInt); i != kNoInt) return i;
  if (float f = store.GetFloat(key, kNoFloat); f != kNoFloat) return f;
  if (std::string s = store.GetString(key, kNoString); s != kNoString) return s;
  return std::nullopt;
}

TEST(PreferenceStoreTest, ValuesOfEveryKindSurviveReopen) {
  // Holds the ends of each range and text that would break a statement built by pasting strings
  // together. The explicit length of 12 keeps the whole of "before", the zero byte and "after";
  // without it the string would end at the zero.
  const std::pair<std::string, Value> cases[] = {
      {"int.zero", 0},
      {"int.min", INT_MIN},
      {"int.max", INT_MAX},
      {"float.tenth", 0.1f},
      {"float.negative", -1234.567f},
      {"float.tiny", 1.0e-30f},
      {"float.huge", 3.0e38f},
      {"float.infinity", -std::numeric_limits<float>::infinity()},
      {"string.empty", std::string()},
      {"string.unicode", std::string("Ünïcødé ♪ 音楽")},
      {"string.sql", std::string("it's \"quoted\"'); DROP TABLE prefs; --")},
      {"string.nul", std::string("before\0after", 12)},
      {"key with 'quotes'; DROP TABLE prefs; --", 7},
      {"", std::string("empty key")},
  };
  // Declared outside the block so that the folder outlives the first store and the second can open
  // the same file.
  TempDir dir;
  {
    auto store = PreferenceStore::OpenFile(dir.Path());
    ASSERT_TRUE(store->HasFile());
    EXPECT_EQ(store->Path(), dir.Prefs());
    for (const auto& [key, value] : cases) {
      // A variant holds one kind at a time, so exactly one of these three setters runs for a case.
      if (const int* i = std::get_if<int>(&value)) store->SetInt(key, *i);
      if (const float* f = std::get_if<float>(&value)) store->SetFloat(key, *f);
      if (const std::string* s = std::get_if<std::string>(&value)) store->SetString(key, *s);
    }
    // Kept out of the table because NaN is unequal to itself: the EXPECT_EQ in the loop below
    // would fail even for a perfect round trip.
    store->SetFloat("float.nan", std::nanf(""));
    ASSERT_TRUE(store->Flush());
  }
  auto reopened = PreferenceStore::OpenFile(dir.Path());
  EXPECT_TRUE(std::isnan(reopened->GetFloat("float.nan", 1.0f)));
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE("key '" + key + "'");
    EXPECT_TRUE(reopened->HasKey(key));
    EXPECT_EQ(ReadBack(*reopened, key), std::optional<Value>(value));
  }
  // One more than the table, for the NaN key. A key that was split, merged or invented on the way
  // would change the count.
  EXPECT_EQ(reopened->ToJson().size(), std::size(cases) + 1);
}

// Reads with no default, then with given ones, on a memory store and on a reopened file store.
TEST(PreferenceStoreTest, MissingKeysAndOtherKindsReadTheDefault) {
  // What each getter should find under the key; an empty optional means it must give the default.
  // All three empty means the key is absent.
  struct Read {
    const char* key;
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
  };
  const Read reads[] = {
      {"lives", 7, {}, {}},
      {"volume", {}, 0.75f, {}},
      {"name", {}, {}, "seven"},
      {"missing", {}, {}, {}},
      {"Lives", {}, {}, {}},  // keys are case-sensitive
  };
  // Leaves the flush to the caller, so that the same values serve both the memory store and the
  // file store.
  auto fill = [](PreferenceStore& store) {
    store.SetInt("lives", 7);
    store.SetFloat("volume", 0.75f);
    store.SetString("name", "seven");
  };
  TempDir dir;
  // The store is a temporary, destroyed at the end of this statement, and its destructor writes
  // the values out before the file is opened again below.
  fill(*PreferenceStore::OpenFile(dir.Path()));
  auto memory = PreferenceStore::InMemory();
  fill(*memory);
  const std::pair<const char*, std::unique_ptr<PreferenceStore>> stores[] = {
      {"in memory", std::move(memory)}, {"reopened file", PreferenceStore::OpenFile(dir.Path())}};
  for (const auto& [storeName, store] : stores) {
    for (const Read& read : reads) {
      SCOPED_TRACE(std::string(storeName) + ", key " + read.key);
      // A key counts as present whatever its kind, so one filled optional is enough.
      EXPECT_EQ(store->HasKey(read.key), read.asInt || read.asFloat || read.asString);
      EXPECT_EQ(store->GetInt(read.key), read.asInt.value_or(0));
      EXPECT_EQ(store->GetFloat(read.key), read.asFloat.value_or(0.0f));
      EXPECT_EQ(store->GetString(read.key), read.asString.value_or(""));
      // Asked again with a default that is not zero, so a wrong kind cannot pass by converting:
      // "lives" read as a float must give 9.5 and not 7, and "volume" read as an int must give -3
      // and not 0.
      EXPECT_EQ(store->GetInt(read.key, -3), read.asInt.value_or(-3));
      EXPECT_EQ(store->GetFloat(read.key, 9.5f), read.asFloat.value_or(9.5f));
      EXPECT_EQ(store->GetString(read.key, "fallback"), read.asString.value_or("fallback"));
    }
  }
}

TEST(PreferenceStoreTest, FlushWritesBufferedValuesToTheWalFile) {
  TempDir dir;
  auto store = PreferenceStore::OpenFile(dir.Path());
  store->SetInt("coins", 120);
  store->SetFloat("musicVolume", 0.5f);
  store->SetString("lastLevel", "dawn");
  // A connection of its own sees only what has been committed, so it tells buffered values from
  // written ones.
  OtherConnection other(dir.Prefs());
  // Zero rows and not an error: opening the store has already made the table.
  EXPECT_EQ(other.Rows("SELECT count(*) FROM prefs"), (Rows{{"0"}})) << "writes must wait for Flush()";

  ASSERT_TRUE(store->Flush());
  // Pins the format on disk: kind 0 is an int, 1 a float, 2 a string, each stored in SQLite's
  // matching native type. Changing these numbers would make existing saves read back as other
  // kinds.
  EXPECT_EQ(other.Rows("SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
            (Rows{{"coins", "0", "integer", "120"}, {"lastLevel", "2", "text", "dawn"},
                  {"musicVolume", "1", "real", "0.5"}}));
  EXPECT_EQ(other.Rows("PRAGMA journal_mode"), (Rows{{"wal"}}));
  // The value column has no declared type, so SQLite stores what it is given without converting
  // it. "notnull" is quoted because it is also an SQLite keyword.
  EXPECT_EQ(other.Rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')"),
            (Rows{{"key", "TEXT", "1", "1"}, {"kind", "INTEGER", "1", "0"}, {"value", "", "0", "0"}}));
}

// Leaves the block without calling Flush(), so the destructor alone has to write both values.
TEST(PreferenceStoreTest, DestroyingTheStoreFlushes) {
  TempDir dir;
  {
    auto store = PreferenceStore::OpenFile(dir.Path());
    store->SetInt("stars", 3);
    store->SetString("skin", "ember");
  }
  OtherConnection other(dir.Prefs());
  EXPECT_EQ(other.Rows("SELECT key, value FROM prefs ORDER BY key"), (Rows{{"skin", "ember"}, {"stars", "3"}}));
}

TEST(PreferenceStoreTest, DeletesPersist) {
  // The change is applied to a store that already holds the seeded rows; want is the whole content
  // expected afterwards, not just the difference.
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> change;
    json want;
  };
  // 2.5 is exact both as a float and as JSON's double, so the comparison needs no tolerance.
  const json seeded = {{"a", 1}, {"b", 2.5}, {"c", "three"}};
  const Case cases[] = {
      {"DeleteKey", [](PreferenceStore& s) { s.DeleteKey("b"); }, {{"a", 1}, {"c", "three"}}},
      {"DeleteKey of a missing key", [](PreferenceStore& s) { s.DeleteKey("zzz"); }, seeded},
      {"DeleteKey then set again as another kind",
       [](PreferenceStore& s) { s.DeleteKey("a"); s.SetString("a", "back"); },
       {{"a", "back"}, {"b", 2.5}, {"c", "three"}}},
      {"set then DeleteKey before a flush", [](PreferenceStore& s) { s.SetInt("d", 4); s.DeleteKey("d"); }, seeded},
      {"DeleteAll", [](PreferenceStore& s) { s.DeleteAll(); }, json::object()},
      {"DeleteAll then set", [](PreferenceStore& s) { s.DeleteAll(); s.SetInt("z", 26); }, {{"z", 26}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      auto store = PreferenceStore::OpenFile(dir.Path());
      store->SetInt("a", 1);
      store->SetFloat("b", 2.5f);
      store->SetString("c", "three");
      // Puts the seeds into the file first. The deletes then have to remove rows on disk; dropping
      // buffered entries would not be enough, and the old rows would return on reopening.
      ASSERT_TRUE(store->Flush());
      c.change(*store);
      // Checked before the flush, since a delete must show at once, and again below from a newly
      // opened store.
      EXPECT_EQ(store->ToJson(), c.want);
      EXPECT_TRUE(store->Flush());
    }
    EXPECT_EQ(PreferenceStore::OpenFile(dir.Path())->ToJson(), c.want);
  }
}

TEST(PreferenceStoreTest, BadFileIsMovedAsideAndTheStoreStartsFresh) {
  // Spoil leaves a prefs file behind that the store cannot use; everything after it is the same
  // for each case.
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> spoil;
  };
  const Case cases[] = {
      {"garbage bytes with a -wal beside them",
       [](const TempDir& dir) {
         WriteBytes(dir.Prefs(), Garbage(5000, 1));
         // A -wal belongs to the database next to it, so it has to move along; left behind, it
         // would lie beside the fresh file.
         WriteBytes(dir.Prefs() + "-wal", Garbage(700, 2));
       }},
      {"a table of the wrong shape",
       [](const TempDir& dir) {
         OtherConnection other(dir.Prefs());
         other.Exec("CREATE TABLE prefs (key TEXT, value TEXT); INSERT INTO prefs VALUES ('coins', '5')");
       }},
      {"damaged pages",
       [](const TempDir& dir) {
         {
           // The inner block closes this connection before the file is read back as raw bytes, so
           // that nothing is still pending in it.
           OtherConnection other(dir.Prefs());
           // The table has the right shape here, so only the contents of its pages can give the
           // damage away.
           other.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
           // Makes 400 rows of 100 characters each, at least 40000 bytes, so the table spreads
           // over pages well beyond the part overwritten below.
           other.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                      "INSERT INTO prefs SELECT 'key' || i, 2, printf('%.100c', 'x') FROM n");
         }
         std::string bytes = ReadBytes(dir.Prefs());
         // The replacement covers bytes 4096 to 6143 and must lie inside the file, or it would
         // lengthen the file or throw.
         ASSERT_GT(bytes.size(), 8192u);
         bytes.replace(4096, 2048, Garbage(2048, 3));  // inside the table's pages; the header is intact
         WriteBytes(dir.Prefs(), bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.spoil(dir);
    // Copied before the store opens anything, as the reference for what must turn up under the new
    // name.
    const std::string bytes = ReadBytes(dir.Prefs());
    const bool hasWal = fs::exists(dir.Prefs() + "-wal");
    const std::string walBytes = hasWal ? ReadBytes(dir.Prefs() + "-wal") : "";
    LogCapture capture;

    auto store = PreferenceStore::OpenFile(dir.Path());

    const std::vector<std::string> aside = AsideFiles(dir);
    // One entry even when a -wal moved too: the list holds the databases, and the -wal is looked
    // for beside its own.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bytes);
    if (hasWal) {
      EXPECT_EQ(ReadBytes(aside[0] + "-wal"), walBytes);
    }
    // The log has to name both the original path and the new one, so that the old data can be
    // found again.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, dir.Prefs()));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, aside[0]));
    ASSERT_TRUE(store->HasFile());
    EXPECT_EQ(store->ToJson(), json::object());
    store->SetInt("coins", 5);
    EXPECT_TRUE(store->Flush());
    // Closes the store before the reopening, and the log is then cleared, so the error count below
    // covers the second start alone.
    store.reset();
    capture.Clear();
    EXPECT_EQ(PreferenceStore::OpenFile(dir.Path())->GetInt("coins"), 5);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  }
}

TEST(PreferenceStoreTest, SecondBadFileDoesNotReplaceTheFirst) {
  TempDir dir;
  const std::string first = Garbage(3000, 10);
  const std::string second = Garbage(3000, 11);
  WriteBytes(dir.Prefs(), first);
  // Opening is enough to move the bad file aside, so the store is dropped at once. Both openings
  // can fall within the same second, when a time in the file name would not keep the two apart.
  PreferenceStore::OpenFile(dir.Path());
  WriteBytes(dir.Prefs(), second);
  PreferenceStore::OpenFile(dir.Path());

  // Compares contents without regard to names or order; a multiset would also show one file kept
  // twice or lost.
  std::multiset<std::string> kept;
  for (const std::string& path : AsideFiles(dir)) kept.insert(ReadBytes(path));
  EXPECT_EQ(kept, (std::multiset<std::string>{first, second}));
}

TEST(PreferenceStoreTest, FailedFlushKeepsChangesForTheNextFlush) {
  struct Cause {
    const char* name;
    const char* sqliteMessage;
    // Makes the next write fail; the returned function lifts the cause again.
    std::function<std::function<void()>(PreferenceStore&, const std::string& path)> begin;
  };
  const Cause causes[] = {
      {"full disk", "database or disk is full",
       [](PreferenceStore& store, const std::string&) -> std::function<void()> {
         // Stops the database from growing, so the flush runs out of pages as it would on a full
         // disk. The answer must be positive for the limit to count as set.
         EXPECT_GT(store.SetMaxPageCountForTests(1), 0);
         // Holds a reference to the store, so it must be called while the store still exists.
         return [&store] { store.SetMaxPageCountForTests(1 << 20); };
       }},
      {"another writer holds the lock", "database is locked",
       [](PreferenceStore&, const std::string& path) -> std::function<void()> {
         // Shared because std::function needs something copyable. The returned function keeps the
         // connection, and with it the open transaction, alive until the lock is lifted.
         auto writer = std::make_shared<OtherConnection>(path);
         // Takes the write lock at once, where a plain BEGIN would wait for the first write. In
         // WAL mode others can still read, which the checks on the file need.
         writer->Exec("BEGIN IMMEDIATE");
         return [writer] { writer->Exec("ROLLBACK"); };
       }},
  };
  // Twenty of these come to 80000 bytes, far more than the free room in the few pages already
  // there, so the flush has to ask for new ones.
  const std::string big(4000, 'm');
  for (const Cause& cause : causes) {
    SCOPED_TRACE(cause.name);
    TempDir dir;
    auto store = PreferenceStore::OpenFile(dir.Path());
    store->SetInt("keep", 1);
    store->SetInt("gone", 2);
    ASSERT_TRUE(store->Flush());
    for (int i = 0; i < 20; ++i) store->SetString("big" + std::to_string(i), big);
    // Together with the new strings and the delete, the pending flush inserts, replaces and
    // removes, so a part that slipped through would show in the rows below.
    store->SetInt("keep", 10);
    store->DeleteKey("gone");
    // What the store must still hold after the failure and what the file must hold in the end.
    const json wanted = store->ToJson();
    // Opened before the cause begins, so that its own opening cannot be hindered by it.
    OtherConnection reader(dir.Prefs());
    const std::function<void()> lift = cause.begin(*store, dir.Prefs());
    LogCapture capture;

    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, cause.sqliteMessage));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, dir.Prefs()));
    EXPECT_EQ(store->ToJson(), wanted);
    // Both rows still have their old values: neither the update to 10 nor the delete was applied.
    // Cutting the values to 8 characters keeps the output short if a big row did get in.
    EXPECT_EQ(reader.Rows("SELECT key, substr(value, 1, 8) FROM prefs ORDER BY key"),
              (Rows{{"gone", "2"}, {"keep", "1"}}))
        << "a failed flush must leave nothing of itself in the file";

    lift();
    // No value is set again in between, so this flush can succeed only with the changes kept from
    // the failed one.
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(reader.Rows("SELECT count(*) FROM prefs WHERE key LIKE 'big%' AND value = '" + big + "'"),
              (Rows{{"20"}}));
    EXPECT_EQ(reader.Rows("SELECT key, value FROM prefs WHERE key NOT LIKE 'big%'"), (Rows{{"keep", "10"}}));
    store.reset();
    EXPECT_EQ(PreferenceStore::OpenFile(dir.Path())->ToJson(), wanted);
  }
}

TEST(PreferenceStoreTest, NoUsableFolderLeavesAMemoryOnlyStore) {
  TempDir dir;
  // A plain file where a folder is needed stops even root from creating anything below it.
  WriteBytes(dir.File("plain-file"), "not a folder");
  const std::string folders[] = {
      dir.File("plain-file") + "/data",  // cannot be created
      "/proc/self",                      // exists, but no file can be made in it, even by root
  };
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    LogCapture capture;
    auto store = PreferenceStore::OpenFile(folder);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, folder));
    EXPECT_FALSE(store->HasFile());
    store->SetInt("coins", 9);
    EXPECT_EQ(store->GetInt("coins"), 9);
    // False even though the values can be read back: success means they reached a file. The store
    // made by InMemory(), which never had one to reach, answers true instead.
    EXPECT_FALSE(store->Flush()) << "nothing reached a disk";
    EXPECT_FALSE(fs::exists(store->Path()));
  }
}

TEST(PreferenceStoreTest, ToJsonListsCurrentValuesByKey) {
  auto store = PreferenceStore::InMemory();
  store->SetInt("zeta", 1);
  store->SetString("alpha", "a");
  // 0.1f is really 0.100000001490116..., and widening it to a double would print those digits; the
  // dump below wants the short 0.1.
  store->SetFloat("mid", 0.1f);
  store->SetInt("dropped", 4);
  store->DeleteKey("dropped");
  // Compares the text and not the parsed value, so the order of the keys and the way numbers are
  // written are checked too.
  EXPECT_EQ(store->ToJson().dump(), R"({"alpha":"a","mid":0.1,"zeta":1})");
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->Path(), "");
  EXPECT_EQ(store->ToJson().dump(), R"({"alpha":"a","mid":0.1,"zeta":1})") << "flushing keeps the values";
}

// The save most tests below start from, written by the store and closed as the game closes it.
const json kSaved = {{"coins", 7}, {"name", "ada"}, {"volume", 0.5}};

// Goes through the store itself, so the file has the layout a real session leaves. It returns void
// because ASSERT_TRUE needs that, and a failure ends this helper but not the test calling it.
void WriteSave(const std::string& folder, const json& values) {
  auto store = PreferenceStore::OpenFile(folder);
  for (const auto& [key, value] : values.items()) {
    // The integer check must come first, since is_number() is true for integers as well: 7 goes to
    // SetInt and 0.5 to SetFloat.
    if (value.is_number_integer()) store->SetInt(key, value.get<int>());
    else if (value.is_number()) store->SetFloat(key, value.get<float>());
    else store->SetString(key, value.get<std::string>());
  }
  ASSERT_TRUE(store->Flush());
}

// Works on its own copy, so kSaved stays as it is. Keys in more win: With(kSaved, {{"coins", 9}})
// has coins 9 and keeps the name and the volume.
json With(json values, const json& more) {
  values.update(more);
  return values;
}

// One line per message with its level as a number, added to failed checks to show what was logged.
std::string LogText(const LogCapture& capture) {
  std::string text;
  for (const LogLine& line : capture.Lines())
    text += "[" + std::to_string(static_cast<int>(line.level)) + "] " + line.message + "\n";
  return text;
}

TEST(PreferenceStoreTest, TemporaryFailureOnOpenKeepsTheFileAndEveryFlushTriesAgain) {
  struct Case {
    const char* name;
    test::Fault fault;
    bool readable;        // whether the save can still be read while the fault lasts
    const char* message;  // what SQLite says
  };
  // The full disk shows up as an I/O error and not as "disk is full" because the first thing to
  // fail is growing the -shm on open, before any row is written.
  const Case cases[] = {
      {"full disk", test::Fault::FullDisk, true, "disk I/O error"},
      {"no file descriptors left", test::Fault::NoDescriptors, false, "unable to open database file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSave(dir.Path(), kSaved);
    const test::FileBytes bytes{ReadBytes(dir.Prefs())};
    // Made after the save, which was therefore written through the usual VFS.
    test::FaultVfs vfs;
    vfs.Set(c.fault);
    LogCapture capture;

    auto store = PreferenceStore::OpenFile(dir.Path());

    // A file that cannot be opened for now is not a bad file: moving it aside would take away a
    // good save.
    EXPECT_TRUE(AsideFiles(dir).empty());
    EXPECT_EQ(test::FileBytes{ReadBytes(dir.Prefs())}, bytes);
    EXPECT_FALSE(store->HasFile());
    EXPECT_FALSE(store->CanSave());
    // Kept apart from the read-only state, which is reported as a warning and not as an error.
    EXPECT_FALSE(store->IsReadOnly());
    // With a full disk the rows can still be read. Without descriptors nothing was read, so the
    // store is empty although the save is not.
    EXPECT_EQ(store->ToJson(), c.readable ? kSaved : json::object());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, c.message)) << LogText(capture);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, dir.Prefs())) << LogText(capture);
    store->SetInt("stars", 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(store->Flush()) << "flush " << i;
    // The single error comes from opening; the three failed flushes add none, so a game that
    // flushes often does not fill its log.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1) << "retries are quiet\n" << LogText(capture);
    EXPECT_EQ(test::FileBytes{ReadBytes(dir.Prefs())}, bytes);

    vfs.Set(test::Fault::None);
    if (!c.readable) {
      // The game started from defaults: writing them now would replace the save, so it stays as
      // it is for the next start.
      EXPECT_FALSE(store->Flush());
      EXPECT_FALSE(store->CanSave());
      // Destroying the store also flushes, and that last flush must leave the unread save alone
      // too.
      store.reset();
      EXPECT_EQ(test::FileBytes{ReadBytes(dir.Prefs())}, bytes);
      EXPECT_EQ(PreferenceStore::OpenFile(dir.Path())->ToJson(), kSaved);
      EXPECT_TRUE(AsideFiles(dir).empty());
      continue;
    }
    // The same store recovers within a flush, with no need to open a new one.
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(store->HasFile());
    EXPECT_TRUE(store->CanSave());
    EXPECT_TRUE(capture.Contains(LogLevel::Info, dir.Prefs())) << "the recovery is logged\n" << LogText(capture);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    // The file's rows come back under what changed meanwhile.
    EXPECT_EQ(store->ToJson(), With(kSaved, {{"stars", 3}}));
    store.reset();
    EXPECT_EQ(PreferenceStore::OpenFile(dir.Path())->ToJson(), With(kSaved, {{"stars", 3}}));
    EXPECT_TRUE(AsideFiles(dir).empty());
  }
}

TEST(PreferenceStoreTest, DiskFullAtAFlushAndStillFullAtTheNextStartLosesNothing) {
  TempDir dir;
  WriteSave(dir.Path(), kSaved);
  test::FaultVfs vfs;
  {
    auto store = PreferenceStore::OpenFile(dir.Path());
    ASSERT_TRUE(store->HasFile());
    // Set only after opening, so here the fault strikes at the flush; the second opening below
    // meets it from the start.
    vfs.Set(test::Fault::FullDisk);
    store->SetInt("coins", 8);
    EXPECT_FALSE(store->Flush());
  }  // closed while the disk is full
  LogCapture capture;
  auto store = PreferenceStore::OpenFile(dir.Path());
  EXPECT_TRUE(AsideFiles(dir).empty()) << LogText(capture);
  // The 8 never reached the disk and went with its store, so coins is back at 7.
  EXPECT_EQ(store->ToJson(), kSaved) << "the last save that reached the file";
  store->SetInt("coins", 9);
  EXPECT_FALSE(store->Flush());
  vfs.Set(test::Fault::None);
  EXPECT_TRUE(store->Flush());
  store.reset();
  // The name and the volume must survive as well: the recovering flush adds to the saved rows and
  // does not replace them.
  EXPECT_EQ(PreferenceStore::OpenFile(dir.Path())->ToJson(), With(kSaved, {{"coins", 9}}));
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. That check has a
// nested #if of its own because a compiler without __has_feature could not parse it in the same
// condition.
constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
#else
constexpr bool kSanitizerBuild = false;
#endif

// The real limits, set in a forked child so that the test process keeps its own.
TEST(PreferenceStoreTest, ProcessLimitsOnOpenAreNotCorruption) {
  // The limit is a function because the number to use is known only in the child, at the moment it
  // is set.
  struct Case {
    const char* name;
    int resource;
    std::function<rlim_t()> limit;
    bool readable;
    const char* message;
  };
  const Case cases[] = {
      {"no file descriptors left", RLIMIT_NOFILE,
       [] {
         // dup() gives the lowest free number. If 0 to 9 are taken it returns 10, and a limit of
         // 10 then leaves the open descriptors working but allows no new one.
         const int lowestFree = ::dup(0);  // every lower number is taken
         ::close(lowestFree);
         return static_cast<rlim_t>(lowestFree);
       },
       false, "unable to open database file"},
      // Writes past 16 KiB fail (EFBIG) as on a full disk: the file itself is smaller, the -shm is not.
      {"file size limit", RLIMIT_FSIZE, [] { return static_cast<rlim_t>(16384); }, true, "disk I/O error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sanitizers' runtime needs descriptors of its own (UBSan's type check opens a pipe to probe
    // memory, and reports a false fault without one), so in the sanitizer build the descriptor
    // limit is left to the fault VFS's test above.
    if (c.resource == RLIMIT_NOFILE && kSanitizerBuild) continue;
    TempDir dir;
    WriteSave(dir.Path(), kSaved);
    // The save itself must fit under the file size limit; otherwise the case would fail on the
    // database and not on the -shm.
    ASSERT_LT(ReadBytes(dir.Prefs()).size(), 16384u);
    // The child reports by returning text, empty for success, because a failed EXPECT inside a
    // forked process would not reach the parent's results.
    const std::string failure = test::InChild([&]() -> std::string {
      // By default this signal ends the process when a write passes the size limit; ignored, the
      // write fails with an error the store can handle.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit normal{};
      ::getrlimit(c.resource, &normal);
      rlimit low = normal;
      // Lowers only the soft limit. The hard limit stays, so an ordinary process may raise the
      // soft one again afterwards.
      low.rlim_cur = c.limit();
      if (::setrlimit(c.resource, &low) != 0) return "could not set the limit";
      LogCapture capture;
      auto store = PreferenceStore::OpenFile(dir.Path());
      if (store->HasFile()) return "the file opened for writing in spite of the limit";
      const json wanted = c.readable ? kSaved : json::object();
      if (store->ToJson() != wanted) return "read " + store->ToJson().dump() + " under the limit";
      if (!capture.Contains(LogLevel::Error, c.message))
        return "no error saying " + std::string(c.message) + "\n" + LogText(capture);
      store->SetInt("stars", 3);
      if (store->Flush()) return "a flush under the limit reported success";
      ::setrlimit(c.resource, &normal);
      // A save never read stays as it is: this session started from defaults.
      if (!c.readable) return store->Flush() ? "a save that was never read was written over" : "";
      if (!store->Flush()) return "the flush after the limit was lifted failed\n" + LogText(capture);
      if (store->ToJson() != With(kSaved, {{"stars", 3}})) return "after the limit: " + store->ToJson().dump();
      return "";
    });
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(AsideFiles(dir).empty());
    // Read by the parent, whose limits were not touched, so it shows what the child really left on
    // disk.
    EXPECT_EQ(PreferenceStore::OpenFile(dir.Path())->ToJson(), c.readable ? With(kSaved, {{"stars", 3}}) : kSaved);
  }
}

// Restores a path's permission bits when it goes.
class PermissionsScope {
 public:
  // The old bits are read in the initialiser, before the body changes them.
  PermissionsScope(const std::string& path, fs::perms perms) : m_path(path), m_old(fs::status(path).permissions()) {
    fs::permissions(path, perms);
  }
  ~PermissionsScope() { fs::permissions(m_path, m_old); }
  // A copy would put the old bits back when it went, while the original still counted on the new
  // ones.
  PermissionsScope(const PermissionsScope&) = delete;
  PermissionsScope& operator=(const PermissionsScope&) = delete;

 private:
  std::string m_path;
  fs::perms m_old;
};

constexpr fs::perms kReadOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// The execute bits let files in the folder be reached by name. Without them the save could not
// even be opened, which is another failure than a folder where nothing can be made.
constexpr fs::perms kReadOnlyFolder =
    kReadOnlyFile | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// Makes a save read-only; the function it returns makes it writable again.
using ReadOnlyLock = std::function<std::function<void()>(test::FaultVfs&, const TempDir&)>;

// A read-only save loads, whichever -wal state it is in, says once that nothing will be kept, makes
// and changes nothing, and is written again as soon as it can be.
void ExpectReadOnlySaveLoads(const char* how, const ReadOnlyLock& lock) {
  // Split so that part of the save may exist only in the -wal: a store that ignored it would come
  // up without the stars.
  const json inFile = {{"coins", 7}, {"name", "ada"}};
  const json inWal = {{"stars", 3}};
  for (test::WalState state : {test::WalState::Clean, test::WalState::WalAndShm, test::WalState::WalOnly}) {
    SCOPED_TRACE(std::string(how) + ", " + test::Name(state));
    TempDir dir;
    test::WriteSaveFile(dir.Prefs(), inFile, inWal, state);
    const json saved = With(inFile, inWal);
    // Leaves the -shm out, because even reading a database in WAL mode may write to it.
    const auto before = test::FolderContentsButShm(dir.Path());
    test::FaultVfs vfs;
    // Locked after the snapshot and before the store opens, so the store meets the read-only state
    // from its first call.
    std::function<void()> unlock = lock(vfs, dir);
    LogCapture capture;

    auto store = PreferenceStore::OpenFile(dir.Path());

    EXPECT_EQ(store->ToJson(), saved);
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_FALSE(store->HasFile());
    EXPECT_FALSE(store->CanSave());
    store->SetInt("coins", 8);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(store->Flush()) << "flush " << i;
    // One warning for the opening and the three flushes together, and no error: a read-only save
    // is a state to report, not a fault in the file.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1) << LogText(capture);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "progress will not be kept this session")) << LogText(capture);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, dir.Prefs()));
    EXPECT_EQ(capture.Count(LogLevel::Error), 0) << LogText(capture);
    EXPECT_EQ(test::FolderContentsButShm(dir.Path()), before) << "nothing made, moved or changed";

    unlock();
    // The store stays the same, so this flush has to notice that writing is possible again and
    // bring the pending change with it.
    EXPECT_TRUE(store->Flush()) << LogText(capture);
    EXPECT_FALSE(store->IsReadOnly());
    store.reset();
    // The change joins the rows from both the file and the -wal: coins 8, name "ada", stars 3.
    EXPECT_EQ(PreferenceStore::OpenFile(dir.Path())->ToJson(), With(saved, {{"coins", 8}}));
  }
}

// Through the failing VFS, so that it holds for root too.
TEST(PreferenceStoreTest, ReadOnlyFileOrFolderStillLoadsTheSaveAndSaysSoOnce) {
  const std::pair<const char*, test::Fault> faults[] = {
      {"file opened read-only", test::Fault::ReadOnlyFiles},
      {"folder where nothing can be made", test::Fault::ReadOnlyFolder},
  };
  for (const auto& [how, fault] : faults) {
    // Written as fault = fault because C++17 does not let a lambda capture a structured binding by
    // its plain name.
    ExpectReadOnlySaveLoads(how, [fault = fault](test::FaultVfs& vfs, const TempDir&) -> std::function<void()> {
      vfs.Set(fault);
      return [&vfs] { vfs.Set(test::Fault::None); };
    });
  }
}

TEST(PreferenceStoreTest, ReadOnlyPermissionBitsStillLoadTheSaveAndSaySoOnce) {
  if (test::IgnoresPermissions()) GTEST_SKIP() << "running as root, whom permission bits do not stop";
  ExpectReadOnlySaveLoads("file mode 0444", [](test::FaultVfs&, const TempDir& dir) -> std::function<void()> {
    // Shared because PermissionsScope cannot be copied and std::function needs a callable that
    // can.
    auto scope = std::make_shared<PermissionsScope>(dir.Prefs(), kReadOnlyFile);
    // Dropping the last reference destroys the scope, which puts the old bits back. The lambda is
    // mutable because reset() changes its captured pointer.
    return [scope]() mutable { scope.reset(); };
  });
  ExpectReadOnlySaveLoads("folder mode 0555 and its files 0444",
                          [](test::FaultVfs&, const TempDir& dir) -> std::function<void()> {
                            auto scopes = std::make_shared<std::vector<std::unique_ptr<PermissionsScope>>>();
                            // Goes by what is really in the folder, so a -wal or -shm left by the
                            // state under test becomes read-only too.
                            for (const auto& [name, bytes] : test::FolderContents(dir.Path())) {
                              scopes->push_back(std::make_unique<PermissionsScope>(dir.File(name), kReadOnlyFile));
                            }
                            scopes->push_back(std::make_unique<PermissionsScope>(dir.Path(), kReadOnlyFolder));
                            return [scopes] { scopes->clear(); };
                          });
}

TEST(PreferenceStoreTest, ReadOnlyFolderWithoutASaveMakesNothing) {
  if (test::IgnoresPermissions()) GTEST_SKIP() << "running as root, whom permission bits do not stop";
  TempDir dir;
  const std::string folder = dir.File("data");
  fs::create_directory(folder);
  {
    // Lasts for the inner block only, so the folder is writable again for the last check and for
    // the cleanup.
    PermissionsScope readOnly(folder, kReadOnlyFolder);
    LogCapture capture;
    auto store = PreferenceStore::OpenFile(folder);
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_EQ(store->ToJson(), json::object());
    store->SetInt("coins", 4);
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->Flush());
    // Counts lines of every level, so neither the two flushes nor the missing file may add a
    // message to the one warning.
    EXPECT_EQ(capture.Lines().size(), 1u) << LogText(capture);
    EXPECT_TRUE(capture.Contains("progress will not be kept this session")) << LogText(capture);
    EXPECT_TRUE(test::FolderContents(folder).empty());
    // Closed while the folder is still read-only, so the flush on destruction fails as well and
    // the 4 is not saved.
    store.reset();
  }
  EXPECT_EQ(PreferenceStore::OpenFile(folder)->ToJson(), json::object());
}

TEST(PreferenceStoreTest, EmptyStoreRecoversTheNewestReadableFileSetAsideEarlier) {
  // Live sets up prefs.sqlite itself; the files set aside earlier are the same in every case.
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> live;  // what prefs.sqlite is
  };
  const Case cases[] = {
      {"no file", [](const TempDir&) {}},
      {"a file with no rows",
       [](const TempDir& dir) {
         test::WriteSaveFile(dir.Prefs(), json::object(), json::object(), test::WalState::Clean);
       }},
      // Set aside now, so the newest of all, and unreadable.
      {"a file that is not a database", [](const TempDir& dir) { WriteBytes(dir.Prefs(), Garbage(3000, 5)); }},
  };
  // The names order these files by time and then by the number after it: no number, then 2, then
  // 10. As plain text "-10" would sort before "-2", so the number has to be compared as a number.
  const std::string oldest = "prefs.sqlite.corrupt-20240105T101010Z";
  const std::string newestReadable = "prefs.sqlite.corrupt-20240302T080000Z";  // its rows only in its -wal
  const std::string newerNotADatabase = "prefs.sqlite.corrupt-20240302T080000Z-2";
  const std::string newerWrongTable = "prefs.sqlite.corrupt-20240302T080000Z-10";
  // Each candidate has its own value for coins, so a wrong choice shows: 1 means the oldest file
  // was taken, 9 the table of the wrong shape.
  const json recovered = {{"coins", 5}, {"name", "ada"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    test::WriteSaveFile(dir.File(oldest), {{"coins", 1}}, json::object(), test::WalState::Clean);
    // The database alone has no rows, so a recovery that skipped the -wal would find nothing here.
    test::WriteSaveFile(dir.File(newestReadable), json::object(), recovered, test::WalState::WalOnly);
    WriteBytes(dir.File(newerNotADatabase), Garbage(4096, 6));
    {
      OtherConnection wrong(dir.File(newerWrongTable));
      wrong.Exec("CREATE TABLE prefs (key TEXT, value TEXT); INSERT INTO prefs VALUES ('coins', '9')");
    }
    // Taken before the live file exists, so the comparison below covers only what was set aside
    // earlier.
    const auto asideBefore = test::FolderContents(dir.Path());
    c.live(dir);
    LogCapture capture;

    auto store = PreferenceStore::OpenFile(dir.Path());

    EXPECT_EQ(store->ToJson(), recovered);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, dir.File(newestReadable))) << LogText(capture);
    for (const auto& [name, bytes] : asideBefore) {
      EXPECT_EQ(test::FileBytes{ReadBytes(dir.File(name))}, bytes) << name << " is kept as it was";
    }
    EXPECT_FALSE(fs::exists(dir.File(newestReadable) + "-shm")) << "reading it made nothing beside it";
    // Recovered values count as changes to save: this flush must put them into the live file,
    // which the next opening reads without recovering again.
    ASSERT_TRUE(store->Flush());
    store.reset();
    capture.Clear();
    EXPECT_EQ(PreferenceStore::OpenFile(dir.Path())->ToJson(), recovered);
    EXPECT_FALSE(capture.Contains("recovered")) << "the live file holds them now";
  }
}

// This SQLite reads names starting "file:" as URIs, where '?' starts options: the store must open
// the file the folder's name says, whatever the name.
TEST(PreferenceStoreTest, DataFolderNamesAreNeverReadAsOptions) {
  TempDir dir;
  // The folder name below is relative, so the working folder is moved into the TempDir and put
  // back at the end. Previous is set before the constructor's body changes the folder.
  struct WorkingFolder {
    const fs::path previous = fs::current_path();
    explicit WorkingFolder(const std::string& path) { fs::current_path(path); }
    ~WorkingFolder() { fs::current_path(previous); }
  } inDir(dir.Path());
  // Read as a URI, this would name the file "save", ask for a database in memory, drop what
  // follows '#' and turn %41 into 'A'. Read as a path, all of it is part of the name.
  const std::string folder = "file:" + dir.File("save") + "?mode=memory#x%41";
  {
    auto store = PreferenceStore::OpenFile(folder);
    store->SetInt("coins", 12);
    EXPECT_TRUE(store->Flush());
  }
  EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / "prefs.sqlite"));
  // A file or folder called "save" would mean the name was cut at the '?'.
  EXPECT_FALSE(fs::exists(dir.File("save")));
  EXPECT_EQ(PreferenceStore::OpenFile(folder)->GetInt("coins"), 12);
}

}  // namespace
}  // namespace engine
