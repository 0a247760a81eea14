// The sizes a level asset may reach. Each limit sits far above the largest shipped level (the value
// after "shipped:" is the largest in assets/Levels) and well below what would cost the game real
// memory or time; a level past one is broken and is not loaded (LevelValidator).
#pragma once

#include <cstddef>

struct LevelLimits {
  // Any coordinate of a level: blob points, blob positions, the start position and the bounds,
  // world units. Shipped: 72.8 (pine's outermost blob; points within a blob reach 4.0).
  static constexpr double MAX_COORDINATE = 10000.0;
  // Blobs in one level. Shipped: 40 (reef). Groups come in runs of blobs, so this bounds them too.
  static constexpr size_t MAX_BLOBS = 1024;
  // Control points of one blob's outline, and of all the blobs of a level together (each point is a
  // spline span with its arc-length table). Shipped: 14 (shell) and 449 (reef).
  static constexpr size_t MAX_POINTS_PER_BLOB = 1024;
  static constexpr size_t MAX_POINTS_PER_LEVEL = 16384;
  // The spline length of one blob and of all blobs of a level, world units: the collider outline
  // has 8 points per whole unit, so these cap it at 16384 points a blob and 524288 a level (room
  // for MAX_BLOBS blobs of the shipped size). Shipped: 20.4 (tutorial; 160 collider points) and
  // 444 (reef; 3392 collider points).
  static constexpr float MAX_BLOB_LENGTH = 2048.0f;
  static constexpr double MAX_LEVEL_LENGTH = 65536.0;
  // Vertices of the filled mesh (the tolerance polyline of the outline) of one blob and of a
  // level. Shipped: 213 (pulsar) and 6494 (reef).
  static constexpr size_t MAX_MESH_VERTICES_PER_BLOB = 32768;
  static constexpr size_t MAX_MESH_VERTICES_PER_LEVEL = 262144;
  // A blob's group number lies within ±this. Shipped: 18 (reef).
  static constexpr long long MAX_GROUP = 1000000;
  // A colour channel lies within ±this (colours may be brighter than 1). Shipped: 1.
  static constexpr double MAX_COLOR = 1000.0;
};
