// The framework's localisation term keys (dialog buttons, quitting, rating, cloud saves, consent)
// and the separators used when keys are built from ids.
#pragma once

namespace Qel {

// Gathers the term keys that code passes to the localisation lookups, plus the characters that
// join ids into keys. Apart from UNKNOWN, a key is a category, a slash and a name, and it has to
// match the key in the language tables exactly. A key without a text is returned as it stands by
// Localisation::GetString, so a mismatch shows up on screen as the raw key. The constants are
// pointers to static text: they need no clean-up, but == on two of them compares addresses, so
// compare them as string views.
class CommonTermDefines {
 public:
  // The one key here without a category and slash.
  static constexpr const char* UNKNOWN = "UNKNOWN";

  // --- "Qel/"
  static constexpr const char* GAME_NAME = "Qel/GAME_NAME";
  static constexpr const char* PLEASE_WAIT = "Qel/PLEASE_WAIT";
  static constexpr const char* OK = "Qel/OK";
  static constexpr const char* YES = "Qel/YES";
  static constexpr const char* NO = "Qel/NO";
  static constexpr const char* CANCEL = "Qel/CANCEL";
  static constexpr const char* FREE = "Qel/FREE";
  static constexpr const char* BACK = "Qel/BACK";
  static constexpr const char* QUIT_TITLE = "Qel/QUIT_TITLE";
  static constexpr const char* QUIT_MSG = "Qel/QUIT_MSG";
  // The text has no AND, unlike the constant's name, so the tables must hold
  // "Qel/PRIVACY_SUPPORT".
  static constexpr const char* PRIVACY_AND_SUPPORT = "Qel/PRIVACY_SUPPORT";
  static constexpr const char* PRIVACY = "Qel/PRIVACY";
  static constexpr const char* SUPPORT = "Qel/SUPPORT";

  // --- "GAME/"
  static constexpr const char* SOON = "GAME/SOON";
  static constexpr const char* LANGUAGE_NAME = "GAME/LANGUAGE_NAME";
  // The underscore is already part of the text, so the number is appended directly: step 2 gives
  // "GAME/TUTORIAL_2".
  static constexpr const char* TUTORIAL_STEP_PREFIX = "GAME/TUTORIAL_";  // + step number from 0
  // Ends in the word PREFIX, not in an underscore, so anything appended follows that word
  // directly. It also begins with the text of TUTORIAL_STEP_PREFIX, so a search for keys starting
  // with that one finds this key too.
  static constexpr const char* TUTORIAL_FEEDBACK_PREFIX = "GAME/TUTORIAL_FEEDBACK_PREFIX";
  static constexpr const char* INITIAL_FEEDBACK_PREFIX = "GAME/INITIAL_FEEDBACK_PREFIX";
  static constexpr const char* BCE = "GAME/BCE";
  static constexpr const char* DEFAULT_COMPANY_NAME = "GAME/DEFAULT_COMPANY_NAME";
  static constexpr const char* HOW_TO_NOTIFICATIONS_MSG = "GAME/HOW_TO_NOTIFICATIONS_MSG";
  static constexpr const char* ACTION_GOTO_SETTINGS = "GAME/ACTION_GOTO_SETTINGS";
  static constexpr const char* HOW_TO_NOTIFICATIONS_TITLE = "GAME/HOW_TO_NOTIFICATIONS_TITLE";
  static constexpr const char* RATE_TITLE = "GAME/RATE_TITLE";
  static constexpr const char* RATE_MSG = "GAME/RATE_MSG";
  static constexpr const char* RATE_ACTION = "GAME/RATE_ACTION";
  // The text carries RATE_ although the constant's name does not; search the tables for
  // "GAME/RATE_LATER".
  static constexpr const char* LATER = "GAME/RATE_LATER";
  static constexpr const char* ERROR_LOGGING_IN_TITLE = "GAME/ERROR_LOGGING_IN_TITLE";
  static constexpr const char* ERROR_LOGGING_IN_GPGS_MSG = "GAME/ERROR_LOGGING_IN_GPGS_MSG";
  static constexpr const char* RATE_GAME_EMAIL_SUBJECT = "GAME/RATE_GAME_EMAIL_SUBJECT";
  static constexpr const char* RATE_GAME_EMAIL_BODY = "GAME/RATE_GAME_EMAIL_BODY";
  static constexpr const char* GO_ONLINE_TITLE = "GAME/GO_ONLINE_TITLE";
  static constexpr const char* CLOUDSAVE_GENERAL_TITLE = "GAME/CLOUDSAVE_GENERAL_TITLE";
  static constexpr const char* CLOUDSAVE_RESTORE_TITLE = "GAME/CLOUDSAVE_RESTORE_TITLE";
  static constexpr const char* CLOUDSAVE_OFFLINE_TITLE = "GAME/CLOUDSAVE_OFFLINE_TITLE";
  static constexpr const char* CLOUDSAVE_NOT_SAVED_YET = "GAME/CLOUDSAVE_NOT_SAVED_YET";
  static constexpr const char* CLOUDSAVE_SAVED_OK = "GAME/CLOUDSAVE_SAVED_OK";
  static constexpr const char* CLOUDSAVE_RESTORE_COMPLETE = "GAME/CLOUDSAVE_RESTORE_COMPLETE";
  static constexpr const char* CLOUDSAVE_BUTTON_FIND = "GAME/CLOUDSAVE_BUTTON_FIND";
  static constexpr const char* CLOUDSAVE_NO_GAMES_BODY = "GAME/CLOUDSAVE_NO_GAMES_BODY";
  static constexpr const char* CLOUDSAVE_BUTTON_INFO = "GAME/CLOUDSAVE_BUTTON_INFO";
  static constexpr const char* CLOUDSAVE_BUTTON_RESTORE = "GAME/CLOUDSAVE_BUTTON_RESTORE";
  static constexpr const char* CLOUDSAVE_BUTTON_MORE = "GAME/CLOUDSAVE_BUTTON_MORE";
  static constexpr const char* CLOUDSAVE_FILE_DESCRIPTION_SAVE_DATE = "GAME/CLOUDSAVE_FILE_DESCRIPTION_SAVE_DATE";
  static constexpr const char* CLOUDSAVE_RESTORE_BODY = "GAME/CLOUDSAVE_RESTORE_BODY";
  static constexpr const char* CLOUDSAVE_OFFLINE_BODY = "GAME/CLOUDSAVE_OFFLINE_BODY";
  static constexpr const char* CLOUDSAVE_RESTORE_OFFER = "GAME/CLOUDSAVE_RESTORE_OFFER";
  static constexpr const char* CLOUDSAVE_FILE_DESCRIPTION_GOOGLE = "GAME/CLOUDSAVE_FILE_DESCRIPTION_GOOGLE";
  static constexpr const char* NOTIFY_PROMPT_TITLE = "GAME/NOTIFY_PROMPT_TITLE";
  static constexpr const char* NOTIFY_PROMPT_BODY = "GAME/NOTIFY_PROMPT_BODY";
  static constexpr const char* GIFT_BODY = "GAME/GIFT_BODY";
  static constexpr const char* GIFT_TITLE = "GAME/GIFT_TITLE";
  static constexpr const char* CHAR_BEST = "GAME/CHAR_BEST";
  static constexpr const char* BEST_EVER = "GAME/BEST_EVER";
  static constexpr const char* WHATS_NEW_TITLE = "GAME/WHATS_NEW_TITLE";
  static constexpr const char* WHATS_NEW_BODY = "GAME/WHATS_NEW_BODY";

  // Stands in a category of its own, "SETS/", not in "GAME/" like the keys before it.
  static constexpr const char* ALL = "SETS/ALL";

  // --- "CONSENT/": the age gate and data-protection dialogs
  static constexpr const char* CONSENT_ACCEPT = "CONSENT/CONSENT_ACCEPT";
  static constexpr const char* CONSENT_TRACKING_TITLE = "CONSENT/CONSENT_TRACKING_TITLE";
  static constexpr const char* CONSENT_TRACKING_MESSAGE = "CONSENT/CONSENT_TRACKING_MESSAGE";
  static constexpr const char* CONSENT_TRACKING_QUESTION = "CONSENT/CONSENT_TRACKING_QUESTION";
  static constexpr const char* CONSENT_AGE_TITLE = "CONSENT/CONSENT_AGE_TITLE";
  static constexpr const char* CONSENT_AGE_MESSAGE = "CONSENT/CONSENT_AGE_MESSAGE";
  // Breaks the pattern of its neighbours: the name after the slash starts with AGE_, not with a
  // second CONSENT_.
  static constexpr const char* AGE_CONSENT_DISCLAIMER = "CONSENT/AGE_CONSENT_DISCLAIMER";
  static constexpr const char* CONSENT_ADS_TITLE = "CONSENT/CONSENT_ADS_TITLE";
  static constexpr const char* CONSENT_ADS_MESSAGE = "CONSENT/CONSENT_ADS_MESSAGE";
  static constexpr const char* CONSENT_ADS_QUESTION = "CONSENT/CONSENT_ADS_QUESTION";

  // --- joining ids into keys
  static constexpr char TERM_ID_SEPARATOR = '_';
  // The separators are single chars, not strings. Added to one of the const char* keys above, a
  // char moves the pointer by its numeric value (44 for the comma) instead of joining text, so one
  // side has to be a std::string first.
  static constexpr char COMMA = ',';
  static constexpr char ITEM_ID_SEPARATOR = '.';
};

}  // namespace Qel
