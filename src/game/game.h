// The game's application object and composition root: the framework driver plus the game's own
// managers (player save, colours, state machine, onboarding, the camera, music, inventory, economy
// and pools), its load sequence and hooks. Nothing below the game includes it: the states and the
// subsystems are handed what they need.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "lifecycle/game_qel.h"

class ColorManager;
class GameStateMachine;
class Inventory;
class SongManager;
class RemoteConfigLevel;
class EconomyManager;
class UiEconomyDialogs;
class PlayerSave;
class GameCamera;
class GameStatePlaying;
struct PrizeContext;
struct HomeContext;
struct CollectionContext;
class LevelThumbnails;
namespace Qel {
class OnboardingManager;
class Ui;
}  // namespace Qel
namespace Qel::Entities {
class EntityManager;
class ParticleManager;
}  // namespace Qel::Entities
namespace engine {
class Audio;
class SoundBank;
class SongRendererCache;
class PhysicsWorld;
}  // namespace engine

class Game : public Qel::GameQel {
 public:
  // The states, by the names the game uses for them.
  using GameStatePlaying = ::GameStatePlaying;

  Game();
  ~Game() override;

  static Game* Instance() { return s_instance; }
  static PlayerSave* GetPlayerSave();
  static GameStateMachine* State();
  static ColorManager* ColorManger();
  static Qel::OnboardingManager* Onboarding();
  static ::Inventory* Inventory();
  static ::EconomyManager* EconomyManager();
  static engine::Audio* Audio();
  static engine::SoundBank* Sounds();
  static engine::SongRendererCache* Songs();
  static ::SongManager* SongManager();
  static ::RemoteConfigLevel* RemoteConfigLevel();
  // The play area's physics (levels); the prize machine keeps a world of its own.
  static engine::PhysicsWorld* Physics();
  // The pooled entities ("entityManager") and particle effects ("particles"); set during loading.
  static Qel::Entities::EntityManager* Entities();
  static Qel::Entities::ParticleManager* Particles();
  // The camera and, through it, the background; set during loading.
  static GameCamera* CameraController();
  // The game's UI root and its screens; set during loading.
  static Qel::Ui* Screens();
  static bool SupportsVisualEffects() { return s_instance && s_instance->m_supportsVisualEffects; }
  static bool SupportsHdr() { return s_instance && s_instance->m_supportsHdr; }

  const std::string& SelectedLevel() const { return m_selectedLevel; }
  void SetSelectedLevel(std::string id) { m_selectedLevel = std::move(id); }

  // A level was completed: the player save's level counter goes up by one.
  void CompleteLevel();
  // Leaves a level for the map (`toMap`) or the home screen, looking at the level's set.
  void LeaveLevel(bool toMap, const std::string& setId);
  // True once `numSets` level sets are open.
  static bool HasUnlockedSets(int numSets);

  // The rendering resolution for a screen: width at most 720, height in proportion.
  static std::pair<int, int> LoweredResolution(int screenWidth, int screenHeight);

 protected:
  void OnGamePreInit() override;
  void OnGameLoadBegin() override;
  void OnGameLoadUpdate(float progress) override;
  engine::Sequence CoLoadGame() override;
  void OnGameLoadComplete() override;
  void OnGameUpdate() override;
  void OnGameUpdateFixed() override;
  void OnLeavingApp() override;
  void OnGameSave() override;
  std::unique_ptr<Qel::PlayerOptions> PlayerOptionsCreate() override;
  bool IsInExitState() override;
  std::any QelQueryIsInGame(Qel::GameFeatureArgs* args) override;
  std::vector<Qel::FeatureRegistration> FeatureRegistrationTable() const override;

 private:
  void MeasureDeviceCapabilities();
  void InitOnboarding();
  void InitGameStates();
  void CreateAudio();
  void PlayAudioDemo();
  void LowerRenderingResolution();
  void LoadPlayerRecords();
  void LoadLevelTuningAndEconomy();
  void StartMusic();
  void LoadUi();
  void LoadEntityPools();
  void LoadParticles();
  void LoadCamera();
  void LoadBackground();
  void StartRequestedPlay();
  void StartPrizeTurn();
  void LeavePrize();
  PrizeContext PrizeContextOf();
  void EnterHome();
  HomeContext HomeContextOf();
  CollectionContext CollectionContextOf();
  void RegisterLevelThumbnails();
  // What the onboarding conditions need of the player's items and balances.
  int OwnedItemCount(const std::string& itemClass) const;
  int CatalogItemCount(const std::string& itemClass) const;
  int CurrencyBalance(const std::string& currency) const;
  int PrizeMachineCost() const;

  static Game* s_instance;
  // Sound first among the managers, so it outlives everything that plays.
  std::unique_ptr<engine::Audio> m_audioManager;
  std::unique_ptr<engine::SoundBank> m_soundBank;
  std::unique_ptr<engine::SongRendererCache> m_songs;
  std::unique_ptr<engine::PhysicsWorld> m_physics;
  std::unique_ptr<::SongManager> m_songManager;
  std::unique_ptr<::RemoteConfigLevel> m_remoteConfigLevel;
  std::unique_ptr<PlayerSave> m_playerSave;
  std::unique_ptr<ColorManager> m_colorManager;
  std::unique_ptr<Qel::Entities::EntityManager> m_entities;
  std::unique_ptr<Qel::Entities::ParticleManager> m_particles;
  std::unique_ptr<GameStateMachine> m_gameState;
  std::unique_ptr<::Inventory> m_inventory;
  // The economy's prompts on the UI root's dialogs; declared before the economy, which observes it.
  std::unique_ptr<UiEconomyDialogs> m_economyDialogs;
  std::unique_ptr<::EconomyManager> m_economy;
  std::string m_selectedLevel;
  GameCamera* m_camera = nullptr;  // on its own scene object, which lives for the whole run
  bool m_supportsVisualEffects = false;
  bool m_supportsHdr = false;
  std::unique_ptr<Qel::OnboardingManager> m_onboarding;
  // Draws the levels' thumbnails on first use; the texture library's generators observe it.
  std::shared_ptr<LevelThumbnails> m_thumbnails;
};
