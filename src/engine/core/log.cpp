// Log sinks: stderr, an optional file, and the live captures.
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine {
namespace {

// One process-wide state, guarded by its mutex, feeds three sinks: stderr, an optional file and
// the registered captures. Write holds that mutex while it hands the line to each capture, which
// then takes its own, so the lock order is state first, capture second; taking them the other way
// round could deadlock.
struct LogState {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
  std::ofstream file;
  bool quiet = false;
};

LogState& State() {
  // Built on first use, so logging from another file's static initialiser still finds it
  // constructed.
  static LogState s;
  return s;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    case LogLevel::Debug: return "[debug] ";
    default: return "[info] ";
  }
}

}  // namespace

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Quiet and the Debug level silence stderr only; the file and the captures still get the line.
  if (!s.quiet && level != LogLevel::Debug) {
    std::cerr << Prefix(level) << message << '\n';
  }
  if (s.file.is_open()) {
    s.file << Prefix(level) << message << '\n';
    // Flushed per line so that a crash does not lose the last messages in the stream's buffer.
    s.file.flush();
  }
  for (LogCapture* c : s.captures) c->Add(level, message);
}

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // The old file is closed before the new one is tried, so a failed open leaves no file sink at
  // all.
  if (s.file.is_open()) s.file.close();
  if (path.empty()) return true;
  s.file.open(path, std::ios::app);
  return s.file.is_open();
}

void Log::SetQuiet(bool quiet) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.quiet = quiet;
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Taking the state mutex waits out a Write in progress, so none can reach this capture once its
  // members are destroyed.
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::Add(LogLevel level, std::string_view message) {
  std::lock_guard lock(m_mutex);
  // The view is copied because the caller's text may not outlive the call.
  m_lines.push_back({level, std::string(message)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(m_mutex);
  return m_lines;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(m_mutex);
  return std::any_of(m_lines.begin(), m_lines.end(),
                     [&](const LogLine& l) { return l.message.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(m_mutex);
  return std::any_of(m_lines.begin(), m_lines.end(), [&](const LogLine& l) {
    return l.level == level && l.message.find(text) != std::string::npos;
  });
}

int LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(
      std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(m_mutex);
  m_lines.clear();
}

}  // namespace engine
