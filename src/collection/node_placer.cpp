// Growing runs only on request; the component does nothing when it wakes.
#include "collection/node_placer.h"

void NodePlacer::Generate() { m_placement.Generate(m_settings); }
