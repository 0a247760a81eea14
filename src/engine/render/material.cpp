/*
 * Keeps one process-wide table from property names to small integers, shared by all materials. An
 * id is the name's position in the list, so names are added at the end and never removed or
 * reordered. The accessors for the main colour and texture look their id up once, then use the id
 * overloads.
 */
#include "engine/render/material.h"

#include <deque>
#include <mutex>
#include <unordered_map>

#include "engine/render/shader_names.h"

namespace engine {

namespace {
struct PropertyIds {
  std::mutex mutex;
  std::unordered_map<std::string, int> ids;
  std::deque<std::string> names;  // stable addresses
};
PropertyIds& Ids() {
  static PropertyIds ids;
  return ids;
}
}  // namespace

Material::Material(std::string shader, BlendMode blend) : m_shader(std::move(shader)), m_blend(blend) {}

int Material::PropertyToID(std::string_view name) {
  PropertyIds& p = Ids();
  std::lock_guard lock(p.mutex);
  auto [it, added] = p.ids.try_emplace(std::string(name), static_cast<int>(p.names.size()));
  if (added) p.names.emplace_back(name);
  return it->second;
}

const std::string& Material::PropertyName(int id) {
  PropertyIds& p = Ids();
  std::lock_guard lock(p.mutex);
  static const std::string none;
  // The reference outlives the lock, which works because growing a deque at its end leaves
  // existing elements in place.
  return id >= 0 && id < static_cast<int>(p.names.size()) ? p.names[id] : none;
}

Rgba Material::Color() const {
  static const int id = PropertyToID(shaders::COLOR);
  return GetColor(id);
}

void Material::SetColor(Rgba value) {
  static const int id = PropertyToID(shaders::COLOR);
  SetColor(id, value);
}

Material::TexturePtr Material::MainTexture() const {
  static const int id = PropertyToID(shaders::MAIN_TEX);
  return GetTexture(id);
}

void Material::SetMainTexture(TexturePtr texture) {
  static const int id = PropertyToID(shaders::MAIN_TEX);
  SetTexture(id, std::move(texture));
}

}  // namespace engine
