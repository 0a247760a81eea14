// A level file ("Levels/<id>"), read as the playing state reads it: through the resource builder
// that LevelBuilder registers, refused when it builds no level or no blobs, then prepared with
// Level::Init and played as the level designer's check plays it (each blob lit as soon as it has
// appeared, the proximity sweep run every frame) for a few seconds of game time, headless.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "fuzz_support.h"
#include "level/blobs/blob.h"
#include "level/blobs/level.h"
#include "level/blobs/level_builder.h"

namespace {

constexpr const char* ASSET = "Levels/fuzz";
constexpr int MAX_FRAMES = 300;  // 5 s of game time at the fixed 1/60 s frame

// The playing state as the check sees it: an orb that stands at the level's start, no textures.
class CheckHost : public NullLevelHost {
 public:
  std::optional<engine::Vec2> ActiveOrbPosition() const override { return orb; }
  void CompleteLevel() override { completed = true; }
  std::optional<engine::Vec2> orb;
  bool completed = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitCommon();
  fuzz::AssetRoot::MakeAllBut("Levels");
  fuzz::AssetRoot::Write(std::string(ASSET) + ".json", "{}");
  LevelBuilder::RegisterBuilders();  // as the game does at start-up: one builder per level file
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  fuzz::AssetRoot::Write(std::string(ASSET) + ".json", data, size);
  engine::Engine engine;  // the fixed 1/60 s clock of headless runs
  engine::PhysicsWorld world(engine::Vec2{0.0f, 0.0f});
  world.Attach(engine);

  // What Playing::LoadLevel does: an exception out of here would stop the game's load sequence.
  engine::SceneObject* root = engine::Resources::Instantiate(ASSET);
  Level* level = root ? root->GetComponent<Level>() : nullptr;
  if (!level) {
    if (root) engine::Destroy(root);
    engine.Frame();
    return 0;
  }
  CheckHost host;
  level->Init(&host, nullptr);
  if (level->Tracks().empty()) {
    engine::Destroy(root);
    engine.Frame();
    return 0;
  }
  host.orb = level->StartPos();
  level->InitSession();
  for (int frame = 0; frame < MAX_FRAMES && !host.completed; ++frame) {
    for (Blob* blob : level->Tracks())
      if (blob->IsAppeared() && !blob->IsCompleted()) blob->SetTouched(false, false);
    level->UpdateLevel();
    engine.Frame();
  }
  (void)level->GetClosestIncompleteBlob(level->StartPos());
  engine::Destroy(root);
  engine.Frame();
  return 0;
}
