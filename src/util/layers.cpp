// Layers are all compile-time; this unit checks the table against the enumeration.
#include "util/layers.h"

namespace Qel {
static_assert(Layers::SortingLayerOrder("Fader") == static_cast<int>(Layers::SortingLayerIds::Fader));
static_assert(Layers::GetMask({Layers::Player, Layers::Track}) == ((1u << 3) | (1u << 6)));
}  // namespace Qel
