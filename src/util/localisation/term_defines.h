// The game's localisation term keys. Keys made from a prefix and a number are the prefix followed by
// the number ("GAME/COMPLEMENT_" + 2, "QUOTES/" + 7).
#pragma once

// Gives the term keys compile-time names for code that asks the localisation for text. A value
// must match a key in the language tables exactly, letter case included; when nothing matches, the
// key itself comes back as the text, so a mistyped value shows up as something like GAME/DREAM.
// Constants whose names end in PREFIX are not whole keys and need a number appended before the
// lookup.
class TermDefines {
 public:
  // The category here is LEVEL, so listing the terms of GAME does not return this key.
  static constexpr const char* LEVEL_TUTORIAL = "LEVEL/TUTORIAL";
  static constexpr const char* MAX_ENERGY = "GAME/MAX_ENERGY";
  // Stored under GAME, although the name starts like the LEVEL key above.
  static constexpr const char* LEVEL_TUTORIAL_INTRO = "GAME/TUTORIAL_INTRO";
  static constexpr const char* DREAM = "GAME/DREAM";
  static constexpr const char* REMEMBER = "GAME/REMEMBER";
  // The text has a placeholder, so it needs LocaliseWithInsertions; a plain Localise call does not
  // fill in {0}.
  static constexpr const char* NEW_DREAM_CHANCE = "GAME/NEW_DREAM_CHANCE";  // {0}: chance in percent
  static constexpr const char* NOTIFY_FULL_ENERGY_ACTION = "GAME/NOTIFY_FULL_ENERGY_ACTION";
  static constexpr const char* NOTIFY_FULL_ENERGY_BODY = "GAME/NOTIFY_FULL_ENERGY_BODY";
  static constexpr const char* NOTIFICATIONS_PROMPT_TITLE = "GAME/NOTIFICATIONS_PROMPT_TITLE";
  static constexpr const char* NOTIFICATIONS_PROMPT_BODY = "GAME/NOTIFICATIONS_PROMPT_BODY";
  static constexpr const char* YES = "GAME/YES";
  static constexpr const char* NO = "GAME/NO";
  static constexpr const char* OK = "GAME/OK";
  static constexpr const char* BACK = "GAME/BACK";
  static constexpr const char* CONTINUE = "GAME/CONTINUE";
  static constexpr const char* WELCOME_TITLE = "GAME/WELCOME_TITLE";
  static constexpr const char* WELCOME_BODY = "GAME/WELCOME_BODY";
  static constexpr const char* BETA_COMPLETE_TITLE = "GAME/BETA_COMPLETE_TITLE";
  static constexpr const char* BETA_COMPLETE_BODY = "GAME/BETA_COMPLETE_BODY";
  // A key separate from YES, so the tables can word this answer differently.
  static constexpr const char* BETA_COMPLETE_YES = "GAME/BETA_COMPLETE_YES";
  static constexpr const char* BETA_COMPLETE_NO = "GAME/BETA_COMPLETE_NO";
  static constexpr const char* WATCH_AD = "GAME/WATCH_AD";
  static constexpr const char* NO_ENERGY_TITLE = "GAME/NO_ENERGY_TITLE";
  static constexpr const char* NO_ENERGY_BOTH = "GAME/NO_ENERGY_BOTH";
  static constexpr const char* NO_ENERGY_AD = "GAME/NO_ENERGY_AD";
  static constexpr const char* NO_ENERGY_GEMS = "GAME/NO_ENERGY_GEMS";
  static constexpr const char* NO_ENERGY_FAIL = "GAME/NO_ENERGY_FAIL";
  static constexpr const char* ALL_DREAMS_FOUND = "GAME/ALL_DREAMS_FOUND";
  static constexpr const char* TAP_TO_LAUNCH = "GAME/TAP_TO_LAUNCH";
  static constexpr const char* TAP_TO_CONTINUE = "GAME/TAP_TO_CONTINUE";
  static constexpr const char* NEW_PRIZE_TIME = "GAME/NEW_PRIZE_TIME";  // {0}: the time left
  // Adding a number straight to a const char* moves the pointer: adding 2 here gives
  // ME/COMPLEMENT_. Make a std::string of the prefix first, then append std::to_string(2) to get
  // GAME/COMPLEMENT_2.
  static constexpr const char* COMPLEMENT_PREFIX = "GAME/COMPLEMENT_";  // + 0 .. 4, the tutorial praise
  static constexpr const char* DREAMSCAPE_HINT = "GAME/DREAMSCAPE_HINT";
  static constexpr const char* PRIZE_HINT = "GAME/PRIZE_HINT";
  static constexpr const char* SKIN_PLAY_HINT = "GAME/SKIN_PLAY_HINT";
  static constexpr const char* NEW_ZONE_HINT = "GAME/NEW_ZONE_HINT";
  static constexpr const char* DREAM_TALLY = "GAME/DREAM_TALLY";  // {0}: dreams found
  static constexpr const char* PRIZE_REMINDER = "GAME/PRIZE_REMINDER";
  static constexpr const char* ZONE_SWITCHING_HINT = "GAME/ZONE_SWITCHING_HINT";
  static constexpr const char* SHOP_HINT = "GAME/SHOP_HINT";
  static constexpr const char* TODAYS_QUOTE = "GAME/TODAYS_QUOTE";
  // The slash at the end puts the finished keys in a category of their own: 7 gives QUOTES/7, and
  // TermsInCategory with QUOTES can list them without knowing how many there are.
  static constexpr const char* QUOTE_PREFIX = "QUOTES/";  // + 0 .. (number of quotes - 1)
  static constexpr const char* INSUFFICIENT_COINS_TITLE = "GAME/INSUFFICIENT_COINS_TITLE";
  static constexpr const char* INSUFFICIENT_COINS_BODY = "GAME/INSUFFICIENT_COINS_BODY";
  static constexpr const char* PLAY_WITH_GEMS = "GAME/PLAY_WITH_GEMS";
  // The game's dialogs.
  static constexpr const char* NOT_NOW = "GAME/NOT_NOW";
  static constexpr const char* SHOP = "GAME/SHOP";
  static constexpr const char* RESTORE_ENERGY_BODY = "GAME/RESTORE_ENERGY_BODY";
  static constexpr const char* NOTIFICATIONS_ALLOW = "GAME/NOTIFICATIONS_ALLOW";
  // No slash comes before the number, so these keys stay in the category GAME among the others and
  // have to be asked for by number.
  static constexpr const char* WHATS_NEW_ITEM_PREFIX = "GAME/WHATS_NEW_ITEM_";  // + 0 .. 2
};
