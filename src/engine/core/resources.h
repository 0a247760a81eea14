// Assets by name: JSON records under the asset folder ("Levels/bonsai" is assets/Levels/bonsai.json)
// and scene builders registered under resource names, which Instantiate calls. Reading a record
// takes resource_load.h as well, so that only loaders compile the JSON library.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SceneObject;

// What reading an asset came to.
enum class AssetStatus {
  Loaded,      // read and understood
  Missing,     // nothing at the asset's path, or a refused name
  Unreadable,  // something is there but could not be opened or read (permissions, descriptors, a folder)
  Broken,      // read, but not valid JSON, past a limit below, or not the record it should be
};

// The outcome of one read, with the message that was logged (empty for a plain missing asset).
struct AssetReport {
  AssetStatus status = AssetStatus::Missing;
  std::string message;  // names the file and the fault

  bool Loaded() const { return status == AssetStatus::Loaded; }
};

class Resources {
 public:
  // Builds the object tree of a scene asset under `parent` (null: the top level) and returns its root.
  using Builder = std::function<SceneObject*(SceneObject* parent)>;

  // The asset folder: set by the command line, else the first of AssetRootCandidates that is a
  // folder, else ./assets.
  static void SetAssetRoot(const std::filesystem::path& root);
  static const std::filesystem::path& AssetRoot();
  // Where a binary at `executable` looks for its assets, in order: "assets" beside it (a build
  // folder), then "../share/<its file name>/assets" (an installed prefix: bin/orbdream finds
  // share/orbdream/assets). Lexically normal paths.
  static std::vector<std::filesystem::path> AssetRootCandidates(const std::filesystem::path& executable);
  // The first candidate that is a folder, else "assets" inside `workingDir`.
  static std::filesystem::path FindAssetRoot(const std::filesystem::path& executable,
                                             const std::filesystem::path& workingDir);

  // A resource name is a relative path of plain segments: no "..", no root, no backslash.
  static bool IsValidName(std::string_view name);
  static std::optional<std::filesystem::path> PathOf(std::string_view name);
  static bool Exists(std::string_view name);
  // The names of the JSON assets directly inside a folder ("Levels" gives "Levels/bonsai", ...), sorted.
  static std::vector<std::string> List(std::string_view folder);

  // Limits every asset is held to before anything reads it; a file past one is broken.
  static constexpr size_t MAX_ASSET_BYTES = 16u << 20;  // bytes; the largest shipped asset is 24 KB
  static constexpr int MAX_JSON_DEPTH = 64;             // nesting of arrays and objects; shipped: 8
  // Any number, integer or not, lies within ±this (shipped: 7500, a filter cutoff), so every
  // number of an asset fits a 32-bit int and stays finite through the arithmetic made of it.
  static constexpr double MAX_ASSET_NUMBER = 1e9;

  // The parsed JSON, or none. A missing asset is quiet; one that cannot be opened or read, is not
  // valid JSON (a number out of range such as 1e400, bad UTF-8) or breaks a limit above logs an
  // error naming the file and the fault. Never throws. `report` (optional) says which it was.
  static std::optional<nlohmann::json> LoadJson(std::string_view name, AssetReport* report = nullptr);

  // A record read by field name, missing members keeping their defaults. None when the asset does
  // not exist; an asset that cannot be read or does not fit the record (any exception from its
  // reading) logs an error naming the file and gives the default record. Never throws. Defined in
  // resource_load.h, which the loaders include.
  template <typename T>
  static std::optional<T> Load(std::string_view name);
  // The same, but none for a broken or unreadable asset too; `report` says which it was.
  template <typename T>
  static std::optional<T> LoadChecked(std::string_view name, AssetReport* report = nullptr);

  static void RegisterBuilder(const std::string& name, Builder builder);
  static bool HasBuilder(std::string_view name);
  static void ClearBuilders();
  // Calls the builder registered under `name`; none (and an error) when there is none.
  static SceneObject* Instantiate(std::string_view name, SceneObject* parent = nullptr);

 private:
  static std::string Describe(std::string_view name);
  // Logs that the asset does not fit its record and marks the report broken.
  static void LogRecordError(std::string_view name, const char* what, AssetReport& report);
};

}  // namespace engine
