// Holds the mesh a MeshRenderer on the same object draws: either shared with others
// (SetSharedMesh) or this filter's own (SetMesh, or MutableMesh, which copies a shared mesh once so
// edits reach only this object).
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  const std::shared_ptr<Mesh>& SharedMesh() const { return m_mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    m_mesh = std::move(mesh);
    m_owned = false;
  }
  // Makes `mesh` this filter's own.
  void SetMesh(Mesh mesh) {
    m_mesh = std::make_shared<Mesh>(std::move(mesh));
    m_owned = true;
  }
  // This filter's own mesh: a copy of the shared one on first call (an empty mesh when there is none).
  Mesh* MutableMesh() {
    if (!m_owned) {
      m_mesh = m_mesh ? std::make_shared<Mesh>(*m_mesh) : std::make_shared<Mesh>();
      m_owned = true;
    }
    return m_mesh.get();
  }
  bool OwnsMesh() const { return m_owned; }

 private:
  std::shared_ptr<Mesh> m_mesh;
  bool m_owned = false;
};

}  // namespace engine
