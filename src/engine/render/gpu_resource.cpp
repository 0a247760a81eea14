/*
 * Gives each resource the next id from one atomic counter, and on destruction passes that id to
 * the single process-wide hook, if one is set.
 */
#include "engine/render/gpu_resource.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint32_t> g_nextId{1};
// Built on first use, so other static initialisers can already reach it.
GpuResource::ReleaseHook& Hook() {
  static GpuResource::ReleaseHook hook;
  return hook;
}
}  // namespace

void GpuResource::SetReleaseHook(ReleaseHook hook) { Hook() = std::move(hook); }

GpuResource::GpuResource() : m_id(g_nextId++) {}
GpuResource::GpuResource(const GpuResource& other) : m_id(g_nextId++), m_version(other.m_version) {}
GpuResource& GpuResource::operator=(const GpuResource&) {
  MarkChanged();  // keeps its own id; the contents changed
  return *this;
}
GpuResource::~GpuResource() {
  if (Hook()) Hook()(m_id);
}

}  // namespace engine
