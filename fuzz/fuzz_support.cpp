/*
 * Gives the fuzz targets one temporary asset folder per process and a repeatable clock, random
 * state and drawing set-up. The folder path sits in a single static object that the asset
 * functions share: Make creates it and points the engine's resources at it, and Write then puts
 * each input there. Make has to come before Write, since with an empty root a relative name would
 * resolve against the working directory. Failed checks end in abort, which skips static
 * destructors and so leaves the folder in place.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/display.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/wall_clock.h"
#include "engine/render/camera.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"

namespace fuzz {
namespace fs = std::filesystem;
namespace {

// Removes the folder when the process ends normally; a crashed run leaves it under the temporary
// directory, beside the reproducer libFuzzer wrote.
struct TempRoot {
  fs::path path;
  ~TempRoot() {
    // The error_code overload keeps a failed removal from throwing out of a destructor. The path
    // is empty if no folder was made.
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

TempRoot& Root() {
  static TempRoot root;
  return root;
}

fs::path MakeTempFolder() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "orbdream_fuzz_XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer that ends in a
  // null byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) Fail("cannot make a temporary asset folder under " + base.string());
  return fs::path(name.data());
}

}  // namespace

fs::path ShippedAssets() { return ORBDREAM_ASSET_DIR; }

const fs::path& AssetRoot::Make(std::initializer_list<std::string_view> copies) {
  TempRoot& root = Root();
  // Only the first call creates the folder; later calls add their copies to it, which MakeAllBut
  // relies on.
  if (root.path.empty()) root.path = MakeTempFolder();
  for (std::string_view copy : copies) {
    const fs::path from = ShippedAssets() / copy;
    const fs::path to = root.path / copy;
    std::error_code ec;
    // A nested name such as "Levels/a.json" needs its parent first. The copy sets the same error
    // code again, so a missing parent shows up as a failed copy.
    fs::create_directories(to.parent_path(), ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) Fail("cannot copy the asset " + from.string() + ": " + ec.message());
  }
  engine::Resources::SetAssetRoot(root.path);
  return root.path;
}

const fs::path& AssetRoot::MakeAllBut(std::string_view skip) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(ShippedAssets()))
    if (entry.path().filename() != skip) names.push_back(entry.path().filename().string());
  for (const std::string& name : names) Make({name});
  // Sets the resource root and returns the path even when no name was left to copy.
  return Make({});
}

const fs::path& AssetRoot::Path() { return Root().path; }

void AssetRoot::Write(std::string_view relative, const uint8_t* data, size_t size) {
  Write(relative, AsText(data, size));
}

void AssetRoot::Write(std::string_view relative, std::string_view text) {
  const fs::path path = Root().path / relative;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // Truncation matters between inputs: after 100 bytes, an input of 10 leaves a file of exactly
  // 10. Binary mode keeps the bytes unchanged.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so a late write error is visible to the test below.
  out.close();
  if (!out) Fail("cannot write the input to " + path.string());
}

NullView::NullView() {
  engine::Display::SetScreen(180, 320);
  engine::Display::SetResolution(180, 320, false);
  m_renderer = std::make_unique<engine::Renderer>(std::make_unique<engine::NullRenderDevice>(180, 320));
  engine::SceneObject* object = engine::SceneObject::Create("fuzzCamera");
  object->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  object->AddComponent<engine::Camera>();
}

// Defined here because the header only forward-declares Renderer, and unique_ptr needs the
// complete type to delete it.
NullView::~NullView() = default;

void NullView::Draw(engine::Engine& engine) { m_renderer->RenderFrame(engine.GetScene()); }

void InitCommon() {
  const char* verbose = std::getenv("ORBDREAM_FUZZ_VERBOSE");
  // Only the first character counts: "1" keeps the logs, while an unset variable, an empty one or
  // "0" silences them.
  engine::Log::SetQuiet(!(verbose && verbose[0] == '1'));
  // Local time equals UTC on this clock; it never moves, so a record's times repeat run to run.
  static const engine::ManualWallClock clock(engine::DateTime::FromParts(2026, 3, 14, 9, 0, 0));
  // The clock is handed over by address, so it is static and outlives this call.
  engine::Platform::SetClock(&clock);
}

void BeginInput() { engine::Random::InitState(20260314); }

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz
