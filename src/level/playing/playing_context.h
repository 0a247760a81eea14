// What the playing state is given by the game that hosts it: the run's managers, observed and never
// owned (any may be missing in a partial run), and the calls that end a play.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Audio;
}
namespace Qel {
class Ui;
}
namespace Qel::Entities {
class EntityManager;
}
class EconomyManager;
class GameCamera;
class Inventory;
class RemoteConfigLevel;
class SongManager;

struct PlayingContext {
  ::Inventory* inventory = nullptr;
  ::EconomyManager* economy = nullptr;
  ::SongManager* songs = nullptr;
  ::RemoteConfigLevel* remoteConfigLevel = nullptr;
  GameCamera* camera = nullptr;
  Qel::Entities::EntityManager* entities = nullptr;
  engine::Audio* audio = nullptr;  // its first playlist carries the level's song
  Qel::Ui* ui = nullptr;  // the screens the state talks to
  // A level was completed: the player save's level counter goes up by one.
  std::function<void()> completeLevel;
  // Leaves a level for the map (`toMap`) or the home screen, with the level's set.
  std::function<void(bool toMap, const std::string& setId)> leaveLevel;
};
