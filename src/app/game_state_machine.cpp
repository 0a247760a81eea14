// State switching and ticking.
#include "app/game_state_machine.h"

#include "engine/core/time.h"

// Keeps the registered states and forwards ticks to the current one. A state's clock restarts at
// zero on entry and grows here, so an override of UpdateState must call this base version to keep
// StateTime running.
void GameStateMachine::GameStateBase::UpdateState() { m_stateTime += engine::Time::UnscaledDeltaTime(); }

Game* GameStateMachine::GameStateBase::GameParent() const { return m_parent ? m_parent->m_game : nullptr; }

void GameStateMachine::AddState(std::unique_ptr<GameStateBase> state) {
  state->Init(this);
  std::string id = state->GetId();
  for (auto& entry : m_stateLookup)
    if (entry.first == id) {
      // Both raw pointers are fixed before the move below destroys the old state. A replaced
      // current state is swapped in without OnExit or OnEnter.
      if (m_currentState == entry.second.get()) m_currentState = state.get();
      if (m_prevState == entry.second.get()) m_prevState = nullptr;
      entry.second = std::move(state);
      return;
    }
  m_stateLookup.emplace_back(std::move(id), std::move(state));
}

void GameStateMachine::SwitchState(const std::string& stateId, GameStateBase::EntryDataBase* entryData) {
  GameStateBase* next = nullptr;
  for (auto& entry : m_stateLookup)
    if (entry.first == stateId) next = entry.second.get();
  // Checked before anything is touched, so an unknown id does not exit the running state.
  if (!next) return;
  m_prevState = m_currentState;
  // OnExit still sees the old state as current; OnEnter already sees the new one.
  if (m_currentState) m_currentState->OnExit();
  m_currentState = next;
  m_currentState->OnEnterInternal(entryData);
}

void GameStateMachine::UpdateFSM() {
  if (m_currentState) m_currentState->UpdateState();
}

void GameStateMachine::UpdateFSMFixed() {
  if (m_currentState) m_currentState->UpdateStateFixed();
}
