// Levels that can't be played are refused by the loader: past a size limit, a coordinate that is no
// finite number, or a blob the orb could never light. Every fault is named with its level and blob,
// the file is named, and every shipped level still loads clean.
#include "level/blobs/level_validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "engine/core/scene_object.h"
#include "level/blobs/level.h"
#include "level/blobs/level_builder.h"
#include "level/blobs/level_limits.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;

// A clockwise square of side 2 about (x, y): a blob that loads.
json Square(double x = 0.0, double y = 0.0) {
  return json::array({{x - 1, y - 1}, {x - 1, y + 1}, {x + 1, y + 1}, {x + 1, y - 1}});
}

// The negative angle makes the points run clockwise, the same way round as Square. Three points
// give a triangle, so Circle(3.0, 3) is the cheapest blob for cases that need many of them.
json Circle(double radius, size_t count) {
  json points = json::array();
  for (size_t i = 0; i < count; ++i) {
    const double a = -2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
    points.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return points;
}

// `count` points alternately `inner` and `outer` from the centre: every span turns sharply.
json Star(size_t count, double inner, double outer) {
  // Starts from the unit circle, so multiplying a point by a radius places it at that distance
  // from the centre. Odd indexes get `outer` and even ones `inner`. An even count is needed for
  // the last point and the first to alternate too; the cases use 512 and 1024.
  json points = Circle(1.0, count);
  for (size_t i = 0; i < count; ++i)
    for (int k = 0; k < 2; ++k) points[i][k] = points[i][k].get<double>() * (i % 2 ? outer : inner);
  return points;
}

// `points` is any JSON value, not necessarily an array, which lets the "nopoints" case pass the
// string "round" where a list belongs.
json MakeBlob(const std::string& name, json points) {
  return {{"name", name}, {"position", {0, 0}}, {"group", 1}, {"color", {1, 1, 1, 1}}, {"points", std::move(points)}};
}

// A level of one sound blob "ok" and the blobs given.
json MakeLevel(std::vector<json> blobs) {
  // The sound blob takes index 0, so the blobs given start at index 1. That is why the nameless
  // entry of the "notablob" case is reported as blob1, and why a level holds one blob and four
  // points more than a case passes in.
  json list = json::array({MakeBlob("ok", Square(10, 10))});
  for (json& b : blobs) list.push_back(std::move(b));
  return {{"id", "fixture"}, {"set", "forest"}, {"startPos", {0.5, 0.5}}, {"blobs", std::move(list)}};
}

// The total includes the "ok" blob of MakeLevel: a count of 1024 makes 1025 blobs, one past the
// limit, and 20 blobs of 1000 points make 20 * 1000 + 4 = 20004 points.
json ManyBlobs(size_t count, const json& points) {
  std::vector<json> blobs;
  for (size_t i = 0; i < count; ++i) blobs.push_back(MakeBlob("b" + std::to_string(i), points));
  return MakeLevel(std::move(blobs));
}

// One level the loader must refuse, with the text it must report. The name does several jobs:
// level id, file name and test name suffix, so it must be unique and hold only letters, digits or
// underscores.
struct BrokenCase {
  std::string name;             // the level id
  std::function<json()> level;  // made when the test runs: some are large, and every test process lists the cases
  std::string fault;            // the line the loader reports, in part
  bool writable;                // survives being written as JSON text and read back by the engine
};
// GoogleTest finds this overload by argument lookup and prints the case by its name. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// Each case breaks one rule and keeps clear of the others, so the expected text can be matched
// alone. Some texts stop partway through a measured number: forty circles of radius 300 have
// outlines of about 40 * 1885 = 75400, so "sprawl" asks for no more than the leading 75.
std::vector<BrokenCase> BrokenCases() {
  // The lambdas below run long after this function has returned, so they capture these two values
  // by copy; a capture by reference would dangle.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  return {
      {"pair",
       [=] {
         return json(MakeLevel({MakeBlob("b", json::array({{0, 0}, {1, 1}}))}));
       },
       "Level pair blob b: has only 2 distinct points", true},
      {"repeats",
       [=] {
         // Six points but two different positions: the count that matters is of distinct points,
         // not of list entries.
         return json(MakeLevel({MakeBlob("b", json::array({{0, 0}, {0, 0}, {2, 2}, {2, 2}, {0, 0}, {2, 2}}))}));
       },
       "Level repeats blob b: has only 2 distinct points", true},
      {"line",
       [=] {
         // The points all lie on y = x, with (3, 3) listed before (2, 2), so the check can't
         // depend on the points being in order along the line.
         return json(MakeLevel({MakeBlob("b", json::array({{0, 0}, {1, 1}, {3, 3}, {2, 2}}))}));
       },
       "Level line blob b: has all its points on one line", true},
      {"bowtie",
       [=] {
         // The edge from (0, 0) to (3, 3) meets the edge from (3, 0) to (0, 3) at (1.5, 1.5).
         return json(MakeLevel({MakeBlob("b", json::array({{0, 0}, {3, 3}, {3, 0}, {0, 3}}))}));
       },
       "Level bowtie blob b: has an outline that crosses itself", true},
      {"speck",
       [=] {
         // Three distinct points, off one line and without a crossing, so the outline passes the
         // plane tests and is refused for its size: the legs are 0.2 long.
         return json(MakeLevel({MakeBlob("b", json::array({{0, 0}, {0, 0.2}, {0.2, 0}}))}));
       },
       "Level speck blob b: has no collider", true},
      {"faroff",
       [=] {
         return json(MakeLevel({MakeBlob("b", json::array({{0, 0}, {0, 1}, {5e8, 1}, {1, 0}}))}));
       },
       "Level faroff blob b: point 2 has the coordinate 5e+08, beyond ±10000", true},
      {"huge",
       [=] {
         return json(MakeLevel({MakeBlob("b", json::array({{0, 0}, {0, 1}, {1e30, 1}, {1, 0}}))}));
       },
       "Level huge blob b: point 2 has the coordinate 1e+30, beyond ±10000", false},
      {"nan",
       [=] {
         // JSON has no way to write NaN or infinity, and dump() writes null for them. This case
         // and "infinite" are therefore marked as not writable and run from memory alone.
         return json(MakeLevel({MakeBlob("b", json::array({{0, 0}, {nan, 1}, {1, 1}, {1, 0}}))}));
       },
       "Level nan blob b: point 1 has the coordinate nan, not a finite number", false},
      {"infinite",
       [=] {
         return json(MakeLevel({MakeBlob("b", json::array({{0, 0}, {0, 1}, {1, 1}, {inf, 0}}))}));
       },
       "Level infinite blob b: point 3 has the coordinate inf, not a finite number", false},
      {"farstart",
       [=] {
         // MakeLevel sets a good start position, so the lambda overwrites it afterwards. The fault
         // belongs to the level and not to a blob, hence no blob name in the expected text.
         return json([] {
           json l = MakeLevel({});
           l["startPos"] = {0, -2e5};
           return l;
         }());
       },
       "Level farstart: startPos has the coordinate -200000, beyond ±10000", true},
      {"faraway",
       [=] {
         // The square's own points stay within 1 of the origin, so the blob's position is the sole
         // coordinate past the limit.
         return json([] {
           json b = MakeBlob("b", Square());
           b["position"] = {3e4, 0};
           return MakeLevel({b});
         }());
       },
       "Level faraway blob b: position has the coordinate 30000, beyond ±10000", true},
      {"crowded", [=] { return json(MakeLevel({MakeBlob("b", Circle(50.0, 1025))})); },
       "Level crowded blob b: has 1025 points, more than 1024", true},
      {"long", [=] { return json(MakeLevel({MakeBlob("b", Circle(400.0, 64))})); },
       "Level long blob b: has an outline 25", true},
      {"swarm", [=] { return json(ManyBlobs(1024, Circle(3.0, 3))); }, "Level swarm: has 1025 blobs, more than 1024",
       true},
      {"dense", [=] { return json(ManyBlobs(20, Circle(3.0, 1000))); },
       "Level dense: has 20004 points in all, more than 16384", true},
      {"sprawl", [=] { return json(ManyBlobs(40, Circle(300.0, 64))); }, "Level sprawl: has outlines 75", true},
      {"spiky", [=] { return json(MakeLevel({MakeBlob("b", Star(1024, 1.0, 1.5))})); },
       "Level spiky blob b: would have a mesh of 64512 vertices", true},
      {"spikes", [=] { return json(ManyBlobs(10, Star(512, 1.0, 3.0))); }, "Level spikes: would have meshes of 291",
       true},
      {"group",
       [=] {
         return json([] {
           json b = MakeBlob("b", Square());
           b["group"] = 50000000;
           return MakeLevel({b});
         }());
       },
       "Level group blob b: group 50000000 is beyond ±1000000", true},
      {"hugegroup",
       [=] {
         // The largest unsigned 64-bit value, 2^64 - 1. The message must show it whole: a
         // conversion to a signed type on the way would turn it into -1, which is within the
         // limits.
         return json([] {
           json b = MakeBlob("b", Square());
           b["group"] = 18446744073709551615ULL;
           return MakeLevel({b});
         }());
       },
       "Level hugegroup blob b: group 18446744073709551615 is beyond ±1000000", false},
      {"empty",
       [=] {
         return json(json{{"id", "empty"}, {"blobs", json::array()}});
       },
       "Level empty: has no blobs", true},
      {"noblobs",
       [=] {
         // nlohmann::json reads a braced list of string-and-value pairs as an object, so "blobs"
         // is {"a": 1} here. It isn't empty, yet it is no list of blobs and gets the same fault as
         // an empty list.
         return json(json{{"id", "noblobs"}, {"blobs", {{"a", 1}}}});
       },
       "Level noblobs: has no blobs", true},
      {"nopoints", [=] { return json(MakeLevel({MakeBlob("b", "round")})); }, "Level nopoints blob b: has no points",
       true},
      {"notablob", [=] { return json(MakeLevel({json(7)})); }, "Level notablob blob blob1: is not an object", true},
  };
}

std::vector<BrokenCase> WritableCases() {
  std::vector<BrokenCase> cases;
  // The vector returned by BrokenCases lives until the loop ends, so its elements can be moved out
  // instead of copied.
  for (BrokenCase& c : BrokenCases())
    if (c.writable) cases.push_back(std::move(c));
  return cases;
}

// Looks for a part of a line, because the expected texts may leave out the end of the message.
bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// Shared by the tests of this suite. GoogleTest builds a new fixture, and with it a new Engine,
// for each test; the engine exists before SetUp and until after TearDown.
class LevelValidatorTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR); }
  // Several tests point the asset root at a temporary folder. The root is set through a static
  // call and would outlast the test, so it is put back here, which also runs when an ASSERT has
  // ended the test early.
  void TearDown() override { engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR); }
  engine::Engine eng;
};

class BrokenLevelTest : public LevelValidatorTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLevelTest, TheLoaderRefusesItNamingTheLevelTheBlobAndTheFault) {
  const BrokenCase& c = GetParam();
  engine::LogCapture log;
  std::vector<std::string> faults;
  // The source name "memory/..." has no file behind it. It is passed in so that the log check
  // below can tell that the loader repeats the name it was given.
  EXPECT_EQ(LevelBuilder::Load(c.name, c.level(), "memory/" + c.name, nullptr, &faults), nullptr);
  EXPECT_TRUE(HasLine(faults, c.fault)) << Joined(faults);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.fault));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "in memory/" + c.name + "); it is not loaded"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenLevelTest, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return info.param.name; });

// Inherits the parameter type and the fixture but forms a suite of its own, so it can be
// instantiated with the writable cases alone.
class BrokenLevelFileTest : public BrokenLevelTest {};

TEST_P(BrokenLevelFileTest, ItsFileIsRefusedAndNamed) {
  const BrokenCase& c = GetParam();
  const test_support::TempFolder temp("level_validator");
  std::filesystem::create_directories(temp / "Levels");
  const std::filesystem::path file = temp / "Levels" / (c.name + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the loader opens it.
  std::ofstream(file) << c.level().dump();
  engine::Resources::SetAssetRoot(temp.Path());
  engine::LogCapture log;
  std::vector<std::string> faults;
  EXPECT_EQ(LevelBuilder::Instantiate("Levels/" + c.name, nullptr, &faults), nullptr);
  EXPECT_TRUE(HasLine(faults, c.fault)) << Joined(faults);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "in " + file.string() + "); it is not loaded")) << file;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenLevelFileTest, ::testing::ValuesIn(WritableCases()),
                         [](const auto& info) { return info.param.name; });

// Four blobs follow "ok", and "fine" has no fault. Too few points, a crossing and two far
// coordinates give four faults, which must come in the order of the blobs.
TEST_F(LevelValidatorTest, EveryFaultOfALevelIsReportedInFileOrder) {
  const json level =
      MakeLevel({MakeBlob("pair", json::array({{0, 0}, {1, 1}})),
                 MakeBlob("bowtie", json::array({{0, 0}, {3, 3}, {3, 0}, {0, 3}})), MakeBlob("fine", Square(-10, 0)),
                 MakeBlob("far", json::array({{0, 0}, {0, 1}, {2e4, 1}, {-3e4, 0}}))});
  const std::vector<LevelFault> faults = LevelValidator::Check(level);
  // An ASSERT, since the lines below index the faults up to 3.
  ASSERT_EQ(faults.size(), 4u);
  EXPECT_EQ(LevelValidator::Describe("mix", faults[0]),
            "Level mix blob pair: has only 2 distinct points; a shape needs 3");
  EXPECT_EQ(LevelValidator::Describe("mix", faults[1]), "Level mix blob bowtie: has an outline that crosses itself");
  EXPECT_EQ(faults[2].blob, "far");
  EXPECT_NE(faults[2].what.find("point 2 has the coordinate 20000"), std::string::npos) << faults[2].what;
  // Blob "far" has two bad points: 2e4 at point 2 and -3e4 at point 3. The first is spelled out
  // and the rest are merely counted, so one bad blob can't flood the report.
  EXPECT_EQ(faults[3].what, "1 more point has a coordinate past the limits");
}

// Exactly at each count limit a level still loads, so the limits refuse nothing they should not.
TEST_F(LevelValidatorTest, ALevelAtTheCountLimitsLoads) {
  // MAX_BLOBS - 1 blobs plus the "ok" blob make exactly MAX_BLOBS.
  for (const json& level : {MakeLevel({MakeBlob("b", Circle(100.0, LevelLimits::MAX_POINTS_PER_BLOB))}),
                            ManyBlobs(LevelLimits::MAX_BLOBS - 1, Circle(3.0, 3))}) {
    const std::vector<LevelFault> faults = LevelValidator::Check(level);
    // GoogleTest evaluates the streamed message just when the expectation fails, so front() is
    // never called on an empty list.
    EXPECT_TRUE(faults.empty()) << LevelValidator::Describe("limits", faults.front());
  }
}

// A number past what a double holds, a record of the wrong kind, a torn file: never an exception out
// of the loader, always an error naming the file, and nothing the level check would play.
TEST_F(LevelValidatorTest, AFileWithAJsonErrorIsAFailedLoadNamingTheFile) {
  const test_support::TempFolder temp("level_json_errors");
  std::filesystem::create_directories(temp / "Levels");
  // Three ways to fail: 1e400 is past the largest double, about 1.8e308; a list is valid JSON but
  // no level object; and the last text ends inside a string.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"overflow", R"({"blobs": [{"name": "b", "points": [[0, 0], [0, 1e400], [1, 1]]}]})"},
      {"list", R"([1, 2, 3])"},
      {"torn", R"({"blobs": [{"name": )"},
  };
  engine::Resources::SetAssetRoot(temp.Path());
  for (const auto& [name, text] : files) {
    std::ofstream(temp / "Levels" / (name + ".json")) << text;
    const std::string file = (temp / "Levels" / (name + ".json")).string();
    engine::LogCapture log;
    std::vector<std::string> faults;
    Level* level = nullptr;
    EXPECT_NO_THROW(level = LevelBuilder::Instantiate("Levels/" + name, nullptr, &faults)) << name;
    ASSERT_EQ(faults.size(), 1u) << name;
    EXPECT_NE(faults[0].find("Level " + name + " does not parse as a level (" + file + ")"), std::string::npos)
        << faults[0];
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, file)) << name;
    // Both outcomes are accepted, a null level or an object. If there is an object, it must have
    // no tracks after Init, so there is nothing to play.
    if (level) {
      level->Init(nullptr, nullptr);
      EXPECT_TRUE(level->Tracks().empty()) << name;
    }
  }
}

TEST_F(LevelValidatorTest, EveryShippedLevelPassesAndLoads) {
  const std::vector<std::string> names = engine::Resources::List("Levels");
  // Guards against an empty pass: with a wrong asset root the list would be empty and the loop
  // below would check nothing.
  ASSERT_GT(names.size(), 50u);
  ASSERT_NE(std::find(names.begin(), names.end(), "Levels/tutorial"), names.end());
  for (const std::string& name : names) {
    const std::optional<json> asset = engine::Resources::LoadJson(name);
    ASSERT_TRUE(asset) << name;
    // ADD_FAILURE doesn't end the test, so the faults of a level are listed together before the
    // load below is tried.
    for (const LevelFault& fault : LevelValidator::Check(*asset))
      ADD_FAILURE() << LevelValidator::Describe(name, fault);
    std::vector<std::string> faults;
    Level* level = LevelBuilder::Instantiate(name, nullptr, &faults);
    ASSERT_NE(level, nullptr) << name << "\n" << Joined(faults);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
    // Removes the level before the next one is made, so the shipped levels don't pile up in the
    // scene.
    engine::Destroy(level->GetSceneObject());
  }
}

}  // namespace
