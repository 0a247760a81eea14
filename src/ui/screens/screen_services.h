// What the game's screens read of the rest of the game: the player's items and balances, the
// economy's rules, the onboarding points, the camera that shows the world (popups stand over
// world points), and where the play buttons go. The game sets them once its managers exist; tests
// set their own. Any may be missing: a screen then leaves that part alone.
#pragma once

class Inventory;
class EconomyManager;
namespace engine {
class Camera;
}

namespace Qel {

class IPlayingButtons;
class OnboardingManager;

struct ScreenServices {
  ::Inventory* inventory = nullptr;
  ::EconomyManager* economy = nullptr;
  OnboardingManager* onboarding = nullptr;
  engine::Camera* gameCamera = nullptr;
  IPlayingButtons* playingButtons = nullptr;

  static ScreenServices& Get() {
    static ScreenServices services;
    return services;
  }
};

}  // namespace Qel
