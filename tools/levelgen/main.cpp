// orbdream_levelgen: writes assets/Levels/<id>.json for every level of the catalog and "tutorial".
//   orbdream_levelgen [ASSET_DIR]     (default: ./assets)
// Deterministic: run it again and the files come out the same.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "level_generator.h"

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& file, const levelgen::GeneratedLevel& level) {
  // One blob a line keeps the files short and their diffs readable.
  const nlohmann::ordered_json j = levelgen::ToJson(level);
  std::ofstream out(file);
  out << "{\n";
  for (const auto& [key, value] : j.items()) {
    // The blobs are held back for the end, so each key written here can be followed by a comma.
    if (key == "blobs") continue;
    out << "  \"" << key << "\": " << value.dump() << ",\n";
  }
  out << "  \"blobs\": [\n";
  const auto& blobs = j["blobs"];
  for (size_t i = 0; i < blobs.size(); ++i) out << "    " << blobs[i].dump() << (i + 1 < blobs.size() ? ",\n" : "\n");
  out << "  ]\n}\n";
  // A failed open or write leaves the stream in a failed state and later output does nothing, so
  // one check at the end covers them all.
  if (!out) std::cerr << "levelgen: cannot write " << file << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path assets = argc > 1 ? fs::path(argv[1]) : fs::path("assets");
  std::ifstream in(assets / "inventory.json");
  if (!in) {
    std::cerr << "levelgen: cannot read " << (assets / "inventory.json") << "\n";
    return 1;
  }
  nlohmann::json catalog;
  try {
    catalog = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    std::cerr << "levelgen: " << (assets / "inventory.json") << " does not parse: " << e.what() << "\n";
    return 1;
  }
  // Succeeds without change when the directory already exists.
  fs::create_directories(assets / "Levels");
  int written = 0;
  bool ok = Write(assets / "Levels" / "tutorial.json", levelgen::Generate("tutorial", "tutorial", levelgen::LevelSize::Tutorial));
  written += ok ? 1 : 0;
  for (const auto& item : catalog["m_catalog"]["Catalog"]) {
    if (item.value("ItemClass", "") != "level") continue;
    const auto& data = item["CustomData"];
    // A missing size means Small and 7 becomes Large. The upper limit of 2 keeps a catalog entry
    // from selecting Tutorial, which is 3.
    const auto size = static_cast<levelgen::LevelSize>(std::clamp(data.value("size", 0), 0, 2));
    const std::string id = item["Id"];
    // A level without a set matches no palette, so Generate gives it the tutorial colours.
    const bool wrote = Write(assets / "Levels" / (id + ".json"), levelgen::Generate(id, data.value("set", ""), size));
    // One failed file does not stop the rest from being written, but the exit code still becomes
    // 1.
    ok = ok && wrote;
    written += wrote ? 1 : 0;
  }
  std::cout << "levelgen: wrote " << written << " levels to " << (assets / "Levels") << "\n";
  return ok ? 0 : 1;
}
