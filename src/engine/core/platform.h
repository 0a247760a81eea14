// What the game asks of the device, behind one switchboard that the runtime (the binary or a test
// harness) fills: the preference store, the wall clock and internet reachability.
#pragma once

#include <functional>

namespace engine {

class PreferenceStore;
class WallClock;

class Platform {
 public:
  // The preference store of this run; none until the runtime sets one.
  static PreferenceStore* Prefs() { return s_prefs; }
  static void SetPrefs(PreferenceStore* prefs) { s_prefs = prefs; }

  // The device's local wall clock (the system clock unless a runtime or test set another).
  static const WallClock& Clock();
  static void SetClock(const WallClock* clock) { s_clock = clock; }

  // Whether the device reports some internet reachability (true unless told otherwise).
  static bool IsInternetReachable() { return s_reachability ? s_reachability() : true; }
  static void SetReachability(std::function<bool()> check) { s_reachability = std::move(check); }

 private:
  static PreferenceStore* s_prefs;
  static const WallClock* s_clock;
  static std::function<bool()> s_reachability;
};

}  // namespace engine
