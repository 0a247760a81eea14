// The state machine: switching, re-entering the current state, and unregistered ids.
#include <gtest/gtest.h>

#include "app/game_state_machine.h"
#include "engine/core/engine.h"

namespace {

// Both recorders push onto one log that the test owns, so the order of callbacks across states can
// be compared as a single list. The vector is declared before the state machine and so outlives
// it.
struct Recorder : GameStateMachine::GameStateBase {
  std::string id;
  std::vector<std::string>* log;
  Recorder(std::string i, std::vector<std::string>* l) : id(std::move(i)), log(l) {}
  std::string GetId() const override { return id; }
  void OnEnter(EntryDataBase* data) override { log->push_back(id + ".enter" + (data ? "+data" : "")); }
  void OnExit() override { log->push_back(id + ".exit"); }
};

TEST(GameStateMachineTest, SwitchingExitsThenEntersAndReEnteringResetsTheStateTime) {
  engine::Engine e;
  std::vector<std::string> log;
  GameStateMachine fsm(nullptr);
  fsm.AddState(std::make_unique<Recorder>("home", &log));
  fsm.AddState(std::make_unique<Recorder>("playing", &log));
  EXPECT_FALSE(fsm.PrevStateID().has_value());
  fsm.SwitchState("home");
  EXPECT_FALSE(fsm.PrevStateID().has_value());  // the previous state was empty
  GameStateMachine::GameStateBase::EntryDataBase data;
  fsm.SwitchState("playing", &data);
  // Thirty frames must add up to 0.5 s of state time, which is 1/60 s for each.
  for (int i = 0; i < 30; ++i) {
    e.Frame();
    fsm.UpdateFSM();
  }
  EXPECT_NEAR(fsm.CurrentState()->StateTime(), 0.5f, 1e-3f);
  // Switching to the current state still runs its exit and enter. No data is passed this time, so
  // the log ends in a plain "playing.enter".
  fsm.SwitchState("playing");
  EXPECT_EQ(fsm.CurrentState()->StateTime(), 0.0f);
  EXPECT_EQ(fsm.PrevStateID(), "playing");
  EXPECT_EQ(log, (std::vector<std::string>{"home.enter", "home.exit", "playing.enter+data", "playing.exit", "playing.enter"}));
  fsm.SwitchState("prize");  // never registered: nothing changes
  EXPECT_EQ(fsm.CurrentStateID(), "playing");
  // The lookup goes by type: "playing" is current, yet "home" comes back.
  EXPECT_EQ(fsm.GetState<Recorder>()->id, "home");  // the first registered of that type
}

}  // namespace
