// The names of the stats the game keeps in the stats feature: exact, case-sensitive strings that are
// also the names in the saved stats record, so they must never change once shipped.
#pragma once

struct StatDefines {
  // Levels completed over the player's whole history; +1 per completed level.
  static constexpr const char* TOTAL_LEVELS_COMPLETED = "levelsCompleted";
  // Times the playing state was entered; +1 per play.
  static constexpr const char* TOTAL_LEVELS_STARTED = "levelsStarted";
  // Turns of the prize machine; +1 per launch.
  static constexpr const char* TOTAL_PRIZE_PLAYS = "prizePlays";
  // Whole days since 1 January 1970 (UTC) when the home screen last showed its daily quote.
  static constexpr const char* LAST_DAY = "lastDay";
  // Quotes shown so far; +1 per quote, picks the dream catcher's next quote.
  static constexpr const char* QUOTE_NUMBER = "quote";
};
