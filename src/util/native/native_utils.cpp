/*
 * Opens web addresses in the player's browser and builds the support link. Each opening method
 * ends in the one-argument OpenUrl, which checks the address with IsOpenableUrl and then hands it
 * to the opener set for tests, or to SDL when none is set. The privacy and feedback links take
 * their address from the game settings and use a built-in one when the settings are null or the
 * field is empty. BuildSupportLink only makes text and opens nothing.
 */
#include "util/native/native_utils.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "app/game_settings.h"
#include "engine/core/log.h"
#include "util/extensions/extensions_string.h"

namespace Qel {

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// What follows the scheme's "//": the authority up to the path, query or fragment.
std::string_view Authority(std::string_view rest) { return rest.substr(0, rest.find_first_of("/?#")); }

// The host of an authority "user@host:port": not empty.
bool HasHost(std::string_view authority) {
  // Drops the user part up to the last '@': "user@host:80" leaves "host:80".
  const size_t at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  // A bracketed IPv6 host contains colons, so it must be handled before the cut at the first
  // colon. "[]" has size 2 and is rejected.
  if (!host.empty() && host.front() == '[') return host.size() > 2 && host.find(']') != std::string_view::npos;
  // Removes the port. For ":80" nothing is left, so there is no host.
  host = host.substr(0, host.find(':'));
  return !host.empty();
}

// SDL_OpenURL gives 0 on success; a failure is logged with SDL's own error text.
bool OpenInBrowser(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  engine::Log::Error("NativeUtils: the browser did not open " + url + ": " + SDL_GetError());
  return false;
}

// Escapes the three Base64 characters that have a meaning of their own in a URL; a '+' in a query
// is often read as a space. Anything else passes unchanged, so this suits Base64 text only.
void PercentEncodeInto(std::string& out, char c) {
  switch (c) {
    case '+': out += "%2B"; break;
    case '/': out += "%2F"; break;
    case '=': out += "%3D"; break;
    default: out += c;
  }
}

}  // namespace

bool NativeUtils::IsOpenableUrl(const std::string& url) {
  const bool bad = std::any_of(url.begin(), url.end(), [](char c) {
    // Without the cast, bytes from 0x80 up could be negative and would count as controls.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;  // controls and the space
  });
  if (bad) return false;
  std::string_view rest;
  // 8 and 7 are the prefix lengths, so rest begins right after the "//".
  if (StartsWithNoCase(url, "https://")) rest = std::string_view(url).substr(8);
  else if (StartsWithNoCase(url, "http://")) rest = std::string_view(url).substr(7);
  else return false;
  return HasHost(Authority(rest));
}

bool NativeUtils::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    engine::Log::Error("NativeUtils: refused to open \"" + url + "\": only http and https addresses open");
    return false;
  }
  return s_opener ? s_opener(url) : OpenInBrowser(url);
}

bool NativeUtils::OpenUrl(const std::string& url, const std::string& urlIfNotRegistered) {
  // Recorded before the address is checked, so it is kept even when opening is refused. The first
  // address is used only when the second is empty.
  s_backupUrl = urlIfNotRegistered;
  return OpenUrl(urlIfNotRegistered.empty() ? url : urlIfNotRegistered);
}

bool NativeUtils::OpenSetting(const std::string& url, const char* fallback, const char* what) {
  // The same address is passed twice so that s_backupUrl holds the one being opened.
  if (!url.empty()) return OpenUrl(url, url);
  engine::Log::Warning(std::string("NativeUtils: the game settings have no ") + what + " address; opening " + fallback);
  return OpenUrl(fallback, fallback);
}

bool NativeUtils::OpenPrivacyPolicyLink(const GameSettings* settings) {
  return OpenSetting(settings ? settings->m_privacyUrl : std::string(), FALLBACK_PRIVACY_URL, "privacy");
}

bool NativeUtils::OpenFeedbackLink(const GameSettings* settings) {
  return OpenSetting(settings ? settings->m_feedbackUrl : std::string(), FALLBACK_FEEDBACK_URL, "feedback");
}

std::string NativeUtils::SupportUrl(const GameSettings* settings) {
  if (settings && !settings->m_supportUrl.empty()) return settings->m_supportUrl;
  engine::Log::Warning(std::string("NativeUtils: the game settings have no support address; using ") +
                       FALLBACK_SUPPORT_URL);
  return FALLBACK_SUPPORT_URL;
}

std::string NativeUtils::BuildSupportLink(const std::string& base, const std::string& userInfoJson) {
  const std::string encoded = ExtensionsString::ToBase64(userInfoJson);
  std::string link = base + SUPPORT_QUERY;
  // An escape adds two characters, so the extra eighth has room for about one escape in sixteen.
  // With more of them the string simply grows.
  link.reserve(link.size() + encoded.size() + encoded.size() / 8);
  for (char c : encoded) PercentEncodeInto(link, c);
  return link;
}

// The opener stays in force for later calls; setting an empty one brings the browser back.
void NativeUtils::SetOpenerForTests(Opener opener) { s_opener = std::move(opener); }

}  // namespace Qel
