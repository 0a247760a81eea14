#include "level/blobs/theme.h"

#include <cctype>

#include "engine/core/resource_load.h"

std::optional<Theme> Theme::Load(const std::string& id) { return engine::Resources::Load<Theme>(PREFIX + id); }

std::string Theme::TileTextureName(const std::string& id) {
  // Title case: lower-case the id, then capitalise the first letter of each word.
  std::string title;
  bool wordStart = true;
  for (char c : id) {
    const unsigned char u = static_cast<unsigned char>(c);
    title += static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u));
    wordStart = std::isspace(u) != 0;
  }
  return PREFIX + title + "/" + id + "Tile";
}
