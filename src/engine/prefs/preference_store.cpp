// The preference store: values in memory, the file behind them (opened for writing, or read
// without writing while it cannot be), bad files moved aside and earlier ones recovered.
#include "engine/prefs/preference_store.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/prefs_database.h"
#include "engine/prefs/prefs_reader.h"

namespace engine {
namespace fs = std::filesystem;
using prefs::Exists;
using prefs::PrefsDatabase;
using prefs::Status;

namespace {

constexpr const char* kAsideInfix = ".corrupt-";

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// prefs.sqlite.corrupt-<UTC stamp>, then -2, -3, ... while that name (or its -wal/-shm) is taken:
// an earlier bad file is never overwritten.
std::string FreeAsideName(const std::string& path) {
  const std::string base = path + kAsideInfix + UtcStamp();
  std::string name = base;
  for (int n = 2; Exists(name) || Exists(name + "-wal") || Exists(name + "-shm"); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

// A file FreeAsideName gave a name: when it was set aside, and its number within that second.
struct AsideFile {
  std::string stamp;  // YYYYMMDDTHHMMSSZ, which sorts as time does
  long number = 1;    // 1 for the name without a number
  std::string path;
};

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The files set aside in `folder`, newest first (not their -wal or -shm).
std::vector<AsideFile> AsideFiles(const std::string& folder) {
  const std::string prefix = std::string(prefs::kFileName) + kAsideInfix;
  constexpr size_t kStampLength = 16;  // characters
  std::vector<AsideFile> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + kStampLength) continue;
    AsideFile file{name.substr(prefix.size(), kStampLength), 1, it->path().string()};
    const std::string rest = name.substr(prefix.size() + kStampLength);
    const bool stampOk = AllDigits(file.stamp.substr(0, 8)) && file.stamp[8] == 'T' &&
                         AllDigits(file.stamp.substr(9, 6)) && file.stamp[15] == 'Z';
    if (!stampOk) continue;
    if (!rest.empty()) {
      if (rest[0] != '-' || !AllDigits(rest.substr(1)) || rest.size() > 10) continue;
      file.number = std::stol(rest.substr(1));
    }
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(), [](const AsideFile& a, const AsideFile& b) {
    return std::tie(a.stamp, a.number) > std::tie(b.stamp, b.number);
  });
  return files;
}

// No write permission (as opposed to a path that is missing or something else going wrong).
bool WriteRefused(const std::string& path) {
  if (::access(path.c_str(), W_OK) == 0) return false;
  return errno == EACCES || errno == EROFS || errno == EPERM;
}

nlohmann::json ValuesToJson(const std::map<std::string, PrefValue>& values) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) out[key] = *i;
    if (const float* f = std::get_if<float>(&value)) out[key] = prefs::ShortestDouble(*f);
    if (const std::string* text = std::get_if<std::string>(&value)) out[key] = *text;
  }
  return out;
}

// A key as JSON quotes it: control characters and bytes that are not UTF-8 cannot reach a
// terminal or log as they are.
std::string Quoted(const std::string& key) {
  return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// What one try at opening the file for writing found.
struct PreferenceStore::Opened {
  Status status;                      // Ok: db is open for writing
  std::unique_ptr<PrefsDatabase> db;  // while status is Ok
  PrefValues values;                  // the file's rows, when read is set
  std::vector<std::string> skipped;   // keys of rows that could not be read
  bool read = false;                  // values are what the file holds (a missing or bad file holds none)
  bool saved = false;                 // ... and they come from a save that was there
  bool fresh = false;                 // db is a new empty file: none was there, or a bad one went aside
};

PreferenceStore::PreferenceStore(Mode mode, std::string path, std::string folder)
    : m_mode(mode), m_path(std::move(path)), m_folder(std::move(folder)) {}

PreferenceStore::~PreferenceStore() { Flush(); }

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(Mode::Memory, "", ""));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::string& dataDir) {
  auto store = std::unique_ptr<PreferenceStore>(
      new PreferenceStore(Mode::Detached, (fs::path(dataDir) / prefs::kFileName).string(), dataDir));
  store->Attach();
  // A save that exists but could not be read at all (no descriptors left, an unreadable disk) is
  // never written over this session: the game has started from defaults, and writing those later,
  // when the file opens again, would replace the player's progress with them.
  store->m_guardsUnreadSave = !store->m_fileRead;
  return store;
}

PreferenceStore::Snapshot PreferenceStore::ReadOnlySnapshot(const std::string& dataDir) {
  const std::string path = (fs::path(dataDir) / prefs::kFileName).string();
  prefs::PrefsRead read = prefs::ReadPrefsFile(path);
  Snapshot snapshot;
  snapshot.values = std::move(read.values);
  if (!read.status.Ok()) snapshot.problems.push_back(path + ": " + read.status.message);
  for (const std::string& key : read.skipped) {
    snapshot.problems.push_back(path + ": the row of key " + Quoted(key) +
                                " holds a kind or value the game does not store; it is left out");
  }
  return snapshot;
}

nlohmann::json PreferenceStore::Snapshot::ToJson() const { return ValuesToJson(values); }

// Opens the file for writing; when that fails, takes what can be read of it without writing (the
// first time only) and stays detached. True when the file is open for writing.
bool PreferenceStore::Attach() {
  Opened opened = OpenForWriting(!m_fileRead);
  const bool firstRead = opened.read && !m_fileRead;
  if (firstRead) {
    LogSkipped(opened.skipped);
    m_saveLoaded = opened.saved;
  }
  if (opened.status.Ok()) {
    if (opened.fresh) {
      MarkAllDirty();
    } else {
      TakeFileValues(std::move(opened.values));
    }
    m_db = std::move(opened.db);
    m_mode = Mode::File;
    m_readOnly = false;
  } else if (firstRead) {
    TakeFileValues(std::move(opened.values));
  }
  if (opened.read) m_fileRead = true;
  if (firstRead && m_values.empty()) RecoverFromAside();
  if (opened.status.Ok()) return true;
  m_readOnly = IsReadOnlyFailure(opened.status);
  ReportUnwritable(opened.status);
  return false;
}

PreferenceStore::Opened PreferenceStore::OpenForWriting(bool readWhenUnwritable) {
  Opened opened;
  std::error_code ec;
  fs::create_directories(m_folder, ec);
  if (ec) {
    const bool refused = ec == std::errc::permission_denied || ec == std::errc::read_only_file_system ||
                         ec == std::errc::operation_not_permitted;
    opened.status = {refused ? SQLITE_READONLY : SQLITE_CANTOPEN,
                     "cannot create the data folder " + m_folder + ": " + ec.message()};
    opened.read = !Exists(m_folder);  // no folder, no file: nothing to read
    return opened;
  }
  const bool existed = Exists(m_path);
  opened.status = PrefsDatabase::Open(m_path, opened.db, opened.values, opened.skipped);
  if (opened.status.Ok() || !existed) {
    opened.read = true;
    opened.saved = existed;
    opened.fresh = !existed && opened.status.Ok();
    return opened;
  }
  Status bad = opened.status;
  if (!bad.IsCorruption() && readWhenUnwritable) {
    // The file may still be readable: a full disk or a read-only folder does not stop reading.
    prefs::PrefsRead read = prefs::ReadPrefsFile(m_path);
    if (read.status.Ok()) {
      opened.values = std::move(read.values);
      opened.skipped = std::move(read.skipped);
      opened.read = true;
      opened.saved = true;
      return opened;
    }
    if (read.status.IsCorruption()) bad = read.status;
  }
  if (!bad.IsCorruption()) return opened;
  // A bad file: none of its rows are used, it goes aside and a new file takes its place.
  opened.values.clear();
  opened.skipped.clear();
  opened.read = true;
  std::string failure;
  if (!MoveAside(bad.message, failure)) {
    opened.status = {bad.code, bad.message + "; " + failure};
    return opened;
  }
  opened.status = PrefsDatabase::Open(m_path, opened.db, opened.values, opened.skipped);
  opened.fresh = opened.status.Ok();
  return opened;
}

bool PreferenceStore::MoveAside(const std::string& reason, std::string& failure) {
  const std::string aside = FreeAsideName(m_path);
  std::error_code ec;
  fs::rename(m_path, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    // A stale -wal left beside a fresh file would be replayed into it, so it goes along.
    if (!ec && Exists(m_path + suffix)) fs::rename(m_path + suffix, aside + suffix, ec);
  }
  if (ec) {
    failure = "it could not be moved aside to " + aside + ": " + ec.message();
    return false;
  }
  Log::Error("Preferences file " + m_path + " is unusable (" + reason + "); moved it aside to " + aside +
             " and starting with empty preferences");
  return true;
}

// The file's rows with the pending changes on top: what the file will hold after the next flush.
void PreferenceStore::TakeFileValues(PrefValues fileValues) {
  std::map<std::string, Value> merged = m_clearAll ? std::map<std::string, Value>() : std::move(fileValues);
  for (const std::string& key : m_dirty) {
    auto mine = m_values.find(key);
    if (mine != m_values.end()) {
      merged.insert_or_assign(key, mine->second);
    } else {
      merged.erase(key);
    }
  }
  m_values = std::move(merged);
}

// A new file gets everything in memory.
void PreferenceStore::MarkAllDirty() {
  for (const auto& [key, value] : m_values) m_dirty.insert(key);
}

void PreferenceStore::RecoverFromAside() {
  for (const AsideFile& aside : AsideFiles(m_folder)) {
    prefs::PrefsRead read = prefs::ReadPrefsFile(aside.path);
    if (!read.status.Ok() || read.values.empty()) continue;
    const size_t count = read.values.size();
    for (auto& [key, value] : read.values) {
      m_values.insert_or_assign(key, std::move(value));
      m_dirty.insert(key);
    }
    Log::Warning("Preferences: " + m_path + " holds no preferences; recovered " + std::to_string(count) +
                 " values from " + aside.path + ", a file set aside earlier (it stays where it is)");
    return;
  }
}

void PreferenceStore::ReportUnwritable(const Status& status) {
  if (m_readOnly && !status.IsCorruption()) {
    // Said once: a save that could be read is a warning; with none the player starts from nothing.
    if (!m_warnedReadOnly) {
      if (m_saveLoaded) {
        Log::Warning("Preferences: " + m_path + " cannot be written (" + status.message +
                     "); the save is loaded, but progress will not be kept this session");
      } else {
        Log::Error("Preferences: " + m_path + " cannot be made or read (" + status.message +
                   "); progress will not be kept this session");
      }
      m_warnedReadOnly = true;
    }
    m_failing = true;
    return;
  }
  if (m_failing) return;
  m_failing = true;
  const std::string kept = !m_fileRead
                               ? "nothing could be read from it, so this session runs on defaults and never writes "
                                 "over it"
                               : "the game runs on the " + std::to_string(m_values.size()) + " values in memory";
  Log::Error("Preferences: cannot open " + m_path + " for writing (" + status.message + "); the file stays as it is, " +
             kept + (m_fileRead ? ", and each save tries again" : ""));
}

bool PreferenceStore::IsReadOnlyFailure(const Status& status) const {
  if (status.Primary() == SQLITE_READONLY || status.Primary() == SQLITE_PERM) return true;
  return WriteRefused(m_folder) || (Exists(m_path) && WriteRefused(m_path));
}

void PreferenceStore::LogSkipped(const std::vector<std::string>& keys) const {
  for (const std::string& key : keys) {
    Log::Warning(
        "Preferences: ignoring key " + Quoted(key) +
        ", whose stored kind or value is not understood; its row stays in the file until the key is set again");
  }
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
  if (m_mode == Mode::Memory) {
    ClearPending();
    return true;
  }
  if (m_guardsUnreadSave) return !HasPending();
  if (m_mode == Mode::Detached && !Attach()) return !HasPending();
  Status status;
  if (HasPending()) status = m_db->WritePending(m_values, m_dirty, m_clearAll);
  if (status.Ok()) {
    ClearPending();
    if (m_failing) Log::Info("Preferences: " + m_path + " can be written again; every change kept in memory is saved");
    m_failing = false;
    return true;
  }
  if (!m_failing) {
    Log::Error("Preferences: could not save to " + m_path + ": " + status.message +
               "; keeping the changes to write on the next flush");
  }
  m_failing = true;
  // A full disk or a lock passes; after anything else the file is opened afresh next time.
  const int primary = status.Primary();
  if (primary != SQLITE_FULL && primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM) {
    m_db.reset();
    m_mode = Mode::Detached;
  }
  return false;
}

void PreferenceStore::ClearPending() {
  m_dirty.clear();
  m_clearAll = false;
}

nlohmann::json PreferenceStore::ToJson() const { return ValuesToJson(m_values); }

int PreferenceStore::SetMaxPageCountForTests(int pages) {
  if (!m_db) return 0;
  // A pragma's value cannot be a bound parameter; this is our own integer, never outside input.
  const std::string sql = "PRAGMA max_page_count = " + std::to_string(pages);
  prefs::Statement statement;
  bool hasRow = false;
  if (!prefs::First(m_db->Handle(), sql.c_str(), statement, hasRow).Ok() || !hasRow) return 0;
  return sqlite3_column_int(statement.get(), 0);
}

}  // namespace engine
