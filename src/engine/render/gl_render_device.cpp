/*
 * Draws meshes and full-screen blits through OpenGL, making GPU copies of textures and meshes the
 * first time they are needed. Those copies are kept by resource id with the version they were made
 * from, so a changed version is uploaded again at its next use and the release hook deletes them.
 * A frame runs from BeginFrame through target, viewport and draw calls to EndFrame, which swaps
 * the surface. Draw and Blit share one path: find the program, set blending, fill every uniform,
 * then issue an indexed draw. The current target, viewport, view-projection and globals persist
 * between calls, and the GL context must be current throughout.
 */
#include "engine/render/gl_render_device.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gl_shader_library.h"
#include "engine/render/shader_names.h"

namespace engine {

namespace {

// Desktop GL 3.3 gives 33. OpenGL ES has its own lower bound, 30, tested in Init.
constexpr int MIN_GL_VERSION = 33;  // major * 10 + minor

// The blit triangle covers clip space [-1, 1]^2 with uv [0, 1]^2 on the visible part.
constexpr Vertex TRIANGLE[3] = {
    {{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    {{3.0f, -1.0f, 0.0f}, {2.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    {{-1.0f, 3.0f, 0.0f}, {0.0f, 2.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
};
// The triangle gets an index buffer so that a blit can use the same DrawWith call as a mesh.
constexpr uint32_t TRIANGLE_INDICES[3] = {0, 1, 2};

// The release hook is one for the whole run; only the device that set it last clears it.
const GlRenderDevice* g_hookOwner = nullptr;

// Records the attributes into the bound vertex array, sourced from the buffer bound to
// GL_ARRAY_BUFFER, so both must be bound before the call. Slots 0, 1 and 2 are position, uv and
// colour; the shaders have to use the same numbers.
void DescribeVertexLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// Acts on the texture bound to the active unit. The minifying filter has to be one without
// mipmaps: only level 0 is ever uploaded, and GL's default filter would leave such a texture
// incomplete.
void SetSampling(const Texture& texture) {
  const GLint filter = texture.Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint wrap = GL_CLAMP_TO_EDGE;
  if (texture.Wrap() == WrapMode::Repeat) wrap = GL_REPEAT;
  if (texture.Wrap() == WrapMode::Mirror) wrap = GL_MIRRORED_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Whether a colour target of this internal format can be drawn into here.
bool CanRenderTo(GLenum internalFormat, GLenum type) {
  // Tries it out with a 4x4 texture attached to a temporary framebuffer. The GL error queue must
  // be empty on entry, or an older error would count as a refusal of the format. Framebuffer 0 is
  // bound afterwards, so this belongs to setup and not to the middle of a frame.
  GLuint texture = 0;
  GLuint framebuffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), 4, 4, 0, GL_RGBA, type, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  const bool ok = glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &texture);
  return ok;
}

// Writes to the program in use, so glUseProgram must come first. Components beyond the uniform's
// kind are dropped. Samplers are skipped because BindSampler handles them.
void SetVec4(GLint location, GlUniformKind kind, Vec4 v) {
  switch (kind) {
    case GlUniformKind::Float: glUniform1f(location, v.x); break;
    case GlUniformKind::Vec2: glUniform2f(location, v.x, v.y); break;
    case GlUniformKind::Vec3: glUniform3f(location, v.x, v.y, v.z); break;
    case GlUniformKind::Vec4: glUniform4f(location, v.x, v.y, v.z, v.w); break;
    case GlUniformKind::Sampler: break;
  }
}

// A float property feeds a float uniform; a vector or colour feeds the vector kinds.
bool ValueAsVec4(const Material::Value& value, Vec4* out) {
  // The uniform's kind is not looked at here: a float of 0.5 becomes (0.5, 0, 0, 0) whatever it
  // feeds.
  if (const float* f = std::get_if<float>(&value)) {
    *out = {*f, 0.0f, 0.0f, 0.0f};
  } else if (const Vec4* v = std::get_if<Vec4>(&value)) {
    *out = *v;
  } else if (const Rgba* c = std::get_if<Rgba>(&value)) {
    *out = {c->r, c->g, c->b, c->a};
  } else {
    // A texture value lands here with *out untouched; ApplyUniforms relies on that to keep the
    // uniform's default.
    return false;
  }
  return true;
}

}  // namespace

// The constructor only stores the surface; everything that can fail is in Init. When Init fails,
// the half-built device is destroyed on return, which the destructor allows for. `error` may be
// null, hence the local text.
std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(GlSurface& surface, std::string* error,
                                                       const std::vector<GlShaderSource>* sources) {
  std::unique_ptr<GlRenderDevice> device(new GlRenderDevice(surface));
  std::string text;
  if (!device->Init(sources ? *sources : BuiltinShaderSources(), &text)) {
    if (error) *error = text;  // already logged
    return nullptr;
  }
  return device;
}

GlRenderDevice::GlRenderDevice(GlSurface& surface) : m_surface(surface) {}

bool GlRenderDevice::Init(const std::vector<GlShaderSource>& sources, std::string* error) {
  const int version = epoxy_gl_version();
  const bool desktop = epoxy_is_desktop_gl();
  // Desktop 3.2 gives 32 and is refused, while ES 3.0 gives 30 and passes.
  if (desktop ? version < MIN_GL_VERSION : version < 30) {
    *error = "the GL context is version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
             (desktop ? "; OpenGL 3.3 is needed" : "; OpenGL ES 3.0 is needed");
    Log::Error("GL device: " + *error);
    return false;
  }
  // Empties the error queue, so that errors left from creating the context are not blamed on the
  // format probes below.
  while (glGetError() != GL_NO_ERROR) {
  }
  // Must come before any GL object of the device is made: the destructor takes a null m_shaders to
  // mean there is nothing to delete.
  m_shaders = GlShaderLibrary::Create(sources, desktop ? GlShaderDialect::Desktop330 : GlShaderDialect::Es300, error);
  if (!m_shaders) return false;
  ProbeCapabilities();
  m_white = MakeSolidTexture(255, 255, 255, 255);
  m_flatNormal = MakeSolidTexture(128, 128, 255, 255);
  m_noEdge = MakeSolidTexture(128, 128, 0, 0);
  MakeFullScreenTriangle();
  // Set once for the life of the context. With no depth test, later draws cover earlier ones, so
  // the order of the calls decides what is in front.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  // The hook holds a bare `this`, so it must be removed before the device dies. A device created
  // later replaces both the hook and the owner.
  GpuResource::SetReleaseHook([this](uint32_t id) { Release(id); });
  g_hookOwner = this;
  return true;
}

GlRenderDevice::~GlRenderDevice() {
  // If another device has taken the hook since, it stays in place for that device.
  if (g_hookOwner == this) {
    GpuResource::SetReleaseHook(nullptr);
    g_hookOwner = nullptr;
  }
  m_globals.clear();  // may drop the last owner of a texture; the hook is already gone
  if (!m_shaders) return;  // Init stopped before making any GL object
  for (auto& [id, t] : m_textures) {
    // Only render textures have a framebuffer; for the others the name is 0.
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.texture);
  }
  for (auto& [id, m] : m_meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  const GLuint solids[3] = {m_white, m_flatNormal, m_noEdge};
  glDeleteTextures(3, solids);
  glDeleteVertexArrays(1, &m_triangleVao);
  glDeleteBuffers(1, &m_triangleVbo);
  glDeleteBuffers(1, &m_triangleIbo);
}

void GlRenderDevice::ProbeCapabilities() {
  m_capabilities = DisplayCapabilities{};
  m_capabilities.floatRenderTextures16 = CanRenderTo(GL_RGBA16F, GL_HALF_FLOAT);
  m_capabilities.floatRenderTextures32 = CanRenderTo(GL_RGBA32F, GL_FLOAT);
  // A refused format leaves an error behind, which would otherwise surface in the next glGetError,
  // for instance in ReadBound.
  while (glGetError() != GL_NO_ERROR) {
  }
}

uint32_t GlRenderDevice::MakeSolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t pixel[4] = {r, g, b, a};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  // Needed for the texture to be complete, since it has a single level.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return texture;
}

void GlRenderDevice::MakeFullScreenTriangle() {
  glGenVertexArrays(1, &m_triangleVao);
  glGenBuffers(1, &m_triangleVbo);
  glGenBuffers(1, &m_triangleIbo);
  glBindVertexArray(m_triangleVao);
  glBindBuffer(GL_ARRAY_BUFFER, m_triangleVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(TRIANGLE), TRIANGLE, GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so this must happen while
  // m_triangleVao is bound. The array is unbound at the end so that later buffer bindings cannot
  // alter it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_triangleIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(TRIANGLE_INDICES), TRIANGLE_INDICES, GL_STATIC_DRAW);
  DescribeVertexLayout();
  glBindVertexArray(0);
}

// ---- resources ----

GlRenderDevice::GpuTexture* GlRenderDevice::Upload(const Texture& texture) {
  // Finds or creates the GPU copy. A new entry always goes on to be filled, whatever its version
  // number.
  auto [it, added] = m_textures.try_emplace(texture.ResourceId());
  GpuTexture& gpu = it->second;
  if (added) glGenTextures(1, &gpu.texture);
  // Nothing is bound on this path, so a caller that needs the texture bound must bind it itself,
  // as BindSampler does.
  if (!added && gpu.version == texture.Version()) return &gpu;
  // Stored before the upload, so unusable pixels are reported once per version rather than at
  // every draw.
  gpu.version = texture.Version();
  glBindTexture(GL_TEXTURE_2D, gpu.texture);
  if (texture.IsRenderTexture()) {
    AllocateTarget(static_cast<const RenderTexture&>(texture), gpu);
  } else {
    UploadPixels(texture, gpu);
  }
  SetSampling(texture);
  return &gpu;
}

void GlRenderDevice::UploadPixels(const Texture& texture, GpuTexture& gpu) {
  // One white pixel, shared by every texture whose own pixels cannot be used.
  static const Image white = [] {
    Image i(1, 1);
    i.SetColor(0, 0, Rgba::White());
    return i;
  }();
  const Image* image = texture.Pixels();
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // The byte count must match before the copy below: a 2x2 image needs exactly 2 * 2 * 4 = 16
  // bytes. The cast makes the product size_t, so large sizes do not overflow int.
  if (!image || image->Empty() || image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4 ||
      image->width > maxSize || image->height > maxSize) {
    Log::Error("GL device: texture \"" + texture.Name() + "\" has no usable pixels (" +
               (image ? std::to_string(image->width) + "x" + std::to_string(image->height) : std::string("none")) +
               "); it draws as white");
    image = &white;
  }
  // CPU images run top row first; GL's first row is v = 0, the bottom.
  const size_t rowBytes = static_cast<size_t>(image->width) * 4;
  // In an image of height 3, row 0 is copied to row 2, row 1 stays and row 2 goes to row 0.
  std::vector<uint8_t> flipped(image->pixels.size());
  for (int y = 0; y < image->height; ++y) {
    std::memcpy(&flipped[static_cast<size_t>(image->height - 1 - y) * rowBytes],
                &image->pixels[static_cast<size_t>(y) * rowBytes], rowBytes);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  gpu.width = image->width;
  gpu.height = image->height;
}

void GlRenderDevice::AllocateTarget(const RenderTexture& target, GpuTexture& gpu) {
  // Expects gpu.texture to be bound already, as Upload does. Storage is replaced under the same
  // texture name, so a resized target keeps its name and framebuffer.
  bool half = target.Format() == TextureFormat::Rgba16F;
  if (half && !m_capabilities.floatRenderTextures16) {
    Log::Warning("GL device: render texture \"" + target.Name() + "\" asks for half floats, which this GL "
                 "cannot draw into; it uses 8 bits per channel");
    half = false;
  }
  // A zero or negative size becomes 1, which also keeps the divisions by width and height in
  // BindSampler valid.
  gpu.width = std::max(1, target.Width());
  gpu.height = std::max(1, target.Height());
  glTexImage2D(GL_TEXTURE_2D, 0, half ? GL_RGBA16F : GL_RGBA8, gpu.width, gpu.height, 0, GL_RGBA,
               half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
  if (!gpu.framebuffer) glGenFramebuffers(1, &gpu.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.texture, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("GL device: render texture \"" + target.Name() + "\" cannot be drawn into");
  } else {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);  // new contents are defined: transparent black
    // glClear obeys the scissor box, so an enabled one would leave part of the new target
    // undefined.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Back to whatever was bound; m_target's framebuffer is re-bound by the caller when needed.
  const auto current = m_target ? m_textures.find(m_target->ResourceId()) : m_textures.end();
  glBindFramebuffer(GL_FRAMEBUFFER, current != m_textures.end() ? current->second.framebuffer : 0);
}

// indexCount stays 0 until the buffers are filled, and Draw skips a mesh whose count is 0. An
// early return below therefore means "not drawn" without a separate flag.
GlRenderDevice::GpuMesh* GlRenderDevice::Upload(const Mesh& mesh) {
  auto [it, added] = m_meshes.try_emplace(mesh.ResourceId());
  GpuMesh& gpu = it->second;
  if (added) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  if (!added && gpu.version == mesh.Version()) return &gpu;
  gpu.version = mesh.Version();
  gpu.indexCount = 0;
  // Drops an incomplete last triangle: 8 indices give 8 - 8 % 3 = 6.
  const size_t count = mesh.indices.size() - mesh.indices.size() % 3;
  // An index past the last vertex would make the GPU read outside the vertex buffer, so one bad
  // index rejects the whole mesh. As the version is already stored, the check and its error are
  // not repeated until the mesh changes.
  for (size_t i = 0; i < count; ++i) {
    if (mesh.indices[i] >= mesh.vertices.size()) {
      Log::Error("GL device: mesh " + std::to_string(mesh.ResourceId()) + " has index " +
                 std::to_string(mesh.indices[i]) + " beyond its " + std::to_string(mesh.vertices.size()) +
                 " vertices; it is not drawn");
      return &gpu;
    }
  }
  if (count == 0) return &gpu;
  const GLenum usage = added ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;  // changed once, likely to change again
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
               mesh.vertices.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(uint32_t)), mesh.indices.data(),
               usage);
  DescribeVertexLayout();
  glBindVertexArray(0);
  gpu.indexCount = static_cast<int>(count);
  return &gpu;
}

// The hook passes a bare id that may belong to a texture, a mesh or something never uploaded, so
// both tables are searched and an unknown id does nothing.
void GlRenderDevice::Release(uint32_t id) {
  if (auto t = m_textures.find(id); t != m_textures.end()) {
    // Leaves the target before its framebuffer is deleted; otherwise m_target would keep pointing
    // at the released texture. Drawing continues on the screen.
    if (m_target && m_target->ResourceId() == id) SetTarget(nullptr);
    if (t->second.framebuffer) glDeleteFramebuffers(1, &t->second.framebuffer);
    glDeleteTextures(1, &t->second.texture);
    m_textures.erase(t);
  }
  if (auto m = m_meshes.find(id); m != m_meshes.end()) {
    glDeleteVertexArrays(1, &m->second.vao);
    glDeleteBuffers(1, &m->second.vbo);
    glDeleteBuffers(1, &m->second.ibo);
    m_meshes.erase(m);
  }
}

// ---- frame and targets ----

void GlRenderDevice::BeginFrame() {
  m_inFrame = true;
  // Drops the previous frame's copy, so after EndFrame ReadScreen can only return a picture of the
  // frame just finished.
  m_frameCopy = Image();
  SetTarget(nullptr);
}

void GlRenderDevice::SetTarget(RenderTexture* target) {
  if (!target) {
    m_target = nullptr;
    // Uploaded textures never have the name 0, so with the screen as target the read-while-drawing
    // test in BindSampler cannot match.
    m_targetTexture = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SetViewport(0, 0, m_surface.DrawableWidth(), m_surface.DrawableHeight());
    return;
  }
  m_target = target;  // set first so an allocation re-binds this target's framebuffer
  GpuTexture* gpu = Upload(*target);
  m_targetTexture = gpu->texture;
  glBindFramebuffer(GL_FRAMEBUFFER, gpu->framebuffer);
  // Each change of target resets the viewport to the full target, so a partial viewport must be
  // set after SetTarget.
  SetViewport(0, 0, gpu->width, gpu->height);
}

void GlRenderDevice::SetViewport(int x, int y, int width, int height) {
  m_viewport[0] = x;
  m_viewport[1] = y;
  // GL rejects negative sizes, and a drawable of size 0 still gets a 1x1 viewport. The stored
  // values are also what Clear and the shaders' viewport uniform use.
  m_viewport[2] = std::max(1, width);
  m_viewport[3] = std::max(1, height);
  glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
}

void GlRenderDevice::Clear(Rgba color) {
  // Only the viewport, as a camera drawing into part of the screen expects.
  glEnable(GL_SCISSOR_TEST);
  // glClear ignores the viewport, so the scissor box has to limit it. It is switched off again
  // because it would clip later draws too.
  glScissor(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

// Only stored; Draw sends it with each mesh, so a change affects later draws. Blit uses the
// identity instead.
void GlRenderDevice::SetViewProjection(const Mat4& viewProjection) { m_viewProjection = viewProjection; }

void GlRenderDevice::EndFrame() {
  // The copy must be taken before Swap, after which the back buffer's contents are undefined. A
  // failed read leaves the copy empty, which ReadScreen reports as false.
  if (m_readRequested) {
    m_readRequested = false;
    if (!ReadBackBuffer(m_frameCopy)) m_frameCopy = Image();
  }
  m_inFrame = false;
  m_surface.Swap();
}

// Inside a frame this reads what has been drawn so far. Between frames it can only hand out the
// copy made by EndFrame, and so fails unless one was requested.
bool GlRenderDevice::ReadScreen(Image& out) {
  if (m_inFrame) return ReadBackBuffer(out);
  if (m_frameCopy.Empty()) return false;
  out = m_frameCopy;
  return true;
}

bool GlRenderDevice::ReadBackBuffer(Image& out) {
  const int w = m_surface.DrawableWidth();
  const int h = m_surface.DrawableHeight();
  if (w <= 0 || h <= 0) return false;
  // The read buffer is a setting of the bound framebuffer, so the screen's must be bound before
  // GL_BACK is selected. ReadBound puts the current target back.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  if (!ReadBound(w, h, out)) {
    Log::Error("GL device: reading the screen failed");
    return false;
  }
  return true;
}

bool GlRenderDevice::ReadTexture(RenderTexture& texture, Image& out) {
  if (texture.Format() != TextureFormat::Rgba8) {
    Log::Error("GL device: render texture \"" + texture.Name() + "\" is not 8-bit and cannot be read back");
    return false;
  }
  const GpuTexture* gpu = Upload(texture);  // a target never drawn into is made (and cleared) now
  // Binding 0 would read the screen instead of the texture.
  if (!gpu->framebuffer) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, gpu->framebuffer);
  if (!ReadBound(gpu->width, gpu->height, out)) {
    Log::Error("GL device: reading render texture \"" + texture.Name() + "\" failed");
    return false;
  }
  return true;
}

// Reads from whichever framebuffer the caller bound, then turns the rows over, because GL delivers
// the bottom one first. `out` is only replaced on success.
bool GlRenderDevice::ReadBound(int width, int height, Image& out) {
  Image bottomUp(width, height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.pixels.data());
  const auto current = m_target ? m_textures.find(m_target->ResourceId()) : m_textures.end();
  // Done before the error check, so that a failed read does not redirect later draws either.
  glBindFramebuffer(GL_FRAMEBUFFER, current != m_textures.end() ? current->second.framebuffer : 0);
  if (glGetError() != GL_NO_ERROR) return false;
  out = Image(width, height);
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::memcpy(out.At(0, y), bottomUp.At(0, height - 1 - y), rowBytes);
  }
  return true;
}

// ---- drawing ----

const GlProgram* GlRenderDevice::ProgramFor(const Material& material) {
  if (const GlProgram* program = m_shaders->Find(material.Shader())) return program;
  // The lookup adds the name with false, so each missing shader is reported once however often it
  // is drawn.
  if (!m_reportedShaders[material.Shader()]) {
    m_reportedShaders[material.Shader()] = true;
    Log::Error("GL device: there is no shader \"" + material.Shader() + "\"; drawing it as \"" +
               std::string(shaders::SPRITE) + "\"");
  }
  // Null if the sources hold no sprite shader either; both callers then skip the draw.
  return m_shaders->Find(shaders::SPRITE);
}

void GlRenderDevice::ApplyBlend(BlendMode mode) {
  if (mode == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  switch (mode) {
    case BlendMode::Alpha:  // straight alpha: c = src * a + dst * (1 - a)
      // Alpha has its own factors so that coverage builds up correctly: 0.5 over 0.5 gives 0.5 +
      // 0.5 * 0.5 = 0.75. Using the source alpha as factor there too would give 0.25 + 0.25 = 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Premultiplied:  // c = src + dst * (1 - a)
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:  // c = src * a + dst; the target's alpha stays
      // A source of 0.8 at alpha 0.5 adds 0.4 to the colour.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case BlendMode::Opaque: break;
  }
}

// Ends with a texture bound to the sampler's unit in every case, so a draw never picks up what an
// earlier one left there.
void GlRenderDevice::BindSampler(const GlProgram& program, int uniformIndex, const Texture* texture) {
  const GlUniform& u = program.uniforms[static_cast<size_t>(uniformIndex)];
  GLuint name = 0;
  Vec4 texelSize;  // zero: the material left this texture unset
  // Select the unit first: an upload binds the texture to the active unit, which must not be one
  // an earlier sampler of this draw already uses.
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
  if (texture) {
    // May create a render texture in the middle of a draw, which is why AllocateTarget restores
    // the framebuffer that was bound.
    const GpuTexture* gpu = Upload(*texture);
    // Reading the texture being drawn into is undefined in GL, so `name` stays 0 and a default is
    // bound below.
    if (gpu->texture == m_targetTexture) {
      Log::Error("GL device: texture \"" + texture->Name() + "\" is read while being drawn into; it reads as white");
    } else {
      name = gpu->texture;
      // A 256x128 texture gives (1/256, 1/128, 256, 128).
      texelSize = {1.0f / gpu->width, 1.0f / gpu->height, static_cast<float>(gpu->width),
                   static_cast<float>(gpu->height)};
    }
  }
  if (!name) {
    static const int normalId = Material::PropertyToID(shaders::NORMAL_TEX);
    static const int edgeId = Material::PropertyToID(shaders::EDGE_MASK);
    name = u.propertyId == normalId ? m_flatNormal : (u.propertyId == edgeId ? m_noEdge : m_white);
  }
  glBindTexture(GL_TEXTURE_2D, name);
  // The location is negative when the shader has no such uniform.
  if (u.texelSizeLocation >= 0) glUniform4f(u.texelSizeLocation, texelSize.x, texelSize.y, texelSize.z, texelSize.w);
}

// Each uniform reads the material's property, else the global of that name, else its default, so
// nothing one material set leaks into the next draw.
void GlRenderDevice::ApplyUniforms(const GlProgram& program, const Material& material, const Texture* mainOverride) {
  static const int mainTexId = Material::PropertyToID(shaders::MAIN_TEX);
  const auto& properties = material.Properties();
  for (size_t i = 0; i < program.uniforms.size(); ++i) {
    const GlUniform& u = program.uniforms[i];
    const auto own = properties.find(u.propertyId);
    const auto global = m_globals.find(u.propertyId);
    if (u.kind == GlUniformKind::Sampler) {
      const Texture* texture = nullptr;
      // A blit's source wins over both the material's main texture and a global one.
      if (mainOverride && u.propertyId == mainTexId) {
        texture = mainOverride;
      } else if (own != properties.end() && std::holds_alternative<Material::TexturePtr>(own->second)) {
        // A texture property that is set but null also ends the search: the sampler gets its
        // default, not the global.
        texture = std::get<Material::TexturePtr>(own->second).get();
      } else if (global != m_globals.end()) {
        texture = global->second.texture.get();
      }
      BindSampler(program, static_cast<int>(i), texture);
      continue;
    }
    Vec4 value = u.fallback;
    if (own == properties.end() || !ValueAsVec4(own->second, &value)) {
      // Reached when the material lacks the property or holds a texture under that name. A global
      // that is a texture is passed over, since its vector part is only zeros.
      if (global != m_globals.end() && !global->second.texture) value = global->second.vector;
    }
    SetVec4(u.location, u.kind, value);
  }
}

// The null pointer is an offset of 0 into the index buffer recorded in the vertex array. Indices
// are 32-bit, matching the buffers filled by Upload and MakeFullScreenTriangle.
void GlRenderDevice::DrawWith(const GlProgram& program, uint32_t vao, int indexCount) {
  glBindVertexArray(vao);
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

void GlRenderDevice::Draw(const Mesh& mesh, const Material& material, const Mat4& model) {
  // Uploading comes first because it binds vertex arrays and buffers of its own; DrawWith binds
  // the mesh's array right before drawing.
  const GpuMesh* gpu = Upload(mesh);
  const GlProgram* program = ProgramFor(material);
  if (!gpu->indexCount || !program) return;
  // The glUniform calls below write to the program in use, so this has to precede them.
  glUseProgram(program->id);
  ApplyBlend(material.Blend());
  glUniformMatrix4fv(program->model, 1, GL_FALSE, &model.m[0][0]);
  glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, &m_viewProjection.m[0][0]);
  glUniform4f(program->viewport, static_cast<float>(m_viewport[0]), static_cast<float>(m_viewport[1]),
              static_cast<float>(m_viewport[2]), static_cast<float>(m_viewport[3]));
  ApplyUniforms(*program, material, nullptr);
  DrawWith(*program, gpu->vao, gpu->indexCount);
}

void GlRenderDevice::Blit(const Texture* source, RenderTexture* destination, const Material& material) {
  // A null source is allowed: the main texture then comes from the material or the globals. A null
  // destination is the screen.
  if (source && destination && source->ResourceId() == destination->ResourceId()) {
    Log::Error("GL device: cannot blit render texture \"" + destination->Name() + "\" onto itself");
    return;
  }
  // The destination stays the target after the blit, with its full viewport, so a caller going
  // back to another target must set it again.
  SetTarget(destination);
  const GlProgram* program = ProgramFor(material);
  if (!program) return;
  // The triangle is already in clip space, so both matrices leave it as it is.
  static const Mat4 identity;
  glUseProgram(program->id);
  ApplyBlend(material.Blend());
  glUniformMatrix4fv(program->model, 1, GL_FALSE, &identity.m[0][0]);
  glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, &identity.m[0][0]);
  glUniform4f(program->viewport, static_cast<float>(m_viewport[0]), static_cast<float>(m_viewport[1]),
              static_cast<float>(m_viewport[2]), static_cast<float>(m_viewport[3]));
  ApplyUniforms(*program, material, source);
  DrawWith(*program, m_triangleVao, 3);
}

// A null texture marks a global as numeric. Each setter replaces the whole entry, so an id holds
// either a number or a texture, whichever was set last.
void GlRenderDevice::SetGlobalFloat(int id, float value) { m_globals[id] = Global{{value, 0.0f, 0.0f, 0.0f}, nullptr}; }

void GlRenderDevice::SetGlobalVector(int id, Vec4 value) { m_globals[id] = Global{value, nullptr}; }

void GlRenderDevice::SetGlobalTexture(int id, std::shared_ptr<Texture> texture) {
  if (!texture) {
    // Without an entry, samplers of that name return to their default texture.
    m_globals.erase(id);
    return;
  }
  // The device shares ownership, so the texture stays alive until the global is replaced or
  // erased, or the device is destroyed.
  m_globals[id] = Global{{}, std::move(texture)};
}

}  // namespace engine
