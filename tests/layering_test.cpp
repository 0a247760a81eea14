// Dependencies point one way. Each folder of src/ has a layer; a file may include its own folder
// and folders of lower layers only. Nested folders (engine/render, level/orb, ...) count as folders
// of their own; those that share a parent and a layer (the engine's, the utilities') may use each
// other, and the whole folder graph must be free of cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// From the bottom up. A folder takes the layer of the longest prefix listed here.
const std::vector<std::pair<std::string, int>> LAYERS = {
    {"engine", 0},         // the engine: knows nothing of the game
    {"app", 1},            // the application layer: features, saving, states, time, user info
    {"util", 2},           // the framework's utilities
    {"services", 3},       // the features and the records they keep
    {"lifecycle", 4},      // the application object that starts and runs all of the above
    {"economy", 5},        // catalog, inventory, currencies, the economy's rules
    {"ui", 6},             // UI elements, the UI root, dialogs and screens
    {"level/music", 7},    // songs, chords and notes on the beat
    {"level/effects", 7},  // pooled ripples and bursts
    {"level/blobs", 8},    // blobs, the level, its builder and themes
    {"level/orb", 9},      // the orb, its input and skins
    {"level/view", 10},    // the camera and the background
    {"level/playing", 11}, // the playing state
    {"collection", 12},    // the home and collection states
    {"prize", 12},         // the prize machine and its state
    {"game", 13},          // the composition root: nothing includes it
    {".", 14},             // main.cpp
};

// The folder of a path under src/: two levels deep (engine/core, level/orb, util/random), else one.
std::string FolderOf(const std::string& relative) {
  const fs::path parent = fs::path(relative).parent_path();
  if (parent.empty()) return ".";
  auto it = parent.begin();
  std::string folder = it->string();
  if (++it != parent.end()) folder += "/" + it->string();
  return folder;
}

std::optional<int> LayerOf(const std::string& folder) {
  std::optional<int> layer;
  size_t longest = 0;
  for (const auto& [prefix, rank] : LAYERS) {
    const bool matches = folder == prefix || folder.rfind(prefix + "/", 0) == 0;
    if (matches && prefix.size() >= longest) {
      longest = prefix.size();
      layer = rank;
    }
  }
  return layer;
}

struct Include {
  std::string file;    // relative to src/
  std::string target;  // relative to src/
};

std::vector<Include> SourceIncludes() {
  const fs::path src = fs::path(ORBDREAM_SOURCE_DIR) / "src";
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> includes;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (std::regex_search(line, m, include) && fs::exists(src / m[1].str()))
        includes.push_back({fs::relative(entry.path(), src).generic_string(), m[1].str()});
    }
  }
  return includes;
}

TEST(LayeringTest, EveryFolderHasALayer) {
  std::set<std::string> unplaced;
  for (const Include& inc : SourceIncludes())
    for (const std::string& folder : {FolderOf(inc.file), FolderOf(inc.target)})
      if (!LayerOf(folder)) unplaced.insert(folder);
  EXPECT_TRUE(unplaced.empty()) << "no layer for src/" << *unplaced.begin();
}

TEST(LayeringTest, FilesIncludeOnlyTheirFolderAndLowerLayers) {
  std::vector<std::string> breaches;
  for (const Include& inc : SourceIncludes()) {
    const std::string from = FolderOf(inc.file), to = FolderOf(inc.target);
    if (from == to) continue;
    const std::optional<int> a = LayerOf(from), b = LayerOf(to);
    // Folders of one layer under one parent (engine/core and engine/render, util/random and
    // util/extensions) may use each other; the cycle check below keeps them in one direction.
    const auto parent = [](const std::string& f) { return f.substr(0, f.find('/')); };
    if (a && b && *a == *b && parent(from) == parent(to)) continue;
    if (!a || !b || *b >= *a) breaches.push_back(inc.file + " includes " + inc.target);
  }
  EXPECT_TRUE(breaches.empty()) << breaches.size() << " includes against the layers, first: " << breaches.front();
}

// Depth-first search for a back edge in the folder graph; returns the cycle it closes.
std::vector<std::string> FindCycle(const std::map<std::string, std::set<std::string>>& edges) {
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path, cycle;
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    if (auto it = edges.find(node); it != edges.end()) {
      for (const std::string& next : it->second) {
        if (state[next] == 1) {
          cycle.assign(std::find(path.begin(), path.end(), next), path.end());
          cycle.push_back(next);
          return true;
        }
        if (state[next] == 0 && visit(next)) return true;
      }
    }
    path.pop_back();
    state[node] = 2;
    return false;
  };
  for (const auto& [node, targets] : edges)
    if (state[node] == 0 && visit(node)) break;
  return cycle;
}

TEST(LayeringTest, TheFolderGraphHasNoCycle) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Include& inc : SourceIncludes())
    if (FolderOf(inc.file) != FolderOf(inc.target)) edges[FolderOf(inc.file)].insert(FolderOf(inc.target));
  const std::vector<std::string> cycle = FindCycle(edges);
  std::string shown;
  for (const std::string& folder : cycle) shown += (shown.empty() ? "" : " -> ") + folder;
  EXPECT_TRUE(cycle.empty()) << "folders include each other: " << shown;
}

TEST(LayeringTest, TheCycleSearchFindsACycle) {
  // The check above is only as good as the search: a small graph with a known loop.
  const std::map<std::string, std::set<std::string>> edges = {
      {"a", {"b"}}, {"b", {"c"}}, {"c", {"a", "d"}}, {"d", {}}};
  EXPECT_EQ(FindCycle(edges), (std::vector<std::string>{"a", "b", "c", "a"}));
  EXPECT_TRUE(FindCycle({{"a", {"b"}}, {"b", {"c"}}, {"a2", {"c"}}}).empty());
}

TEST(LayeringTest, FoldersTakeTheLayerOfTheirLongestPrefix) {
  EXPECT_EQ(LayerOf("engine/render"), 0);
  EXPECT_EQ(LayerOf("level/orb"), 9);
  EXPECT_EQ(LayerOf("util/random"), 2);
  EXPECT_EQ(LayerOf("game"), 13);
  EXPECT_FALSE(LayerOf("level").has_value());  // files directly in level/ belong to no layer
  EXPECT_FALSE(LayerOf("gamex").has_value());
  EXPECT_EQ(FolderOf("engine/core/math.h"), "engine/core");
  EXPECT_EQ(FolderOf("game/game.h"), "game");
  EXPECT_EQ(FolderOf("main.cpp"), ".");
}

}  // namespace
