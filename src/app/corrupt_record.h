// Stored records whose text no longer reads: the text is copied under a side key of its own, so that
// no later save of the record can destroy it, and the fallback is logged with the key and the reason;
// and the one wording of the warning for stored values that read but are refused or clamped.
#pragma once

#include <string>
#include <string_view>

namespace Qel {

class IGameSave;

// How the fallback is worded: "Saved " + kind + " \"key\" could not be read (reason); ...; " + fallback.
struct CorruptRecordWording {
  std::string_view kind = "state";
  std::string_view fallback = "starting from defaults";
};

class CorruptRecord {
 public:
  using Wording = CorruptRecordWording;

  static constexpr const char* SIDE_KEY_PREFIX = "corrupt.";

  // Copies `text` under "corrupt.<key>.<UTC stamp>" (with ".2", ".3", ... appended when that key is
  // already taken, so an earlier copy is never overwritten), logs the error naming the key, the
  // reason and the side key, and gives the side key. Nothing is flushed here: the copy reaches
  // storage with the next flush, in the same write as whatever replaces the record.
  static std::string KeepAside(IGameSave& save, const std::string& key, const std::string& text,
                               std::string_view reason, const Wording& wording = {});

  // A stored value that reads but cannot be right (a negative count, a sum beyond the int range):
  // logs the warning "Saved \"key\": " + what + " = " + value + " " + why + "; taken as " + takenAs.
  static void LogUnsaneValue(const std::string& key, std::string_view what, std::string_view value,
                             std::string_view why, std::string_view takenAs);

  // "corrupt.<key>.<YYYYMMDDThhmmssZ>" of the current UTC time.
  static std::string SideKeyStem(const std::string& key);
};

}  // namespace Qel
