// What the prize machine is handed by whoever runs a turn: the managers it talks to, all observed
// and each possibly null (tests run the table with none of them).
#pragma once

#include <functional>

class Inventory;
class EconomyManager;
class SongManager;
namespace Qel {
class SlowMoControl;
}
namespace Qel::Entities {
class EntityManager;
}

struct PrizeMachineContext {
  ::Inventory* inventory = nullptr;
  ::EconomyManager* economy = nullptr;
  ::SongManager* songManager = nullptr;
  Qel::Entities::EntityManager* entities = nullptr;
  // The time-scale control the slow finish goes through. Null: the time manager's, when there is
  // one (the table then runs at full speed in a test without a game).
  Qel::SlowMoControl* slowMo = nullptr;
  // Coins paid by a popping bumper, for the turn's tally.
  std::function<void(int)> onBumperReward;
};
