// The name table behind TextureLibrary, its default names and the placeholder.
#include "engine/render/texture_library.h"

#include <exception>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/log.h"
#include "engine/render/procedural_images.h"

namespace engine {
namespace {

using Images = ProceduralImages;

// Maps names to textures that are drawn on demand and then shared. A request finds its entry under
// the library-wide lock, releases that lock and generates under the entry's own lock, so a slow
// picture holds up only callers waiting for the same one. The default names are added before the
// first lookup, registration or listing. Unknown names and failed generators both end in one
// shared placeholder. Where both locks are held, the entry's comes first, because a failing
// generator fetches the placeholder; taking them in the opposite order could deadlock.
struct Entry {
  TextureLibrary::Generator generator;
  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Clamp;
  std::mutex mutex;  // held while the picture is generated, so it is generated once
  std::shared_ptr<Texture> texture;
};

// Entries are shared_ptrs so that Get can leave the mutex holding one and finish with it even if
// Register or Clear drops it from the map meanwhile. std::less<> lets find take a string_view
// without building a std::string.
struct LibraryState {
  std::mutex mutex;  // guards the fields below, never held while generating
  std::map<std::string, std::shared_ptr<Entry>, std::less<>> entries;
  std::set<std::string, std::less<>> reported;  // unknown names already logged
  std::shared_ptr<Texture> placeholder;
  bool defaultsAdded = false;
};

LibraryState& State() {
  static LibraryState s;
  return s;
}

// The caller holds s.mutex. Storing a fresh Entry instead of editing the old one discards the
// cached texture along with its generator, and leaves a thread still generating from the old entry
// undisturbed.
void Add(LibraryState& s, std::string name, TextureLibrary::Generator generator, FilterMode filter, WrapMode wrap) {
  auto entry = std::make_shared<Entry>();
  entry->generator = std::move(generator);
  entry->filter = filter;
  entry->wrap = wrap;
  s.entries[std::move(name)] = std::move(entry);
}

// The pictures the game asks for by name. Sprites are white, to be tinted by their material; the
// currency and lock icons carry their own colours. Sizes in pixels.
void AddDefaults(LibraryState& s) {
  constexpr FilterMode kBi = FilterMode::Bilinear;
  constexpr WrapMode kClamp = WrapMode::Clamp;
  Add(s, "Sprites/circle", [] { return Images::SoftCircle(128, 0.05f); }, kBi, kClamp);
  Add(s, "Sprites/glow", [] { return Images::Glow(128, 3.0f); }, kBi, kClamp);
  Add(s, "Sprites/ring", [] { return Images::Ring(128, 0.14f); }, kBi, kClamp);
  Add(s, "Sprites/disc", [] { return Images::Disc(128); }, kBi, kClamp);
  Add(s, "Sprites/square", [] { return Images::Square(32); }, kBi, kClamp);
  Add(s, "Sprites/roundedRect", [] { return Images::RoundedRect(64, 64, 20.0f); }, kBi, kClamp);
  Add(s, "Sprites/gem", [] { return Images::Gem(128); }, kBi, kClamp);
  Add(s, "Sprites/arrow", [] { return Images::Arrow(64); }, kBi, kClamp);
  Add(s, "Sprites/lock", [] { return Images::Lock(128); }, kBi, kClamp);
  Add(s, "Sprites/star", [] { return Images::Star(128); }, kBi, kClamp);
  Add(s, "Sprites/check", [] { return Images::Check(64); }, kBi, kClamp);
  Add(s, "Sprites/cross", [] { return Images::Cross(64); }, kBi, kClamp);
  Add(s, "Sprites/pause", [] { return Images::Pause(128); }, kBi, kClamp);
  Add(s, "Sprites/play", [] { return Images::Play(128); }, kBi, kClamp);
  Add(s, "Sprites/home", [] { return Images::Home(128); }, kBi, kClamp);
  Add(s, "Sprites/gear", [] { return Images::Gear(128); }, kBi, kClamp);
  Add(s, "Sprites/bag", [] { return Images::Bag(128); }, kBi, kClamp);
  Add(s, "Sprites/gift", [] { return Images::Gift(128); }, kBi, kClamp);
  Add(s, "Sprites/chat", [] { return Images::Chat(128); }, kBi, kClamp);
  Add(s, "Sprites/hand", [] { return Images::Hand(128); }, kBi, kClamp);
  Add(s, "Icons/gems", [] { return Images::Gem(128, Images::GEM_CYAN); }, kBi, kClamp);
  Add(s, "Icons/energy", [] { return Images::Energy(128); }, kBi, kClamp);
  Add(s, "Icons/coins", [] { return Images::Coin(128); }, kBi, kClamp);
  Add(s, "Icons/lock", [] { return Images::Lock(128, Images::LOCK_GOLD, Images::LOCK_STEEL); }, kBi, kClamp);
  Add(s, "Icons/star", [] { return Images::Tinted(Images::Star(128), Images::STAR_GOLD); }, kBi, kClamp);
  Add(s, "Textures/white", [] { return Images::Square(4); }, kBi, kClamp);
  // The only default that repeats, so uvs outside 0..1 tile it; the others clamp to their edge
  // pixels.
  Add(s, "Textures/noise", [] { return Images::Noise(256, 8, 1u); }, kBi, WrapMode::Repeat);
}

// The caller holds s.mutex, which also guards the flag. The names are added once, and again after
// Clear has reset it.
void EnsureDefaults(LibraryState& s) {
  if (s.defaultsAdded) return;
  s.defaultsAdded = true;
  AddDefaults(s);
}

// The caller must already hold s.mutex. Get's unknown-name branch uses this instead of
// Placeholder(), which would lock the same non-recursive mutex twice.
std::shared_ptr<Texture> PlaceholderLocked(LibraryState& s) {
  if (!s.placeholder) {
    Image checker = Images::Checker(32, 8, Rgba{1.0f, 0.0f, 1.0f, 1.0f}, Rgba::Black());
    s.placeholder = std::make_shared<Texture>(TextureLibrary::PLACEHOLDER_NAME, std::move(checker),
                                              FilterMode::Point, WrapMode::Repeat);
  }
  return s.placeholder;
}

// Runs an entry's generator; a failure is logged and answered with the placeholder.
std::shared_ptr<Texture> Generate(std::string_view name, const Entry& entry) {
  std::string why;
  try {
    Image image = entry.generator();
    // Four values per pixel: a 128 x 128 picture must hold 65536. The cast comes first so that the
    // product is computed in size_t and not in int.
    if (!image.Empty() && image.pixels.size() == static_cast<size_t>(image.width) * image.height * 4) {
      return std::make_shared<Texture>(std::string(name), std::move(image), entry.filter, entry.wrap);
    }
    why = "made an empty or malformed image";
  } catch (const std::exception& e) {
    why = std::string("failed: ") + e.what();
  }
  Log::Error("TextureLibrary: generator of \"" + std::string(name) + "\" " + why + "; using the placeholder");
  // Locks s.mutex, so Generate must not be called with it held. Get caches this result like any
  // other, so a failed generator is not run again until Register replaces the entry or Clear drops
  // it.
  return TextureLibrary::Placeholder();
}

}  // namespace

std::shared_ptr<Texture> TextureLibrary::Get(std::string_view name) {
  LibraryState& s = State();
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard lock(s.mutex);
    EnsureDefaults(s);
    auto it = s.entries.find(name);
    if (it == s.entries.end()) {
      // second is true only when the name was newly inserted, which limits the log to one error
      // per name.
      if (s.reported.emplace(name).second) {
        Log::Error("TextureLibrary: no texture named \"" + std::string(name) + "\"");
      }
      return PlaceholderLocked(s);
    }
    entry = it->second;
  }
  std::lock_guard lock(entry->mutex);
  // Threads that waited on the entry's mutex find the texture set and skip generation. A generator
  // must not ask for its own name, since this mutex is still held while it runs.
  if (!entry->texture) entry->texture = Generate(name, *entry);
  return entry->texture;
}

void TextureLibrary::Register(std::string name, Generator generator, FilterMode filter, WrapMode wrap) {
  if (name.empty() || !generator) {
    Log::Error("TextureLibrary: cannot register \"" + name + "\": " +
               (name.empty() ? "the name is empty" : "it has no generator"));
    return;
  }
  LibraryState& s = State();
  std::lock_guard lock(s.mutex);
  // The defaults must go in first: added later, they would overwrite a registration that reuses
  // one of their names.
  EnsureDefaults(s);
  s.reported.erase(name);
  Add(s, std::move(name), std::move(generator), filter, wrap);
}

bool TextureLibrary::Has(std::string_view name) {
  LibraryState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureDefaults(s);
  return s.entries.find(name) != s.entries.end();
}

std::vector<std::string> TextureLibrary::Names() {
  LibraryState& s = State();
  std::lock_guard lock(s.mutex);
  EnsureDefaults(s);
  std::vector<std::string> names;
  names.reserve(s.entries.size());
  for (const auto& [name, entry] : s.entries) names.push_back(name);
  return names;
}

std::shared_ptr<Texture> TextureLibrary::Placeholder() {
  LibraryState& s = State();
  std::lock_guard lock(s.mutex);
  return PlaceholderLocked(s);
}

// The placeholder stays, so its pointer is the same before and after. Textures already handed out
// live on through their owners' shared_ptrs.
void TextureLibrary::Clear() {
  LibraryState& s = State();
  std::lock_guard lock(s.mutex);
  s.entries.clear();
  s.reported.clear();
  s.defaultsAdded = false;
}

}  // namespace engine
