// Opening the maker's web pages (privacy policy, feedback, support) and any other web address in
// the device's browser. Only http and https addresses go out, and always straight to the platform
// (SDL_OpenURL), never through a shell: the support address carries data about the player.
#pragma once

#include <functional>
#include <string>

namespace Qel {

struct GameSettings;

// Static; main thread.
class NativeUtils {
 public:
  using Opener = std::function<bool(const std::string& url)>;

  // Used when the game settings leave an address empty; the fallback is logged when used.
  static constexpr const char* FALLBACK_PRIVACY_URL = "https://orbdream.app/privacy";
  static constexpr const char* FALLBACK_FEEDBACK_URL = "https://orbdream.app/feedback";
  static constexpr const char* FALLBACK_SUPPORT_URL = "https://orbdream.app/support";
  static constexpr const char* SUPPORT_QUERY = "?user_info=";

  // Opens an http or https address in the browser. Any other scheme, an empty or malformed
  // address, or one with spaces or control characters is refused with a logged error and false.
  static bool OpenUrl(const std::string& url);
  // Remembers `urlIfNotRegistered` as the backup address and opens it when it is not empty,
  // otherwise `url`.
  static bool OpenUrl(const std::string& url, const std::string& urlIfNotRegistered);
  // The settings' privacy or feedback address (for both arguments); none or an empty address
  // opens the fallback.
  static bool OpenPrivacyPolicyLink(const GameSettings* settings);
  static bool OpenFeedbackLink(const GameSettings* settings);

  // The settings' support address, or the fallback.
  static std::string SupportUrl(const GameSettings* settings);
  // `base` + "?user_info=" + the Base64 of the UTF-8 bytes of `userInfoJson`. The Base64 text's
  // '+', '/' and '=' are percent-encoded: a '+' left bare in a query reads back as a space.
  static std::string BuildSupportLink(const std::string& base, const std::string& userInfoJson);

  // Whether OpenUrl would let the address out: "http://" or "https://" (any case) and a host,
  // with no space or control character anywhere.
  static bool IsOpenableUrl(const std::string& url);
  // The backup address the last two-address OpenUrl remembered.
  static const std::string& BackupUrl() { return s_backupUrl; }

  // Replaces the browser launch (an empty opener puts SDL_OpenURL back). For tests.
  static void SetOpenerForTests(Opener opener);

 private:
  static bool OpenSetting(const std::string& url, const char* fallback, const char* what);

  static inline Opener s_opener;
  static inline std::string s_backupUrl;
};

}  // namespace Qel
