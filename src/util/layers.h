// Physics/render layer numbers, the drawing order of sorting layers, and masks built from layers.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Qel {

struct Layers {
  enum LayerIds : int {
    Default = 0,
    TransparentFX = 1,
    IgnoreRaycast = 2,
    Player = 3,
    Water = 4,
    UI = 5,
    Track = 6,
    Hidden = 7,
    Background = 8,
    OffScreenRender = 9,
  };

  // Back to front.
  enum class SortingLayerIds : int {
    Default = 0,
    Background,
    LevelBack,
    Level,
    PlayerBack,
    Player,
    PlayerFront,
    Ui,
    UiHints,
    UiDialogs,
    Fader,
  };

  static constexpr std::array<std::string_view, 11> SORTING_LAYER_NAMES = {
      "Default", "Background", "LevelBack", "Level", "PlayerBack", "Player",
      "PlayerFront", "Ui", "UiHints", "UiDialogs", "Fader"};

  static constexpr uint32_t GetMask(std::initializer_list<int> layers) {
    uint32_t mask = 0;
    for (int l : layers) mask |= (1u << l);
    return mask;
  }
  // Position in the drawing order; -1 for a name that is no sorting layer.
  static constexpr int SortingLayerOrder(std::string_view name) {
    for (size_t i = 0; i < SORTING_LAYER_NAMES.size(); ++i)
      if (SORTING_LAYER_NAMES[i] == name) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace Qel
