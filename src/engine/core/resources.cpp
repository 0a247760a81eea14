// The asset folder, JSON loading with clear errors, and the builder registry.
#include "engine/core/resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

fs::path DefaultAssetRoot() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path nextToBinary = exe.parent_path() / "assets";
    if (fs::is_directory(nextToBinary, ec)) return nextToBinary;
  }
  return fs::current_path(ec) / "assets";
}

fs::path& Root() {
  static fs::path root = DefaultAssetRoot();
  return root;
}

std::map<std::string, Resources::Builder, std::less<>>& Builders() {
  static std::map<std::string, Resources::Builder, std::less<>> builders;
  return builders;
}

}  // namespace

void Resources::SetAssetRoot(const fs::path& root) { Root() = root; }
const fs::path& Resources::AssetRoot() { return Root(); }

bool Resources::IsValidName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view seg = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<fs::path> Resources::PathOf(std::string_view name) {
  if (!IsValidName(name)) return std::nullopt;
  return Root() / (std::string(name) + ".json");
}

bool Resources::Exists(std::string_view name) {
  std::optional<fs::path> p = PathOf(name);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

std::vector<std::string> Resources::List(std::string_view folder) {
  std::vector<std::string> names;
  if (!IsValidName(folder)) return names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Root() / std::string(folder), ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    names.push_back(std::string(folder) + "/" + entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void Resources::LogRecordError(std::string_view name, const char* what) {
  Log::Error("Resources: " + Describe(name) + " does not fit its record: " + what);
}

std::string Resources::Describe(std::string_view name) {
  std::optional<fs::path> p = PathOf(name);
  return p ? p->string() : std::string(name);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view name) {
  std::optional<fs::path> p = PathOf(name);
  if (!p) {
    Log::Error("Resources: refused the resource name \"" + std::string(name) + "\"");
    return std::nullopt;
  }
  std::ifstream in(*p, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    Log::Error("Resources: " + p->string() + " is not valid JSON: " + e.what());
    return std::nullopt;
  }
}

void Resources::RegisterBuilder(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }

bool Resources::HasBuilder(std::string_view name) { return Builders().find(name) != Builders().end(); }

void Resources::ClearBuilders() { Builders().clear(); }

SceneObject* Resources::Instantiate(std::string_view name, SceneObject* parent) {
  auto it = Builders().find(name);
  if (it == Builders().end()) {
    Log::Error("Resources: nothing to instantiate under \"" + std::string(name) + "\"");
    return nullptr;
  }
  return it->second(parent);
}

}  // namespace engine
