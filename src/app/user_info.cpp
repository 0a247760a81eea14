// The user record: first-start id, played versions and the what's-new acknowledgement.
#include "app/user_info.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <random>

#include <nlohmann/json.hpp>

#include "app/logging.h"

namespace Qel {
namespace {

constexpr size_t UUID_LENGTH = 36;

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

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// 8-4-4-4-12 hexadecimal digits (either case) starting at `at`.
bool IsUuidAt(const std::string& text, size_t at) {
  if (at + UUID_LENGTH > text.size()) return false;
  for (size_t i = 0; i < UUID_LENGTH; ++i) {
    const char c = text[at + i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !IsHex(c)) return false;
  }
  return true;
}

// The first UUID-shaped run in `text`, as it stands; empty when there is none.
std::string FindUuid(const std::string& text) {
  for (size_t at = 0; at + UUID_LENGTH <= text.size(); ++at)
    if (IsUuidAt(text, at)) return text.substr(at, UUID_LENGTH);
  return "";
}

// The int member `name` of `object` when it is one, else `fallback`.
int IntMember(const nlohmann::json& object, const char* name, int fallback) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return fallback;
  const int64_t value = it->get<int64_t>();
  return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : fallback;
}

}  // namespace

UserInfo::UserInfo(std::string saveKey, IGameSave* gameSave) : StateSaveContainer(std::move(saveKey), gameSave) {}

UserInfo::UserInfoData UserInfo::Salvage(const std::string& text) {
  UserInfoData data;
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_object()) {
    if (auto guid = parsed.find("guid"); guid != parsed.end() && guid->is_string())
      data.guid = guid->get<std::string>();
    data.firstPlayedVersion = IntMember(parsed, "firstPlayedVersion", data.firstPlayedVersion);
    data.lastPlayedVersion = IntMember(parsed, "lastPlayedVersion", data.lastPlayedVersion);
    data.lastViewedWhatsNew = IntMember(parsed, "lastViewedWhatsNew", data.lastViewedWhatsNew);
  }
  if (data.guid.empty()) data.guid = FindUuid(text);
  return data;
}

// A stored text that gave no id is not a first start: the id is taken from whatever of it still
// reads, so a returning player stays the same player.
void UserInfo::RecoverId(const std::string& stored) {
  UserInfoData salvaged = Salvage(stored);
  if (salvaged.guid.empty()) {
    Logging::LogError("Saved state \"" + m_key + "\" holds no user id that can be read; a new one is made");
    return;
  }
  Logging::LogWarning("Saved state \"" + m_key + "\" did not read; its user id " + salvaged.guid + " is kept");
  m_state = std::move(salvaged);
}

void UserInfo::Init(int currentVersion) {
  const std::string stored = m_gameSave->GetStringValue(m_key);
  LoadState();
  if (m_state.guid.empty() && !stored.empty()) RecoverId(stored);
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
