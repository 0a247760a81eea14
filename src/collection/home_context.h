// What the home state is given by the game that hosts it: the run's managers, observed and never
// owned (any may be missing in a partial run, except the screens), and the few answers only the
// game has.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Audio;
}
namespace Qel::Entities {
class EntityManager;
}
namespace Qel {
class OnboardingManager;
class StatsFeature;
class TimeManager;
class Ui;
}  // namespace Qel
class EconomyManager;
class GameCamera;
class Inventory;
class RemoteConfigLevel;
class SongManager;

struct HomeContext {
  ::Inventory* inventory = nullptr;
  ::EconomyManager* economy = nullptr;
  ::SongManager* songs = nullptr;
  ::RemoteConfigLevel* remoteConfigLevel = nullptr;
  GameCamera* camera = nullptr;
  engine::Audio* audio = nullptr;  // its first playlist carries the music
  Qel::Entities::EntityManager* entities = nullptr;
  Qel::Ui* ui = nullptr;           // the screens the state talks to
  Qel::OnboardingManager* onboarding = nullptr;
  Qel::StatsFeature* stats = nullptr;       // null: the application's stats feature
  Qel::TimeManager* timeManager = nullptr;  // null: the application's time manager
  std::string userId;                       // seeds the player's own quote order
  // The player save's level counter: 0 until a first level was ever completed.
  std::function<int()> currentLevel;
  // Whether this run should show what's new, and that it was shown.
  std::function<bool()> shouldShowWhatsNew;
  // The consent and notification prompts; empty while the game has no such features.
  std::function<bool()> consentNeedsAgePrompt;
  std::function<bool()> consentNeedsTrackingPrompt;
  std::function<bool()> notificationsEnabled;
  std::function<void(int promptResult)> setNotificationPromptResult;
};
