// Shared set-up for the orb's tests: an engine with a physics world stepped every fixed step, a
// silent 120 bpm song, a level of hand-made round blobs, hosts standing in for the playing state and
// its camera, the orb from its builder, and an asset folder that adds small test effects to the
// game's own assets.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/beat_song_rig.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/geom/spline_component.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "level/blobs/blob.h"
#include "level/blobs/level.h"
#include "level/orb/player.h"
#include "level/orb/player_skin.h"
#include "support/temp_folder.h"
#include "util/sound/sound.h"

namespace player_test {

using engine::Vec2;
using engine::Vec3;

inline constexpr float DT = 1.0f / 60.0f;

// An orb effect declaring every property the effect manager feeds, a trail with the trail's, and a
// bare one with none; each with one small emitter and the ripple event.
inline const char* const FULL_EFFECT = R"({
  "emitters": [{"name": "sparks", "looping": true, "duration": 1, "emissionRate": 30, "startLifetime": 0.3,
                "startSpeed": 0, "startSize": 0.1, "maxParticles": 20}],
  "properties": [
    {"name": "velocity", "kind": "vector3", "default": [0, 0, 0]},
    {"name": "velocityMagnitude", "kind": "float", "default": 0},
    {"name": "position", "kind": "vector3", "default": [0, 0, 0], "bindings": [{"target": "position"}]},
    {"name": "positionCenter", "kind": "vector3", "default": [0, 0, 0]},
    {"name": "normal", "kind": "vector2", "default": [0, 1]},
    {"name": "clockwise", "kind": "int", "default": 1},
    {"name": "spawnRateMultiplier", "kind": "float", "default": 1,
     "bindings": [{"target": "emissionRate", "op": "multiply"}]},
    {"name": "color", "kind": "vector4", "default": [1, 1, 1, 1]},
    {"name": "sparkle", "kind": "float", "default": 0},
    {"name": "drift", "kind": "vector3", "default": [0, 0, 0]}
  ],
  "events": {"OnPlay": [{"action": "play"}], "OnStop": [{"action": "stop"}], "playRipple": [{"action": "burst", "count": 3}]}
})";

inline const char* const TRAIL_EFFECT = R"({
  "emitters": [{"name": "trail", "looping": true, "duration": 1, "emissionRate": 60, "startLifetime": 0.3,
                "startSpeed": 0, "startSize": 0.2, "maxParticles": 30}],
  "properties": [
    {"name": "position", "kind": "vector3", "default": [0, 0, 0], "bindings": [{"target": "position"}]},
    {"name": "positionCenter", "kind": "vector3", "default": [0, 0, 0]},
    {"name": "normal", "kind": "vector2", "default": [0, 1]},
    {"name": "clockwise", "kind": "int", "default": 1},
    {"name": "spawnRateMultiplier", "kind": "float", "default": 1},
    {"name": "colorTrail", "kind": "vector4", "default": [1, 1, 1, 1]},
    {"name": "alphaTrailMultiplier", "kind": "float", "default": 1}
  ]
})";

inline const char* const BARE_EFFECT = R"({
  "emitters": [{"name": "dots", "looping": true, "duration": 1, "emissionRate": 10, "startLifetime": 0.3,
                "startSpeed": 0, "startSize": 0.1, "maxParticles": 10}],
  "events": {"OnPlay": [{"action": "play"}], "playRipple": [{"action": "burst", "count": 1}]}
})";

// An asset folder of links to the game's assets plus the test effects "Effects/testOrbFull",
// "Effects/testOrbTrail" and "Effects/testOrbBare". While alive it is the asset root.
class TestAssetRoot {
 public:
  explicit TestAssetRoot(bool withTuning = true) {
    namespace fs = std::filesystem;
    m_root = m_folder.Path();
    const fs::path real = ORBDREAM_ASSET_DIR;
    // The folders tests write into are real folders of links, so nothing lands in the game's assets.
    const auto writable = [](const std::string& name) { return name == "Effects" || name == "PlayerSkins"; };
    for (const auto& entry : fs::directory_iterator(real)) {
      const std::string name = entry.path().filename().string();
      if (writable(name) || (!withTuning && name == "Prefabs")) continue;
      fs::create_directory_symlink(entry.path(), m_root / name);
    }
    for (const char* folder : {"Effects", "PlayerSkins"}) {
      fs::create_directories(m_root / folder);
      if (!fs::is_directory(real / folder)) continue;
      for (const auto& entry : fs::directory_iterator(real / folder))
        fs::create_symlink(entry.path(), m_root / folder / entry.path().filename());
    }
    Write("Effects/testOrbFull", FULL_EFFECT);
    Write("Effects/testOrbTrail", TRAIL_EFFECT);
    Write("Effects/testOrbBare", BARE_EFFECT);
    engine::Resources::SetAssetRoot(m_root);
  }
  ~TestAssetRoot() {
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  }
  TestAssetRoot(const TestAssetRoot&) = delete;
  TestAssetRoot& operator=(const TestAssetRoot&) = delete;

  void Write(const std::string& name, const std::string& json) {
    std::filesystem::create_directories((m_root / name).parent_path());
    std::ofstream(m_root / (name + ".json")) << json;
  }

 private:
  test_support::TempFolder m_folder{"player_test"};
  std::filesystem::path m_root;
};

// The playing state's part towards the level: the orb's position.
struct FakeLevelHost : NullLevelHost {
  std::optional<Vec2> ActiveOrbPosition() const override {
    return orb ? std::optional<Vec2>(orb->Position()) : std::nullopt;
  }
  const Player* orb = nullptr;
};

// The playing state and camera as the orb sees them.
struct FakePlayerHost : IPlayerHost {
  bool IsPaused() const override { return paused; }
  void OnOrbLanded(Blob* blob) override { landings.push_back(blob); }
  const Level* PlayedLevel() const override { return level; }
  Vec2 CameraPosition() const override { return camera; }
  engine::Rect CameraViewRect() const override { return view; }
  ::Inventory* EquippablesInventory() const override { return inventory; }
  bool paused = false;
  std::vector<Blob*> landings;
  const Level* level = nullptr;
  Vec2 camera;
  engine::Rect view{-10.0f, -6.0f, 20.0f, 12.0f};
  ::Inventory* inventory = nullptr;
};

inline Vec2 RotateBy(Vec2 v, float degrees) {
  const float r = degrees * engine::DEG2RAD;
  return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

inline float AngleBetween(Vec2 a, Vec2 b) {
  const float d = Vec2::Dot(a.Normalized(), b.Normalized());
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, d))) * engine::RAD2DEG;
}

class PlayerTest : public ::testing::Test, protected BeatSongRig {
 protected:
  void SetUp() override {
    RecordPlayedSounds(played);
    Qel::Sound::Init(audio.get(), nullptr);
    world.Attach(eng);
    levelObject = engine::SceneObject::Create("testLevel");
    level = levelObject->AddComponent<Level>();
    level->SetSongManager(songs.get());
    level->SetMaterialTemplate(std::make_shared<engine::Material>("Blob"));
    level->SetAuthoredSet("forest");
    Player::RegisterBuilder();
    host.level = level;
  }
  void TearDown() override {
    GrindNoise::SetSource(nullptr, nullptr);
    Qel::Sound::Reset();
  }

  Blob* AddBlob(Vec2 at, float radius = 1.5f, int group = 1) {
    engine::SceneObject* o = engine::SceneObject::Create("blob" + std::to_string(m_made++), levelObject);
    o->GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
    o->AddComponent<engine::SplineComponent>()->SetControlPoints(ClockwiseCircle(radius, 16));
    Blob* blob = o->AddComponent<Blob>();
    blob->SetGroup(group);
    return blob;
  }

  // Makes the level and shows every blob at once, colliders on.
  void ShowLevel() {
    level->Init(&levelHost, nullptr);
    for (Blob* b : level->Tracks()) {
      b->Renderer()->SetEnabled(true);
      b->Collider()->SetEnabled(true);
      b->SetIsCloseToPlayer(true);
    }
  }

  // The orb from its builder, initialised, at `at`.
  Player* MakeOrb(Vec2 at, bool withHost = true) {
    engine::SceneObject* o = engine::Resources::Instantiate(Player::RESOURCE);
    EXPECT_NE(o, nullptr);
    Player* p = o->GetComponent<Player>();
    if (withHost) p->SetHost(&host);
    p->Init();
    o->GetTransform().SetPosition({at, 0.0f});
    levelHost.orb = p;
    return p;
  }

  // An orb that has flown in from just outside `blob` in `outward` direction and docked there.
  Player* DockedOrb(Blob* blob, Vec2 outward, float radius = 1.5f) {
    const Vec2 n = outward.Normalized();
    Player* p = MakeOrb(blob->Position() + n * (radius + 0.6f));
    p->InitForLevel(level->Tracks(), n * -4.0f);
    for (int i = 0; i < 60 && p->GetState() != Player::State::ATTACHED; ++i) Frame();
    EXPECT_EQ(p->GetState(), Player::State::ATTACHED);
    return p;
  }

  void Frame() {
    level->UpdateLevel();
    eng.Frame();
    audio->PumpHeadless(DT);
    audio->Update();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `done` or `limit` frames; how many ran (limit + 1 when it never happened).
  template <typename Pred>
  int FramesUntil(Pred done, int limit) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (done()) return i;
    }
    return limit + 1;
  }

  int PlayedCount(const std::string& name) const {
    int n = 0;
    for (const auto& p : played) n += p == name;
    return n;
  }

  TestAssetRoot assets;
  engine::Engine eng;
  engine::PhysicsWorld world;  // made after the engine, so it goes first
  engine::SceneObject* levelObject = nullptr;
  Level* level = nullptr;
  FakeLevelHost levelHost;
  FakePlayerHost host;
  std::vector<std::string> played;

 private:
  int m_made = 0;
};

}  // namespace player_test
