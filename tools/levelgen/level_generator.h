// Generates a level's blobs from its id: soft closed shapes scattered along a winding path, with
// gaps an orb can jump, groups in runs, colours from the zone's palette, the start position and the
// bounds. The same id always gives the same level.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/geom/rect.h"

namespace levelgen {

enum class LevelSize { Small = 0, Medium = 1, Large = 2, Tutorial = 3 };

struct GeneratedBlob {
  engine::Vec2 position;
  std::vector<engine::Vec2> points;  // around `position`, clockwise, so the left normal points out
  int group = 1;
  engine::Rgba color;
  float extent = 0.0f;  // the farthest control point from the centre
};

struct GeneratedLevel {
  std::string id;
  std::string set;
  engine::Vec2 startPos;
  engine::Rect bounds;
  std::vector<GeneratedBlob> blobs;
};

// Gaps between neighbouring blobs, edge to edge, in world units.
struct GapRange {
  float min = 1.6f;
  float max = 3.2f;
};

GeneratedLevel Generate(const std::string& id, const std::string& set, LevelSize size);
nlohmann::ordered_json ToJson(const GeneratedLevel& level);

}  // namespace levelgen
