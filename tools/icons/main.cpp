// orbdream_icons: writes the game's icon at the sizes asked for, as the freedesktop icon theme lays
// them out. The build runs it (cmake/install.cmake) and `cmake --install` copies the folder to
// share/icons/hicolor.
//   orbdream_icons OUTPUT_DIR SIZE...     writes OUTPUT_DIR/<SIZE>x<SIZE>/apps/orbdream.png
#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/render/renderer.h"
#include "orb_icon.h"

namespace fs = std::filesystem;

namespace {

constexpr int MAX_ICON_SIZE = 1024;  // pixels; the theme's largest application size is 512

std::optional<int> ParseSize(std::string_view text) {
  int size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > MAX_ICON_SIZE) return std::nullopt;
  return size;
}

bool WriteIcon(const fs::path& out, int size) {
  const std::string edge = std::to_string(size);
  const fs::path folder = out / (edge + "x" + edge) / "apps";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    std::cerr << "orbdream_icons: cannot make " << folder << ": " << ec.message() << "\n";
    return false;
  }
  return engine::SaveImagePng(icons::OrbIcon::Draw(size), (folder / "orbdream.png").string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: orbdream_icons OUTPUT_DIR SIZE...\n";
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const std::optional<int> size = ParseSize(argv[i]);
    if (!size) {
      std::cerr << "orbdream_icons: \"" << argv[i] << "\" is not a size from 1 to " << MAX_ICON_SIZE << "\n";
      return 2;
    }
    if (!WriteIcon(argv[1], *size)) return 1;
  }
  return 0;
}
