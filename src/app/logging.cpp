// The facade forwards to the engine log.
#include "app/logging.h"

#include <string>

#include "engine/core/log.h"

namespace Qel {

#ifdef NDEBUG
// NDEBUG picks only the starting value. The flag is read on each call, so SetDebug takes effect at
// once, in release builds too.
bool Logging::s_debug = false;
#else
bool Logging::s_debug = true;
#endif

void Logging::LogAlways(std::string_view message) { engine::Log::Info(message); }
void Logging::LogIfDebug(std::string_view message) {
  // The flag holds back the output, not the work: the caller has already built the message.
  if (s_debug) engine::Log::Info(message);
}
void Logging::LogWarning(std::string_view message) { engine::Log::Warning(message); }
void Logging::WarnIfDebug(std::string_view message) {
  if (s_debug) engine::Log::Warning(message);
}
void Logging::LogError(std::string_view message) { engine::Log::Error(message); }
void Logging::LogErrorIfDebug(std::string_view message) {
  if (s_debug) engine::Log::Error(message);
}

void DebugLog::LogMissingReference(std::string_view where, std::string_view what) {
  // Each view is copied into a std::string to be joined with +; s_debug plays no part here.
  engine::Log::Warning("Null reference in " + std::string(where) + " for " + std::string(what));
}

void DebugLog::LogMissingEntity(std::string_view id) { engine::Log::Warning(std::string(id) + " does not exist"); }

}  // namespace Qel
