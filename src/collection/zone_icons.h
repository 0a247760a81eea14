// The zone gems of the dream catcher, one cut per zone under the set's "m_icon" name
// ("ZoneIcons/forest", ...), drawn in near-white shades so the node's tint (the set's
// m_iconColor) colours them, and the faint ring that marks a closed zone.
#pragma once

#include <string>

class Inventory;
struct ItemSet;

namespace ZoneIcons {

constexpr const char* EMPTY = "ZoneIcons/empty";
inline constexpr int ICON_PIXELS = 128;  // square

// The cuts a gem can have; a zone without a cut of its own takes one by the hash of its id.
enum class Cut { Leaf, Drop, Moon, Flame, Star, Prism, Round };

// Adds the empty marker and the gem of every set that names an icon. Nothing is drawn until a
// texture is first asked for; calling again replaces the generators.
void Register(const Inventory& inventory);
// The cut a zone wears.
Cut CutOf(const std::string& zoneId);

}  // namespace ZoneIcons
