// The gradients the dream catcher's thread runs through: one per zone, under the zone's own
// "m_thread" name ("Threads/forest", ...), and the resting "Threads/default". Each is a short strip
// (GRADIENT_WIDTH x GRADIENT_HEIGHT) that the thread shader reads along the line and repeats, so
// the colours wrap: the last column flows back into the first.
#pragma once

#include <string>

#include "engine/core/math.h"

class Inventory;
struct ItemSet;

namespace ThreadTextures {

inline constexpr const char* DEFAULT = "Threads/default";
inline constexpr int GRADIENT_WIDTH = 256;  // pixels along the thread
inline constexpr int GRADIENT_HEIGHT = 4;   // pixels across (all rows alike)

// Adds the default gradient and one for every set of the inventory that names a thread texture.
// Nothing is drawn until a texture is first asked for; calling again replaces the generators.
void Register(const Inventory& inventory);
// Adds the resting silver-violet gradient only (the thread asks for it before the zones exist).
void RegisterDefault();
// Adds one set's gradient under its m_thread name (nothing when the set names none).
void RegisterSet(const ItemSet& set);
// The gradient's colour at `u` (0..1, wrapping) for a zone id; unknown ids get a gradient made
// from `iconColor`. Exposed so tests and tools can read the palette without drawing.
engine::Rgba SampleZone(const std::string& zoneId, engine::Rgba iconColor, float u);

}  // namespace ThreadTextures
