/*
 * Turns a level asset into a scene tree: a root object that carries the Level and one child per
 * blob object, each with a spline and a Blob. Control runs from Instantiate, which finds and
 * parses the asset, through Load, which stops at any validator fault, to Build and BuildBlob,
 * which create the objects. The two builders test each field again as they read it and keep the
 * default for one they cannot use, so they also work on JSON that skipped the validator.
 * RegisterBuilders wraps Instantiate in callbacks that turn its exceptions into null.
 */
#include "level/blobs/level_builder.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/scene_object.h"
#include "engine/geom/spline_component.h"
#include "engine/render/material.h"
#include "level/blobs/blob.h"
#include "level/blobs/level.h"
#include "level/blobs/level_limits.h"
#include "level/blobs/level_validator.h"
#include "economy/resource_defines.h"

using engine::Vec2;
using nlohmann::json;

namespace {

constexpr const char* LEVELS_PREFIX = "Levels/";

// Three channels are enough: [0.2, 0.4, 0.6] keeps the preset alpha of 1, and entries past the
// fourth are ignored. The range is tested on the double, before the narrowing to float.
std::optional<engine::Rgba> ReadColor(const json& j) {
  if (!j.is_array() || j.size() < 3) return std::nullopt;
  float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < j.size() && i < 4; ++i) {
    if (!j[i].is_number()) return std::nullopt;
    const double v = j[i].get<double>();
    if (!std::isfinite(v) || std::fabs(v) > LevelLimits::MAX_COLOR) return std::nullopt;
    c[i] = static_cast<float>(v);
  }
  return engine::Rgba{c[0], c[1], c[2], c[3]};
}

// Accepts integers only, so 3.0 is refused because JSON holds it as a float.
std::optional<int> ReadGroup(const json& j) {
  if (!j.is_number_integer()) return std::nullopt;
  // Must come before the signed read: 18446744073709551615 converted to long long would wrap to -1
  // and pass the range test below.
  if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(LevelLimits::MAX_GROUP))
    return std::nullopt;
  const long long g = j.get<long long>();
  if (g < -LevelLimits::MAX_GROUP || g > LevelLimits::MAX_GROUP) return std::nullopt;
  return static_cast<int>(g);
}

// Lets callers pass either form: "Levels/reef" and "reef" both give "reef". The prefix counts only
// at the very start of the name.
std::string IdOf(const std::string& assetName) {
  return assetName.rfind(LEVELS_PREFIX, 0) == 0 ? assetName.substr(std::char_traits<char>::length(LEVELS_PREFIX))
                                                : assetName;
}

// Falls back to the asset name when no path is found, so an error line still has something to
// point at.
std::string FileOf(const std::string& name) {
  std::optional<std::filesystem::path> path = engine::Resources::PathOf(name);
  return path ? path->string() : name;
}

void Report(std::vector<std::string>* faults, const std::string& line) {
  engine::Log::Error(line);
  if (faults) faults->push_back(line);
}

}  // namespace

Level* LevelBuilder::Instantiate(const std::string& assetName, engine::SceneObject* parent,
                                 std::vector<std::string>* faults) {
  const std::string id = IdOf(assetName);
  const std::string name = LEVELS_PREFIX + id;
  if (!engine::Resources::IsValidName(name) || !engine::Resources::Exists(name))
    throw std::runtime_error("Level " + id + " Not Found at " + ResourceDefines::PATH_LEVELS);
  std::optional<json> parsed = engine::Resources::LoadJson(name);  // logs its own errors, never throws
  // JSON that parses but is not an object, such as a bare list, is handled like a parse failure.
  // The empty object goes straight to Build, past the validator, and yields a root with a default
  // Level.
  if (!parsed || !parsed->is_object()) {
    Report(faults, "Level " + id + " does not parse as a level (" + FileOf(name) + "); it loads with no blobs");
    return Build(id, json::object(), parent);
  }
  return Load(id, *parsed, FileOf(name), parent, faults);
}

Level* LevelBuilder::Load(const std::string& id, const json& j, const std::string& file, engine::SceneObject* parent,
                          std::vector<std::string>* faults) {
  const std::vector<LevelFault> found = LevelValidator::Check(j);
  if (found.empty()) return Build(id, j, parent);
  // Reports all the faults before giving up, so one load shows everything to correct. No scene
  // object exists yet, so returning null leaves nothing to undo.
  for (const LevelFault& fault : found) Report(faults, LevelValidator::Describe(id, fault));
  const std::string count = std::to_string(found.size()) + (found.size() == 1 ? " fault" : " faults");
  engine::Log::Error("Level " + id + " is broken (" + count + " in " + file + "); it is not loaded");
  return nullptr;
}

Level* LevelBuilder::Build(const std::string& id, const json& j, engine::SceneObject* parent) {
  engine::SceneObject* root = engine::SceneObject::Create(id, parent);
  Level* level = root->AddComponent<Level>();
  level->SetMaterialTemplate(std::make_shared<engine::Material>(BLOB_SHADER));
  // Every lookup here follows a contains test, because operator[] on a const json must not be
  // given a missing key.
  if (j.contains("set") && j["set"].is_string()) level->SetAuthoredSet(j["set"].get<std::string>());
  if (j.contains("startPos")) {
    if (auto p = LevelValidator::ReadVec2(j["startPos"])) level->SetStartPos(*p);
    else engine::Log::Error("Level " + id + ": startPos is not [x, y]; using the default");
  }
  if (j.contains("bounds")) {
    const json& b = j["bounds"];
    std::optional<Vec2> lo = b.is_object() && b.contains("min") ? LevelValidator::ReadVec2(b["min"]) : std::nullopt;
    std::optional<Vec2> hi = b.is_object() && b.contains("max") ? LevelValidator::ReadVec2(b["max"]) : std::nullopt;
    // Both corners are needed; with only one readable, the level's bounds stay untouched.
    if (lo && hi) level->SetBounds(engine::Rect::MinMax(lo->x, lo->y, hi->x, hi->y));
    else engine::Log::Error("Level " + id + ": bounds need min and max as [x, y]");
  }
  if (j.contains("blobs")) {
    if (!j["blobs"].is_array()) {
      engine::Log::Error("Level " + id + ": blobs is not a list");
    } else {
      int index = 0;
      // The index advances for skipped entries too, so a generated name gives the place in the
      // list: blob2 is the third entry even if the second was skipped.
      for (const json& blob : j["blobs"]) BuildBlob(id, blob, index++, root);
    }
  }
  return level;
}

// Settles the name before checking the entry's type, so that even the error for a non-object can
// say which blob it was.
void LevelBuilder::BuildBlob(const std::string& id, const json& b, int index, engine::SceneObject* root) {
  std::string name = "blob" + std::to_string(index);
  if (b.is_object() && b.contains("name") && b["name"].is_string()) name = b["name"].get<std::string>();
  const std::string what = "Level " + id + " blob " + name;
  if (!b.is_object()) {
    engine::Log::Error(what + " is not an object; skipped");
    return;
  }
  // From here on a bad field costs only that field: the object stays in the tree with its default
  // value.
  engine::SceneObject* object = engine::SceneObject::Create(name, root);
  if (b.contains("position")) {
    if (auto p = LevelValidator::ReadVec2(b["position"])) object->GetTransform().SetLocalPosition({p->x, p->y, 0.0f});
    else engine::Log::Error(what + ": position is not [x, y]");
  }
  // The spline first: the blob looks it up on its own object.
  auto* spline = object->AddComponent<engine::SplineComponent>();
  Blob* blob = object->AddComponent<Blob>();
  if (b.contains("group")) {
    if (auto g = ReadGroup(b["group"])) blob->SetGroup(*g);
    else engine::Log::Error(what + ": group is not a whole number within ±" + std::to_string(LevelLimits::MAX_GROUP));
  }
  if (b.contains("color")) {
    if (auto c = ReadColor(b["color"])) blob->SetColor(*c);
    else engine::Log::Error(what + ": color is not [r, g, b, a]");
  }
  // Unreadable points are dropped one by one and the rest keep their order, which matters because
  // the outline's direction follows from it.
  std::vector<Vec2> points;
  if (b.contains("points") && b["points"].is_array()) {
    for (const json& p : b["points"]) {
      if (auto v = LevelValidator::ReadVec2(p)) points.push_back(*v);
      else engine::Log::Error(what + ": a point is not [x, y]; dropped");
    }
  }
  spline->SetControlPoints(points);
  // Asks the spline for its count instead of using the size of the list read above, since that is
  // what the shape is made from. Three is the smallest count that passes without the error.
  if (spline->ControlPointCount() <= 2)
    engine::Log::Error(what + ": " + std::to_string(spline->ControlPointCount()) +
                       " distinct points are too few for a shape; it gets no mesh");
}

int LevelBuilder::RegisterBuilders() {
  int count = 0;
  for (const std::string& name : engine::Resources::List(ResourceDefines::PATH_LEVELS)) {
    // The callback runs after this loop has ended, so it holds its own copy of the name. The level
    // itself is loaded anew at each call, not here.
    engine::Resources::RegisterBuilder(name, [name](engine::SceneObject* parent) -> engine::SceneObject* {
      try {
        Level* level = Instantiate(name, parent);
        // A broken level gives null here, its faults already logged by Load.
        return level ? level->GetSceneObject() : nullptr;
      } catch (const std::exception& e) {  // the file went after the builders were made
        engine::Log::Error(e.what());
        return nullptr;
      }
    });
    ++count;
  }
  return count;
}
