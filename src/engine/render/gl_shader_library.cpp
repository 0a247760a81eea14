/*
 * Turns GLSL source pairs into linked GL programs and records what is needed to feed each one.
 * Create passes its sources one by one to Add, which puts the dialect's preamble before both
 * stages, compiles and links them, then has Reflect read the active uniforms back from the driver.
 * The finished programs sit in a map keyed by shader name, which Find searches. The first failure
 * ends the whole build. The GL context must be current while building and also when the library is
 * destroyed.
 */
#include "engine/render/gl_shader_library.h"

#include <array>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/material.h"

namespace engine {

namespace {

// Joined to a sampler's name to find its size uniform: "_MainTex" gives "_MainTex_TexelSize".
constexpr std::string_view TEXEL_SIZE_SUFFIX = "_TexelSize";

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // GL counts the terminating null in this length, so 1 means an empty log, just as 0 means none.
  if (length <= 1) return "no message from the driver";
  std::string text(static_cast<size_t>(length), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
  return text;
}

// A compiled stage, or 0 with the driver's message in `error`.
GLuint CompileStage(GLenum stage, const std::string& text, std::string* error) {
  GLuint shader = glCreateShader(stage);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    *error = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Matrices, integers and other sampler types return false with the kind untouched, and Reflect
// then leaves the uniform out.
bool KindOf(GLenum type, GlUniformKind* kind) {
  switch (type) {
    case GL_FLOAT: *kind = GlUniformKind::Float; return true;
    case GL_FLOAT_VEC2: *kind = GlUniformKind::Vec2; return true;
    case GL_FLOAT_VEC3: *kind = GlUniformKind::Vec3; return true;
    case GL_FLOAT_VEC4: *kind = GlUniformKind::Vec4; return true;
    case GL_SAMPLER_2D: *kind = GlUniformKind::Sampler; return true;
    default: return false;
  }
}

bool IsBuiltIn(std::string_view name) { return name.starts_with("u_") || name.starts_with("gl_"); }

// Reads the active uniforms of a linked program and hands out texture units.
void Reflect(GlProgram& program) {
  program.model = glGetUniformLocation(program.id, "u_Model");
  program.viewProjection = glGetUniformLocation(program.id, "u_ViewProjection");
  program.viewport = glGetUniformLocation(program.id, "u_Viewport");
  GLint count = 0;
  glGetProgramiv(program.id, GL_ACTIVE_UNIFORMS, &count);
  std::array<char, 256> buffer{};
  // glUniform1i writes to the program in use, so this must come before the sampler units are set
  // below.
  glUseProgram(program.id);
  int nextUnit = 0;
  for (GLint i = 0; i < count; ++i) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program.id, static_cast<GLuint>(i), buffer.size(), &length, &size, &type, buffer.data());
    std::string name(buffer.data(), static_cast<size_t>(length));
    GlUniform u;
    // Texel sizes are dropped here because each is stored with its sampler, not as a property of
    // its own.
    if (IsBuiltIn(name) || name.ends_with(TEXEL_SIZE_SUFFIX) || !KindOf(type, &u.kind)) continue;
    u.location = glGetUniformLocation(program.id, name.c_str());
    u.propertyId = Material::PropertyToID(name);
    u.fallback = GlShaderLibrary::DefaultValue(name);
    if (u.kind == GlUniformKind::Sampler) {
      // Only samplers take a unit, numbered from 0 in the order the driver lists them, which need
      // not be the order in the source. The unit is stored in the program once, so a draw only has
      // to bind textures to it.
      u.unit = nextUnit++;
      // Stays -1 when the shader has no active texel size for this sampler; GL ignores writes to
      // location -1.
      u.texelSizeLocation = glGetUniformLocation(program.id, (name + std::string(TEXEL_SIZE_SUFFIX)).c_str());
      glUniform1i(u.location, u.unit);
    }
    u.name = std::move(name);
    program.uniforms.push_back(std::move(u));
  }
  glUseProgram(0);
}

}  // namespace

// GLSL wants the version directive before anything else, so this text goes first. ES fragment
// shaders have no default float precision, hence the extra lines.
std::string GlShaderLibrary::Preamble(GlShaderDialect dialect) {
  if (dialect == GlShaderDialect::Es300) {
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
  }
  return "#version 330 core\n";
}

// Scalars use the first component. "_MainTex_ST" holds scale in xy and offset in zw, so (1, 1, 0,
// 0) leaves uv unchanged.
Vec4 GlShaderLibrary::DefaultValue(std::string_view name) {
  static const std::array<std::pair<std::string_view, Vec4>, 8> defaults = {{
      {"_Color", {1.0f, 1.0f, 1.0f, 1.0f}},
      {"_MainTex_ST", {1.0f, 1.0f, 0.0f, 0.0f}},
      {"_Threshold", {1.0f, 0.0f, 0.0f, 0.0f}},
      {"_Scatter", {1.0f, 0.0f, 0.0f, 0.0f}},
      {"_Exposure", {1.0f, 0.0f, 0.0f, 0.0f}},
      {"_BloomIntensity", {0.0f, 0.0f, 0.0f, 0.0f}},
      {"_NormalScale", {1.0f, 0.0f, 0.0f, 0.0f}},
      {"_NormalStrength", {1.0f, 0.0f, 0.0f, 0.0f}},
  }};
  for (const auto& [key, value] : defaults) {
    if (key == name) return value;
  }
  return {};
}

std::unique_ptr<GlShaderLibrary> GlShaderLibrary::Create(const std::vector<GlShaderSource>& sources,
                                                         GlShaderDialect dialect, std::string* error) {
  std::unique_ptr<GlShaderLibrary> library(new GlShaderLibrary());
  for (const GlShaderSource& source : sources) {
    std::string text;
    // Returning early destroys the library, whose destructor deletes the programs already built.
    if (!library->Add(source, dialect, &text)) {
      Log::Error(text);
      if (error) *error = text;
      return nullptr;
    }
  }
  return library;
}

bool GlShaderLibrary::Add(const GlShaderSource& source, GlShaderDialect dialect, std::string* error) {
  const std::string preamble = Preamble(dialect);
  std::string message;
  GLuint vertex = CompileStage(GL_VERTEX_SHADER, preamble + source.vertex, &message);
  if (!vertex) {
    *error = "shader \"" + source.name + "\": the vertex stage does not compile: " + message;
    return false;
  }
  GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, preamble + source.fragment, &message);
  if (!fragment) {
    // The vertex stage has already compiled and no program owns it yet, so it is freed here.
    glDeleteShader(vertex);
    *error = "shader \"" + source.name + "\": the fragment stage does not compile: " + message;
    return false;
  }
  auto program = std::make_unique<GlProgram>();
  program->name = source.name;
  program->id = glCreateProgram();
  glAttachShader(program->id, vertex);
  glAttachShader(program->id, fragment);
  glLinkProgram(program->id);
  glDeleteShader(vertex);  // flagged; freed with the program
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program->id, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    *error = "shader \"" + source.name + "\" does not link: " + InfoLog(program->id, true);
    glDeleteProgram(program->id);
    return false;
  }
  Reflect(*program);
  // A repeated name replaces the earlier program, but only once the new one has linked. GlProgram
  // does not free its GL id, so that is done by hand, and pointers Find gave out for the old entry
  // become invalid.
  const GLuint old = m_programs.contains(source.name) ? m_programs[source.name]->id : 0;
  if (old) glDeleteProgram(old);
  m_programs[source.name] = std::move(program);
  return true;
}

GlShaderLibrary::~GlShaderLibrary() {
  for (auto& [name, program] : m_programs) glDeleteProgram(program->id);
}

// The library keeps ownership; null means no shader has that name.
const GlProgram* GlShaderLibrary::Find(std::string_view name) const {
  auto it = m_programs.find(name);
  return it == m_programs.end() ? nullptr : it->second.get();
}

std::vector<std::string> GlShaderLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, program] : m_programs) names.push_back(name);
  return names;
}

}  // namespace engine
