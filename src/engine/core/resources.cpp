// The asset folder, JSON loading with clear errors, and the builder registry.
#include "engine/core/resources.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The running binary's own candidates; with no /proc (or no way to read it) only ./assets is left.
fs::path DefaultAssetRoot() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // An empty path makes AssetRootCandidates return nothing, so FindAssetRoot goes straight to the
  // working directory.
  if (ec) exe.clear();
  return Resources::FindAssetRoot(exe, fs::current_path(ec));
}

// The default search runs once, at the first use, and its result is kept. SetAssetRoot assigns
// through the same reference, so it replaces the default for every later lookup.
fs::path& Root() {
  static fs::path root = DefaultAssetRoot();
  return root;
}

// std::less<> lets find take a string_view without building a std::string. Being local to the
// function, the map exists from its first use, even if that comes during static initialisation.
std::map<std::string, Resources::Builder, std::less<>>& Builders() {
  static std::map<std::string, Resources::Builder, std::less<>> builders;
  return builders;
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// A limit of Resources that the text breaks, found while parsing.
struct LimitBroken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class ReadResult { Read, CouldNotOpen, CouldNotRead, TooLarge };

// The whole file, read with the C library so that a failure keeps its errno: an ifstream says only
// that it failed, and reads a folder as an empty file.
ReadResult ReadFile(const fs::path& path, std::string& text, std::string& why) {
  std::error_code ec;
  // On Linux fopen can open a folder for reading and only the first read fails, so a folder is
  // caught here and reported as EISDIR.
  if (fs::is_directory(path, ec)) {
    why = ErrnoText(EISDIR);
    return ReadResult::CouldNotOpen;
  }
  // The C library need not set errno on every failure. Clearing it first means a zero afterwards
  // is "unknown", reported as EIO, rather than a leftover from an earlier call.
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    why = ErrnoText(errno != 0 ? errno : EIO);
    return ReadResult::CouldNotOpen;
  }
  char buffer[1 << 16];
  for (;;) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, n);
    // Checked after each block, so an oversized file costs at most one extra block of memory. A
    // file of exactly 16777216 bytes passes; one byte more is refused.
    if (text.size() > Resources::MAX_ASSET_BYTES) return ReadResult::TooLarge;
    // Only a full block can have more behind it. A short one is the end or an error, which ferror
    // tells apart; a file of exactly 65536 bytes takes a second read that returns 0.
    if (n == sizeof buffer) continue;
    if (!std::ferror(file.get())) return ReadResult::Read;
    why = ErrnoText(errno != 0 ? errno : EIO);
    return ReadResult::CouldNotRead;
  }
}

std::string NumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Stops the parse at the first value past the nesting or number limits.
bool CheckLimits(int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
  // Throwing is what ends the parse: returning false would only make the parser drop this element
  // and carry on.
  if (depth > Resources::MAX_JSON_DEPTH)
    throw LimitBroken("nested deeper than " + std::to_string(Resources::MAX_JSON_DEPTH) + " levels");
  if (event != nlohmann::json::parse_event_t::value || !parsed.is_number()) return true;
  double value = 0.0;
  // Each number is fetched in the type the parser stored, then compared as a double. Rounding
  // begins above 2^53, far past the limit, so it cannot change the verdict.
  if (parsed.is_number_unsigned()) value = static_cast<double>(parsed.get<uint64_t>());
  else if (parsed.is_number_integer()) value = static_cast<double>(parsed.get<int64_t>());
  else value = parsed.get<double>();
  // The negated comparison also refuses a NaN. 1000000000 passes and 1000000001 throws.
  if (!(std::fabs(value) <= Resources::MAX_ASSET_NUMBER))
    throw LimitBroken("the number " + parsed.dump() + " is beyond ±" + NumberText(Resources::MAX_ASSET_NUMBER));
  return true;
}

}  // namespace

void Resources::SetAssetRoot(const fs::path& root) { Root() = root; }
const fs::path& Resources::AssetRoot() { return Root(); }

std::vector<fs::path> Resources::AssetRootCandidates(const fs::path& executable) {
  // The second candidate is named after the executable's file name, so a path without one, such as
  // "bin/", gives no candidates.
  if (executable.empty() || !executable.has_filename()) return {};
  const fs::path dir = executable.parent_path();
  // For /opt/x/bin/game these are /opt/x/bin/assets and /opt/x/share/game/assets. The ".." is
  // removed from the text alone, without looking at the disk or following links.
  return {(dir / "assets").lexically_normal(),
          (dir / ".." / "share" / executable.filename() / "assets").lexically_normal()};
}

fs::path Resources::FindAssetRoot(const fs::path& executable, const fs::path& workingDir) {
  std::error_code ec;
  for (const fs::path& candidate : AssetRootCandidates(executable)) {
    // With the error code, a candidate that cannot be examined counts as no folder and the search
    // moves on. The fallback below is returned without checking that it exists.
    if (fs::is_directory(candidate, ec)) return candidate;
  }
  return workingDir / "assets";
}

bool Resources::IsValidName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  // A NUL would cut the path short once it is handed to fopen as a C string, so the file opened
  // would not be the one named.
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view seg = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Whole segments are compared, so "a/../b" and "a//b" are refused while "a..b" is an ordinary
    // name.
    if (seg.empty() || seg == "." || seg == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<fs::path> Resources::PathOf(std::string_view name) {
  if (!IsValidName(name)) return std::nullopt;
  // The suffix is appended rather than set with replace_extension, which would turn "a.b" into
  // "a.json" instead of "a.b.json".
  return Root() / (std::string(name) + ".json");
}

bool Resources::Exists(std::string_view name) {
  std::optional<fs::path> p = PathOf(name);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

std::vector<std::string> Resources::List(std::string_view folder) {
  std::vector<std::string> names;
  if (!IsValidName(folder)) return names;
  std::error_code ec;
  // A folder that is missing or cannot be opened gives an end iterator, hence an empty list.
  for (const auto& entry : fs::directory_iterator(Root() / std::string(folder), ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // stem drops only the last extension, so "a.b.json" is listed as "a.b" and PathOf leads back
    // to the same file.
    names.push_back(std::string(folder) + "/" + entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// LoadChecked calls this after LoadJson has already set the status to Loaded, so both fields are
// overwritten.
void Resources::LogRecordError(std::string_view name, const char* what, AssetReport& report) {
  report.status = AssetStatus::Broken;
  report.message = Describe(name) + " does not fit its record: " + what;
  Log::Error("Resources: " + report.message);
}

// A refused name has no path, so the name itself stands in for it in messages.
std::string Resources::Describe(std::string_view name) {
  std::optional<fs::path> p = PathOf(name);
  return p ? p->string() : std::string(name);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view name, AssetReport* report) {
  AssetReport local;
  AssetReport& r = report ? *report : local;
  // A report the caller reuses must not carry over an earlier result. The fresh status is Missing,
  // which is what the quiet return below relies on.
  r = AssetReport{};
  auto fail = [&r](AssetStatus status, std::string message) -> std::optional<nlohmann::json> {
    r.status = status;
    r.message = std::move(message);
    Log::Error("Resources: " + r.message);
    return std::nullopt;
  };
  std::optional<fs::path> p = PathOf(name);
  if (!p) return fail(AssetStatus::Missing, "refused the resource name \"" + std::string(name) + "\"");
  std::error_code ec;
  // Only a definite "not found" is quiet. Any other trouble, such as a folder without search
  // permission, goes on to ReadFile, which supplies the reason for the log.
  if (fs::status(*p, ec).type() == fs::file_type::not_found) return std::nullopt;  // quiet: the caller knows
  const std::string file = p->string();
  std::string text, why;
  ReadResult read = ReadResult::Read;
  try {
    read = ReadFile(*p, text, why);
  } catch (const std::exception& e) {  // memory for the text
    return fail(AssetStatus::Unreadable, file + " could not be read: " + e.what());
  }
  switch (read) {
    case ReadResult::CouldNotOpen: return fail(AssetStatus::Unreadable, file + " could not be opened: " + why);
    case ReadResult::CouldNotRead: return fail(AssetStatus::Unreadable, file + " could not be read: " + why);
    case ReadResult::TooLarge:
      return fail(AssetStatus::Broken, file + " is larger than " + std::to_string(MAX_ASSET_BYTES) + " bytes");
    case ReadResult::Read: break;
  }
  try {
    // CheckLimits runs during the parse, so a broken limit arrives as LimitBroken. Its handler
    // must stay ahead of the std::exception one, which would otherwise report it as invalid JSON.
    nlohmann::json json = nlohmann::json::parse(text, CheckLimits);
    r.status = AssetStatus::Loaded;
    return json;
  } catch (const nlohmann::json::parse_error& e) {
    return fail(AssetStatus::Broken, file + " is not valid JSON: " + e.what());
  } catch (const LimitBroken& e) {
    return fail(AssetStatus::Broken, file + " is refused: " + e.what());
  } catch (const std::exception& e) {
    // nlohmann reports a number too large for a double (1e400) as out_of_range, not as a parse error.
    return fail(AssetStatus::Broken, file + " is not valid JSON: " + e.what());
  }
}

// Registering a name again replaces its earlier builder.
void Resources::RegisterBuilder(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }

bool Resources::HasBuilder(std::string_view name) { return Builders().find(name) != Builders().end(); }

void Resources::ClearBuilders() { Builders().clear(); }

SceneObject* Resources::Instantiate(std::string_view name, SceneObject* parent) {
  auto it = Builders().find(name);
  if (it == Builders().end()) {
    Log::Error("Resources: nothing to instantiate under \"" + std::string(name) + "\"");
    return nullptr;
  }
  return it->second(parent);
}

}  // namespace engine
