// Setting an unreadable record's text aside under a free side key, with the error logged.
#include "app/corrupt_record.h"

#include <cstdio>

#include "app/game_save.h"
#include "app/logging.h"
#include "engine/core/platform.h"
#include "engine/core/wall_clock.h"

namespace Qel {

// The stamp has one-second resolution, so two calls for the same key within a second give the same
// stem; KeepAside resolves that clash. For key "stats" at 2024-03-05 07:08:09 UTC the result is
// "corrupt.stats.20240305T070809Z".
std::string CorruptRecord::SideKeyStem(const std::string& key) {
  const engine::DateTime now = engine::Platform::Clock().NowUtc();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", now.Year(), now.Month(), now.Day(), now.Hour(),
                now.Minute(), now.Second());
  return SIDE_KEY_PREFIX + key + "." + stamp;
}

std::string CorruptRecord::KeepAside(IGameSave& save, const std::string& key, const std::string& text,
                                     std::string_view reason, const Wording& wording) {
  const std::string stem = SideKeyStem(key);
  std::string sideKey = stem;
  // The bare stem counts as the first copy, so numbering starts at 2. With the stem and ".2" both
  // taken, n reaches 3 and the text goes under ".3". The record under `key` itself is left as it
  // is; replacing it is up to the caller.
  for (int n = 2; save.HasKey(sideKey); ++n) sideKey = stem + "." + std::to_string(n);
  save.SetStringValue(sideKey, text);
  Logging::LogError("Saved " + std::string(wording.kind) + " \"" + key + "\" could not be read (" +
                    std::string(reason) + "); its text is kept as \"" + sideKey + "\"; " +
                    std::string(wording.fallback));
  return sideKey;
}

// Only logs: the caller must itself apply the value it names in `takenAs`.
void CorruptRecord::LogUnsaneValue(const std::string& key, std::string_view what, std::string_view value,
                                   std::string_view why, std::string_view takenAs) {
  Logging::LogWarning("Saved \"" + key + "\": " + std::string(what) + " = " + std::string(value) + " " +
                      std::string(why) + "; taken as " + std::string(takenAs));
}

}  // namespace Qel
