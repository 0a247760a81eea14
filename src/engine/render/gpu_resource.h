// Something the graphics device keeps a copy of (a texture, a mesh): a run-unique id and a version
// that goes up whenever the CPU side changes, so the device knows when to upload again. The device
// learns that a resource has gone through the release hook.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class GpuResource {
 public:
  uint32_t ResourceId() const { return m_id; }
  uint64_t Version() const { return m_version; }
  // Call after changing the CPU data; the device uploads it again before the next draw.
  void MarkChanged() { ++m_version; }

  // Set by the device that caches copies; called with the id of every resource that goes away.
  using ReleaseHook = std::function<void(uint32_t id)>;
  static void SetReleaseHook(ReleaseHook hook);

 protected:
  GpuResource();
  GpuResource(const GpuResource&);  // a copy is a new resource with its own id
  GpuResource& operator=(const GpuResource&);
  ~GpuResource();

 private:
  uint32_t m_id;
  uint64_t m_version = 1;
};

}  // namespace engine
