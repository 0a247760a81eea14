// Compiled GL programs by shader name, with what the device needs to feed them: the locations of
// the built-in matrices and of every other uniform, each tied to a material property id, its kind,
// its default and (for textures) its texture unit. Needs a current GL 3.3 (or GLES 3.0) context.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_shader_sources.h"

namespace engine {

enum class GlShaderDialect { Desktop330, Es300 };

enum class GlUniformKind { Float, Vec2, Vec3, Vec4, Sampler };

struct GlUniform {
  std::string name;
  int propertyId = -1;     // Material::PropertyToID(name)
  GLint location = -1;
  GlUniformKind kind = GlUniformKind::Float;
  Vec4 fallback;           // used when neither the material nor a global sets it
  int unit = -1;           // samplers: the texture unit
  GLint texelSizeLocation = -1;  // samplers: "<name>_TexelSize", filled by the device
};

struct GlProgram {
  std::string name;
  GLuint id = 0;
  GLint model = -1;
  GLint viewProjection = -1;
  GLint viewport = -1;
  std::vector<GlUniform> uniforms;  // everything but the built-ins and the texel sizes
};

class GlShaderLibrary {
 public:
  // Compiles and links every source. On any failure logs the driver's message naming the shader,
  // fills `error` and returns null.
  static std::unique_ptr<GlShaderLibrary> Create(const std::vector<GlShaderSource>& sources,
                                                 GlShaderDialect dialect, std::string* error);
  ~GlShaderLibrary();
  GlShaderLibrary(const GlShaderLibrary&) = delete;
  GlShaderLibrary& operator=(const GlShaderLibrary&) = delete;

  const GlProgram* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

  // The text put in front of every stage for a dialect.
  static std::string Preamble(GlShaderDialect dialect);
  // What a uniform reads when nothing sets it ("_Color" white, "_Exposure" 1, ...).
  static Vec4 DefaultValue(std::string_view name);

 private:
  GlShaderLibrary() = default;
  bool Add(const GlShaderSource& source, GlShaderDialect dialect, std::string* error);

  std::map<std::string, std::unique_ptr<GlProgram>, std::less<>> m_programs;
};

}  // namespace engine
