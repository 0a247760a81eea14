// The state of one turn of the prize machine: it makes the machine, first rolls a new primary
// prize into its bubble when there is one, waits for the player's tap to launch the orb, pays out
// what the orb wins (the prize and the coins of popped bumpers), lets the player wear a newly won
// skin, and goes back home on the next tap. The turn has been paid for before it is entered.
#pragma once

#include <optional>
#include <string>

#include "app/game_state_machine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "prize/prize_context.h"

namespace engine {
class SceneObject;
}
namespace Qel {
class CatalogItemDefinition;
class OwnedItem;
class UiPrize;
}  // namespace Qel
class PrizeMachine;
class PrizeMachinePrize;

class GameStatePrize : public GameStateMachine::GameStateBase {
 public:
  static constexpr const char* ID = "prize";
  static constexpr float LAUNCH_DELAY = 0.25f;       // seconds after the screen shows before a tap launches
  static constexpr float TALLY_DELAY = 0.5f;         // seconds between the status bar showing and its tally
  static constexpr float MUSIC_DELAY = 0.5f;         // seconds after the dreamscape music starts
  static constexpr float FADE_HALF_TIME = 1.0f;      // seconds, each way
  static constexpr float REVEAL_START_DELAY = 0.5f;  // seconds before the camera flies to the new prize
  static constexpr float REVEAL_MOVE_TIME = 2.0f;    // seconds per camera flight of the reveal
  static constexpr float REVEAL_ARRIVE_WAIT = 1.5f;  // seconds after each flight starts
  static constexpr const char* EVENT_PRIZE_START = "prize_start";
  static constexpr const char* EVENT_PRIZE_WON = "prize_won";
  static constexpr const char* PARAM_IS_MAJOR_PRIZE = "is_major_prize";
  static constexpr const char* DREAMSCAPE_THEME = "dreamscape";

  // What one turn came to; raised once the payout is saved.
  struct TurnResult {
    std::string prizeId;  // empty when the won bubble held nothing
    int coinsWon = 0;     // coins of the popped bumpers
    int coinsAfter = 0;
    int gemsAfter = 0;
  };

  explicit GameStatePrize(PrizeContext context);
  ~GameStatePrize() override;

  std::string GetId() const override { return ID; }
  void Init(GameStateMachine* parent) override;
  // No entry data.
  void OnEnter(EntryDataBase* entryData) override;
  void OnExit() override;
  void OnReturnToApp() override {}

  // A popping bumper's coins, paid out once the turn is won.
  void OnBumperReward(int amount) { m_coinsCollected += amount; }

  // The camera's prize mode reads these; without a machine the orb stands at the origin, unlaunched.
  float GetDistanceToPlayer() const;
  bool HasLaunched() const;
  engine::Vec2 GetPlayerPos() const;
  bool DoingNewPrizeSequence() const { return m_doingNewPrizeSequence; }

  PrizeMachine* Machine() const { return m_machine; }
  // The orb circles its pad and a press of the primary pointer launches it.
  bool WaitingForLaunch() const { return m_waitingForLaunch; }
  // The turn is paid out and a press of the primary pointer ends it.
  bool WaitingForContinue() const { return m_waitingForContinue; }
  int CoinsCollected() const { return m_coinsCollected; }
  // The skin selector is up for a newly won skin.
  bool ChoosingSkin() const { return m_currentSequence.IsRunning(); }

  // Raised once per turn, right after the payout's forced save.
  engine::Event<const TurnResult&> OnTurnFinished;

  // A new skin is offered to wear when the prize is a skin and the player owns two or more.
  static bool OffersSkinChoice(const Qel::CatalogItemDefinition* prize, int ownedSkins);
  // The primary pointer went down this frame (a finger, the mouse, or a tap made from keys).
  static bool PrimaryPointerPressed();

 private:
  engine::Sequence CoStart();
  engine::Sequence CoShowNewPrize();
  engine::Sequence CoPayOut(const Qel::CatalogItemDefinition* item);
  engine::Sequence CoOfferSkinChoice(const Qel::CatalogItemDefinition* item);
  engine::Sequence CoWaitForPress(bool* waiting);
  bool CreateMachine();
  void MoveCamera(engine::Vec3 to, float seconds);
  void OnSkinChosen(Qel::OwnedItem* skin);
  void SetPrizeBallSource(bool on);
  Qel::UiPrize* PrizeScreen() const;
  Qel::Ui* Screens() const { return m_context.ui; }

  PrizeContext m_context;
  engine::SequenceHandle m_currentSequence;  // the skin choice; the start sequence runs on m_owner
  PrizeMachine* m_machine = nullptr;
  std::string m_songId;  // kept for the record; no rule reads it
  int m_coinsCollected = 0;
  bool m_doingNewPrizeSequence = false;

  engine::SceneObject* m_owner = nullptr;  // runs the state's sequences; lives with the state
  engine::SceneObject* m_machineObject = nullptr;
  bool m_waitingForLaunch = false;
  bool m_waitingForContinue = false;
};
