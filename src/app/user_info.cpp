// The user record: first-start id, played versions and the what's-new acknowledgement.
#include "app/user_info.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

namespace Qel {
namespace {

// Its own generator, seeded from the device: the game's global generator is seeded for replays
// and must not make two players share an id.
std::mt19937_64& IdGenerator() {
  static std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  return generator;
}

// A random version-4 UUID, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower case (y is 8, 9, a or b).
std::string NewGuid() {
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < bytes.size(); i += 8) {
    uint64_t word = IdGenerator()();
    for (size_t b = 0; b < 8; ++b) bytes[i + b] = static_cast<uint8_t>(word >> (8 * b));
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10xx
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += HEX[bytes[i] >> 4];
    text += HEX[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace

UserInfo::UserInfo(std::string saveKey, IGameSave* gameSave) : StateSaveContainer(std::move(saveKey), gameSave) {}

void UserInfo::Init(int currentVersion) {
  LoadState();
  if (m_state.guid.empty()) {
    m_state.guid = NewGuid();
    m_state.firstPlayedVersion = currentVersion;
    m_state.lastViewedWhatsNew = currentVersion;  // a new player never sees the notice they started with
    m_prevLastPlayedVersion = NEVER_PLAYED;
  } else {
    m_prevLastPlayedVersion = m_state.lastPlayedVersion;
  }
  m_state.lastPlayedVersion = currentVersion;
}

bool UserInfo::ShouldShowWhatsNew(int versionCutOff) const {
  return !IsFirstPlay() && m_state.lastViewedWhatsNew < versionCutOff;
}

void UserInfo::AcknowledgeWhatsNewShown(int version) {
  m_state.lastViewedWhatsNew = std::max(version, m_state.lastViewedWhatsNew);
  SaveState();
}

}  // namespace Qel
