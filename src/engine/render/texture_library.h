// Textures by resource name ("Sprites/circle", "Icons/coins", "Textures/noise", ...). The game ships
// no image files: each name has a generator that draws its picture the first time it is asked for,
// and the texture is cached and shared from then on. Later code adds names (a theme's tile
// textures) with Register.
//
// Threads: the main thread registers and clears; any thread may call Get and Has. A name is
// generated once even when several threads ask for it at the same time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine {

class TextureLibrary {
 public:
  using Generator = std::function<Image()>;

  static constexpr const char* PLACEHOLDER_NAME = "TextureLibrary/missing";

  // The texture of a registered name, generated on the first request. An unknown name logs one
  // error per name and gets the shared placeholder (a magenta and black checker); so does a name
  // whose generator makes no picture.
  static std::shared_ptr<Texture> Get(std::string_view name);
  // Adds a name, or replaces its generator: the next Get draws it anew (textures already handed
  // out keep their pixels). An empty name or generator is refused with an error.
  static void Register(std::string name, Generator generator, FilterMode filter = FilterMode::Bilinear,
                       WrapMode wrap = WrapMode::Clamp);
  // Whether the name is registered (generated yet or not).
  static bool Has(std::string_view name);
  // Every registered name, sorted.
  static std::vector<std::string> Names();
  // The texture that stands in for missing names.
  static std::shared_ptr<Texture> Placeholder();
  // Back to the default names only, nothing generated, no errors remembered. For tests.
  static void Clear();
};

}  // namespace engine
