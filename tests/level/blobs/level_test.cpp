// The level's rules of play: groups shown on the beat, group and level completion, the proximity
// sweep and the nearest unlit blob, the closing shine, the tilt rule and Init's material and helper.
#include "level/blobs/level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "level/beat_song_rig.h"
#include "engine/audio/audio_test_support.h"
#include "economy/catalog_item_definition.h"
#include "engine/audio/audio.h"
#include "engine/audio/playlist_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/tween.h"
#include "engine/geom/spline_component.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "level/blobs/blob.h"
#include "level/music/new_sound.h"
#include "level/music/song_manager.h"

namespace {

using engine::Rgba;
using engine::Vec2;

constexpr int RATE = engine::AUDIO_SAMPLE_RATE;
// One frame at 60 frames a second. Tests turn frame counts into seconds with it, and Frame pumps
// the audio by the same amount, so beats and frames can be compared.
constexpr float DT = 1.0f / 60.0f;

// Stands in for the game around the level. It feeds the level an orb position and textures, and
// records what the level reports so that a test can check counts and order afterwards. An unset
// orb means there is no active orb.
struct FakeHost : ILevelHost {
  std::optional<Vec2> ActiveOrbPosition() const override { return orb; }
  void OnBlobCompleted(float delay) override { delays.push_back(delay); }
  void CompleteLevel() override {
    ++completions;
    // Reads the level's own count from inside the callback, which is the only moment that shows
    // whether CompleteLevel runs before or after the last blob is counted. It gives -1 when no
    // level was attached.
    completedAtCompletion = level ? level->GetNumCompletedBlobs() : -1;
  }
  std::shared_ptr<engine::Texture> GetEdgeMaskTexture() const override { return mask; }
  std::shared_ptr<engine::Texture> GetBackgroundTexture() const override { return background; }
  void ShowInGameSoftCurrency() override { shown = true; }
  void SetInGameSoftCurrency(int value) override { inGame.push_back(value); }
  void SetStatusSoftCurrency(int value) override { status.push_back(value); }

  Level* level = nullptr;
  std::optional<Vec2> orb;
  std::vector<float> delays;
  int completions = 0;
  int completedAtCompletion = -1;
  std::shared_ptr<engine::Texture> mask;
  std::shared_ptr<engine::Texture> background;
  bool shown = false;
  std::vector<int> inGame;
  std::vector<int> status;
};

// An engine, a physics world, a 120 bpm silent song (beat 0.5 s) and an empty level.
class LevelTest : public ::testing::Test, protected BeatSongRig {
 protected:
  // Init is left to each test, because blobs must be added first and some tests also set up an
  // item, textures or a start position. The fixed seed makes the random rests between blobs repeat
  // from run to run.
  void SetUp() override {
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    engine::Random::InitState(11);
    root = engine::SceneObject::Create("testLevel");
    level = root->AddComponent<Level>();
    level->SetSongManager(songs.get());
    level->SetMaterialTemplate(std::make_shared<engine::Material>("Blob"));
    host.level = level;
  }
  // Steps the engine first, then moves the audio on by one frame and lets it update. Without the
  // pump the song would stand still while the engine's frames went by, and anything timed to the
  // beat could not be measured.
  void Frame() {
    eng.Frame();
    audio->PumpHeadless(DT);
    audio->Update();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Builds a round blob of eight control points under the root, so its position is relative to the
  // root. The running number keeps object names distinct within one test. The returned pointer is
  // not owned by the caller.
  Blob* AddBlob(int group, Vec2 at = {}, float radius = 1.5f) {
    engine::SceneObject* o = engine::SceneObject::Create("blob" + std::to_string(made++), root);
    o->GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
    o->AddComponent<engine::SplineComponent>()->SetControlPoints(ClockwiseCircle(radius, 8));
    Blob* blob = o->AddComponent<Blob>();
    blob->SetGroup(group);
    return blob;
  }
  // Adds one blob per listed group number, in order, so the list is also the order of the level's
  // tracks. Blobs stand 4 units apart with a radius of 1.5, which leaves about 1 unit between
  // neighbours.
  void AddGroups(std::initializer_list<int> groups) {
    float x = 0.0f;
    for (int g : groups) {
      AddBlob(g, {x, 0.0f});
      x += 4.0f;
    }
  }
  int AppearedCount() const {
    int n = 0;
    for (const Blob* b : level->Tracks()) n += b->IsAppeared() ? 1 : 0;
    return n;
  }

  engine::Engine eng;
  engine::PhysicsWorld world;
  engine::SceneObject* root = nullptr;
  Level* level = nullptr;
  FakeHost host;
  int made = 0;
};

// At 120 bpm a half-beat is 0.25 s and a quarter-beat 0.125 s. Starting at 0.1 s, the group begins
// at 0.25 s and is complete at most 0.25 s later, about 0.4 s into a wait of 1 s.
TEST_F(LevelTest, GroupsAppearTogetherAndTheNextComesWhenTheGroupIsLit) {
  PlaySongAt(0.1);  // the next half-beat is 0.15 s away
  AddGroups({1, 1, 2, 2, 2});
  level->Init(&host, nullptr);
  ASSERT_EQ(level->Tracks().size(), 5u);
  level->InitSession();
  // The next group index is a position in Tracks, not a group number. With groups 1, 1, 2, 2, 2 it
  // is 2 while the first group is out, then 5, one past the end, once the second group has been
  // started.
  EXPECT_EQ(level->NextGroupIndex(), 2);
  EXPECT_EQ(level->CurrentGroupStartIndex(), 0);
  Frames(60);  // the half-beat and at most two quarter-beats later
  EXPECT_EQ(AppearedCount(), 2);
  level->Tracks()[0]->SetTouched();
  // Lighting one of the two blobs must not move the level on. Only the second one completes the
  // group.
  EXPECT_EQ(level->NextGroupIndex(), 2);
  level->Tracks()[1]->SetTouched();
  EXPECT_EQ(level->NextGroupIndex(), 5);
  EXPECT_EQ(level->CurrentGroupStartIndex(), 2);
  Frames(90);
  EXPECT_EQ(AppearedCount(), 5);
  EXPECT_EQ(host.delays.size(), 2u);
  EXPECT_EQ(host.completions, 0);
}

TEST_F(LevelTest, LightingTheLastGroupCompletesTheLevelOnceAndShowsNoMore) {
  PlaySongAt(0.1);
  AddGroups({1, 2, 2});
  level->Init(&host, nullptr);
  level->InitSession();
  // Blobs are lit without waiting for them to appear, so completion depends on what is lit and not
  // on what has been shown. Blob 0 completes group 1, and blob 2 completes group 2 and the level.
  for (Blob* b : level->Tracks()) b->SetTouched();
  EXPECT_EQ(host.completions, 1);
  EXPECT_EQ(host.completedAtCompletion, 2);  // the count is still one short during CompleteLevel
  EXPECT_TRUE(level->IsComplete());
  EXPECT_EQ(level->GetNumCompletedBlobs(), 3);
  // With no group left the call reports false and starts nothing, so asking again after completion
  // does no harm to the counts checked around it.
  EXPECT_FALSE(level->ShowNextGroup(0.0f, false));
  EXPECT_EQ(host.delays.size(), 3u);
}

TEST_F(LevelTest, AGroupSplitOverTwoRunsCompletesOnlyWhenBothRunsAreLit) {
  AddGroups({1, 2, 1});
  level->Init(&host, nullptr);
  level->InitSession();  // shows blob 0 only: the run of group 1
  EXPECT_EQ(level->NextGroupIndex(), 1);
  // Both blobs of group 1 are marked lit before one completion is reported by hand, so the level
  // judges the group with its two separate runs already lit. The next index then moves from 1 to
  // 2, past the single blob of group 2.
  level->Tracks()[0]->SetTouched(true);
  level->Tracks()[2]->SetTouched(true);
  level->OnCompletedBlob(level->Tracks()[0], 0.0f);
  EXPECT_EQ(level->NextGroupIndex(), 2);  // group 1 is lit everywhere, so group 2 is shown
}

// One group of 40 blobs gives 39 gaps to measure. If each gap carried a rest the group would need
// 39 x 0.25 = 9.75 s, so the 12 s of frames watched are enough for any draw of rests.
TEST_F(LevelTest, BlobsOfAGroupAppearAQuarterBeatApartWithOccasionalRests) {
  PlaySongAt(0.0);
  for (int i = 0; i < 40; ++i) AddBlob(1, {4.0f * static_cast<float>(i), 0.0f});
  level->Init(&host, nullptr);
  level->ShowNextGroup(0.0f, false);
  std::vector<int> appearFrame(40, -1);
  for (int f = 1; f <= 12 * 60; ++f) {
    Frame();
    for (int i = 0; i < 40; ++i)
      if (appearFrame[i] < 0 && level->Tracks()[i]->IsAppeared()) appearFrame[i] = f;
  }
  // A plain gap is 7.5 frames and one with a rest is 15. Blobs can only appear on whole frames, so
  // each is allowed one frame either way: 7 or 8 frames for a plain gap, 14 to 16 for a rest. The
  // two ranges cannot overlap.
  const float quarter = songs->GetBeat(4) / DT;  // 7.5 frames
  int rests = 0;
  for (int i = 1; i < 40; ++i) {
    ASSERT_GE(appearFrame[i], 0) << i;
    const float gap = static_cast<float>(appearFrame[i] - appearFrame[i - 1]);
    const bool single = std::abs(gap - quarter) <= 1.0f;
    const bool rest = std::abs(gap - 2.0f * quarter) <= 1.0f;
    EXPECT_TRUE(single || rest) << "gap " << gap << " before blob " << i;
    rests += rest ? 1 : 0;
  }
  // About a quarter of the 39 gaps carry the extra quarter-beat.
  EXPECT_GE(rests, 4);
  EXPECT_LE(rests, 18);
}

TEST_F(LevelTest, TheSweepKeepsNearbyCollidersOnAndTracksTheNearestUnlitBlob) {
  AddBlob(1, {0.0f, 0.0f});
  AddBlob(1, {10.0f, 0.0f});
  AddBlob(1, {60.0f, 0.0f});
  level->Init(&host, nullptr);
  // Blobs start out shown, close and with colliders on, so any that end up off were switched off
  // by the sweep. Enabling the renderer is what makes a blob count as appeared here.
  for (Blob* b : level->Tracks()) b->SetIsCloseToPlayer(true), b->Renderer()->SetEnabled(true);
  for (Blob* b : level->Tracks()) b->Collider()->SetEnabled(true);
  // The orb is 9 units from blob 0, 1 from blob 1 and 51 from blob 2. The first two stay within
  // reach, the third is dropped, and blob 1 is the nearest unlit one.
  host.orb = Vec2{9.0f, 0.0f};
  level->UpdateLevel();
  EXPECT_TRUE(level->Tracks()[0]->Collider()->Enabled());
  EXPECT_TRUE(level->Tracks()[1]->Collider()->Enabled());
  EXPECT_FALSE(level->Tracks()[2]->Collider()->Enabled());
  EXPECT_FALSE(level->Tracks()[2]->IsCloseToPlayer());
  EXPECT_EQ(level->ClosestUnlitBlob(), level->Tracks()[1]);
  // Lighting the tracked blob clears it; the next sweep finds the next nearest.
  level->Tracks()[1]->SetTouched();
  EXPECT_EQ(level->ClosestUnlitBlob(), nullptr);
  level->UpdateLevel();
  EXPECT_EQ(level->ClosestUnlitBlob(), level->Tracks()[0]);
  // No orb (or an idle one): nothing changes.
  host.orb.reset();
  // Blob 0 is near where the orb last was. Its collider is switched off by hand so that a sweep
  // that still ran would have a visible effect.
  level->Tracks()[0]->Collider()->SetEnabled(false);
  level->UpdateLevel();
  EXPECT_FALSE(level->Tracks()[0]->Collider()->Enabled());
}

TEST_F(LevelTest, TheSweepLooksAtTenBlobsAFrameRoundRobin) {
  // All 25 blobs stand at least 100 units from the orb at the origin, so each one the sweep looks
  // at loses its collider. The number switched off therefore equals the number visited: 10, then
  // 20, then the last 5.
  for (int i = 0; i < 25; ++i) AddBlob(1, {100.0f + 5.0f * static_cast<float>(i), 0.0f});
  level->Init(&host, nullptr);
  for (Blob* b : level->Tracks()) b->Renderer()->SetEnabled(true), b->SetIsCloseToPlayer(true);
  for (Blob* b : level->Tracks()) b->Collider()->SetEnabled(true);
  host.orb = Vec2{0.0f, 0.0f};
  auto disabled = [&] {
    int n = 0;
    for (Blob* b : level->Tracks()) n += b->Collider()->Enabled() ? 0 : 1;
    return n;
  };
  level->UpdateLevel();
  EXPECT_EQ(disabled(), 10);
  // Checking indices 9 and 10 shows that the first batch is the first ten in order, not just any
  // ten.
  EXPECT_FALSE(level->Tracks()[9]->Collider()->Enabled());
  EXPECT_TRUE(level->Tracks()[10]->Collider()->Enabled());
  level->UpdateLevel();
  EXPECT_EQ(disabled(), 20);
  level->UpdateLevel();
  EXPECT_EQ(disabled(), 25);
}

TEST_F(LevelTest, TheClosestIncompleteBlobSkipsIndexZeroAndStopsAtTheFirstHiddenBlob) {
  AddBlob(1, {0.0f, 0.0f});
  AddBlob(1, {5.0f, 0.0f});
  AddBlob(1, {9.0f, 0.0f});
  AddBlob(1, {20.0f, 0.0f});
  level->Init(&host, nullptr);
  const auto& b = level->Tracks();
  EXPECT_FALSE(level->GetClosestIncompleteBlob({0, 0}).has_value());  // none appeared
  b[0]->Renderer()->SetEnabled(true);
  EXPECT_FALSE(level->GetClosestIncompleteBlob({0, 0}).has_value());  // index 0 counts as none
  b[1]->Renderer()->SetEnabled(true);
  b[3]->Renderer()->SetEnabled(true);  // behind the hidden blob 2: never looked at
  // Blob 3 is 1 unit from the asked point, but the search ends at hidden blob 2. That leaves blob
  // 1 at x = 5, although it is 14 units away.
  auto found = level->GetClosestIncompleteBlob({19.0f, 0.0f});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->x, 5.0f);
  b[1]->SetTouched(true);
  EXPECT_FALSE(level->GetClosestIncompleteBlob({19.0f, 0.0f}).has_value());  // only blob 0 is left
}

TEST_F(LevelTest, TheShineFlashesBlobsInOrderAtPointSevenPerBlobPerSecond) {
  for (int i = 0; i < 20; ++i) AddBlob(1, {4.0f * static_cast<float>(i), 0.0f});
  level->Init(&host, nullptr);
  for (Blob* b : level->Tracks()) b->SetTouched(true);
  // The test recognises a flash by a running tween on the blob's mesh, so tweens left over from
  // lighting the blobs would be taken for flashes on frame 0. The next line makes sure none
  // remain.
  Frames(120);  // the light-up glows are over
  for (Blob* b : level->Tracks()) ASSERT_FALSE(engine::Tweens().IsTweening(b->MeshObject()));
  // The first step of the sequence runs at once, which is why the currency display is already
  // shown on the next line. The arguments are the 100 already held and the 20 earned: the in-game
  // count ends at 20 and the status count at 120.
  engine::SequenceHandle shine = engine::StartSequence(root, level->CoDoLevelShine(100.0f, 20));
  EXPECT_TRUE(host.shown);
  std::vector<int> flashFrame(20, -1);
  // The check comes before the frame is stepped, so f is the number of frames that have passed
  // since the shine began, and 0 is the state right after the start.
  for (int f = 0; f <= 3 * 60 && shine.IsRunning(); ++f) {
    for (int i = 0; i < 20; ++i)
      if (flashFrame[i] < 0 && engine::Tweens().IsTweening(level->Tracks()[i]->MeshObject())) flashFrame[i] = f;
    Frame();
  }
  for (int i = 0; i < 20; ++i) {
    ASSERT_GE(flashFrame[i], 0) << i;
    // Flashed on the frame where timer x 14 first exceeds i (timer = -0.2 s + elapsed).
    const float timer = -0.2f + DT * static_cast<float>(flashFrame[i]);
    EXPECT_GT(timer * 14.0f, static_cast<float>(i) - 1e-3f) << i;
    EXPECT_LE((timer - DT) * 14.0f, static_cast<float>(i) + 1e-3f) << i;
    if (i > 0) {
      EXPECT_GE(flashFrame[i], flashFrame[i - 1]);
    }
  }
  EXPECT_NEAR(flashFrame[0] * DT, 0.2f, DT + 1e-4f);
  EXPECT_LE(flashFrame[19] * DT, 1.6f);
  ASSERT_FALSE(host.inGame.empty());
  EXPECT_EQ(host.inGame.back(), 20);
  EXPECT_EQ(host.status.back(), 120);
  for (size_t i = 1; i < host.inGame.size(); ++i) EXPECT_GE(host.inGame[i], host.inGame[i - 1]);
  // After the chord the slow glows keep going until the level goes.
  Frames(120);
  int glowing = 0;
  for (Blob* b : level->Tracks()) glowing += engine::Tweens().IsTweening(b->MeshObject()) ? 1 : 0;
  EXPECT_GT(glowing, 0);
}

TEST_F(LevelTest, TurningOffPhysicsDisablesEveryCollider) {
  AddGroups({1, 1, 2});
  level->Init(&host, nullptr);
  for (Blob* b : level->Tracks()) b->SetTouched(true);
  level->TurnOffPhysics();
  for (Blob* b : level->Tracks()) EXPECT_FALSE(b->Collider()->Enabled());
}

TEST(LevelTiltTest, FirstTimePlayersAreNeverTiltedOwnedLevelsTiltMost) {
  std::set<int> owned, unowned;
  // The limits are whole degrees in either direction: 40 to 89 gives 100 possible owned tilts, and
  // 20 to 29 gives 20 others. With 300 fixed seeds the end values tested below turn up, and they
  // do so on each run.
  for (int seed = 1; seed <= 300; ++seed) {
    engine::Random::InitState(seed);
    EXPECT_EQ(Level::ChooseTilt(false, 0.0f), 0.0f);
    const float a = Level::ChooseTilt(true, 0.0f);
    const float b = Level::ChooseTilt(false, 3.0f);
    EXPECT_EQ(a, std::round(a));
    EXPECT_GE(std::abs(a), 40.0f);
    EXPECT_LE(std::abs(a), 89.0f);
    EXPECT_GE(std::abs(b), 20.0f);
    EXPECT_LE(std::abs(b), 29.0f);
    owned.insert(static_cast<int>(a));
    unowned.insert(static_cast<int>(b));
  }
  EXPECT_TRUE(owned.count(89) && owned.count(-40)) << "both ends and both ways";
  EXPECT_TRUE(unowned.count(29) && unowned.count(-20));
}

// The item names a theme without textures, so Init has to log both missing paths and still produce
// a usable material with the placeholder as its tile. The host's mask and background are compared
// by pointer: the material must hold those same textures.
TEST_F(LevelTest, InitMakesOneSharedMaterialAndPutsTheStartHelperAtTheStartPosition) {
  Qel::CatalogItemDefinition item;
  item.Id = "testLevel";
  item.ItemClass = "level";
  item.CustomData = R"({"set":"nosuchzone"})";
  item.DecodeCustomData();
  host.mask = std::make_shared<engine::RenderTexture>("mask", 4, 4);
  host.background = std::make_shared<engine::RenderTexture>("bg", 4, 4);
  AddGroups({1, 2});
  // The root is moved off the origin so that local and world positions differ. If the start
  // position were taken as local to the root, the helper would land at (4.5, 2) instead of (1.5,
  // -2).
  root->GetTransform().SetPosition({3.0f, 4.0f, 0.0f});
  level->SetStartPos({1.5f, -2.0f});
  // The capture has to exist before Init, since the errors are logged while Init runs.
  engine::LogCapture log;
  level->Init(&host, &item);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Themes/Nosuchzone/nosuchzoneTile"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Themes/nosuchzone"));
  const auto& material = level->SharedBlobMaterial();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetTexture("_EdgeMask"), host.mask);
  EXPECT_EQ(material->GetTexture("_BgTex"), host.background);
  EXPECT_EQ(material->GetTexture("_MainTex"), engine::TextureLibrary::Placeholder());
  EXPECT_EQ(level->TrackEffect(), "Effects/trackEffect");
  EXPECT_EQ(level->MeshId(), engine::Material::PropertyToID("mesh"));
  EXPECT_EQ(level->Item(), &item);
  ASSERT_NE(level->StartHelper(), nullptr);
  const engine::Vec3 helper = level->StartHelper()->GetTransform().Position();
  EXPECT_NEAR(helper.x, 1.5f, 1e-5f);  // world position = the authored start position
  EXPECT_NEAR(helper.y, -2.0f, 1e-5f);
  EXPECT_EQ(level->Tilt(), 0.0f);  // no game: not owned, nothing completed
}

TEST_F(LevelTest, AThemeWithItsTileTextureShadesTheBlobs) {
  // The tile is registered before Init because Init looks it up by name. The folder part of the
  // name starts with a capital and the file part does not, though the item's set is all lower
  // case.
  engine::TextureLibrary::Register("Themes/Testzone/testzoneTile", [] { return engine::Image(2, 2); });
  Qel::CatalogItemDefinition item;
  item.Id = "testLevel";
  item.ItemClass = "level";
  item.CustomData = R"({"set":"testzone"})";
  item.DecodeCustomData();
  AddGroups({1});
  level->Init(&host, &item);
  auto tile = level->SharedBlobMaterial()->GetTexture("_MainTex");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->Name(), "Themes/Testzone/testzoneTile");
  // The library is shared by the whole process, so the test's texture is taken out again before
  // other tests run.
  engine::TextureLibrary::Clear();
}

}  // namespace
