// Level assets into object trees: the first level builds every blob with its mesh and collider,
// bad input is reported by level and blob while the rest still loads, and a missing level raises.
#include "level/blobs/level_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/scene_object.h"
#include "engine/geom/spline_component.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "level/blobs/blob.h"
#include "level/blobs/level.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;

// Turns level assets into object trees and compares the result with the JSON it came from.
// Building creates the level and its blobs, and Init then gives them meshes and colliders, so the
// tests look at shapes only after Init. Log captures are opened before the calls whose messages
// they check. The asset root and the builder registry are global, so what a test changes there is
// undone before the next one runs.
class LevelBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR); }
  // One test points the root at a temporary folder. Resetting it here also works when that test
  // stops early at a failed ASSERT.
  void TearDown() override { engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR); }
  engine::Engine eng;
  engine::PhysicsWorld world;
};

TEST_F(LevelBuilderTest, BonsaiBuildsItsBlobsMeshesAndColliders) {
  // Expected values are read from the asset itself, so editing the level's content does not break
  // the test.
  const json asset = *engine::Resources::LoadJson("Levels/bonsai");
  Level* level = LevelBuilder::Instantiate("Levels/bonsai");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetSceneObject()->Name(), "bonsai");
  EXPECT_NEAR(level->StartPos().x, asset["startPos"][0].get<float>(), 1e-5f);
  EXPECT_NEAR(level->Bounds().xMax(), asset["bounds"]["max"][0].get<float>(), 1e-4f);
  ASSERT_NE(level->MaterialTemplate(), nullptr);
  EXPECT_EQ(level->MaterialTemplate()->Shader(), "Blob");
  engine::LogCapture log;
  level->Init(nullptr, nullptr);
  const auto& blobs = level->Tracks();
  // An ASSERT, because the loop uses one index for both lists. It also relies on the level keeping
  // its blobs in the asset's order.
  ASSERT_EQ(blobs.size(), asset["blobs"].size());
  for (size_t i = 0; i < blobs.size(); ++i) {
    const json& b = asset["blobs"][i];
    const Blob* blob = blobs[i];
    EXPECT_EQ(blob->GetSceneObject()->Name(), b["name"].get<std::string>());
    EXPECT_EQ(blob->Group(), b["group"].get<int>());
    EXPECT_NEAR(blob->Position().x, b["position"][0].get<float>(), 1e-4f);
    EXPECT_NEAR(blob->Color().g, b["color"][1].get<float>(), 1e-5f);
    EXPECT_EQ(blob->Spline()->ControlPointCount(), static_cast<int>(b["points"].size()));
    ASSERT_NE(blob->Filter()->SharedMesh(), nullptr) << blob->GetSceneObject()->Name();
    EXPECT_GT(blob->Filter()->SharedMesh()->TriangleCount(), 0);
    EXPECT_EQ(static_cast<int>(blob->Collider()->Path().size()), Blob::ColliderPointCount(blob->SplineLength()));
    // Eight points are what one whole unit of length gives, so a shorter blob, whose count would
    // be 0, fails here.
    EXPECT_GE(blob->Collider()->Path().size(), 8u);
    // The mesh covers the blob: its bounds hold the blob's centre.
    EXPECT_TRUE(blob->Bounds().Contains(blob->Position()));
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Level bonsai blob")) << "bonsai's blobs load cleanly";
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "bonsai/"));
  // A blob's collider joins the world once it appears.
  blobs[0]->SetTouched(true);
  EXPECT_TRUE(blobs[0]->Collider()->IsInWorld());
}

TEST_F(LevelBuilderTest, AMissingLevelRaisesTheNotFoundError) {
  try {
    LevelBuilder::Instantiate("Levels/nosuch");
    // FAIL records the failure and returns from the test, so the handler below sees only what
    // Instantiate throws.
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The path is split at its last slash: "nosuch" is the name and "Levels" the folder in the
    // message.
    EXPECT_STREQ(e.what(), "Level nosuch Not Found at Levels");
  }
  // A path that climbs out of the folder with ".." raises the same type of error.
  EXPECT_THROW(LevelBuilder::Instantiate("Levels/../gameSettings"), std::runtime_error);
}

TEST_F(LevelBuilderTest, BadBlobsAreReportedByLevelAndBlobAndTheRestLoads) {
  // Each blob breaks in its own way. "good" is a clockwise square, "pair" has too few points,
  // "flat" has four distinct points on one line and text for a group, and "odd" has a bad colour
  // and loses its unreadable point, which leaves two.
  const json asset = json::parse(R"({
    "id": "broken", "set": "forest", "startPos": "here",
    "blobs": [
      {"name": "good", "position": [0, 0], "group": 1, "color": [1, 0, 0, 1],
       "points": [[-1, -1], [-1, 1], [1, 1], [1, -1]]},
      {"name": "pair", "position": [5, 0], "group": 1, "points": [[0, 0], [1, 1]]},
      {"name": "flat", "position": [9, 0], "group": "two", "points": [[0, 0], [1, 0], [2, 0], [3, 0]]},
      {"name": "odd", "color": "red", "points": [[0, 0], "x", [1, 1]]}
    ]})");
  // Opened before Build so that the messages of both Build and Init are caught.
  engine::LogCapture log;
  Level* level = LevelBuilder::Build("broken", asset, nullptr);
  level->Init(nullptr, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level broken: startPos"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level broken blob pair: 2 distinct points"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level broken blob flat: group"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level broken blob odd: color"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level broken blob odd: a point"));
  // The straight line has no area: the triangulator's reason is logged with the level and blob.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "broken/flat"));
  const auto& blobs = level->Tracks();
  // Bad blobs stay in the list at their own index, without a mesh, instead of being dropped. The
  // checks below index by that order.
  ASSERT_EQ(blobs.size(), 4u);
  EXPECT_NE(blobs[0]->Filter()->SharedMesh(), nullptr);
  EXPECT_EQ(blobs[1]->Filter()->SharedMesh(), nullptr);
  EXPECT_EQ(blobs[2]->Filter()->SharedMesh(), nullptr);
  EXPECT_EQ(blobs[3]->Filter()->SharedMesh(), nullptr);  // two points left
  // The start position was text, so the level falls back to (0.5, 0.5).
  EXPECT_EQ(level->StartPos(), (engine::Vec2{0.5f, 0.5f}));
  // The broken blobs still take part: lighting them all completes the level's count.
  for (Blob* b : blobs) b->SetTouched(true);
  EXPECT_TRUE(blobs[1]->IsCompleted());
}

TEST_F(LevelBuilderTest, AFileThatDoesNotParseLoadsAnEmptyLevelWithAnError) {
  const test_support::TempFolder temp("level_builder");
  const std::filesystem::path dir = temp.Path();
  std::filesystem::create_directories(dir / "Levels");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the level is loaded. The text breaks off in the middle of a value, so it can't parse.
  std::ofstream(dir / "Levels" / "torn.json") << R"({"id": "torn", "blobs": [ {"name": )";
  engine::Resources::SetAssetRoot(dir);
  engine::LogCapture log;
  Level* level = LevelBuilder::Instantiate("Levels/torn");
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level torn does not parse"));
  // Init must also work with no blobs at all; with no group left to show, ShowNextGroup then
  // returns false.
  level->Init(nullptr, nullptr);
  EXPECT_TRUE(level->Tracks().empty());
  EXPECT_FALSE(level->ShowNextGroup(0.0f, false));
}

TEST_F(LevelBuilderTest, RegisteredBuildersServeResourceInstantiation) {
  // One builder is registered for each asset listed under Levels, so the count follows the folder.
  EXPECT_EQ(LevelBuilder::RegisterBuilders(), static_cast<int>(engine::Resources::List("Levels").size()));
  engine::SceneObject* root = engine::Resources::Instantiate("Levels/bonsai");
  ASSERT_NE(root, nullptr);
  // Instantiating through Resources returns the root object rather than the Level, so the
  // component has to be looked up on it.
  EXPECT_NE(root->GetComponent<Level>(), nullptr);
  // The registry outlives the test, so its builders are removed here.
  engine::Resources::ClearBuilders();
}

}  // namespace
