// The pictures of the zone themes, drawn on first use: each theme's tile texture (what the blob
// shader lays across a blob's face), the normal map derived from the same height field, and the
// backdrop quad behind the level. Nothing is shipped as an image; every picture is the same on
// every run.
#pragma once

#include <string>
#include <vector>

namespace theme_textures {

inline constexpr int TILE_SIZE = 256;         // pixels, tile textures and normal maps (square)
inline constexpr int BACKDROP_WIDTH = 256;    // pixels
inline constexpr int BACKDROP_HEIGHT = 512;   // pixels, the top row is the top of the sky

// The themes with pictures of their own: the six zones in map order, then the map's "dreamscape".
// The tutorial level's set, "tutorial", gets a tile texture drawn like the dreamscape one and its
// theme asset borrows the dreamscape normal map and backdrop.
const std::vector<std::string>& ThemeIds();
inline constexpr const char* TUTORIAL_ID = "tutorial";
// "forest" -> "Themes/Forest/forestNormal" and "Themes/Forest/forestBackdrop"; the tile texture's
// name is Theme::TileTextureName(id).
std::string NormalMapName(const std::string& id);
std::string BackdropName(const std::string& id);

}  // namespace theme_textures

// Adds every theme's tile texture, normal map and backdrop to the TextureLibrary (nothing is drawn
// until a texture is first asked for). Call once at start-up, before the first level loads; calling
// again replaces the generators, which is harmless.
void RegisterThemeTextures();
