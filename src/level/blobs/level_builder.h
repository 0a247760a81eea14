// Builds a level's object tree from its asset "Levels/<id>":
//   {"id", "set", "startPos": [x, y], "bounds": {"min": [x, y], "max": [x, y]},
//    "blobs": [{"name", "position": [x, y], "group": n, "color": [r, g, b, a], "points": [[x, y], ...]}]}
// The root is named after the id and carries the Level (start position, bounds, a "Blob" material
// template); each blob is a child with its Blob (group, colour) and SplineComponent (local points,
// clockwise). Meshes and colliders are made when the playing state calls Level::Init.
//
// Two ways in: LevelBuilder::Instantiate directly, or Resources::Instantiate("Levels/<id>") once
// RegisterBuilders has put one builder per level asset in the resource table.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class SceneObject;
}
class Level;

class LevelBuilder {
 public:
  static constexpr const char* BLOB_SHADER = "Blob";

  // The level under `parent` (null: the top level), or null for a broken level. A missing asset
  // throws std::runtime_error "Level " + id + " Not Found at Levels" (the caller decides). A file
  // that cannot be read or parsed (any JSON error, a number such as 1e400 included) gives an empty
  // level, with an error naming the file. A level LevelValidator finds faults in is not built: each
  // fault is logged naming the level and the blob, then a line naming the file. `faults`
  // (optional) receives those fault lines, or the line of a file that did not parse.
  static Level* Instantiate(const std::string& assetName, engine::SceneObject* parent = nullptr,
                            std::vector<std::string>* faults = nullptr);
  // Parsed JSON through the same check: the built level, or null when it is broken. `file` names
  // the asset in the error.
  static Level* Load(const std::string& id, const nlohmann::json& json, const std::string& file,
                     engine::SceneObject* parent = nullptr, std::vector<std::string>* faults = nullptr);
  // Builds whatever it can of parsed JSON, unchecked (tools and tests of the builder itself): a blob
  // with bad fields or 2 or fewer points keeps its object but gets no spline; values past the
  // limits are dropped as bad fields; each with an error naming the level and the blob. `id` names
  // the level in errors and the root.
  static Level* Build(const std::string& id, const nlohmann::json& json, engine::SceneObject* parent);
  // One Resources builder per "Levels/<id>" asset present now. Returns how many.
  static int RegisterBuilders();

 private:
  static void BuildBlob(const std::string& id, const nlohmann::json& blob, int index, engine::SceneObject* root);
};
