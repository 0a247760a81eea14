// The shipped English table: every term the game names has a text, numbered terms are complete,
// insertion texts take their one value cleanly, and the quotes and their sources line up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "util/localisation/common_term_defines.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"

namespace {

using Qel::CommonTermDefines;
using Qel::Localisation;

// Runs the real English table from the asset folder against the keys the code asks for, so a
// missing, empty or badly formed text fails here instead of showing up on screen. The fixture
// points the process-wide asset root at the shipped assets and resets the localisation around
// every test. The tests then work in two directions: from key lists to the table, to find gaps,
// and from the table back to the lists, to find texts with unexpected braces or sources without a
// quote. The key lists are kept by hand, so a new term is covered once it is added to them.
class EnglishTermsTest : public ::testing::Test {
 protected:
  // The root is moved before the reset, so that tables read afterwards come from the shipped
  // assets and not from a folder an earlier test used. English is then chosen explicitly, because
  // LocaliseWithInsertions works in the current language.
  void SetUp() override {
    m_previous = engine::Resources::AssetRoot();
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    Localisation::Reset();
    Localisation::SetLanguage(Localisation::CODE_ENGLISH);
  }
  // Localisation state is static and outlives the fixture, so it is reset here as well; otherwise
  // the next test in this process could start with these tables.
  void TearDown() override {
    Localisation::Reset();
    engine::Resources::SetAssetRoot(m_previous);
  }
  // Reads the English table whatever the current language is. A missing term and an empty text
  // both come out as "", so one comparison with "" catches either.
  static std::string English(const std::string& term) {
    return Localisation::GetTermTranslation(term, "en").value_or("");
  }
  // Joins prefix and number with nothing in between and no padding, so the prefix has to bring its
  // own separator.
  static std::string Numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

  // The asset root in force before the test, put back by TearDown.
  std::filesystem::path m_previous;
};

// Every whole key of the two key tables, and the keys the screens, dialogs and timers ask for.
const char* const NAMED_TERMS[] = {
    TermDefines::LEVEL_TUTORIAL, TermDefines::MAX_ENERGY, TermDefines::LEVEL_TUTORIAL_INTRO, TermDefines::DREAM,
    TermDefines::REMEMBER, TermDefines::NEW_DREAM_CHANCE, TermDefines::NOTIFY_FULL_ENERGY_ACTION,
    TermDefines::NOTIFY_FULL_ENERGY_BODY, TermDefines::NOTIFICATIONS_PROMPT_TITLE,
    TermDefines::NOTIFICATIONS_PROMPT_BODY, TermDefines::YES, TermDefines::NO, TermDefines::OK, TermDefines::BACK,
    TermDefines::CONTINUE, TermDefines::WELCOME_TITLE, TermDefines::WELCOME_BODY, TermDefines::BETA_COMPLETE_TITLE,
    TermDefines::BETA_COMPLETE_BODY, TermDefines::BETA_COMPLETE_YES, TermDefines::BETA_COMPLETE_NO,
    TermDefines::WATCH_AD, TermDefines::NO_ENERGY_TITLE, TermDefines::NO_ENERGY_BOTH, TermDefines::NO_ENERGY_AD,
    TermDefines::NO_ENERGY_GEMS, TermDefines::NO_ENERGY_FAIL, TermDefines::ALL_DREAMS_FOUND,
    TermDefines::TAP_TO_LAUNCH, TermDefines::TAP_TO_CONTINUE, TermDefines::NEW_PRIZE_TIME,
    TermDefines::DREAMSCAPE_HINT, TermDefines::PRIZE_HINT, TermDefines::SKIN_PLAY_HINT, TermDefines::NEW_ZONE_HINT,
    TermDefines::DREAM_TALLY, TermDefines::PRIZE_REMINDER, TermDefines::ZONE_SWITCHING_HINT, TermDefines::SHOP_HINT,
    TermDefines::TODAYS_QUOTE, TermDefines::INSUFFICIENT_COINS_TITLE, TermDefines::INSUFFICIENT_COINS_BODY,
    TermDefines::PLAY_WITH_GEMS,
    CommonTermDefines::UNKNOWN, CommonTermDefines::GAME_NAME, CommonTermDefines::PLEASE_WAIT, CommonTermDefines::OK,
    CommonTermDefines::YES, CommonTermDefines::NO, CommonTermDefines::CANCEL, CommonTermDefines::FREE,
    CommonTermDefines::BACK, CommonTermDefines::QUIT_TITLE, CommonTermDefines::QUIT_MSG,
    CommonTermDefines::PRIVACY_AND_SUPPORT, CommonTermDefines::PRIVACY, CommonTermDefines::SUPPORT,
    CommonTermDefines::SOON, CommonTermDefines::LANGUAGE_NAME, CommonTermDefines::TUTORIAL_FEEDBACK_PREFIX,
    CommonTermDefines::INITIAL_FEEDBACK_PREFIX, CommonTermDefines::BCE, CommonTermDefines::DEFAULT_COMPANY_NAME,
    CommonTermDefines::HOW_TO_NOTIFICATIONS_MSG, CommonTermDefines::ACTION_GOTO_SETTINGS,
    CommonTermDefines::HOW_TO_NOTIFICATIONS_TITLE, CommonTermDefines::RATE_TITLE, CommonTermDefines::RATE_MSG,
    CommonTermDefines::RATE_ACTION, CommonTermDefines::LATER, CommonTermDefines::ERROR_LOGGING_IN_TITLE,
    CommonTermDefines::ERROR_LOGGING_IN_GPGS_MSG, CommonTermDefines::RATE_GAME_EMAIL_SUBJECT,
    CommonTermDefines::RATE_GAME_EMAIL_BODY, CommonTermDefines::GO_ONLINE_TITLE,
    CommonTermDefines::CLOUDSAVE_GENERAL_TITLE, CommonTermDefines::CLOUDSAVE_RESTORE_TITLE,
    CommonTermDefines::CLOUDSAVE_OFFLINE_TITLE, CommonTermDefines::CLOUDSAVE_NOT_SAVED_YET,
    CommonTermDefines::CLOUDSAVE_SAVED_OK, CommonTermDefines::CLOUDSAVE_RESTORE_COMPLETE,
    CommonTermDefines::CLOUDSAVE_BUTTON_FIND, CommonTermDefines::CLOUDSAVE_NO_GAMES_BODY,
    CommonTermDefines::CLOUDSAVE_BUTTON_INFO, CommonTermDefines::CLOUDSAVE_BUTTON_RESTORE,
    CommonTermDefines::CLOUDSAVE_BUTTON_MORE, CommonTermDefines::CLOUDSAVE_FILE_DESCRIPTION_SAVE_DATE,
    CommonTermDefines::CLOUDSAVE_RESTORE_BODY, CommonTermDefines::CLOUDSAVE_OFFLINE_BODY,
    CommonTermDefines::CLOUDSAVE_RESTORE_OFFER, CommonTermDefines::CLOUDSAVE_FILE_DESCRIPTION_GOOGLE,
    CommonTermDefines::NOTIFY_PROMPT_TITLE, CommonTermDefines::NOTIFY_PROMPT_BODY, CommonTermDefines::GIFT_BODY,
    CommonTermDefines::GIFT_TITLE, CommonTermDefines::CHAR_BEST, CommonTermDefines::BEST_EVER,
    CommonTermDefines::WHATS_NEW_TITLE, CommonTermDefines::WHATS_NEW_BODY, CommonTermDefines::ALL,
    CommonTermDefines::CONSENT_ACCEPT, CommonTermDefines::CONSENT_TRACKING_TITLE,
    CommonTermDefines::CONSENT_TRACKING_MESSAGE, CommonTermDefines::CONSENT_TRACKING_QUESTION,
    CommonTermDefines::CONSENT_AGE_TITLE, CommonTermDefines::CONSENT_AGE_MESSAGE,
    CommonTermDefines::AGE_CONSENT_DISCLAIMER, CommonTermDefines::CONSENT_ADS_TITLE,
    CommonTermDefines::CONSENT_ADS_MESSAGE, CommonTermDefines::CONSENT_ADS_QUESTION,
    "GAME/WAIT_PREFIX", "GAME/PRIZEMACHINE_IAP_TITLE", "GAME/PRIZEMACHINE_IAP_BODY",
    "GAME/DAY_TAG", "GAME/HOUR_TAG", "GAME/MINUTE_TAG", "GAME/SECOND_TAG",
};

TEST_F(EnglishTermsTest, EveryNamedTermHasAnEnglishText) {
  // EXPECT rather than ASSERT lets the loop go on, so one run reports all the keys that lack a
  // text.
  for (const char* term : NAMED_TERMS) EXPECT_NE(English(term), "") << term;
}

TEST_F(EnglishTermsTest, NumberedTermsAreCompleteFromZero) {
  // Checks numbers 0 to 4. If the game starts to pick from more of them, this bound has to grow
  // too, as extra or missing texts from 5 on go unnoticed here.
  for (int n = 0; n < 5; ++n) {
    EXPECT_NE(English(Numbered(TermDefines::COMPLEMENT_PREFIX, n)), "") << n;  // praise n mod 5
    EXPECT_NE(English(Numbered(CommonTermDefines::TUTORIAL_STEP_PREFIX, n)), "") << n;
  }
}

// The dream catcher numbers its quotes 0 .. count - 1, so the category must hold exactly those.
TEST_F(EnglishTermsTest, QuotesAreNumberedFromZeroWithoutGaps) {
  const std::vector<std::string> quotes = Localisation::GetTermsInCategory("QUOTES");
  std::set<std::string> expected;
  // The expected keys are built from the count alone, so a gap shows up as a mismatch: three
  // quotes numbered 0, 1 and 3 are compared with 0, 1 and 2. A key listed twice fails as well,
  // because it raises the count but not the set.
  for (int n = 0; n < static_cast<int>(quotes.size()); ++n) expected.insert(Numbered(TermDefines::QUOTE_PREFIX, n));
  EXPECT_EQ(std::set<std::string>(quotes.begin(), quotes.end()), expected);
  // With no quotes at all both sets would be empty and equal, so the comparison above needs this
  // lower bound.
  EXPECT_GE(quotes.size(), 31u);
  // A category lists keys from more than one language, so being listed does not prove that the
  // quote has an English text.
  for (const std::string& quote : quotes) EXPECT_NE(English(quote), "") << quote;
}

TEST_F(EnglishTermsTest, QuoteSourcesBelongToQuotes) {
  const std::vector<std::string> quotes = Localisation::GetTermsInCategory("QUOTES");
  // The sources sit in a table that is looked up like a language, under the code "notes", and use
  // the same keys as the quotes they belong to.
  const Qel::LanguageTable* notes = Localisation::FindLanguage("notes");
  ASSERT_NE(notes, nullptr);
  // An empty table would let the loop below pass without checking anything.
  EXPECT_FALSE(notes->terms.empty());
  // The check runs from source to quote only, so a quote without a source is allowed, but a source
  // whose quote was removed or renumbered is an error.
  for (const auto& [key, source] : notes->terms) {
    EXPECT_NE(std::find(quotes.begin(), quotes.end(), key), quotes.end()) << key;
    EXPECT_NE(source, "") << key;
  }
}

TEST_F(EnglishTermsTest, InsertionTextsTakeTheirOneValue) {
  struct Case {
    const char* term;
    const char* value;
  };
  const Case cases[] = {{TermDefines::NEW_DREAM_CHANCE, "37"}, {TermDefines::DREAM_TALLY, "12"},
                        {TermDefines::NEW_PRIZE_TIME, "2h 5m"}, {"GAME/WAIT_PREFIX", "04:59"}};
  // The capture has to exist before the first call, since it is what shows a format error that the
  // returned text alone might hide.
  engine::LogCapture capture;
  for (const Case& c : cases) {
    const std::string text = Localisation::LocaliseWithInsertions(c.term, c.value);
    // Finding the value proves that the placeholder was filled; finding no "{" proves that no
    // other placeholder is left. A text asking for {1} would fail both, because a failed format
    // returns the text with its braces.
    EXPECT_NE(text.find(c.value), std::string::npos) << c.term << ": " << text;
    EXPECT_EQ(text.find('{'), std::string::npos) << c.term << ": " << text;
  }
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

// Texts shown through plain Localise must not carry placeholders or stray braces.
TEST_F(EnglishTermsTest, OnlyInsertionTextsHaveBraces) {
  // A term that starts or stops taking a value has to be added to or removed from this set
  // together with its text.
  const std::set<std::string> insertions = {TermDefines::NEW_DREAM_CHANCE, TermDefines::DREAM_TALLY,
                                            TermDefines::NEW_PRIZE_TIME, "GAME/WAIT_PREFIX"};
  const Qel::LanguageTable* english = Localisation::FindLanguage("en");
  ASSERT_NE(english, nullptr);
  for (const auto& [key, text] : english->terms) {
    const bool braces = text.find_first_of("{}") != std::string::npos;
    // Compared both ways: braces in a text outside the set fail, and so does a text in the set
    // that has lost its braces. A listed term that is absent from the table is not seen by this
    // loop; the insertion test above finds it.
    EXPECT_EQ(braces, insertions.count(key) > 0) << key << ": " << text;
  }
}

}  // namespace
