// What the fuzz targets share: a private asset folder that holds copies of the real assets a
// target needs and the input under test, quiet logs, a fixed device clock, and a check that
// stops the run with a message when an invariant breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

namespace fuzz {

// The process's asset folder: <temp>/orbdream_fuzz_XXXXXX, removed at exit. Make copies the named
// files or folders of the game's assets (paths relative to assets/) into it and makes it the
// resource root; call it once, from LLVMFuzzerInitialize.
class AssetRoot {
 public:
  static const std::filesystem::path& Make(std::initializer_list<std::string_view> copies);
  // The same with every top-level file and folder of the assets but `skip` (a folder the target
  // fills with its own input alone).
  static const std::filesystem::path& MakeAllBut(std::string_view skip);
  static const std::filesystem::path& Path();
  // Writes the bytes as the asset file `relative` ("Levels/fuzz.json"), replacing what was there.
  static void Write(std::string_view relative, const uint8_t* data, size_t size);
  static void Write(std::string_view relative, std::string_view text);
};

// The game's shipped asset folder (the source tree's assets/).
std::filesystem::path ShippedAssets();

// Sets up what every target wants: logs off stderr (ORBDREAM_FUZZ_VERBOSE=1 keeps them) and the
// device clock fixed at 2026-03-14 09:00 local, so runs repeat.
void InitCommon();

// Drawing without a screen: a renderer on the null device (180 x 320 pixels) and one camera 10
// units in front of the origin, looking at it. Make it after the engine, inside which it lives.
class NullView {
 public:
  NullView();
  ~NullView();
  NullView(const NullView&) = delete;
  NullView& operator=(const NullView&) = delete;
  // Draws the engine's scene once.
  void Draw(engine::Engine& engine);

 private:
  std::unique_ptr<engine::Renderer> m_renderer;
};

// Called first for each input: the engine's random generator starts from the same state, so an
// input replays the same way whatever ran before it.
void BeginInput();

// The input as text (a JSON asset or record is read as bytes, whatever they are).
inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// Prints "fuzz check failed: <what>" and aborts, which libFuzzer reports as a crash with the input.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

}  // namespace fuzz
