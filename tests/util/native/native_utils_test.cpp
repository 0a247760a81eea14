// The link opener: only well-formed http and https addresses reach the browser, the backup
// address wins when given, the settings' links fall back to the game's own pages, and the support
// link carries the player's data as Base64 that survives being read back from the query.
#include "util/native/native_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_settings.h"
#include "engine/core/log.h"
#include "support/url_decoding.h"

namespace {

using Qel::NativeUtils;

using test_support::FromBase64;
using test_support::PercentDecode;

// Puts a recorder in place of the real opener, so no browser starts and each test reads in
// `opened` which addresses got through.
class NativeUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder holds `this`, so TearDown must take it out before the fixture is destroyed.
    // Returning true stands for a browser that opened.
    NativeUtils::SetOpenerForTests([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override { NativeUtils::SetOpenerForTests(nullptr); }

  std::vector<std::string> opened;
};

TEST_F(NativeUtilsTest, OnlyWellFormedHttpAndHttpsAddressesReachTheBrowser) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://orbdream.app/privacy", true},
      {"http://orbdream.app", true},
      {"HTTPS://Orbdream.App/Support?user_info=eyJ1aWQiOiIifQ%3D%3D", true},
      {"https://user@orbdream.app:8443/a#b", true},
      {"https://[::1]:8080/", true},
      {"", false},
      {"orbdream.app/privacy", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://orbdream.app/file", false},
      {"mailto:feedback@orbdream.app", false},
      {"https:orbdream.app", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user@/path", false},
      {"https://orbdream.app/a b", false},
      {" https://orbdream.app", false},
      {"https://orbdream.app/\nrm -rf", false},
      {"https://orbdream.app/\t", false},
      {"https://orbdream.app/\x7f", false},
      {"https://orbdream.app/;$(reboot)", true},  // no shell ever sees it: the characters are only text
  };
  for (const Case& c : cases) {
    opened.clear();
    engine::LogCapture log;
    EXPECT_EQ(NativeUtils::OpenUrl(c.url), c.opens) << c.url;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    // A refusal logs exactly one error, and an address that opens logs none.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.opens ? 0 : 1) << c.url;
  }
}

TEST_F(NativeUtilsTest, TheBackupAddressOpensWhenGivenAndIsRemembered) {
  NativeUtils::OpenUrl("https://orbdream.app/a", "https://orbdream.app/b");
  // An empty backup counts as not given, so the main address opens. It also overwrites the one
  // remembered from the call before, which is why BackupUrl ends empty.
  NativeUtils::OpenUrl("https://orbdream.app/c", "");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://orbdream.app/b", "https://orbdream.app/c"}));
  EXPECT_EQ(NativeUtils::BackupUrl(), "");
}

TEST_F(NativeUtilsTest, SettingsLinksOpenTheirAddressOrTheLoggedFallback) {
  Qel::GameSettings settings;
  settings.m_privacyUrl = "https://example.org/p";
  settings.m_feedbackUrl = "https://example.org/f";
  settings.m_supportUrl = "https://example.org/s";
  EXPECT_TRUE(NativeUtils::OpenPrivacyPolicyLink(&settings));
  EXPECT_TRUE(NativeUtils::OpenFeedbackLink(&settings));
  // SupportUrl only returns the address and opens nothing, so `opened` holds two entries and not
  // three.
  EXPECT_EQ(NativeUtils::SupportUrl(&settings), "https://example.org/s");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/p", "https://example.org/f"}));

  opened.clear();
  settings.m_privacyUrl.clear();
  settings.m_supportUrl.clear();
  engine::LogCapture log;
  EXPECT_TRUE(NativeUtils::OpenPrivacyPolicyLink(&settings));
  // `settings` still has a feedback address, so null is passed to reach the fallback; the other
  // two get there through empty fields.
  EXPECT_TRUE(NativeUtils::OpenFeedbackLink(nullptr));
  EXPECT_EQ(NativeUtils::SupportUrl(&settings), NativeUtils::FALLBACK_SUPPORT_URL);
  EXPECT_EQ(opened, (std::vector<std::string>{NativeUtils::FALLBACK_PRIVACY_URL, NativeUtils::FALLBACK_FEEDBACK_URL}));
  // One warning for each of the three fallbacks, the support address included although it is not
  // opened.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
}

TEST_F(NativeUtilsTest, TheSupportLinkCarriesTheTextAsBase64ThatReadsBackExactly) {
  // Texts whose Base64 holds '+', '/' and '=' padding, and UTF-8 beyond ASCII.
  for (const std::string& text : {std::string(R"({"uid":"a>b?c"})"), std::string("\xfb\xff\xbf"),
                                  std::string("{\"language\":\"中文\",\"x\":\"ü\"}"), std::string()}) {
    // The bytes fb ff bf split into the six-bit values 62, 63, 62, 63, which Base64 writes as
    // "+/+/". The empty text must still give a link, with nothing after the "=".
    const std::string link = NativeUtils::BuildSupportLink("https://orbdream.app/support", text);
    const std::string prefix = "https://orbdream.app/support?user_info=";
    // Searching back from position 0 can match only at the start, so this asks whether the link
    // begins with the prefix. It is an ASSERT because the substr below relies on it.
    ASSERT_EQ(link.rfind(prefix, 0), 0u) << link;
    const std::string query = link.substr(prefix.size());
    // These three must be percent-encoded: a "+" left in a query is commonly read back as a space.
    EXPECT_EQ(query.find_first_of("+/="), std::string::npos) << query;
    // Undone in the reverse order of building: percent-decoding first, then Base64.
    EXPECT_EQ(FromBase64(PercentDecode(query)), text);
    EXPECT_TRUE(NativeUtils::IsOpenableUrl(link));
  }
}

}  // namespace
