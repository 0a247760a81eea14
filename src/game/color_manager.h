// The game's shared colours ("colorManager" asset). The HDR material and sprite names are the
// materials the renderer gives glowing things.
#pragma once

#include <string>

#include "engine/core/json_math.h"
#include "engine/core/json_record.h"
#include "engine/core/math.h"


class ColorManager {
 public:
  static constexpr const char* RESOURCE_PATH = "colorManager";

  const engine::Rgba& General() const { return m_general; }
  const engine::Rgba& Dream() const { return m_dream; }
  const engine::Rgba& Remember() const { return m_remember; }
  const engine::Rgba& Nodes() const { return m_nodes; }
  const std::string& HdrMaterial() const { return m_hdrMaterial; }
  const std::string& HdrSprite() const { return m_hdrSprite; }
  void Init() {}

  engine::Rgba m_general{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Rgba m_dream{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Rgba m_remember{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Rgba m_nodes{1.0f, 1.0f, 1.0f, 1.0f};
  std::string m_hdrMaterial;
  std::string m_hdrSprite;
  ENGINE_JSON_RECORD(ColorManager, m_general, m_dream, m_remember, m_nodes, m_hdrMaterial, m_hdrSprite)
};
