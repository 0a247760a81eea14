// The game's top level: one current state (home, playing, prize, collection), ticked each frame and
// physics step, switched by id with optional entry data.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Game;

class GameStateMachine {
 public:
  class GameStateBase {
   public:
    // Base of each state's own entry data; OnEnter casts it to its type.
    class EntryDataBase {
     public:
      virtual ~EntryDataBase() = default;
    };

    virtual ~GameStateBase() = default;
    virtual std::string GetId() const = 0;
    virtual void Init(GameStateMachine* parent) { m_parent = parent; }
    virtual void OnEnter(EntryDataBase* entryData) {}
    virtual void OnExit() {}
    virtual void OnReturnToApp() {}
    // Adds the unscaled frame time to the state time.
    virtual void UpdateState();
    virtual void UpdateStateFixed() {}

    void OnEnterInternal(EntryDataBase* entryData) {
      m_stateTime = 0.0f;
      OnEnter(entryData);
    }
    Game* GameParent() const;
    float StateTime() const { return m_stateTime; }

   protected:
    GameStateMachine* m_parent = nullptr;
    float m_stateTime = 0.0f;  // seconds of unscaled time since the state was entered
  };

  explicit GameStateMachine(Game* game) : m_game(game) {}

  // Init(this), then stored under its id (a second state with the same id replaces the first).
  void AddState(std::unique_ptr<GameStateBase> state);
  // Exits the current state and enters the one registered under `stateId` (which may be the same
  // state again); an id that was never registered changes nothing.
  void SwitchState(const std::string& stateId, GameStateBase::EntryDataBase* entryData = nullptr);
  void UpdateFSM();
  void UpdateFSMFixed();

  std::string CurrentStateID() const { return m_currentState ? m_currentState->GetId() : std::string(); }
  std::optional<std::string> PrevStateID() const {
    return m_prevState ? std::optional<std::string>(m_prevState->GetId()) : std::nullopt;
  }
  GameStateBase* CurrentState() const { return m_currentState; }
  bool HasState(const std::string& stateId) const {
    for (const auto& entry : m_stateLookup)
      if (entry.first == stateId) return true;
    return false;
  }

  template <typename T>
  T* GetState() const {
    for (const auto& [id, state] : m_stateLookup)
      if (auto* t = dynamic_cast<T*>(state.get())) return t;
    return nullptr;
  }
  template <typename T>
  T* GetCurrentState() const {
    return dynamic_cast<T*>(m_currentState);
  }
  Game* GetGame() const { return m_game; }

 private:
  // Registration order is kept: GetState walks it.
  std::vector<std::pair<std::string, std::unique_ptr<GameStateBase>>> m_stateLookup;
  GameStateBase* m_currentState = nullptr;
  GameStateBase* m_prevState = nullptr;
  Game* m_game;
};
