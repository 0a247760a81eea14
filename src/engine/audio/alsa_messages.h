// SDL opens the ALSA library itself, and on a machine without a sound card ALSA's probes print
// straight to stderr ("ALSA lib conf.c:…"). Loading the library first and handing it an error
// handler sends those lines to the debug log instead, where a player never sees them. Linux only;
// elsewhere, or when the library is absent, nothing happens.
#pragma once

namespace engine {

class AlsaMessages {
 public:
  // Once per run; later calls do nothing. Main thread, before the audio subsystem starts.
  static void RouteToDebugLog();
  // Whether the handler is in place (false without ALSA).
  static bool IsRouted();
};

}  // namespace engine
