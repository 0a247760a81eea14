// The game's named options and their defaults.
#include "util/options/player_options_custom.h"

// Registers the game's five named options during construction, so they are in place before Init
// runs and can take over their stored values.
PlayerOptionsCustom::PlayerOptionsCustom(std::string saveKey, Qel::IGameSave* gameSave)
    : Qel::PlayerOptions(std::move(saveKey), gameSave) {
  RegisterPlayerOption(OPTION_USE_ARROW, 1);
  RegisterPlayerOption(OPTION_SOUND_CROWD, 1);
  RegisterPlayerOption(OPTION_SOUND_VOICE, 1);
  RegisterPlayerOption(OPTION_OFFER_REWARDED, 1);
  RegisterPlayerOption(OPTION_QUALITY, QUALITY_DEFAULT);
}
