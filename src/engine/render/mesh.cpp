/*
 * Appends four vertices and two triangles that share the a to c diagonal; calling MarkChanged is
 * left to the caller.
 */
#include "engine/render/mesh.h"

namespace engine {

void Mesh::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace engine
