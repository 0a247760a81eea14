// The game's load sequence, hooks and onboarding points.
#include "game/game.h"

#include <algorithm>
#include <stdexcept>

#include "game/color_manager.h"
#include "economy/game_defines.h"
#include "app/game_state_machine.h"
#include "game/player_save.h"
#include "app/time_manager.h"
#include "app/user_info.h"
#include "game/audio_pump.h"
#include "game/runtime_options.h"
#include "economy/economy_manager.h"
#include "engine/audio/audio.h"
#include "engine/audio/song_renderer_cache.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_bank_demo.h"
#include "economy/inventory.h"
#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/core/resource_load.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "level/view/background.h"
#include "level/blobs/blob.h"
#include "level/effects/effect_builders.h"
#include "level/view/game_camera.h"
#include "level/playing/game_state_playing.h"
#include "collection/collection_context.h"
#include "collection/dream_catcher_builder.h"
#include "collection/game_state_collection.h"
#include "collection/level_zone_builder.h"
#include "collection/game_state_home.h"
#include "prize/game_state_prize.h"
#include "prize/prize_machine.h"
#include "level/blobs/level_builder.h"
#include "level/blobs/level_thumbnails.h"
#include "level/music/new_sound.h"
#include "level/orb/player.h"
#include "level/orb/skin_icon_renderer.h"
#include "level/blobs/remote_config_level.h"
#include "level/music/song_manager.h"
#include "level/view/theme_textures.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "services/stat_defines.h"
#include "services/stats_feature.h"
#include "ui/dialog_extensions.h"
#include "ui/qel_ui.h"
#include "ui/screens/screen_services.h"
#include "ui/screens/ui.h"
#include "ui/ui_builders.h"
#include "ui/ui_economy_dialogs.h"
#include "util/entities/entity_manager.h"
#include "util/entities/particle_manager.h"
#include "util/localisation/localisation.h"
#include "util/native/native_utils.h"
#include "util/options/player_options_custom.h"
#include "util/sound/sound.h"

using Qel::OnboardingManager;

Game* Game::s_instance = nullptr;

namespace {
constexpr const char* STATE_HOME = "home";
constexpr const char* STATE_PLAYING = "playing";
constexpr const char* ENTITY_MANAGER_ASSET = "entityManager";
constexpr const char* PARTICLES_ASSET = "particles";
}  // namespace

Game::Game() { s_instance = this; }

Game::~Game() {
  Qel::Sound::Init(nullptr, nullptr);  // the facades let go before the audio objects do
  NewSound::SetAudio(nullptr);
  Blob::SetEntityManager(nullptr);
  Qel::DialogLayout::SetInventory(nullptr);
  Qel::ScreenServices::Get() = {};
  if (s_instance == this) s_instance = nullptr;
}

engine::Audio* Game::Audio() { return s_instance ? s_instance->m_audioManager.get() : nullptr; }
engine::SoundBank* Game::Sounds() { return s_instance ? s_instance->m_soundBank.get() : nullptr; }
engine::SongRendererCache* Game::Songs() { return s_instance ? s_instance->m_songs.get() : nullptr; }
::SongManager* Game::SongManager() { return s_instance ? s_instance->m_songManager.get() : nullptr; }
engine::PhysicsWorld* Game::Physics() { return s_instance ? s_instance->m_physics.get() : nullptr; }
::RemoteConfigLevel* Game::RemoteConfigLevel() { return s_instance ? s_instance->m_remoteConfigLevel.get() : nullptr; }

PlayerSave* Game::GetPlayerSave() { return s_instance ? s_instance->m_playerSave.get() : nullptr; }
GameStateMachine* Game::State() { return s_instance ? s_instance->m_gameState.get() : nullptr; }
ColorManager* Game::ColorManger() { return s_instance ? s_instance->m_colorManager.get() : nullptr; }
Qel::OnboardingManager* Game::Onboarding() { return s_instance ? s_instance->m_onboarding.get() : nullptr; }
::Inventory* Game::Inventory() { return s_instance ? s_instance->m_inventory.get() : nullptr; }
::EconomyManager* Game::EconomyManager() { return s_instance ? s_instance->m_economy.get() : nullptr; }
GameCamera* Game::CameraController() { return s_instance ? s_instance->m_camera : nullptr; }
Qel::Ui* Game::Screens() { return s_instance ? dynamic_cast<Qel::Ui*>(s_instance->m_ui.Get()) : nullptr; }
Qel::Entities::EntityManager* Game::Entities() { return s_instance ? s_instance->m_entities.get() : nullptr; }
Qel::Entities::ParticleManager* Game::Particles() { return s_instance ? s_instance->m_particles.get() : nullptr; }

std::vector<Qel::FeatureRegistration> Game::FeatureRegistrationTable() const {
  // Fixed order: consent, stats, analytics, remote configuration, notifications, app rating.
  return {Qel::FeatureRegistration::Of<Qel::StatsFeature, Qel::StatsFeature>()};
}

std::unique_ptr<Qel::PlayerOptions> Game::PlayerOptionsCreate() {
  return std::make_unique<PlayerOptionsCustom>("options", m_save.get());
}

void Game::OnGamePreInit() {
  CreateAudio();
  // The zones' tiles, normal maps and backdrops are drawn on first use.
  RegisterThemeTextures();
  // Every "Levels/<id>" asset instantiates as a level.
  LevelBuilder::RegisterBuilders();
  // The orb, the camera rig and the background are built by code from their tuning assets.
  Player::RegisterBuilder();
  GameCamera::RegisterBuilder();
  Background::RegisterBuilder();
  PrizeMachine::RegisterBuilder();
  DreamCatcherBuilder::RegisterBuilder();
  LevelZoneBuilder::RegisterBuilders();
  // Levels lie flat in the view: no gravity; stepped on the engine's fixed step.
  m_physics = std::make_unique<engine::PhysicsWorld>(engine::Vec2{0.0f, 0.0f});
  if (engine::Engine* engine = engine::Engine::Current()) m_physics->Attach(*engine);
  // A catalog that cannot be read is a configuration error: it stops start-up with a message
  // naming the file.
  m_inventory = ::Inventory::Load(::Inventory::RESOURCE_NAME, m_save.get());
  Qel::DialogLayout::SetInventory(m_inventory.get());
  // So is a song list that cannot be read: the game is not playable without its music.
  m_songManager = ::SongManager::Load();
  if (!m_songManager)
    throw std::runtime_error(std::string("the song list \"") + ::SongManager::RESOURCE_PATH + "\" could not be read");
}

void Game::CreateAudio() {
  m_audioManager = std::make_unique<engine::Audio>(RuntimeOptions::Get().audio);
  m_soundBank = std::make_unique<engine::SoundBank>();
  m_soundBank->LoadAll();
  m_songs = std::make_unique<engine::SongRendererCache>();
  m_songs->LoadDefinitions();
  NewSound::SetAudio(m_audioManager.get());
  engine::SoundBank* bank = m_soundBank.get();
  m_audioManager->SetSoundLibrary([bank](const std::string& name) { return bank->Get(name); });
  // The playlists of the two controllers: every song on its own, the map's, and the layers.
  m_audioManager->Playlists().Add("Songs", m_songs->SongIds(), m_songs->Provider());
  m_audioManager->Playlists().Add("Dreamscape", {"Dreamscape"}, m_songs->Provider());
  m_audioManager->Playlists().Add("musicLayers", {"spaceMusic", "visionsMusic"}, m_songs->Provider());
  GetSceneObject()->AddComponent<AudioPump>(m_audioManager.get());
  Qel::Sound::Init(m_audioManager.get(), m_soundBank.get());
}

void Game::PlayAudioDemo() {
  auto clip = std::make_shared<engine::AudioClip>(engine::RenderSoundShowcase(*m_soundBank, *m_songs));
  Qel::Logging::LogAlways("Playing the sound demo (" + std::to_string(clip->LengthSeconds()) + " s)");
  m_audioManager->PlayOneShot(clip, 1.0f, 1.0f, 0.0, engine::AudioBus::Music);
}

void Game::OnGameLoadBegin() {
  Qel::Logging::LogWarning(
      "Overriding Currency code in Beta as no store enabled. Should not be released in GDPR territory");
}

void Game::OnGameLoadUpdate(float) {}

engine::Sequence Game::CoLoadGame() {
  MeasureDeviceCapabilities();
  LoadPlayerRecords();
  LoadEntityPools();
  LoadLevelTuningAndEconomy();
  LoadCamera();
  LoadParticles();
  LoadBackground();
  StartMusic();
  // Frame rate and resolution.
  engine::Display::SetTargetFrameRate(60);
  LowerRenderingResolution();
  LoadUi();
  // With a GPU the skins' icons are pictures of their orbs as the renderer draws them.
  SkinIconRenderer::RegisterSkinIcons(*m_inventory);
  RegisterLevelThumbnails();
  InitGameStates();
  // Language and volumes.
  Qel::Localisation::SetLanguage(Qel::Localisation::CODE_ENGLISH);
  Qel::Sound::SetMasterVolume(GameDefines::MASTER_VOLUME);
  Qel::Sound::SetPlaylistMasterVolume(GameDefines::MASTER_VOLUME);
  // Two frames, then the camera's opening fade.
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  if (m_camera) m_camera->DoInitialFade();
}

// The player save, the onboarding points and the shared colours.
void Game::LoadPlayerRecords() {
  m_playerSave = std::make_unique<PlayerSave>("playerSave", m_save.get());
  m_playerSave->LoadState();
  InitOnboarding();
  m_colorManager = std::make_unique<ColorManager>(
      engine::Resources::Load<ColorManager>(ColorManager::RESOURCE_PATH).value_or(ColorManager{}));
  m_colorManager->Init();
}

// The remote-configured level tuning, then the economy that reads it.
void Game::LoadLevelTuningAndEconomy() {
  m_remoteConfigLevel = std::make_unique<::RemoteConfigLevel>();
  m_remoteConfigLevel->InitRemoteConfig(m_featureManager.get());
  m_economy = ::EconomyManager::Load(*m_inventory, m_save.get());
  ::EconomyManager::Dependencies deps;
  deps.levelSizeTest = [this] { return m_remoteConfigLevel->levelSize; };
  deps.onboarding = m_onboarding.get();
  m_economy->SetDependencies(std::move(deps));
  m_remoteConfigLevel->onLevelSizeChanged = [this] { m_economy->RefreshLevelOrder(); };
  m_economy->Init();
}

// The song manager follows the state machine; the dreamscape's song is rendered ahead.
void Game::StartMusic() {
  m_songManager->Init(m_audioManager.get(), [this] { return m_gameState ? m_gameState->CurrentStateID() : std::string(); });
  m_songs->Prefetch(::SongManager::DREAMSCAPE_SONG);
}

// The UI root with every screen, and the economy's prompts on its dialogs. The screens are part of
// every run: without them nothing could be shown or tapped, which is a configuration error.
void Game::LoadUi() {
  Qel::Ui::RegisterBuilders();
  Qel::ScreenServices& services = Qel::ScreenServices::Get();
  services.inventory = m_inventory.get();
  services.economy = m_economy.get();
  services.onboarding = m_onboarding.get();
  services.gameCamera = m_camera ? m_camera->Camera() : nullptr;
  engine::SceneObject* root = engine::Resources::Instantiate(Qel::UiBuilders::UI_ROOT);
  Qel::Ui* ui = root ? root->GetComponent<Qel::Ui>() : nullptr;
  if (!ui) throw std::runtime_error(std::string("the UI root \"") + Qel::UiBuilders::UI_ROOT + "\" could not be made");
  m_ui = ui;
  ui->Init();
  m_economyDialogs = std::make_unique<UiEconomyDialogs>(m_ui.Get());
  m_economy->SetDialogs(m_economyDialogs.get());
  // A prompt's shop button opens the shop from the home screen.
  m_economyDialogs->SetOpenShop([this] {
    if (auto* home = m_gameState ? m_gameState->GetCurrentState<GameStateHome>() : nullptr) home->UiTapShop();
  });
}

// The camera is part of every screen: without its asset there is nothing to look through, which is
// a configuration error.
void Game::LoadCamera() {
  engine::SceneObject* rig = engine::Resources::Instantiate(GameCamera::RESOURCE);
  m_camera = rig ? rig->GetComponent<GameCamera>() : nullptr;
  if (!m_camera) throw std::runtime_error(std::string("the camera \"") + GameCamera::RESOURCE + "\" could not be made");
  m_camera->SetOrbSource([this]() -> Player* {
    auto* playing = m_gameState ? m_gameState->GetCurrentState<GameStatePlaying>() : nullptr;
    return playing ? playing->Player() : nullptr;
  });
  m_camera->SetPausedQuery([this] {
    auto* playing = m_gameState ? m_gameState->GetCurrentState<GameStatePlaying>() : nullptr;
    return playing && playing->IsPaused();
  });
  m_camera->Init();
}

void Game::LoadBackground() {
  engine::SceneObject* object = engine::Resources::Instantiate(Background::RESOURCE);
  Background* background = object ? object->GetComponent<Background>() : nullptr;
  if (!background) {
    engine::Log::Error(std::string("Game: the background \"") + Background::RESOURCE + "\" could not be made");
    return;
  }
  background->SetSongManager(m_songManager.get());
  background->Init(m_camera->GetSceneObject(), m_camera->HalfHeightProportion());
  m_camera->SetBackground(background);
}

// The pools' templates are built by the builders their assets describe, so those are registered
// first. A missing or broken asset has been logged by the loader; an empty manager stands in, so
// spawning logs each missing id instead of failing on a null manager.
void Game::LoadEntityPools() {
  EffectBuilders::RegisterFromAsset(ENTITY_MANAGER_ASSET);
  engine::SceneObject* entityPool = engine::SceneObject::Create("entityPool");
  m_entities = Qel::Entities::EntityManager::LoadAsset(ENTITY_MANAGER_ASSET);
  if (!m_entities) m_entities = std::make_unique<Qel::Entities::EntityManager>();
  m_entities->Init(entityPool);
  Blob::SetEntityManager(m_entities.get());  // blobs send their attract ripples through it
}

void Game::LoadParticles() {
  EffectBuilders::RegisterFromAsset(PARTICLES_ASSET);
  m_particles = Qel::Entities::ParticleManager::LoadAsset(PARTICLES_ASSET);
  if (!m_particles) m_particles = std::make_unique<Qel::Entities::ParticleManager>();
  m_particles->Init(nullptr);
}

void Game::MeasureDeviceCapabilities() {
  const engine::Display::Capabilities& caps = engine::Display::GetCapabilities();
  m_supportsHdr = caps.floatRenderTextures32 || caps.floatRenderTextures16;
  m_supportsVisualEffects = caps.computeShaders && caps.maxComputeBuffersInVertexStage > 4;
}

std::pair<int, int> Game::LoweredResolution(int screenWidth, int screenHeight) {
  if (screenWidth <= 0) return {screenWidth, screenHeight};
  int width = std::min(screenWidth, 720);
  return {width, width * screenHeight / screenWidth};
}

void Game::LowerRenderingResolution() {
  auto [w, h] = LoweredResolution(engine::Display::ScreenWidth(), engine::Display::ScreenHeight());
  engine::Display::SetResolution(w, h, true);
}

void Game::InitGameStates() {
  m_gameState = std::make_unique<GameStateMachine>(this);
  // The playing state, given the managers it plays with.
  PlayingContext playing;
  playing.inventory = m_inventory.get();
  playing.economy = m_economy.get();
  playing.songs = m_songManager.get();
  playing.remoteConfigLevel = m_remoteConfigLevel.get();
  playing.camera = m_camera;
  playing.entities = m_entities.get();
  playing.audio = m_audioManager.get();
  playing.ui = Screens();
  playing.completeLevel = [this] { CompleteLevel(); };
  playing.leaveLevel = [this](bool toMap, const std::string& setId) { LeaveLevel(toMap, setId); };
  auto state = std::make_unique<GameStatePlaying>(std::move(playing));
  m_gameState->AddState(std::move(state));
  m_gameState->AddState(std::make_unique<GameStatePrize>(PrizeContextOf()));
  m_gameState->AddState(std::make_unique<GameStateHome>(HomeContextOf()));
  m_gameState->AddState(std::make_unique<GameStateCollection>(CollectionContextOf()));
}

// The zone maps, given the managers of the map and the shared node colour.
CollectionContext Game::CollectionContextOf() {
  CollectionContext collection;
  collection.inventory = m_inventory.get();
  collection.economy = m_economy.get();
  collection.songs = m_songManager.get();
  collection.camera = m_camera;
  collection.audio = m_audioManager.get();
  collection.entities = m_entities.get();
  collection.ui = Screens();
  collection.onboarding = m_onboarding.get();
  if (m_colorManager) collection.nodeColor = m_colorManager->Nodes();
  collection.setSelectedLevel = [this](const std::string& id) { SetSelectedLevel(id); };
  collection.openFeedback = [] { Qel::NativeUtils::OpenFeedbackLink(GetGameSettings()); };
  return collection;
}

// Every level's thumbnail is drawn the first time a map shows it, and kept in the data folder's
// cache for the next run: start-up pays nothing for them.
void Game::RegisterLevelThumbnails() {
  engine::Renderer* renderer = engine::Renderer::Current();
  m_thumbnails = std::make_shared<LevelThumbnails>(renderer ? &renderer->Device() : nullptr);
  const std::string& dataDir = RuntimeOptions::Get().dataDir;
  LevelThumbnails::RegisterAllOnFirstUse(*m_inventory, dataDir.empty() ? "" : LevelThumbnails::CacheFolderIn(dataDir),
                                         m_thumbnails);
}

// The home state, given the managers of the home screen and what only the game knows.
HomeContext Game::HomeContextOf() {
  HomeContext home;
  home.inventory = m_inventory.get();
  home.economy = m_economy.get();
  home.songs = m_songManager.get();
  home.remoteConfigLevel = m_remoteConfigLevel.get();
  home.camera = m_camera;
  home.audio = m_audioManager.get();
  home.entities = m_entities.get();
  home.ui = Screens();
  home.onboarding = m_onboarding.get();
  if (Qel::UserInfo* user = GetUserInfo()) home.userId = user->GetUserId();
  home.currentLevel = [this] { return m_playerSave ? m_playerSave->CurrentLevel() : 0; };
  home.shouldShowWhatsNew = [this] { return ShouldShowWhatsNew(); };
  return home;
}

// The prize state, given the managers of a turn.
PrizeContext Game::PrizeContextOf() {
  PrizeContext prize;
  prize.inventory = m_inventory.get();
  prize.economy = m_economy.get();
  prize.songs = m_songManager.get();
  prize.camera = m_camera;
  prize.entities = m_entities.get();
  prize.audio = m_audioManager.get();
  prize.ui = Screens();
  prize.leavePrize = [this] { LeavePrize(); };
  return prize;
}

void Game::InitOnboarding() {
  m_onboarding = std::make_unique<OnboardingManager>("onboarding", m_save.get());
  OnboardingManager* ob = m_onboarding.get();
  using Flow = OnboardingManager::AutoTriggerFlow;
  const std::string home = OnboardingTriggerGroups::HOME;
  ob->RegisterOnboardingPoint(OnboardingTriggers::DREAMSCAPE, [this] { return OwnedItemCount("level") > 0; }, home,
                              Flow::TERMINATE);
  ob->RegisterOnboardingPoint(
      OnboardingTriggers::PRIZES,
      [this, ob] { return ob->HasTriggered(OnboardingTriggers::DREAMSCAPE) && CurrencyBalance("st") > PrizeMachineCost(); },
      home, Flow::TERMINATE);
  ob->RegisterOnboardingPoint(OnboardingTriggers::SKIN_PLAY, [this] { return OwnedItemCount("skin") > 1; }, home,
                              Flow::TERMINATE);
  ob->RegisterOnboardingPoint(OnboardingTriggers::SKIN_SELECT, [ob] { return ob->HasTriggered(OnboardingTriggers::SKIN_PLAY); },
                              "", Flow::NONE);
  ob->RegisterOnboardingPoint(OnboardingTriggers::NEW_ZONE_INTRO, [this] { return OwnedItemCount("level") > 2; }, home,
                              Flow::TERMINATE);
  ob->RegisterOnboardingPoint(
      OnboardingTriggers::OPTIONS_AND_SHOP,
      [ob] {
        Qel::StatsFeature* stats = Stats();
        return ob->HasTriggered(OnboardingTriggers::NEW_ZONE_INTRO) && stats &&
               stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED) > 12;
      },
      home, Flow::TERMINATE);
  ob->RegisterOnboardingPoint(OnboardingTriggers::NEW_ZONE, [] { return HasUnlockedSets(2); }, "", Flow::NONE);
  ob->RegisterOnboardingPoint(OnboardingTriggers::LEVELS_COMPLETED,
                              [this] { return CatalogItemCount("level") - OwnedItemCount("level") <= 0; }, "", Flow::NONE);
  ob->Init();
}

int Game::OwnedItemCount(const std::string& itemClass) const {
  return m_inventory ? m_inventory->GetOwnedItems().GetNumOwnedItemsByClass(itemClass, false) : 0;
}

int Game::CatalogItemCount(const std::string& itemClass) const {
  const Qel::CatalogItemList* items = m_inventory ? m_inventory->GetCatalogItemsByClass(itemClass) : nullptr;
  return items ? static_cast<int>(items->size()) : 0;
}

int Game::CurrencyBalance(const std::string& currency) const { return m_inventory ? m_inventory->GetCurrency(currency) : 0; }

int Game::PrizeMachineCost() const { return m_economy ? m_economy->CostPrizeMachine() : 0; }

bool Game::HasUnlockedSets(int numSets) {
  ::Inventory* inventory = Inventory();
  if (!inventory) return false;
  int open = 0;
  for (const auto& set : inventory->Sets()) {
    if (inventory->IsSetOpen(::Inventory::ITEM_CLASS_LEVEL, set.id)) ++open;
    if (open >= numSets) return true;
  }
  return false;
}

void Game::OnGameLoadComplete() {
  if (RuntimeOptions::Get().demoAudio) PlayAudioDemo();
  if (RuntimeOptions::Get().prize) StartPrizeTurn();
  else if (!RuntimeOptions::Get().playLevel.empty()) StartRequestedPlay();
  else if (RuntimeOptions::Get().startAtHome) EnterHome();
}

// A returning player's camera starts far out and zooms in to the dream catcher; a first-time
// player's starts where the camera was made.
void Game::EnterHome() {
  m_gameState->SwitchState(GameStateHome::ID);
  Qel::StatsFeature* stats = Stats();
  if (!m_camera || !stats || stats->GetStatPersistent(StatDefines::TOTAL_LEVELS_COMPLETED) <= 0.0f) return;
  m_camera->SetPosition(GameDefines::CAMERA_START_POS);
  m_camera->DoTransition(GameCamera::ZoomLevel::DREAMCATCHER, std::nullopt, Qel::EaseKind::easeOutCubic, 2.0f);
}

// --play: the level's catalog entry (the tutorial has none) straight from start-up.
void Game::StartRequestedPlay() {
  RuntimeOptions& options = RuntimeOptions::Get();
  const Qel::CatalogItemDefinition* item = nullptr;
  if (options.playLevel != GameStatePlaying::TUTORIAL_LEVEL) {
    item = m_inventory->GetCatalogItemById(options.playLevel);
    if (!item || item->ItemClass != ::Inventory::ITEM_CLASS_LEVEL) {
      engine::Log::Error("orbdream: there is no level \"" + options.playLevel + "\" in the catalog");
      options.exitCode = 2;
      if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
      return;
    }
  }
  auto* playing = m_gameState->GetState<GameStatePlaying>();
  playing->OnLevelLoadFailed.Add([&options](const std::string& id) {
    engine::Log::Error("orbdream: the level \"" + id + "\" could not be loaded; stopping");
    options.exitCode = 1;
    if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
  });
  GameStatePlaying::EntryData entry(item, GameStatePlaying::EntryPoint::CHOSEN);
  m_gameState->SwitchState(GameStatePlaying::ID, &entry);
}

// --prize: a turn paid through the economy's prize flow, as the home screen's prize button will.
void Game::StartPrizeTurn() {
  m_economy->DoPlayPrizeFlow([this](bool paid) {
    if (paid) {
      m_gameState->SwitchState(GameStatePrize::ID);
      return;
    }
    engine::Log::Error("orbdream: the prize turn was not paid for (too few coins and gems)");
    RuntimeOptions::Get().exitCode = 1;
    if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
  });
}

void Game::LeavePrize() {
  // A turn the bot took for the command line ends the run; any other goes back home.
  if (RuntimeOptions::Get().prize && RuntimeOptions::Get().autoplay) {
    if (engine::Engine* engine = engine::Engine::Current()) engine->RequestQuit();
    return;
  }
  m_gameState->SwitchState(GameStateHome::ID);
}

void Game::CompleteLevel() {
  if (m_playerSave) m_playerSave->IncrementLevel();
}

void Game::LeaveLevel(bool toMap, const std::string& setId) {
  // A newly found dream is revealed on its zone's map; any other level goes back home.
  if (toMap && !setId.empty()) {
    GameStateCollection::EntryData entry(setId, true);
    m_gameState->SwitchState(GameStateCollection::ID, &entry);
    return;
  }
  GameStateHome::EntryData entry(setId);
  m_gameState->SwitchState(GameStateHome::ID, &entry);
}

void Game::OnGameUpdate() {
  m_gameState->UpdateFSM();
  m_entities->UpdateEntities();
}

void Game::OnGameUpdateFixed() { m_gameState->UpdateFSMFixed(); }

void Game::OnGameSave() {
  // Every application save holds the whole of the player's state, so nothing waits on a later
  // write: the player save and the onboarding points and the economy go with the inventory.
  if (m_playerSave) m_playerSave->SaveState();
  if (m_onboarding) m_onboarding->Qel::StateSaveContainer<Qel::OnboardingSaveState>::SaveState();
  if (m_inventory) m_inventory->Save();
  if (m_economy) m_economy->SaveState();
}

void Game::OnLeavingApp() { GameQel::OnLeavingApp(); }

bool Game::IsInExitState() { return m_gameState && m_gameState->CurrentState() && m_gameState->CurrentStateID() == STATE_HOME; }

std::any Game::QelQueryIsInGame(Qel::GameFeatureArgs*) {
  return Qel::BoolEventArgs(m_gameState && m_gameState->CurrentState() && m_gameState->CurrentStateID() == STATE_PLAYING);
}
