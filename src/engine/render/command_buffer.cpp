/*
 * Records render commands as plain values and later replays them in order on a device, using
 * temporary render textures borrowed from a pool. The recording methods only append to the list;
 * no texture is fetched until Execute walks it with a table of temporaries that lives for that one
 * run. Each blit looks up both its ends in that table just before drawing, so a temporary has to
 * be requested earlier in the list than the blit that uses it.
 */
#include "engine/render/command_buffer.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/shader_names.h"

namespace engine {

std::shared_ptr<RenderTexture> RenderTexturePool::Get(int width, int height, TextureFormat format, FilterMode filter) {
  // Clamping comes before the search, so a request for 0 x 0 finds a pooled 1 x 1 texture.
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The filter is left out of the match because it can be changed on an existing texture, while
  // size and format must agree.
  auto it = std::find_if(m_free.begin(), m_free.end(), [&](const auto& t) {
    return t->Width() == width && t->Height() == height && t->Format() == format;
  });
  if (it != m_free.end()) {
    std::shared_ptr<RenderTexture> texture = std::move(*it);
    m_free.erase(it);
    if (texture->Filter() != filter) texture->SetFilter(filter);
    return texture;
  }
  return std::make_shared<RenderTexture>("_Temporary" + std::to_string(m_made++), width, height, format, filter);
}

void RenderTexturePool::Release(std::shared_ptr<RenderTexture> texture) {
  if (texture) m_free.push_back(std::move(texture));
}

void CommandBuffer::GetTemporaryRT(int nameId, int width, int height, FilterMode filter, TextureFormat format) {
  m_commands.emplace_back(GetTemporary{nameId, width, height, filter, format});
}

void CommandBuffer::ReleaseTemporaryRT(int nameId) { m_commands.emplace_back(ReleaseTemporary{nameId}); }

void CommandBuffer::SetGlobalFloat(int id, float value) { m_commands.emplace_back(GlobalFloat{id, value}); }

void CommandBuffer::SetGlobalVector(int id, Vec4 value) { m_commands.emplace_back(GlobalVector{id, value}); }

void CommandBuffer::Blit(RenderTargetId source, RenderTargetId destination, std::shared_ptr<Material> material) {
  m_commands.emplace_back(BlitCommand{std::move(source), std::move(destination), std::move(material)});
}

namespace {

using Temporaries = std::vector<std::pair<int, std::shared_ptr<RenderTexture>>>;

// Built on the first plain copy and shared by every later one.
const Material& CopyMaterial() {
  static const Material copy(std::string(shaders::BLIT), BlendMode::Opaque);
  return copy;
}

// The texture a target id names this run; `found` is false when it names nothing.
RenderTexture* Resolve(const RenderTargetId& target, RenderTexture* cameraTarget, const Temporaries& temps,
                       bool& found) {
  // `found` tells apart two nulls: a null camera target stands for the back buffer, while a
  // missing texture or unknown temporary is an error.
  found = true;
  if (target.IsCameraTarget()) return cameraTarget;
  if (const auto* texture = target.Texture()) {
    found = *texture != nullptr;
    return texture->get();
  }
  int id = *target.TemporaryId();
  for (const auto& [tempId, texture] : temps)
    if (tempId == id) return texture.get();
  found = false;
  return nullptr;
}

std::string Describe(const RenderTargetId& target) {
  if (target.IsCameraTarget()) return "the camera target";
  if (target.Texture()) return "a missing render texture";
  return "temporary \"" + Material::PropertyName(*target.TemporaryId()) + "\"";
}

}  // namespace

void CommandBuffer::Execute(RenderDevice& device, RenderTexture* cameraTarget, RenderTexturePool& pool) const {
  Temporaries temps;
  // Does nothing for an id that is not held, so a stray release is harmless to the run.
  auto release = [&](int id) {
    auto it = std::find_if(temps.begin(), temps.end(), [id](const auto& t) { return t.first == id; });
    if (it == temps.end()) return;
    pool.Release(std::move(it->second));
    temps.erase(it);
  };
  for (const Command& command : m_commands) {
    if (const auto* get = std::get_if<GetTemporary>(&command)) {
      // Releasing before asking lets the pool hand the same texture back when size and format
      // match.
      release(get->id);  // asking again for the same name replaces the texture
      temps.emplace_back(get->id, pool.Get(get->width, get->height, get->format, get->filter));
    } else if (const auto* rel = std::get_if<ReleaseTemporary>(&command)) {
      release(rel->id);
    } else if (const auto* f = std::get_if<GlobalFloat>(&command)) {
      device.SetGlobalFloat(f->id, f->value);
    } else if (const auto* v = std::get_if<GlobalVector>(&command)) {
      device.SetGlobalVector(v->id, v->value);
    } else if (const auto* blit = std::get_if<BlitCommand>(&command)) {
      bool sourceFound = false;
      bool destinationFound = false;
      RenderTexture* source = Resolve(blit->source, cameraTarget, temps, sourceFound);
      RenderTexture* destination = Resolve(blit->destination, cameraTarget, temps, destinationFound);
      // A null destination passes, since it is the back buffer, but a null source does not: a blit
      // reading the camera target of a screen camera ends up here.
      if (!sourceFound || !destinationFound || !source) {
        Log::Error("CommandBuffer \"" + m_name + "\": blit from " + Describe(blit->source) + " to " +
                   Describe(blit->destination) + " names a texture that does not exist; skipped");
        continue;
      }
      device.Blit(source, destination, blit->material ? *blit->material : CopyMaterial());
    }
  }
  for (auto& [id, texture] : temps) pool.Release(std::move(texture));
}

}  // namespace engine
