// Resource folders and names of the game's assets: levels, thumbnails, item icons, skins.
#pragma once

struct ResourceDefines {
  static constexpr const char* PATH_LEVELS = "Levels";
  static constexpr const char* PATH_THUMBNAILS = "Thumbnails";
  static constexpr const char* PATH_ITEM_ICONS = "ItemIcons";
  static constexpr const char* RESOURCE_PATH_PLAYER_SKINS = "PlayerSkins";
  static constexpr const char* DEFAULT_PLAYER_SPRITE = "Sprites/circle";
  static constexpr const char* TUTORIAL_LEVEL = "tutorial";
};
