// The bootstrap component: instantiates the game asset named by `pathToGame` as the "Game" object,
// then removes itself.
#pragma once

#include <string>

#include "engine/core/component.h"

class Main : public engine::Behaviour {
 public:
  static constexpr const char* DEFAULT_GAME_PATH = "Prefabs/game";

  explicit Main(std::string path = DEFAULT_GAME_PATH) : pathToGame(std::move(path)) {}
  void Awake() override;

  std::string pathToGame;
};

// Registers the game's own scene builder, "Prefabs/game".
void RegisterGameBuilders();
