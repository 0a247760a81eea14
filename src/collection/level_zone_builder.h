// Builds the pieces of a zone map from their authored tuning, the asset "levelZone": the level node
// ("Prefabs/dreamNodePrefab"), the level-name label ("Prefabs/nodeLabel"), the web's anchor entity
// ("Entities/webNode", pooled by "entityManager") and the web's threads.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/json_math.h"
#include "engine/core/json_record.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

// The zone map as authored. Sizes are world units on the map's plane (z = 0) unless they say
// otherwise; the map is seen from 35 units away with a 60° vertical field of view, where the view
// is about 40 units tall.
struct LevelZoneSettings {
  float nodeSize = 4.0f;                           // an owned node's thumbnail at scale 1; anchors are 5 apart
  engine::Rgba nodeColor{1.0f, 1.0f, 1.0f, 1.0f};  // the sprite's own colour: an owned node's tint
  float labelFontSize = 120.0f;  // pixels per em at 100 pixels to the unit: 1.2 units, about 28 px on a 960 px view
  engine::Vec2 labelBox{20.0f, 3.0f};
  engine::Rgba labelColor{1.1f, 1.05f, 1.3f, 1.0f};  // a little over 1: it glows faintly
  float webWidth = 0.06f;
  float webBrightness = 0.3f;  // a thread's colour is the zone's icon colour times this
  float webAlpha = 0.6f;
  float webSag = 0.25f;        // how far a thread bows down in its middle
  int webPointsPerThread = 9;  // points along each thread, ends included (at least 2)

  ENGINE_JSON_RECORD(LevelZoneSettings, nodeSize, nodeColor, labelFontSize, labelBox, labelColor, webWidth,
                     webBrightness, webAlpha, webSag, webPointsPerThread)
};

class LevelZoneBuilder {
 public:
  static constexpr const char* RESOURCE = "levelZone";
  static constexpr const char* DREAM_NODE_PREFAB = "Prefabs/dreamNodePrefab";
  static constexpr const char* NODE_LABEL = "Prefabs/nodeLabel";
  static constexpr const char* WEB_NODE_ENTITY = "Entities/webNode";
  // Drawing order on the "Level" sorting layer, back to front: the web behind the nodes, the label
  // over them.
  static constexpr int WEB_ORDER = 0;
  static constexpr int NODE_ORDER = 10;
  static constexpr int LABEL_ORDER = 20;

  // Registers the three builders, with the tuning read now.
  static void RegisterBuilders();
  // The tuning read from the asset; the built-in one (with a logged error) when it is missing.
  static LevelZoneSettings LoadSettings();

  static engine::SceneObject* BuildDreamNode(engine::SceneObject* parent, const LevelZoneSettings& settings);
  static engine::SceneObject* BuildNodeLabel(engine::SceneObject* parent, const LevelZoneSettings& settings);
  static engine::SceneObject* BuildWebNode(engine::SceneObject* parent);
  // The web's threads under a new object "web" below `parent`, one line per pair of world points,
  // in the zone's colour dimmed.
  static engine::SceneObject* BuildWeb(engine::SceneObject* parent,
                                       const std::vector<std::pair<engine::Vec3, engine::Vec3>>& threads,
                                       engine::Rgba zoneColor, const LevelZoneSettings& settings);
};
