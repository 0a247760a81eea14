// The shader library on a real GL context under Xvfb: every shader named in shader_names.h is
// provided and builds (desktop GL 3.3, and GLSL ES 3.00 where the driver offers an ES context),
// and a broken source fails with the driver's message naming the shader, without a crash.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/sdl_window.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/gl_shader_library.h"
#include "engine/render/shader_names.h"
#include "support/xvfb_display.h"

namespace {

using engine::GlShaderDialect;
using engine::GlShaderLibrary;
using engine::GlShaderSource;

// Shader names as the shared header declares them: every string constant that is not a property
// name (those start with '_', or are the "offsets" global).
std::vector<std::string> ShaderNamesFromHeader() {
  // A header that cannot be opened gives empty text and so an empty list, which the caller has to
  // check for.
  std::ifstream file(std::string(ORBDREAM_SOURCE_DIR) + "/src/engine/render/shader_names.h");
  std::stringstream text;
  text << file.rdbuf();
  // Kept in a named string because the regex iterators point into it throughout the loop.
  const std::string body = text.str();
  // Group 1 is the text between the quotes, at least one character long, which makes value[0]
  // below valid. The pattern expects this exact spacing on one line; a constant laid out
  // differently is silently left out. The "re" delimiter is needed because the pattern itself
  // contains )" and would end a plain raw string early.
  const std::regex constant(R"re(inline constexpr std::string_view \w+ = "([^"]+)";)re");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(body.begin(), body.end(), constant); it != std::sregex_iterator(); ++it) {
    const std::string value = (*it)[1];
    if (value[0] != '_' && value != "offsets") names.push_back(value);
  }
  return names;
}

class GlShaderLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORBDREAM_REQUIRE_X_DISPLAY();
    engine::SdlWindowSettings settings;
    settings.width = 32;
    settings.height = 32;
    settings.vsync = false;
    std::string error;
    window = engine::SdlWindow::Create(settings, &error);
    ASSERT_TRUE(window) << error;
    test_support::KeepGlDriversLoaded();
  }
  // Owns the context the tests build shaders in. Locals of a test body are destroyed before
  // fixture members, so a library or device made there is gone before the window is.
  std::unique_ptr<engine::SdlWindow> window;
};

TEST_F(GlShaderLibraryTest, EveryShaderTheHeaderNamesIsProvidedAndBuilds) {
  const auto names = ShaderNamesFromHeader();
  // Without this floor, an empty list would let the loop below pass having checked nothing.
  ASSERT_GE(names.size(), 10u) << "the header parse found too few names";
  std::string error;
  auto library = GlShaderLibrary::Create(engine::BuiltinShaderSources(), GlShaderDialect::Desktop330, &error);
  ASSERT_TRUE(library) << error;
  for (const std::string& name : names) {
    const engine::GlProgram* program = library->Find(name);
    ASSERT_NE(program, nullptr) << "no shader \"" << name << "\"";
    EXPECT_NE(program->id, 0u) << name;
    // GL reports location -1 for a uniform the linked program does not use, while 0 is a valid
    // location, hence the test against 0 and not for non-zero.
    EXPECT_GE(program->model, 0) << name << " ignores u_Model";
    EXPECT_GE(program->viewProjection, 0) << name << " ignores u_ViewProjection";
  }
  // The loop shows that each header name has a shader; equal counts then rule out extra shaders
  // that the header leaves out.
  EXPECT_EQ(library->Names().size(), names.size()) << "a shader the header does not name";
}

TEST_F(GlShaderLibraryTest, BlobReadsEveryPropertyItsMaterialSets) {
  std::string error;
  auto library = GlShaderLibrary::Create(engine::BuiltinShaderSources(), GlShaderDialect::Desktop330, &error);
  ASSERT_TRUE(library) << error;
  const engine::GlProgram* blob = library->Find(engine::shaders::BLOB);
  ASSERT_NE(blob, nullptr);
  for (std::string_view property : {engine::shaders::MAIN_TEX, engine::shaders::COLOR, engine::shaders::LIT_AMOUNT,
                                    engine::shaders::EDGE_MASK, engine::shaders::BG_TEX, engine::shaders::NORMAL_TEX,
                                    engine::shaders::NORMAL_SCALE, engine::shaders::NORMAL_STRENGTH}) {
    // A linker may drop uniforms that do not affect the output, so declaring one in the source is
    // not enough to appear in this list.
    const bool found = std::any_of(blob->uniforms.begin(), blob->uniforms.end(),
                                   [&](const engine::GlUniform& u) { return u.name == property; });
    EXPECT_TRUE(found) << property << " is optimised away or missing";
  }
}

struct BrokenCase {
  const char* what;
  GlShaderSource source;
  const char* expected;  // in the error text
};

TEST_F(GlShaderLibraryTest, ABrokenShaderGivesTheDriversMessageNamingItAndNoLibrary) {
  const std::string vertex = engine::BuiltinShaderSources().front().vertex;
  const std::string goodFragment = "out vec4 o_Color;\nvoid main() { o_Color = vec4(1.0); }\n";
  // One row per way to fail. The first two use an undeclared name in one stage and pair it with a
  // working other stage, so the error can only come from the stage named. In the link row both
  // stages compile alone, and the clash over the type of v_Uv shows only when they are joined.
  const BrokenCase cases[] = {
      {"fragment", {"Broken/Fragment", vertex, "out vec4 o_Color;\nvoid main() { o_Color = undefinedThing; }\n"},
       "shader \"Broken/Fragment\": the fragment stage does not compile: "},
      {"vertex", {"Broken/Vertex", "void main() { gl_Position = nope; }\n", goodFragment},
       "shader \"Broken/Vertex\": the vertex stage does not compile: "},
      {"link", {"Broken/Link", vertex, "in vec3 v_Uv;\nout vec4 o_Color;\n"  // the vertex stage writes a vec2
                                        "void main() { o_Color = vec4(v_Uv, 1.0); }\n"},
       "shader \"Broken/Link\" does not link: "},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Made afresh for each case, so a message logged by an earlier row cannot satisfy this one.
    engine::LogCapture log;
    std::string error;
    auto library = GlShaderLibrary::Create({c.source}, GlShaderDialect::Desktop330, &error);
    EXPECT_FALSE(library);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // Driver wording varies, so only its presence is tested: the error must be longer than the
    // fixed prefix.
    EXPECT_GT(error.size(), std::string(c.expected).size()) << "no driver message";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.expected));
  }
}

TEST_F(GlShaderLibraryTest, TheDeviceRefusesToStartWhenAShaderFails) {
  std::vector<GlShaderSource> sources = engine::BuiltinShaderSources();
  // Sits outside any function, so it is a syntax error whatever the body above it holds. The list
  // is this test's own copy, so the built-in shaders stay intact for other tests.
  sources.back().fragment += "\nthis is not glsl\n";
  std::string error;
  engine::LogCapture log;
  auto device = engine::GlRenderDevice::Create(*window, &error, &sources);
  EXPECT_FALSE(device);
  EXPECT_NE(error.find("\"" + sources.back().name + "\""), std::string::npos) << error;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, sources.back().name));
}

// The same bodies behind the ES preamble, on an OpenGL ES 3.0 context of its own.
TEST_F(GlShaderLibraryTest, TheShadersAlsoBuildAsGlslEs300) {
  // The desktop window goes first, so its context is no longer in use when the ES one is made.
  window.reset();
  // SDL counts these calls, so video is up here even if closing the window shut it down. Both ways
  // out of the test quit it exactly once.
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  // GL attributes are global and outlast the window they were set for. They are reset and then set
  // before SDL_CreateWindow, which already uses them to choose the pixel format.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* es = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = es ? SDL_GL_CreateContext(es) : nullptr;
  if (!context) {
    // Copied before the clean-up, since later SDL calls may overwrite the error text.
    const std::string why = SDL_GetError();
    if (es) SDL_DestroyWindow(es);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << why;
  }
  SDL_GL_MakeCurrent(es, context);
  EXPECT_FALSE(epoxy_is_desktop_gl());
  std::string error;
  {
    // The inner block destroys the library while its context is still current; after the context
    // is deleted there would be nothing to release its GL objects in.
    auto library = GlShaderLibrary::Create(engine::BuiltinShaderSources(), GlShaderDialect::Es300, &error);
    EXPECT_TRUE(library) << error;
  }
  SDL_GL_MakeCurrent(es, nullptr);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(es);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
