// What the support page is told about the player who asks for help: who they are, which build
// and language they run, on what device, and how the game's clock stands against the device's.
// Sent as compact JSON (fields in this order) in the support address.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/json_record.h"

namespace Qel {

struct GameSettings;
class TimeManager;
class UserInfo;

struct SupportDataLight {
  // Where Gather reads from; any may be missing, leaving its fields empty or 0.
  struct Sources {
    const GameSettings* settings = nullptr;
    const UserInfo* userInfo = nullptr;
    const TimeManager* timeManager = nullptr;
    std::string completeVersionId;  // "0.1.0 1-1"
  };

  static constexpr const char* SKU = "google";

  std::string uid;
  std::string extraDataKey;
  std::string title;  // the game id
  std::string sku;
  std::string version;
  std::string language;
  std::string device;
  std::string os;
  int64_t systemTime = 0;      // ms since 1970 of the device clock
  int64_t antiTamperTime = 0;  // ms since 1970 of the game's tamper-resistant clock
  int32_t timeOffset = 0;      // seconds the device clock stands behind the game's
  bool hasTimeSync = false;

  // From the running application's settings, user info and clock.
  static SupportDataLight Gather();
  static SupportDataLight Gather(const Sources& sources);
  // One line, fields in declaration order; text that is not UTF-8 is replaced, never thrown on.
  std::string ToCompactJson() const;

  // The device's model ("x86_64" on a desktop) and its operating system ("Linux 6.1.0-18-amd64").
  static std::string DeviceModel();
  static std::string OperatingSystem();

  ENGINE_JSON_RECORD(SupportDataLight, uid, extraDataKey, title, sku, version, language, device, os, systemTime,
                     antiTamperTime, timeOffset, hasTimeSync)
};

}  // namespace Qel
