// The ids of the game's onboarding points and the groups they are offered in automatically. The ids
// are also what the onboarding save record lists, so they must never change once shipped.
#pragma once

struct OnboardingTriggers {
  static constexpr const char* DREAMSCAPE = "dreamscape";
  static constexpr const char* PRIZES = "prizes";
  static constexpr const char* SKIN_PLAY = "skinPlay";
  static constexpr const char* SKIN_SELECT = "skinSelect";
  static constexpr const char* OPTIONS_AND_SHOP = "shop";
  static constexpr const char* NEW_ZONE_INTRO = "newZoneIntro";
  static constexpr const char* NEW_ZONE = "newZone";
  static constexpr const char* LEVELS_COMPLETED = "levelsCompleted";
};

struct OnboardingTriggerGroups {
  static constexpr const char* HOME = "home";
  static constexpr const char* COLLECTION = "collection";
};
