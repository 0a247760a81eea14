/*
 * Opens an SDL window with an OpenGL context and hands it out only when each step of the start has
 * worked. Create makes an empty object and runs Open, which stores each resource in a member as
 * soon as it exists, so the destructor can undo a start that stopped halfway. The steps depend on
 * their order: video subsystem, context attributes, window, context, making it current, version
 * check, swap interval. Drawable sizes, DPI and swapping then work on the opened window, while
 * parsing a size needs none.
 */
#include "engine/platform/sdl_window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <epoxy/gl.h>

#include <charconv>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int GL_MAJOR = 3;
constexpr int GL_MINOR = 3;
constexpr int MAX_WINDOW_SIDE = 16384;  // pixels; anything larger is a typo

std::string Failure(std::string_view what, std::string_view cause) {
  std::string text = "orbdream: ";
  text += what;
  text += " (";
  text += cause.empty() ? std::string_view("unknown reason") : cause;
  text += "); run with --headless to play without one";
  return text;
}

// SDL reads these attributes while it creates the window and the context, so this must run before
// SDL_CreateWindow. The reset first drops values set by earlier code.
void RequestCoreContext() {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, GL_MAJOR);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GL_MINOR);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // 2D painter's order; no depth buffer
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const SdlWindowSettings& settings, std::string* error) {
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  std::string text;
  if (!window->Open(settings, &text)) {
    Log::Error(text);
    if (error) *error = text;
    return nullptr;  // the destructor undoes whatever part was opened
  }
  return window;
}

bool SdlWindow::Open(const SdlWindowSettings& settings, std::string* error) {
  // The limit is inclusive: a side of 16384 passes, 16385 does not. Checking before SDL starts
  // leaves nothing to undo.
  if (settings.width <= 0 || settings.height <= 0 || settings.width > MAX_WINDOW_SIDE ||
      settings.height > MAX_WINDOW_SIDE) {
    *error = Failure("cannot open a window", "bad window size " + std::to_string(settings.width) + "x" +
                                                 std::to_string(settings.height));
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = Failure("cannot open a window", SDL_GetError());
    return false;
  }
  // Set only after the init succeeded, so the destructor's SDL_QuitSubSystem pairs with exactly
  // one init; SDL counts them.
  m_videoStarted = true;
  // SDL falls back to drawing off screen when there is no display at all; a player would see no
  // window, so that counts as having no display unless SDL_VIDEODRIVER asked for it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") && !asked) {
    *error = Failure("cannot open a window", "no display was found");
    return false;
  }
  RequestCoreContext();
  // With high DPI allowed, the drawable can have more pixels than the requested size in points, so
  // drawing code must go by DrawableWidth and DrawableHeight.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              settings.width, settings.height, flags);
  if (!m_window) {
    *error = Failure("cannot open a window", SDL_GetError());
    return false;
  }
  m_context = SDL_GL_CreateContext(m_window);
  if (!m_context) {
    *error = Failure("cannot create an OpenGL 3.3 core context", SDL_GetError());
    return false;
  }
  if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
    *error = Failure("cannot use the OpenGL context", SDL_GetError());
    return false;
  }
  // Comes before the version check, so the drivers are pinned even when their context is then
  // refused.
  PinGlDrivers();
  // Some drivers hand out an older context instead of failing; epoxy reports what we really got.
  const int version = epoxy_gl_version();
  // Epoxy reports major * 10 + minor, so the minimum is 33. A 3.1 context gives 31 and is refused
  // as "3.1"; 4.6 gives 46 and passes.
  if (version < GL_MAJOR * 10 + GL_MINOR) {
    *error = Failure("cannot create an OpenGL 3.3 core context",
                     "the driver offers only version " + std::to_string(version / 10) + "." +
                         std::to_string(version % 10));
    return false;
  }
  // True only when vsync was both wanted and accepted. Otherwise the interval is set to 0
  // explicitly, since a new context may start with vsync on.
  m_vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!m_vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

SdlWindow::~SdlWindow() {
  // Tear-down runs in reverse order of creation: the context is released and deleted while its
  // window still exists, and the video subsystem goes last.
  if (m_context) {
    SDL_GL_MakeCurrent(m_window, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  }
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlWindow::DrawableWidth() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  return w;
}

int SdlWindow::DrawableHeight() const {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  return h;
}

void SdlWindow::Swap() { SDL_GL_SwapWindow(m_window); }

// A negative display index is SDL's error value. It and a failed query both give 0, so callers
// need to test for just one "unknown" value.
float SdlWindow::Dpi() const {
  const int display = SDL_GetWindowDisplayIndex(m_window);
  float diagonal = 0.0f;
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0.0f;
  return diagonal > 0.0f ? diagonal : 0.0f;
}

// Splits at the first x or X, so "720x1280" gives "720" and "1280". In "1x2x3" the right part is
// "2x3", which fails because the number must use up its whole part.
std::optional<std::pair<int, int>> SdlWindow::ParseSize(std::string_view text) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view part) -> std::optional<int> {
    int value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars reports an empty part or an overflow through ec, and stops early at trailing
    // characters, which the end test catches.
    if (ec != std::errc() || end != part.data() + part.size() || value <= 0 || value > MAX_WINDOW_SIDE) {
      return std::nullopt;
    }
    return value;
  };
  auto w = number(text.substr(0, x));
  auto h = number(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return std::make_pair(*w, *h);
}

void SdlWindow::PinGlDrivers() {
  // Walks the libraries loaded at this moment; returning 0 continues the walk. The handle from
  // dlopen can be dropped because RTLD_NODELETE keeps the library mapped.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        const bool driver = name.find("/dri/") != std::string_view::npos || name.find("libgallium") != std::string_view::npos ||
                            name.find("libLLVM") != std::string_view::npos || name.find("libGLX_mesa") != std::string_view::npos;
        if (driver) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);  // pins; loads nothing new
        return 0;
      },
      nullptr);
}

}  // namespace engine

// Leak reports from the system's GL, X and D-Bus client libraries: they keep one-off allocations
// for the life of the process. Only stacks through these libraries are suppressed; sanitizer builds
// of every binary with a window read this.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this function up by its C name. Each line is a pattern matched against the
  // names in a leak's stack.
  return "leak:libdbus-1.so\n"
         "leak:_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libX11.so\n"
         "leak:libxcb\n";
}
