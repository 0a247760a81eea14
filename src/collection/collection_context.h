// What the collection state is given by the game that hosts it: the run's managers, observed and
// never owned (any may be missing in a partial run, except the screens), and the few answers only
// the game has.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Audio;
}
namespace Qel::Entities {
class EntityManager;
}
namespace Qel {
class OnboardingManager;
class TimeManager;
class Ui;
}  // namespace Qel
class EconomyManager;
class GameCamera;
class Inventory;
class SongManager;

struct CollectionContext {
  ::Inventory* inventory = nullptr;
  ::EconomyManager* economy = nullptr;
  ::SongManager* songs = nullptr;
  GameCamera* camera = nullptr;
  engine::Audio* audio = nullptr;  // its first playlist carries the music
  Qel::Entities::EntityManager* entities = nullptr;
  Qel::Ui* ui = nullptr;  // the screens the state talks to
  Qel::OnboardingManager* onboarding = nullptr;
  Qel::TimeManager* timeManager = nullptr;  // null: the application's time manager
  engine::Rgba nodeColor{1.0f, 1.0f, 1.0f, 1.0f};  // the shared colours' node colour: locked levels
  // The game's selected level: the map's last chosen node.
  std::function<void(const std::string& levelId)> setSelectedLevel;
  // The feedback page, offered once every dream has been found.
  std::function<void()> openFeedback;
};
