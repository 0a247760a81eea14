// The state in which a level is played: the intro (theme, music, orb, the optional skin choice, the
// tutorial hints), the per-frame tick of the level, blob and level completion, the award and the
// reward, the completion sequence, going back or on to the next level, pause and back.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/game_state_machine.h"
#include "engine/core/event.h"
#include "engine/core/sequence.h"
#include "level/blobs/level.h"
#include "level/orb/player.h"
#include "level/playing/playing_context.h"
#include "ui/screens/playing_buttons.h"

namespace Qel {
class CatalogItemDefinition;
class OwnedItem;
class Ui;
}  // namespace Qel

class GameStatePlaying : public GameStateMachine::GameStateBase,
                         public ILevelHost,
                         public IPlayerHost,
                         public Qel::IPlayingButtons {
 public:
  static constexpr const char* ID = "playing";
  static constexpr const char* TUTORIAL_LEVEL = "tutorial";
  static constexpr int TUTORIAL_HINT_BLOBS = 4;

  enum class EntryPoint { RANDOM = 0, CHOSEN = 1, CONTINUE = 2 };
  class EntryData : public EntryDataBase {
   public:
    EntryData() = default;
    EntryData(const Qel::CatalogItemDefinition* level, EntryPoint entry) : levelToPlay(level), entryPoint(entry) {}
    const Qel::CatalogItemDefinition* levelToPlay = nullptr;  // null: the tutorial asset
    EntryPoint entryPoint = EntryPoint::RANDOM;
  };

  // What one finished play came to; raised once the reward is added and saved.
  struct LevelResult {
    std::string levelId;  // "tutorial" without an item
    int blobs = 0;
    float gameSeconds = 0.0f;  // scaled game time from entering to the last blob lit
    int coinsAfter = 0;
    int energyAfter = 0;
    int gemsAfter = 0;
    bool newUnlock = false;
  };

  explicit GameStatePlaying(PlayingContext context);
  ~GameStatePlaying() override;

  std::string GetId() const override { return ID; }
  void Init(GameStateMachine* parent) override;
  void OnEnter(EntryDataBase* entryData) override;
  void OnExit() override;
  void UpdateState() override;

  // The level's calls.
  void OnBlobCompleted(float delay) override;
  void CompleteLevel() override;
  std::optional<engine::Vec2> ActiveOrbPosition() const override;
  std::shared_ptr<engine::Texture> GetEdgeMaskTexture() const override;
  std::shared_ptr<engine::Texture> GetBackgroundTexture() const override;
  void ShowInGameSoftCurrency() override;
  void SetInGameSoftCurrency(int value) override;
  void SetStatusSoftCurrency(int value) override;

  // The orb's calls.
  bool IsPaused() const override { return m_isPaused; }
  void OnOrbLanded(Blob* blob) override;
  const ::Level* PlayedLevel() const override { return m_level; }
  engine::Vec2 CameraPosition() const override;
  engine::Rect CameraViewRect() const override;
  ::Inventory* EquippablesInventory() const override { return m_context.inventory; }
  SongManager* LevelSongManager() const override { return m_context.songs; }
  const ::Inventory* LevelInventory() const override { return m_context.inventory; }

  // The screens' buttons.
  void OnTapPause() override;
  void OnTapUnpause(Qel::UIButton* button) override;
  void OnTapBack() override;
  void OnTapNext() override;
  void Pause(bool paused);

  bool SkinSelectionActive() const { return m_skinSelectionActive; }
  ::Player* Player() const { return m_player; }
  ::Level* Level() const { return m_level; }
  bool IsComplete() const { return m_level && m_level->IsComplete(); }
  bool IsTutorial() const { return m_isTutorial; }
  const EntryData& CurrentEntry() const { return m_entryData; }
  bool IntroFinished() const { return m_introFinished; }

  // Raised once per finished play, after the reward is saved.
  engine::Event<const LevelResult&> OnLevelFinished;
  // Raised when the level asset cannot be loaded (after the error is logged), with the level id.
  engine::Event<const std::string&> OnLevelLoadFailed;

  // The praise popup's pause for a completed-blob count: [0, blobs] onto [4, 16] seconds.
  static float PraiseInterval(int completed, int blobs);
  static std::string EntryPointName(EntryPoint entry);

 private:
  engine::Sequence CoLevelIntro();
  // The intro's shared start: the theme, the level and its music; false when the level won't load.
  bool BeginIntro();
  bool SkinChoiceOffered() const;
  // The three ways into a level: the tutorial, a plain level, and a level after the skin choice.
  engine::Sequence CoTutorialIntro();
  engine::Sequence CoNormalIntro();
  engine::Sequence CoSkinChoiceIntro();
  // The orb keeps the speed it came in with and the level moves under it; play starts.
  engine::Sequence CoHandOverToPlay();
  // The pause button, or the tutorial's swipe hint until the first blobs are lit.
  engine::Sequence CoIntroHints();
  engine::Sequence CoCompleteLevel(bool isNewUnlock);
  engine::Sequence CoBackToHome(bool goToLevelView);
  engine::Sequence CoNextLevel();
  bool LoadLevel();
  void CreatePlayer();
  void OnSkinChosen(Qel::OwnedItem* skin);
  void StartSkinChoice();
  void StartCameraFollowing();
  void UpdateOnSecond();
  void EnergyUpdate();
  void LogLevelEvent(const std::string& event, bool withTotal, bool newUnlock) const;
  std::string LevelName() const;
  std::string SetId() const;
  Qel::Ui* Screens() const { return m_context.ui; }
  GameCamera* Camera() const;
  engine::SceneObject* Owner() const { return m_owner; }
  void Start(engine::Sequence sequence);
  void Unsubscribe();

  PlayingContext m_context;
  std::string m_levelId;  // the played level's id, "tutorial" for the tutorial asset
  bool m_isPaused = false;
  bool m_skinSelectionActive = false;
  bool m_isTutorial = false;
  float m_popupTimer = 0.0f;
  int m_feedbackCount = 0;
  ::Player* m_player = nullptr;
  ::Level* m_level = nullptr;
  EntryData m_entryData;

  engine::SceneObject* m_owner = nullptr;  // runs the state's sequences; lives with the state
  engine::SceneObject* m_levelObject = nullptr;
  engine::SceneObject* m_playerObject = nullptr;
  std::optional<engine::EventHandlerId> m_energySub;
  std::optional<engine::EventHandlerId> m_secondSub;
  float m_playStartGameTime = 0.0f;
  bool m_introFinished = false;
  bool m_skinChosen = false;
  bool m_leaving = false;          // back or next has been chosen: further taps change nothing
  bool m_nextFlowRunning = false;  // the play flow of "next" is asking its questions
};
