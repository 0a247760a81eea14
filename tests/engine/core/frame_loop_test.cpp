// The frame loop's order, fixed steps under time scales, and deferred destroys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace {

using engine::Engine;
using engine::SceneObject;
using engine::Time;

// Points at the running test's `trace` and is null between tests, so a tracer never writes to a
// vector that is gone.
std::vector<std::string>* g_trace = nullptr;

// Writes each callback as "tag:callback" into the shared trace, so calls from several objects can
// be compared as one ordered list.
struct Tracer : engine::Behaviour {
  std::string tag;
  explicit Tracer(std::string t) : tag(std::move(t)) {}
  void Log(const char* what) {
    if (g_trace) g_trace->push_back(tag + ":" + what);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void OnDisable() override { Log("OnDisable"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

engine::Sequence CoTrace(std::vector<std::string>* trace) {
  while (true) {
    // Waiting comes before the first entry, so starting the sequence records nothing and each
    // later resumption adds one line. The loop has no end of its own.
    co_await engine::NextFrame();
    trace->push_back("sequence");
  }
}

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> trace;
};

TEST_F(FrameLoopTest, OneFrameRunsInputFixedUpdateSequencesTweensLateRenderDestroy) {
  Engine e;
  SceneObject* o = SceneObject::Create("o");
  o->AddComponent<Tracer>("a");
  engine::StartSequence(o, CoTrace(&trace));
  // A delay of 0 still goes through the tween step of the frame, after the sequences, and isn't
  // called on the spot.
  e.GetTweens().DelayedCall(static_cast<const void*>(nullptr), 0.0f, [&] { trace.push_back("tween"); });
  SceneObject* doomed = SceneObject::Create("doomed");
  doomed->AddComponent<Tracer>("d");
  e.inputHook = [&] { trace.push_back("input"); };
  e.renderHook = [&] {
    trace.push_back("render");
    // Asking for the destroy in the last hook shows that it is carried out after rendering but
    // still in the same frame.
    engine::Destroy(doomed);
  };
  // Drops what the setup logged, such as `Awake` and `OnEnable`, so only the frame itself is
  // compared.
  trace.clear();
  e.Frame();
  std::vector<std::string> expected = {"input",  "a:FixedUpdate", "d:FixedUpdate", "a:Update",     "d:Update",
                                       "sequence", "tween",       "a:LateUpdate",  "d:LateUpdate", "render",
                                       "d:OnDisable", "d:OnDestroy"};
  EXPECT_EQ(trace, expected);
}

TEST_F(FrameLoopTest, FixedStepsFollowTheTimeScale) {
  struct Case {
    float timeScale;
    float fixedStep;
    int frames;
    int expectedSteps;
  };
  // 1: one step a frame. 0.2 with the base step: one step every fifth frame. 0.2 with the step
  // scaled as slow motion does: one a frame again. 0: none, however long.
  const Case cases[] = {{1.0f, 1.0f / 60.0f, 60, 60},
                        {0.2f, 1.0f / 60.0f, 60, 12},
                        {0.2f, 0.2f / 60.0f, 60, 60},
                        {0.0f, 1.0f / 60.0f, 60, 0},
                        {0.0f, 0.0f, 60, 0}};
  for (const Case& c : cases) {
    Engine e;
    struct Counter : engine::Behaviour {
      int steps = 0;
      void FixedUpdate() override { ++steps; }
    };
    Counter* counter = SceneObject::Create("c")->AddComponent<Counter>();
    // These settings are static and not tied to one engine, so each case sets both before running
    // its frames.
    Time::SetTimeScale(c.timeScale);
    Time::SetFixedDeltaTime(c.fixedStep);
    e.RunFrames(c.frames);
    EXPECT_EQ(counter->steps, c.expectedSteps) << "time scale " << c.timeScale << " step " << c.fixedStep;
  }
}

TEST_F(FrameLoopTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
  Engine e;
  SceneObject* parent = SceneObject::Create("parent");
  SceneObject* child = SceneObject::Create("child", parent);
  child->AddComponent<Tracer>("child");
  // Unlike the raw pointers, this reference can be tested after the object is gone; it then reads
  // as false.
  engine::ObjectRef<SceneObject> childRef(child);
  trace.clear();
  // Asks for the destroy in its first `Update` with a victim, then clears the pointer so that
  // later frames neither repeat the request nor touch a dead object.
  struct Killer : engine::Behaviour {
    SceneObject* victim = nullptr;
    bool stillThere = false;
    void Update() override {
      if (!victim) return;
      engine::Destroy(victim);
      stillThere = victim->Name() == "parent";  // still readable within the frame
      victim = nullptr;
    }
  };
  Killer* killer = SceneObject::Create("killer")->AddComponent<Killer>();
  killer->victim = parent;
  e.Frame();
  EXPECT_TRUE(killer->stillThere);
  // Only the parent was destroyed by request, so the empty reference and the child's `OnDestroy`
  // show that children go with it.
  EXPECT_FALSE(childRef);
  EXPECT_EQ(e.GetScene().Find("parent"), nullptr);
  EXPECT_NE(std::find(trace.begin(), trace.end(), "child:OnDestroy"), trace.end());
  // It updated in the frame it was asked to go, and never again.
  e.Frame();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "child:Update"), 1);
}

}  // namespace
