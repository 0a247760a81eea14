// The framework's logging facade over the engine log: information, warning and error, each with a
// form that only speaks in debug builds, plus the two stock "missing" warnings.
#pragma once

#include <string_view>

namespace Qel {

class Logging {
 public:
  static void LogAlways(std::string_view message);
  static void LogIfDebug(std::string_view message);
  static void LogWarning(std::string_view message);
  static void WarnIfDebug(std::string_view message);
  static void LogError(std::string_view message);
  static void LogErrorIfDebug(std::string_view message);
  // Kept for callers; they say nothing in this game.
  static void ConditionalLogIfDebug(bool, std::string_view) {}
  static void ReportException(std::string_view) {}

  // Debug output is on in debug builds; tools and tests may switch it.
  static bool IsDebug() { return s_debug; }
  static void SetDebug(bool debug) { s_debug = debug; }

 private:
  static bool s_debug;
};

class DebugLog {
 public:
  // Warns "Null reference in " + where + " for " + what.
  static void LogMissingReference(std::string_view where, std::string_view what);
  // Warns id + " does not exist".
  static void LogMissingEntity(std::string_view id);
};

}  // namespace Qel
