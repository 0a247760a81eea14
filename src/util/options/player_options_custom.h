// The game's player options: the framework's switches plus the game's own named options, stored
// together under "options".
#pragma once

#include <string>

#include "util/options/player_options.h"

class PlayerOptionsCustom : public Qel::PlayerOptions {
 public:
  // Named options, registered in this order, each with a default of 1 (on) except the quality.
  // Stored only once the player changes them; nothing in the game reads them yet.
  static constexpr const char* OPTION_USE_ARROW = "useArrow";
  static constexpr const char* OPTION_SOUND_CROWD = "crowdSounds";
  static constexpr const char* OPTION_SOUND_VOICE = "voiceSounds";
  static constexpr const char* OPTION_OFFER_REWARDED = "rewardedAds";
  static constexpr const char* OPTION_QUALITY = "quality";
  static constexpr int QUALITY_DEFAULT = 60;  // the quality setting's default; nothing reads it yet

  PlayerOptionsCustom(std::string saveKey, Qel::IGameSave* gameSave);
  explicit PlayerOptionsCustom(Qel::IGameSave* gameSave) : PlayerOptionsCustom(SAVE_KEY, gameSave) {}
};
