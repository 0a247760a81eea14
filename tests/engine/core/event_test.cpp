// Multicast events: removal by identity and changes made while an event is being delivered.
#include <gtest/gtest.h>

#include "engine/core/event.h"

namespace {

// The handlers add 1 and 100, so the total alone tells which of them ran.
struct Listener {
  int calls = 0;
  void OnValue(int) { ++calls; }
  void OnOther(int) { calls += 100; }
};

TEST(EventTest, MemberHandlersAreRemovedByObjectAndMethod) {
  engine::Event<int> ev;
  Listener a, b;
  ev.Add(&a, &Listener::OnValue);
  ev.Add(&a, &Listener::OnOther);
  ev.Add(&b, &Listener::OnValue);
  EXPECT_TRUE(ev.Remove(&a, &Listener::OnValue));
  // The second removal finds nothing and says so, leaving the object's other handler and the other
  // object's handler in place.
  EXPECT_FALSE(ev.Remove(&a, &Listener::OnValue));
  ev.Invoke(1);
  EXPECT_EQ(a.calls, 100);
  EXPECT_EQ(b.calls, 1);
}

TEST(EventTest, HandlersAddedOrRemovedDuringDeliveryAreSafe) {
  engine::Event<> ev;
  std::vector<std::string> calls;
  engine::EventHandlerId second = 0;
  ev.Add([&] {
    calls.push_back("first");
    ev.Remove(second);                                // not called this time
    ev.Add([&] { calls.push_back("late"); });        // not called this time
  });
  // The id is known only after `Add` returns, so the first handler captures `second` by reference.
  second = ev.Add([&] { calls.push_back("second"); });
  ev.Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  ev.Invoke();
  // The second delivery calls the "late" handler added during the first. The "first" handler adds
  // another one meanwhile, which has to wait, so "late" appears once.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(EventTest, AHandlerMayRemoveItself) {
  engine::Event<int> ev;
  int calls = 0;
  engine::EventHandlerId self = 0;
  // Captured by reference, or the handler would hold the initial 0 and remove nothing.
  self = ev.Add([&](int) {
    ++calls;
    ev.Remove(self);
  });
  ev.Invoke(0);
  ev.Invoke(0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ev.Empty());
}

}  // namespace
