// The game's settings asset ("gameSettings"): version numbers, links and the per-platform blocks.
#pragma once

#include <string>

#include "engine/core/json_record.h"

namespace Qel {

// Holds build numbers, links and per-platform blocks as one JSON-mapped record, with defaults for
// a few fields. The accessors at the end pick the platform block for callers, so code that goes
// through them does not depend on which block is used.
struct GameSettings {
  struct PlatformSettings {
    std::string m_appId;
    std::string m_directStoreLink;
    std::string m_cloudSaveHelpLink;
    ENGINE_JSON_RECORD(PlatformSettings, m_appId, m_directStoreLink, m_cloudSaveHelpLink)
  };

  static constexpr const char* RESOURCE_PATH = "gameSettings";

  int m_version = 0;
  std::string m_versionString = "0.0.1";
  int m_buildNumber = 0;
  int m_whatsNewCutoffVersion = 0;
  std::string m_gameId;
  std::string m_gameLink;
  std::string m_supportUrl;
  std::string m_privacyUrl = "https://orbdream.app/privacy";
  std::string m_feedbackUrl = "https://orbdream.app/feedback";
  std::string m_feedbackEmail = "feedback@orbdream.app";
  PlatformSettings android;
  PlatformSettings ios;
  PlatformSettings other;

  // The Android block serves every platform.
  const std::string& AppId() const { return android.m_appId; }
  // Returned by reference into this record, so the string is valid only as long as the settings
  // object lives.
  const std::string& CloudSaveHelpLink() const { return android.m_cloudSaveHelpLink; }
  const PlatformSettings& GetPlatformSettings() const { return android; }

  // A field added above must be listed here too, or it takes no part in the JSON mapping.
  ENGINE_JSON_RECORD(GameSettings, m_version, m_versionString, m_buildNumber, m_whatsNewCutoffVersion, m_gameId,
                     m_gameLink, m_supportUrl, m_privacyUrl, m_feedbackUrl, m_feedbackEmail, android, ios, other)
};

}  // namespace Qel
