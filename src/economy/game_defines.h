// Fixed values of the game: the first level, the camera's start and the master volume.
#pragma once

#include "engine/core/math.h"

struct GameDefines {
  static constexpr const char* FIRST_LEVEL = "bonsai";
  static constexpr engine::Vec3 CAMERA_START_POS{0.0f, 0.0f, -50.0f};  // world units
  static constexpr float MASTER_VOLUME = 0.5f;                        // 0..1
};
