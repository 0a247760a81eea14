// Tests of the preference store: values surviving a reopen, defaults, buffered writes reaching the
// file in one transaction, deletes, bad files moved aside and failed flushes keeping their changes.
#include "engine/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, float, std::string>;
using nlohmann::json;

// A fresh folder under the system temp folder for one test, removed afterwards.
class TempDir {
 public:
  std::string Path() const { return m_folder.Path().string(); }
  std::string File(const std::string& name) const { return (m_folder / name).string(); }
  std::string Prefs() const { return File("prefs.sqlite"); }

 private:
  test_support::TempFolder m_folder{"prefs"};
};

// A second connection onto a store's file: what another reader (or writer) of the file sees.
class OtherConnection {
 public:
  explicit OtherConnection(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(m_db, 2000);
  }
  ~OtherConnection() { sqlite3_close_v2(m_db); }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;

  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }

  // Every row of a query, each column as text ("NULL" for null).
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string>& row = rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        row.emplace_back(text ? std::string(text, sqlite3_column_bytes(statement, c)) : "NULL");
      }
    }
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  sqlite3* m_db = nullptr;
};

using Rows = std::vector<std::vector<std::string>>;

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

// Names of the files a bad prefs.sqlite was moved to (not their -wal/-shm companions).
std::vector<std::string> AsideFiles(const TempDir& dir) {
  static const std::regex kAside(R"(prefs\.sqlite\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, kAside)) names.push_back(entry.path().string());
  }
  return names;
}

// Which kind the store answers for a key, and with what; nothing when no getter does. The
// sentinels are values no table below stores.
std::optional<Value> ReadBack(const PreferenceStore& store, const std::string& key) {
  constexpr int kNoInt = 424242;
  constexpr float kNoFloat = 4242.5f;
  const std::string kNoString = "<none>";
  if (int i = store.GetInt(key, kNoInt); i != kNoInt) return i;
  if (float f = store.GetFloat(key, kNoFloat); f != kNoFloat) return f;
  if (std::string s = store.GetString(key, kNoString); s != kNoString) return s;
  return std::nullopt;
}

TEST(PreferenceStoreTest, ValuesOfEveryKindSurviveReopen) {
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
  TempDir dir;
  {
    auto store = PreferenceStore::OpenFile(dir.Path());
    ASSERT_TRUE(store->HasFile());
    EXPECT_EQ(store->Path(), dir.Prefs());
    for (const auto& [key, value] : cases) {
      if (const int* i = std::get_if<int>(&value)) store->SetInt(key, *i);
      if (const float* f = std::get_if<float>(&value)) store->SetFloat(key, *f);
      if (const std::string* s = std::get_if<std::string>(&value)) store->SetString(key, *s);
    }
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
  EXPECT_EQ(reopened->ToJson().size(), std::size(cases) + 1);
}

// Reads with no default, then with given ones, on a memory store and on a reopened file store.
TEST(PreferenceStoreTest, MissingKeysAndOtherKindsReadTheDefault) {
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
  auto fill = [](PreferenceStore& store) {
    store.SetInt("lives", 7);
    store.SetFloat("volume", 0.75f);
    store.SetString("name", "seven");
  };
  TempDir dir;
  fill(*PreferenceStore::OpenFile(dir.Path()));
  auto memory = PreferenceStore::InMemory();
  fill(*memory);
  const std::pair<const char*, std::unique_ptr<PreferenceStore>> stores[] = {
      {"in memory", std::move(memory)}, {"reopened file", PreferenceStore::OpenFile(dir.Path())}};
  for (const auto& [storeName, store] : stores) {
    for (const Read& read : reads) {
      SCOPED_TRACE(std::string(storeName) + ", key " + read.key);
      EXPECT_EQ(store->HasKey(read.key), read.asInt || read.asFloat || read.asString);
      EXPECT_EQ(store->GetInt(read.key), read.asInt.value_or(0));
      EXPECT_EQ(store->GetFloat(read.key), read.asFloat.value_or(0.0f));
      EXPECT_EQ(store->GetString(read.key), read.asString.value_or(""));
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
  OtherConnection other(dir.Prefs());
  EXPECT_EQ(other.Rows("SELECT count(*) FROM prefs"), (Rows{{"0"}})) << "writes must wait for Flush()";

  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(other.Rows("SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
            (Rows{{"coins", "0", "integer", "120"}, {"lastLevel", "2", "text", "dawn"},
                  {"musicVolume", "1", "real", "0.5"}}));
  EXPECT_EQ(other.Rows("PRAGMA journal_mode"), (Rows{{"wal"}}));
  EXPECT_EQ(other.Rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')"),
            (Rows{{"key", "TEXT", "1", "1"}, {"kind", "INTEGER", "1", "0"}, {"value", "", "0", "0"}}));
}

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
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> change;
    json want;
  };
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
      ASSERT_TRUE(store->Flush());
      c.change(*store);
      EXPECT_EQ(store->ToJson(), c.want);
      EXPECT_TRUE(store->Flush());
    }
    EXPECT_EQ(PreferenceStore::OpenFile(dir.Path())->ToJson(), c.want);
  }
}

TEST(PreferenceStoreTest, BadFileIsMovedAsideAndTheStoreStartsFresh) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> spoil;
  };
  const Case cases[] = {
      {"garbage bytes with a -wal beside them",
       [](const TempDir& dir) {
         WriteBytes(dir.Prefs(), Garbage(5000, 1));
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
           OtherConnection other(dir.Prefs());
           other.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
           other.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                      "INSERT INTO prefs SELECT 'key' || i, 2, printf('%.100c', 'x') FROM n");
         }
         std::string bytes = ReadBytes(dir.Prefs());
         ASSERT_GT(bytes.size(), 8192u);
         bytes.replace(4096, 2048, Garbage(2048, 3));  // inside the table's pages; the header is intact
         WriteBytes(dir.Prefs(), bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.spoil(dir);
    const std::string bytes = ReadBytes(dir.Prefs());
    const bool hasWal = fs::exists(dir.Prefs() + "-wal");
    const std::string walBytes = hasWal ? ReadBytes(dir.Prefs() + "-wal") : "";
    LogCapture capture;

    auto store = PreferenceStore::OpenFile(dir.Path());

    const std::vector<std::string> aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bytes);
    if (hasWal) {
      EXPECT_EQ(ReadBytes(aside[0] + "-wal"), walBytes);
    }
    EXPECT_TRUE(capture.Contains(LogLevel::Error, dir.Prefs()));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, aside[0]));
    ASSERT_TRUE(store->HasFile());
    EXPECT_EQ(store->ToJson(), json::object());
    store->SetInt("coins", 5);
    EXPECT_TRUE(store->Flush());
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
  PreferenceStore::OpenFile(dir.Path());
  WriteBytes(dir.Prefs(), second);
  PreferenceStore::OpenFile(dir.Path());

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
         EXPECT_GT(store.SetMaxPageCountForTests(1), 0);
         return [&store] { store.SetMaxPageCountForTests(1 << 20); };
       }},
      {"another writer holds the lock", "database is locked",
       [](PreferenceStore&, const std::string& path) -> std::function<void()> {
         auto writer = std::make_shared<OtherConnection>(path);
         writer->Exec("BEGIN IMMEDIATE");
         return [writer] { writer->Exec("ROLLBACK"); };
       }},
  };
  const std::string big(4000, 'm');
  for (const Cause& cause : causes) {
    SCOPED_TRACE(cause.name);
    TempDir dir;
    auto store = PreferenceStore::OpenFile(dir.Path());
    store->SetInt("keep", 1);
    store->SetInt("gone", 2);
    ASSERT_TRUE(store->Flush());
    for (int i = 0; i < 20; ++i) store->SetString("big" + std::to_string(i), big);
    store->SetInt("keep", 10);
    store->DeleteKey("gone");
    const json wanted = store->ToJson();
    OtherConnection reader(dir.Prefs());
    const std::function<void()> lift = cause.begin(*store, dir.Prefs());
    LogCapture capture;

    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, cause.sqliteMessage));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, dir.Prefs()));
    EXPECT_EQ(store->ToJson(), wanted);
    EXPECT_EQ(reader.Rows("SELECT key, substr(value, 1, 8) FROM prefs ORDER BY key"),
              (Rows{{"gone", "2"}, {"keep", "1"}}))
        << "a failed flush must leave nothing of itself in the file";

    lift();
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
    EXPECT_FALSE(store->Flush()) << "nothing reached a disk";
    EXPECT_FALSE(fs::exists(store->Path()));
  }
}

TEST(PreferenceStoreTest, ToJsonListsCurrentValuesByKey) {
  auto store = PreferenceStore::InMemory();
  store->SetInt("zeta", 1);
  store->SetString("alpha", "a");
  store->SetFloat("mid", 0.1f);
  store->SetInt("dropped", 4);
  store->DeleteKey("dropped");
  EXPECT_EQ(store->ToJson().dump(), R"({"alpha":"a","mid":0.1,"zeta":1})");
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->Path(), "");
  EXPECT_EQ(store->ToJson().dump(), R"({"alpha":"a","mid":0.1,"zeta":1})") << "flushing keeps the values";
}

}  // namespace
}  // namespace engine
