// A triangle mesh: vertices with position, texture coordinate and colour, and an index list (three
// per triangle). Edit the vectors, then call MarkChanged so the device uploads it again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gpu_resource.h"

namespace engine {

struct Vertex {
  Vec3 position;
  Vec2 uv;
  Rgba color = Rgba::White();
};

class Mesh : public GpuResource {
 public:
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;

  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  void Clear() {
    vertices.clear();
    indices.clear();
    MarkChanged();
  }
  // Appends a quad (two triangles) from four corners given counter-clockwise.
  void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
};

}  // namespace engine
