// The localisation facade over small tables of our own: lookups and their fallbacks, insertions and
// their format errors, right-to-left languages, language changes and their notice, categories, the
// device locale, and the "^" line breaks.
#include "util/localisation/localisation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Qel::Localisation;

// Two tables in a folder of their own: English and a right-to-left test language.
class LocalisationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The asset root is shared by the whole process, so the old one is kept here and TearDown puts
    // it back for the tests that follow.
    m_previous = engine::Resources::AssetRoot();
    m_root = m_temp.Path();
    fs::create_directories(m_root / "Localisation");
    // English is built to miss things on purpose: one text is empty, "GAME/SECOND" skips {0}, and
    // "QUOTES/2" exists only in the other table.
    Write("en", R"({"code": "en", "name": "English", "terms": {
        "GAME/HELLO": "Hello", "GAME/BLANK": "", "GAME/COUNT": "{0} of {1}", "GAME/SECOND": "Only {1}",
        "GAME/LINES": "One^Two", "QUOTES/0": "Zero", "QUOTES/1": "One", "QUOTES/DEEP/0": "Deeper"}})");
    Write("rtl", R"({"code": "rtl", "name": "Backwards", "rightToLeft": true, "terms": {
        "GAME/HELLO": "abc 123", "GAME/COUNT": "{0} / {1}", "QUOTES/2": "Two"}})");
    engine::Resources::SetAssetRoot(m_root);
    // Comes last, once the tables are written and the root points at them, so the first lookup
    // reads these and starts with nothing chosen.
    Localisation::Reset();
  }
  void TearDown() override {
    Localisation::Reset();
    engine::Resources::SetAssetRoot(m_previous);
  }
  // The stream is a temporary: it closes, and so flushes, at the end of the statement, leaving the
  // table whole on disk for the next line. Opening truncates, so writing the same code again
  // replaces the table.
  void Write(const std::string& code, const std::string& text) {
    std::ofstream(m_root / "Localisation" / (code + ".json")) << text;
  }

  test_support::TempFolder m_temp{"localisation"};
  fs::path m_root, m_previous;
};

TEST_F(LocalisationTest, LocaliseGivesTheTextOrTheKeyAndNothingForNoTerm) {
  struct Case {
    const char* term;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {"GAME/HELLO", "Hello"},
      {"GAME/NOT_THERE", "GAME/NOT_THERE"},
      {"GAME/BLANK", "GAME/BLANK"},  // an empty text is no translation
      {"game/hello", "game/hello"},  // keys are exact
  };
  for (const Case& c : cases) EXPECT_EQ(Localisation::Localise(c.term), c.expected) << c.term;
  // The cast gives the null a definite pointer type. A null term counts as no term, like the empty
  // one.
  EXPECT_EQ(Localisation::Localise(static_cast<const char*>(nullptr)), "");
}

TEST_F(LocalisationTest, InsertionsFillTheTextsPlaceholders) {
  engine::LogCapture capture;
  EXPECT_EQ(Localisation::LocaliseWithInsertions("GAME/COUNT", 3, 5), "3 of 5");
  // An argument that no placeholder asks for is ignored and is not a format error. Neither is an
  // empty or a missing term, as the count at the end checks.
  EXPECT_EQ(Localisation::LocaliseWithInsertions("GAME/HELLO", 3), "Hello");
  EXPECT_EQ(Localisation::LocaliseWithInsertions("", 3), "");
  EXPECT_EQ(Localisation::LocaliseWithInsertions("GAME/NOT_THERE", 3), "GAME/NOT_THERE");
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

TEST_F(LocalisationTest, AnInsertionWithoutItsArgumentGivesTheTextUnformattedAndLogsTheError) {
  engine::LogCapture capture;
  // One argument fills index 0 only, so {1} is out of range and the text comes back with its
  // placeholder still in it.
  EXPECT_EQ(Localisation::LocaliseWithInsertions("GAME/SECOND", 7), "Only {1}");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                               "String SafeFormat Error: Index (zero based) must be greater than or equal to zero "
                               "and less than the size of the argument list."));
}

TEST_F(LocalisationTest, ARightToLeftLanguageIsFixedUnlessAskedNotTo) {
  Localisation::SetLanguage("rtl");
  EXPECT_TRUE(Localisation::IsRightToLeft());
  // Plain reversal of "abc 123" would give "321 cba"; the digit run is then kept in reading order,
  // which gives "123 cba".
  EXPECT_EQ(Localisation::Localise("GAME/HELLO"), "123 cba");
  // True as the second argument switches the fixing off. GetString below takes its flag in the
  // same sense, so false there still fixes.
  EXPECT_EQ(Localisation::Localise("GAME/HELLO", true), "abc 123");
  EXPECT_EQ(Localisation::GetString("GAME/HELLO", false), "123 cba");
  // Fixing the finished text would swap the numbers to "34 / 12", and fixing the raw text first
  // would break the braces of the placeholders.
  EXPECT_EQ(Localisation::LocaliseWithInsertions("GAME/COUNT", 12, 34), "12 / 34");  // insertions are not fixed
  EXPECT_EQ(Localisation::Localise("GAME/NOT_THERE"), "GAME/NOT_THERE");  // a key is shown as it is
}

TEST_F(LocalisationTest, SetLanguageTellsTheListenersTheTablesSpellingOfTheCode) {
  std::vector<std::string> heard;
  const engine::EventHandlerId id =
      Localisation::AddOnSetLanguage([&](const std::string& code) { heard.push_back(code); });
  // The code is matched without regard to case, but the getter and the listeners get "rtl" as the
  // table writes it, not "RTL" as asked.
  Localisation::SetLanguage("RTL");
  EXPECT_EQ(Localisation::GetLanguageCode(), "rtl");
  Localisation::SetLanguage("en");
  // Removal reports true for a handler it found. The switch after it must leave `heard` at two
  // entries.
  EXPECT_TRUE(Localisation::RemoveOnSetLanguage(id));
  Localisation::SetLanguage("rtl");
  EXPECT_EQ(heard, (std::vector<std::string>{"rtl", "en"}));
}

TEST_F(LocalisationTest, AListenerMaySwitchTheLanguageAgainWhileBeingTold) {
  std::vector<std::string> heard;
  // The push stands before the nested switch, so `heard` keeps the order of the notices: "rtl"
  // from the outer call, then "en" from the inner one. The condition is false for "en", which ends
  // the recursion.
  Localisation::AddOnSetLanguage([&](const std::string& code) {
    heard.push_back(code);
    if (code == "rtl") Localisation::SetLanguage("en");
  });
  Localisation::SetLanguage("rtl");
  EXPECT_EQ(heard, (std::vector<std::string>{"rtl", "en"}));
  // The outer call must not put its own language back once its listeners return: the inner choice
  // stands.
  EXPECT_EQ(Localisation::GetLanguageCode(), "en");
}

TEST_F(LocalisationTest, AnUnknownLanguageShowsEveryKeyAndWarns) {
  engine::LogCapture capture;
  Localisation::SetLanguage("xx");
  // The unknown code is kept as the current language. There is no fall back to English, so even a
  // term that English has shows its key.
  EXPECT_EQ(Localisation::GetLanguageCode(), "xx");
  EXPECT_EQ(Localisation::Localise("GAME/HELLO"), "GAME/HELLO");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Localisation: no texts for language xx"));
}

TEST_F(LocalisationTest, TheTablesPresentAreTheLanguages) {
  EXPECT_EQ(Localisation::GetAllLanguageCodes(), (std::vector<std::string>{"en", "rtl"}));
  EXPECT_EQ(Localisation::GetLanguageCode(), "en");  // before anything is chosen
}

// A table that does not read is left out, logged naming its file: the game never sees an exception,
// the other tables serve as before, and the left-out language's terms show their keys.
TEST_F(LocalisationTest, ABrokenTableIsLoggedByFileAndLeftOutWhileTheOthersServe) {
  // The rows fail at different points: parsing, the type of a field, the encoding. The fifth is no
  // raw string because its bytes need escapes: \xc3 opens a two-byte character and \x28 cannot
  // continue it. The last one simply stops before its braces close.
  const char* broken[] = {
      R"({"code": "fr", "terms": {"GAME/HELLO": 1e400}})",      // a number nlohmann throws out_of_range for
      R"({"code": "fr", "terms": {"GAME/HELLO": 5}})",           // a text that is a number
      R"({"code": "fr", "terms": "none"})",
      R"({"code": 7, "terms": {}})",
      "{\"code\": \"fr\", \"terms\": {\"GAME/HELLO\": \"\xc3\x28\"}}",  // invalid UTF-8
      R"({"code": "fr", "terms": {)",
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    Write("fr", text);
    // Drops the tables read in the pass before, and also its language: each pass ends on "fr",
    // while the lookup below expects English again.
    Localisation::Reset();
    // Opened after the reset and before the first lookup, yet it catches the load errors, because
    // the tables are read only after Reset has returned.
    engine::LogCapture capture;
    std::string hello;
    EXPECT_NO_THROW(hello = Localisation::Localise("GAME/HELLO"));
    EXPECT_EQ(hello, "Hello");
    EXPECT_EQ(Localisation::GetAllLanguageCodes(), (std::vector<std::string>{"en", "rtl"}));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "fr.json"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Localisation/fr is left out"));
    // Choosing the left-out language acts like choosing an unknown one: no exception, and keys in
    // place of texts.
    EXPECT_NO_THROW(Localisation::SetLanguage("fr"));
    EXPECT_EQ(Localisation::Localise("GAME/HELLO"), "GAME/HELLO");
  }
  // Even English: every term then shows its key, and the other languages still serve.
  Write("fr", R"({"code": "fr", "terms": {"GAME/HELLO": "Bonjour"}})");
  // One bad value costs the whole table, not just its term. English stays the current language all
  // the same, so the lookup gives the key until "fr" is chosen.
  Write("en", R"({"code": "en", "terms": {"GAME/HELLO": 1e400}})");
  Localisation::Reset();
  EXPECT_EQ(Localisation::Localise("GAME/HELLO"), "GAME/HELLO");
  Localisation::SetLanguage("fr");
  EXPECT_EQ(Localisation::Localise("GAME/HELLO"), "Bonjour");
}

TEST_F(LocalisationTest, ACategoryListsItsOwnKeysOverEveryLanguage) {
  // "QUOTES/2" is listed although the current language, English, lacks it. "QUOTES/DEEP/0" is not,
  // as it belongs to the nested category, which is asked for by its full path.
  EXPECT_EQ(Localisation::GetTermsInCategory("QUOTES"),
            (std::vector<std::string>{"QUOTES/0", "QUOTES/1", "QUOTES/2"}));
  EXPECT_EQ(Localisation::GetTermsInCategory("QUOTES/DEEP"), (std::vector<std::string>{"QUOTES/DEEP/0"}));
  EXPECT_TRUE(Localisation::GetTermsInCategory("NONE").empty());
}

TEST_F(LocalisationTest, ATermCanBeReadInAnotherLanguageThanTheCurrentOne) {
  EXPECT_EQ(Localisation::GetTermTranslation("QUOTES/2", "rtl"), std::optional<std::string>("Two"));
  // Unlike Localise, a missing translation gives nullopt and not the key, so a caller can tell the
  // two apart. A language without a table gives the same.
  EXPECT_EQ(Localisation::GetTermTranslation("QUOTES/2", "en"), std::nullopt);
  EXPECT_EQ(Localisation::GetTermTranslation("QUOTES/0", "notes"), std::nullopt);
}

TEST_F(LocalisationTest, AddedSourcesJoinTheirLanguageOrBecomeNewOnes) {
  // "EN" joins the existing "en" table despite its case, and its "Hi" replaces "Hello". "fr" has
  // no table yet, so it is added after the others.
  Qel::LanguageTable english{"EN", "", false, {{"GAME/EXTRA", "Extra"}, {"GAME/HELLO", "Hi"}}};
  Qel::LanguageTable french{"fr", "Français", false, {{"GAME/HELLO", "Bonjour"}}};
  Localisation::AddLanguageSource({english, french});
  EXPECT_EQ(Localisation::Localise("GAME/EXTRA"), "Extra");
  EXPECT_EQ(Localisation::Localise("GAME/HELLO"), "Hi");
  EXPECT_EQ(Localisation::Localise("GAME/COUNT"), "{0} of {1}");  // the rest of English stays
  EXPECT_EQ(Localisation::GetAllLanguageCodes(), (std::vector<std::string>{"en", "rtl", "fr"}));
  // Loading again goes back to the tables on disk, so the added "Hi" gives way to "Hello".
  Localisation::LoadLanguages();
  EXPECT_EQ(Localisation::Localise("GAME/HELLO"), "Hello");
}

TEST_F(LocalisationTest, NewLineSymbolsBecomeLineBreaks) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Each "^" becomes exactly one break: a doubled one leaves an empty line, and one at the end is
  // kept.
  for (const Case& c : {Case{"", ""}, Case{"plain", "plain"}, Case{"a^b^^c^", "a\nb\n\nc\n"}})
    EXPECT_EQ(Localisation::ReplaceNewLineInString(c.text), c.expected) << c.text;
  EXPECT_EQ(Localisation::ReplaceNewLineInString(Localisation::Localise("GAME/LINES")), "One\nTwo");
}

// The device locale comes from the environment; each case sets LC_ALL and LANG and puts them back.
class LocalisationLocaleTest : public LocalisationTest {
 protected:
  void SetUp() override {
    LocalisationTest::SetUp();
    for (const char* name : {"LC_ALL", "LANG"}) {
      // getenv gives null for an unset variable, which is kept apart from an empty one. The value
      // is copied, since the pointer may not outlive a later setenv.
      const char* value = std::getenv(name);
      m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    // The indices rely on the order of the names in SetUp's loop.
    Set("LC_ALL", m_saved[0]);
    Set("LANG", m_saved[1]);
    LocalisationTest::TearDown();
  }
  // No value removes the variable, while an empty string sets it to empty. The case table needs
  // both.
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  std::vector<std::optional<std::string>> m_saved;
};

TEST_F(LocalisationLocaleTest, InitReadsTheDeviceLocaleAndLogsHowItWent) {
  struct Case {
    std::optional<std::string> lcAll, lang;
    const char* locale;
    const char* line;
  };
  // LC_ALL wins over LANG unless it is empty. The locale is cut at "." or "@", so "de_DE@euro"
  // gives "de_DE". "C" and "POSIX" name no language and end as "en", as does having neither
  // variable, but with a different log line.
  const Case cases[] = {
      {std::nullopt, "en_GB.UTF-8", "en_GB", "Android lang: en_GB"},
      {"de_DE@euro", "fr_FR.UTF-8", "de_DE", "Android lang: de_DE"},
      {"", "pt_BR", "pt_BR", "Android lang: pt_BR"},  // an empty LC_ALL is not set
      {std::nullopt, "es_419.UTF-8", "es_419", "Android lang: es_419"},
      {std::nullopt, "pt", "pt", "Android lang: pt"},
      {std::nullopt, std::nullopt, "en", "locale null"},
      {std::nullopt, "C.UTF-8", "en", "cls null"},
      {"POSIX", std::nullopt, "en", "cls null"},
  };
  for (const Case& c : cases) {
    Set("LC_ALL", c.lcAll);
    Set("LANG", c.lang);
    // A fresh capture for each case, so that a line logged by an earlier one cannot satisfy the
    // check.
    engine::LogCapture capture;
    Localisation::Init();
    EXPECT_EQ(Localisation::SystemLocale(), std::optional<std::string>(c.locale)) << c.line;
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, c.line)) << c.line;
  }
}

TEST_F(LocalisationLocaleTest, InitTellsTheListenersTheCurrentLanguageAndKeepsIt) {
  EXPECT_EQ(Localisation::SystemLocale(), std::nullopt);
  Localisation::SetLanguage("rtl");
  std::vector<std::string> heard;
  // Added after the switch to "rtl", so the single entry in `heard` can only come from Init.
  Localisation::AddOnSetLanguage([&](const std::string& code) { heard.push_back(code); });
  Localisation::Init();
  EXPECT_EQ(heard, (std::vector<std::string>{"rtl"}));
  EXPECT_EQ(Localisation::GetLanguageCode(), "rtl");
}

TEST_F(LocalisationLocaleTest, InitTurnsSimplifiedChineseIntoChinese) {
  // Both tables hold the same term with different texts, so the lookup at the end shows which
  // table is really in use, not just which code is reported.
  Localisation::AddLanguageSource({{"zh-Hans", " Chinese(Simplified) ", false, {{"GAME/HELLO", "A"}}},
                                   {"zh", "Chinese", false, {{"GAME/HELLO", "B"}}}});
  Localisation::SetLanguage("zh-Hans");
  Localisation::Init();
  EXPECT_EQ(Localisation::GetLanguageCode(), "zh");
  EXPECT_EQ(Localisation::Localise("GAME/HELLO"), "B");
}

}  // namespace
