// The engine's logging: three levels to stderr (and an optional file), a debug level that only the
// file and the captures receive, plus a capture that tests use to assert exact messages.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string message;
};

class Log {
 public:
  // For the log file only (and captures): detail a player cannot act on.
  static void Debug(std::string_view message);
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Adds a file that receives every line as well as stderr; an empty path closes it.
  static bool SetFile(const std::string& path);
  // Quiet mode keeps stderr silent (captures and the file still receive every line).
  static void SetQuiet(bool quiet);
};

// While alive, records every line written (from any thread). Captures nest; each sees all lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  bool Contains(std::string_view text) const;                       // any level, substring
  bool Contains(LogLevel level, std::string_view text) const;       // that level, substring
  int Count(LogLevel level) const;
  void Clear();

 private:
  friend class Log;
  void Add(LogLevel level, std::string_view message);
  mutable std::mutex m_mutex;
  std::vector<LogLine> m_lines;
};

}  // namespace engine
