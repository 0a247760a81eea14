// Makes sure GL tests have an X display: the one in DISPLAY when it answers, else a private Xvfb
// started once per test process (software GL, killed at exit). Without Xvfb the GL tests are
// skipped, or fail when CI=true, with the reason.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

struct DisplayStatus {
  bool ok = false;
  std::string reason;  // why there is no display, when !ok
};

// Idempotent; the first call may start Xvfb.
const DisplayStatus& EnsureXDisplay();
// Whether CI=true is set: missing tools fail instead of skipping.
bool RunningUnderCi();
// Call once a GL context exists: keeps the GL and X client libraries loaded until exit, so the
// leak checker can still name them and the test binary's suppressions for their own one-off
// allocations apply.
void KeepGlDriversLoaded();

}  // namespace test_support

// In a test body: returns from it (skipped, or failed under CI) when no display can be had.
#define ORBDREAM_REQUIRE_X_DISPLAY()                                        \
  do {                                                                      \
    const auto& orbdreamDisplay_ = ::test_support::EnsureXDisplay();        \
    if (!orbdreamDisplay_.ok) {                                             \
      if (::test_support::RunningUnderCi()) FAIL() << orbdreamDisplay_.reason; \
      GTEST_SKIP() << orbdreamDisplay_.reason;                              \
    }                                                                       \
  } while (0)
