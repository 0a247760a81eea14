/*
 * Gives the test process an X display, either the one it inherited or a private Xvfb server of its
 * own. EnsureXDisplay first tries to connect to the local socket that DISPLAY names; if nothing
 * answers, StartXvfb forks the server, waits for it to report its display number through a pipe
 * and puts that number in DISPLAY. The child's pid is kept file-wide so that the exit handler can
 * stop it. Success or failure is decided once and handed to every later caller.
 */
#include "support/xvfb_display.h"

#include "engine/platform/sdl_window.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace test_support {

namespace {

// Bounds each wait for output, not the whole start: ReadDisplayNumber polls again after a partial
// read.
constexpr int START_TIMEOUT_MS = 15000;

pid_t g_xvfb = -1;

// The guard matters because kill treats 0 and -1 as groups of processes, not one child. Waiting
// reaps the server, and resetting the pid makes a second call do nothing.
void StopXvfb() {
  if (g_xvfb <= 0) return;
  kill(g_xvfb, SIGTERM);
  int status = 0;
  waitpid(g_xvfb, &status, 0);
  g_xvfb = -1;
}

// ":N" or ":N.S" -> N; other forms (host:N) are taken on trust.
std::optional<int> LocalDisplayNumber(std::string_view display) {
  if (display.empty() || display[0] != ':') return std::nullopt;
  int n = 0;
  size_t i = 1;
  for (; i < display.size() && display[i] >= '0' && display[i] <= '9'; ++i) n = n * 10 + (display[i] - '0');
  if (i == 1) return std::nullopt;
  return n;
}

bool ConnectsTo(const std::string& path, bool abstract) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
  std::memcpy(addr.sun_path + offset, path.c_str(), std::min(path.size(), sizeof(addr.sun_path) - 1 - offset));
  // An abstract name is delimited by this length, not by a terminator, so it must be exact:
  // "/tmp/.X11-unix/X1" is 17 bytes, and 18 with the leading zero byte.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
  close(fd);
  return ok;
}

bool DisplayAnswers(const char* display) {
  if (!display || !*display) return false;
  const auto n = LocalDisplayNumber(display);
  if (!n) return true;
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(*n);
  return ConnectsTo(path, false) || ConnectsTo(path, true);
}

std::optional<std::string> FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// Reads the display number Xvfb writes to -displayfd once it is ready to take clients.
std::optional<int> ReadDisplayNumber(int fd) {
  std::string text;
  pollfd p{fd, POLLIN, 0};
  while (text.find('\n') == std::string::npos) {
    if (poll(&p, 1, START_TIMEOUT_MS) <= 0) return std::nullopt;
    char buffer[32];
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    if (got <= 0) return std::nullopt;  // Xvfb exited
    text.append(buffer, static_cast<size_t>(got));
  }
  return std::atoi(text.c_str());
}

DisplayStatus StartXvfb() {
  const auto xvfb = FindOnPath("Xvfb");
  if (!xvfb) {
    return {false, "Xvfb is not on PATH and DISPLAY names no running X server; install xvfb (scripts/setup.sh does) "
                   "to run the GL tests"};
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return {false, "cannot make a pipe for Xvfb: " + std::string(strerror(errno))};
  const std::string fdText = "3";
  std::vector<std::string> args = {*xvfb, "-displayfd", fdText, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  // These pointers refer to the strings in args, which must stay unchanged until execv.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive a test process that crashed
    // The death signal covers a parent that dies after prctl; this check catches one that died
    // between fork and prctl.
    if (getppid() != parent) _exit(1);
    // dup2 onto the same descriptor does nothing and would leave close-on-exec set, so the flag is
    // cleared by hand when the pipe already sits on 3.
    if (pipeFds[1] == 3) {
      fcntl(3, F_SETFD, 0);
    } else {
      dup2(pipeFds[1], 3);  // the copy does not inherit close-on-exec
    }
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, 0);
      dup2(devNull, 1);
      dup2(devNull, 2);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  // With the parent's write end closed, the read sees end of file if the server exits early
  // instead of waiting out the timeout.
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return {false, "cannot start Xvfb: " + std::string(strerror(errno))};
  }
  g_xvfb = pid;
  const auto number = ReadDisplayNumber(pipeFds[0]);
  close(pipeFds[0]);
  if (!number) {
    StopXvfb();
    return {false, "Xvfb (" + *xvfb + ") did not start within " + std::to_string(START_TIMEOUT_MS / 1000) + " s"};
  }
  std::atexit(StopXvfb);
  const std::string display = ":" + std::to_string(*number);
  setenv("DISPLAY", display.c_str(), 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  return {true, {}};
}

}  // namespace

void KeepGlDriversLoaded() { engine::SdlWindow::PinGlDrivers(); }

bool RunningUnderCi() {
  const char* ci = std::getenv("CI");
  return ci && (std::string_view(ci) == "true" || std::string_view(ci) == "1");
}

// A failed start is remembered too, so later tests get the same reason without another wait.
const DisplayStatus& EnsureXDisplay() {
  static std::once_flag once;
  static DisplayStatus status;
  std::call_once(once, [] {
    if (DisplayAnswers(std::getenv("DISPLAY"))) {
      status = {true, {}};
    } else {
      status = StartXvfb();
    }
  });
  return status;
}

}  // namespace test_support
