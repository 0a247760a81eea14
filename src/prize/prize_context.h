// What the prize state is given by the game that hosts it: the run's managers, observed and never
// owned (any may be missing in a partial run, except the screens), and where a finished turn goes.
#pragma once

#include <functional>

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
class SongManager;

struct PrizeContext {
  ::Inventory* inventory = nullptr;
  ::EconomyManager* economy = nullptr;
  ::SongManager* songs = nullptr;
  GameCamera* camera = nullptr;
  Qel::Entities::EntityManager* entities = nullptr;
  engine::Audio* audio = nullptr;  // its first playlist carries the music
  Qel::Ui* ui = nullptr;           // the screens the state talks to
  // The turn is over and the screen has faded: back to the home screen (the game decides what
  // stands in for it while there is none).
  std::function<void()> leavePrize;
};
