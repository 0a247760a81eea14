// The GL 3.3 core device: draws into a GlSurface's default framebuffer (or render textures) with
// the built-in shaders. It keeps device copies of textures and meshes keyed by resource id,
// uploads them lazily and again when their version changes, and frees them through the
// GpuResource release hook. No depth test: draws land in painter's order.
//
// Conventions: CPU images (top row first) are flipped on upload, so uv (0, 0) is the bottom-left
// of every texture, render textures included. A missing sampler binds a 1x1 white, except
// "_NormalTex" (a flat normal) and "_EdgeMask" (no edge), whose white would mean something.
//
// Reading the screen: call RequestRead() before EndFrame and the back buffer is copied just
// before the swap; ReadScreen then returns that copy (exact on every driver, Xvfb + llvmpipe
// included). ReadScreen between BeginFrame and EndFrame reads the back buffer directly. Without a
// request, after EndFrame, there is nothing reliable to read and it returns false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl_shader_sources.h"
#include "engine/render/gl_surface.h"
#include "engine/render/render_device.h"

namespace engine {

class GlShaderLibrary;
struct GlProgram;

class GlRenderDevice : public RenderDevice {
 public:
  // Over the GL context current on this thread, drawing onto `surface` (which must outlive the
  // device). Null with `error` filled when the context is too old or a shader fails to build;
  // `sources` replaces the built-in shaders (tests).
  static std::unique_ptr<GlRenderDevice> Create(GlSurface& surface, std::string* error,
                                                const std::vector<GlShaderSource>* sources = nullptr);
  ~GlRenderDevice() override;
  GlRenderDevice(const GlRenderDevice&) = delete;
  GlRenderDevice& operator=(const GlRenderDevice&) = delete;

  std::string_view Name() const override { return "GL 3.3"; }
  DisplayCapabilities Capabilities() const override { return m_capabilities; }
  int ScreenWidth() const override { return m_surface.DrawableWidth(); }
  int ScreenHeight() const override { return m_surface.DrawableHeight(); }

  void BeginFrame() override;
  void SetTarget(RenderTexture* target) override;
  void SetViewport(int x, int y, int width, int height) override;
  void Clear(Rgba color) override;
  void SetViewProjection(const Mat4& viewProjection) override;
  void Draw(const Mesh& mesh, const Material& material, const Mat4& model) override;
  void Blit(const Texture* source, RenderTexture* destination, const Material& material) override;
  void SetGlobalFloat(int id, float value) override;
  void SetGlobalVector(int id, Vec4 value) override;
  void SetGlobalTexture(int id, std::shared_ptr<Texture> texture) override;
  void EndFrame() override;
  bool ReadScreen(Image& out) override;
  bool ReadTexture(RenderTexture& texture, Image& out) override;

  // Asks EndFrame to keep a copy of this frame's back buffer for ReadScreen.
  void RequestRead() override { m_readRequested = true; }

  // How many textures and meshes the device holds copies of (render textures count as textures).
  size_t TextureCount() const { return m_textures.size(); }
  size_t MeshCount() const { return m_meshes.size(); }

 private:
  struct GpuTexture {
    uint32_t texture = 0;
    uint32_t framebuffer = 0;  // render textures only
    uint64_t version = 0;
    int width = 1;
    int height = 1;
  };
  struct GpuMesh {
    uint32_t vao = 0;
    uint32_t vbo = 0;
    uint32_t ibo = 0;
    uint64_t version = 0;
    int indexCount = 0;  // 0: nothing to draw (empty or refused)
  };
  struct Global {
    Vec4 vector;
    std::shared_ptr<Texture> texture;
  };

  explicit GlRenderDevice(GlSurface& surface);
  bool Init(const std::vector<GlShaderSource>& sources, std::string* error);
  void ProbeCapabilities();
  uint32_t MakeSolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void MakeFullScreenTriangle();

  GpuTexture* Upload(const Texture& texture);
  void UploadPixels(const Texture& texture, GpuTexture& gpu);
  void AllocateTarget(const RenderTexture& target, GpuTexture& gpu);
  GpuMesh* Upload(const Mesh& mesh);
  void Release(uint32_t id);

  const GlProgram* ProgramFor(const Material& material);
  void ApplyBlend(BlendMode mode);
  void ApplyUniforms(const GlProgram& program, const Material& material, const Texture* mainOverride);
  void BindSampler(const GlProgram& program, int uniformIndex, const Texture* texture);
  void DrawWith(const GlProgram& program, uint32_t vao, int indexCount);
  bool ReadBackBuffer(Image& out);
  // Reads the framebuffer bound now (w x h from its bottom-left) into `out`, top row first, then
  // binds the current target again.
  bool ReadBound(int width, int height, Image& out);

  GlSurface& m_surface;
  std::unique_ptr<GlShaderLibrary> m_shaders;
  DisplayCapabilities m_capabilities;
  std::unordered_map<uint32_t, GpuTexture> m_textures;
  std::unordered_map<uint32_t, GpuMesh> m_meshes;
  std::unordered_map<int, Global> m_globals;
  std::unordered_map<std::string, bool> m_reportedShaders;  // unknown names already logged

  uint32_t m_white = 0;
  uint32_t m_flatNormal = 0;
  uint32_t m_noEdge = 0;
  uint32_t m_triangleVao = 0;
  uint32_t m_triangleVbo = 0;
  uint32_t m_triangleIbo = 0;

  Mat4 m_viewProjection;
  const RenderTexture* m_target = nullptr;
  uint32_t m_targetTexture = 0;  // the GL texture drawn into now (0: the back buffer)
  int m_viewport[4] = {0, 0, 1, 1};
  bool m_inFrame = false;
  bool m_readRequested = false;
  Image m_frameCopy;  // the last requested read; empty when none
};

}  // namespace engine
