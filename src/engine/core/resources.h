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

class Resources {
 public:
  // Builds the object tree of a scene asset under `parent` (null: the top level) and returns its root.
  using Builder = std::function<SceneObject*(SceneObject* parent)>;

  // The asset folder: set by the command line, else "assets" next to the binary, else ./assets.
  static void SetAssetRoot(const std::filesystem::path& root);
  static const std::filesystem::path& AssetRoot();

  // A resource name is a relative path of plain segments: no "..", no root, no backslash.
  static bool IsValidName(std::string_view name);
  static std::optional<std::filesystem::path> PathOf(std::string_view name);
  static bool Exists(std::string_view name);
  // The names of the JSON assets directly inside a folder ("Levels" gives "Levels/bonsai", ...), sorted.
  static std::vector<std::string> List(std::string_view folder);

  // The parsed JSON, or none when the asset is missing or malformed (malformed logs the file and error).
  static std::optional<nlohmann::json> LoadJson(std::string_view name);

  // A record read by field name, missing members keeping their defaults. None when the asset does
  // not exist; a malformed asset logs an error naming the file and the parse error and gives the
  // default record. Defined in resource_load.h, which the loaders include.
  template <typename T>
  static std::optional<T> Load(std::string_view name);

  static void RegisterBuilder(const std::string& name, Builder builder);
  static bool HasBuilder(std::string_view name);
  static void ClearBuilders();
  // Calls the builder registered under `name`; none (and an error) when there is none.
  static SceneObject* Instantiate(std::string_view name, SceneObject* parent = nullptr);

 private:
  static std::string Describe(std::string_view name);
  static void LogRecordError(std::string_view name, const char* what);
};

}  // namespace engine
