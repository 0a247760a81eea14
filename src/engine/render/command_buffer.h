// Command buffers: a named list of render commands (temporary render textures, global values and
// blits) recorded once and run by the renderer after the camera it is attached to has drawn. The
// blob edge mask's blur chain is one. Temporary textures come from a pool the renderer keeps, so a
// buffer run every frame reuses the same textures.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/render_device.h"
#include "engine/render/texture.h"

namespace engine {

// Render textures handed out for one command buffer run and taken back afterwards; kept between
// frames so the same sizes are not made again.
class RenderTexturePool {
 public:
  std::shared_ptr<RenderTexture> Get(int width, int height, TextureFormat format, FilterMode filter);
  void Release(std::shared_ptr<RenderTexture> texture);
  int FreeCount() const { return static_cast<int>(m_free.size()); }
  void Clear() { m_free.clear(); }

 private:
  std::vector<std::shared_ptr<RenderTexture>> m_free;
  int m_made = 0;
};

// A blit's source or destination: a temporary by its property id, a render texture, or the target of
// the camera the buffer runs for.
class RenderTargetId {
 public:
  RenderTargetId(int temporaryId) : m_value(temporaryId) {}                      // NOLINT: implicit by design
  RenderTargetId(std::shared_ptr<RenderTexture> texture) : m_value(std::move(texture)) {}  // NOLINT
  static RenderTargetId CameraTarget() { return RenderTargetId(CameraTag{}); }
  static RenderTargetId Temporary(std::string_view name) { return RenderTargetId(Material::PropertyToID(name)); }

  bool IsCameraTarget() const { return std::holds_alternative<CameraTag>(m_value); }
  const int* TemporaryId() const { return std::get_if<int>(&m_value); }
  const std::shared_ptr<RenderTexture>* Texture() const { return std::get_if<std::shared_ptr<RenderTexture>>(&m_value); }

 private:
  struct CameraTag {};
  explicit RenderTargetId(CameraTag tag) : m_value(tag) {}
  std::variant<int, std::shared_ptr<RenderTexture>, CameraTag> m_value;
};

class CommandBuffer {
 public:
  explicit CommandBuffer(std::string name) : m_name(std::move(name)) {}

  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  int CommandCount() const { return static_cast<int>(m_commands.size()); }
  void Clear() { m_commands.clear(); }

  // A temporary render texture (pixels; sizes below 1 count as 1) known by `nameId` until released.
  void GetTemporaryRT(int nameId, int width, int height, FilterMode filter = FilterMode::Point,
                      TextureFormat format = TextureFormat::Rgba8);
  void ReleaseTemporaryRT(int nameId);
  void SetGlobalFloat(int id, float value);
  void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(Material::PropertyToID(name), value); }
  void SetGlobalVector(int id, Vec4 value);
  void SetGlobalVector(std::string_view name, Vec4 value) { SetGlobalVector(Material::PropertyToID(name), value); }
  // Draws `source` over `destination` through `material` (null: a plain copy).
  void Blit(RenderTargetId source, RenderTargetId destination, std::shared_ptr<Material> material = nullptr);

  // Runs the commands on `device`. `cameraTarget` is what CameraTarget() means (null: the back
  // buffer). Temporaries still held at the end go back to the pool. A blit naming a temporary that
  // was never made is skipped with an error naming this buffer.
  void Execute(RenderDevice& device, RenderTexture* cameraTarget, RenderTexturePool& pool) const;

 private:
  struct GetTemporary { int id; int width; int height; FilterMode filter; TextureFormat format; };
  struct ReleaseTemporary { int id; };
  struct GlobalFloat { int id; float value; };
  struct GlobalVector { int id; Vec4 value; };
  struct BlitCommand { RenderTargetId source; RenderTargetId destination; std::shared_ptr<Material> material; };
  using Command = std::variant<GetTemporary, ReleaseTemporary, GlobalFloat, GlobalVector, BlitCommand>;

  std::string m_name;
  std::vector<Command> m_commands;
};

}  // namespace engine
