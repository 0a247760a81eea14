// A zone's look (asset "Themes/" + id): the normal map and shading of its blobs' tiles, the
// brightness range of its backdrop, and the effects and meshes the background builds from it.
// The tile texture itself is "Themes/" + Title-cased id + "/" + id + "Tile" (a texture by name).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/json_math.h"
#include "engine/core/json_record.h"
#include "engine/core/math.h"

struct ThemeEffect {
  std::string m_effect;  // a visual effect asset, "Effects/..."
  engine::Vec3 m_position;
  ENGINE_JSON_RECORD(ThemeEffect, m_effect, m_position)
};

struct ThemeMesh {
  std::string m_texture;  // a texture by name
  std::string m_shader = "Sprite";
  engine::Rgba m_color = engine::Rgba::White();
  engine::Vec3 m_position;  // the first mesh is the backdrop: its z is its depth behind the level
  engine::Vec2 m_size{1.0f, 1.0f};
  ENGINE_JSON_RECORD(ThemeMesh, m_texture, m_shader, m_color, m_position, m_size)
};

struct Theme {
  static constexpr const char* PREFIX = "Themes/";

  std::string m_blobNormalMap;  // a texture by name
  float m_normalScale = 1.0f;
  float m_normalStrength = 0.5f;
  float m_minBrightness = 0.4f;
  float m_maxBrightness = 1.0f;
  std::vector<ThemeEffect> m_effects;
  std::vector<ThemeMesh> m_meshes;

  // "Themes/" + id; none when there is no such asset.
  static std::optional<Theme> Load(const std::string& id);
  // "forest" -> "Themes/Forest/forestTile".
  static std::string TileTextureName(const std::string& id);

  ENGINE_JSON_RECORD(Theme, m_blobNormalMap, m_normalScale, m_normalStrength, m_minBrightness, m_maxBrightness,
                     m_effects, m_meshes)
};
