// Whether a level asset can be played: its sizes within LevelLimits, and every blob a shape the orb
// can land on and light. The level loader runs it on each level it loads, so the playing state and
// the level check refuse the same levels for the same reasons.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

struct LevelFault {
  std::string blob;  // the blob's name ("blob<index>" when it has none); empty for the whole level
  std::string what;  // what is wrong, with the value when a limit is broken
};

class LevelValidator {
 public:
  // Every fault of a parsed level asset, in file order; none when the level can be played:
  // - past a limit: blobs, points (per blob and in all), coordinates, outline length, mesh vertices,
  //   group numbers; a coordinate that is not a finite number;
  // - a blob that cannot be lit: not an object, no points, fewer than 3 distinct points, all points
  //   on one line, an outline that crosses itself, or too short an outline for a collider;
  // - a level with no blobs.
  // Fields of the wrong type that the loader replaces by defaults (a colour, a group, a start
  // position) are the loader's to report. Past a count limit the blobs are not looked into.
  static std::vector<LevelFault> Check(const nlohmann::json& level);
  // "Level <id> blob <blob>: <what>", or "Level <id>: <what>".
  static std::string Describe(const std::string& id, const LevelFault& fault);

  // An [x, y] of numbers, both finite and within ±LevelLimits::MAX_COORDINATE: how the loader
  // reads points and positions. None for anything else.
  static std::optional<engine::Vec2> ReadVec2(const nlohmann::json& j);
};
