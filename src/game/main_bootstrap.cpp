// The bootstrap and the game's builder registry.
#include "game/main_bootstrap.h"

#include "game/game.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "app/logging.h"

// A path with no registered builder leaves `game` null, so a wrong path ends in a log line.
void Main::Awake() {
  engine::SceneObject* game = engine::Resources::HasBuilder(pathToGame) ? engine::Resources::Instantiate(pathToGame) : nullptr;
  if (!game) Qel::Logging::LogAlways("Qel Main: Did not find game resource at " + pathToGame);
  else game->SetName("Game");
  // Destroys the whole scene object, whether or not the game was found.
  engine::Destroy(GetSceneObject());
}

// Call before a Main with the default path awakes, or its HasBuilder check fails.
void RegisterGameBuilders() {
  engine::Resources::RegisterBuilder(Main::DEFAULT_GAME_PATH, [](engine::SceneObject* parent) {
    engine::SceneObject* root = engine::SceneObject::Create("Game", parent);
    root->AddComponent<Game>();
    return root;
  });
}
