/*
 * Loads the ALSA library at most once per run and hands it a callback that turns its error
 * messages into single debug log lines. Two file-wide flags carry the outcome: one records the
 * attempt, the other whether ALSA accepted the callback.
 */
#include "engine/audio/alsa_messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/core/log.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace engine {
namespace {

bool s_tried = false;
bool s_routed = false;

#if defined(__linux__)
// The shape of ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void ToDebugLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  // Text beyond 511 characters is cut, since vsnprintf keeps one byte for the terminator.
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  va_end(args);
  Log::Debug(std::string("ALSA: ") + text + " (" + (file ? file : "?") + ":" + std::to_string(line) + ")");
}
#endif

}  // namespace

void AlsaMessages::RouteToDebugLog() {
  if (s_tried) return;
  s_tried = true;
#if defined(__linux__)
  // Kept loaded for the whole run: SDL's own dlopen then finds this copy and its handler.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
  // s_tried is already set, so a failed load is not repeated and s_routed stays false.
  if (!alsa) return;
  auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  s_routed = setHandler && setHandler(&ToDebugLog) == 0;
#endif
}

bool AlsaMessages::IsRouted() { return s_routed; }

}  // namespace engine
