// The game's named sounds, synthesised once at start-up into clips shared with the mixer; a bad
// or missing recipe is logged by name and plays silence.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_recipe.h"

namespace engine {

// Load (and add) before the mixer plays; from then on Get may be called from any thread.
class SoundBank {
 public:
  // {"sounds": {"appearA": "appearA", "event:/showPanel": "showPanel", ...}}: each sound name and
  // its recipe under "Audio/". Names that share a recipe share its clips.
  static constexpr const char* INDEX = "Audio/index";
  static constexpr const char* FOLDER = "Audio/";
  static constexpr int SILENT_FRAMES = 480;  // 10 ms: what a failed or unknown sound plays

  // Reads the index and synthesises every sound on `threads` workers (0: one per core, at most 8),
  // returning when all are done. Returns how many sounds failed (each logged).
  int LoadAll(int threads = 0);
  // Adds or replaces the sound group `name` from a recipe (a plain recipe or {"variations": [...]}),
  // seeded from `recipeName`. False, an error naming it and a silent clip when it does not read.
  bool AddRecipe(const std::string& name, const nlohmann::json& recipe, const std::string& recipeName = "");
  // The same from the asset "Audio/" + recipeName; a missing asset is an error too.
  bool AddRecipeAsset(const std::string& name, const std::string& recipeName);

  // True for a sound that synthesised; false for unknown and failed names.
  bool Has(const std::string& name) const;
  // Variations of a sound (a random one per play); 0 for unknown and failed names.
  int VariationCount(const std::string& name) const;
  // The clip of one variation (the index wraps, negative counts from the end). Failed names give
  // their silent clip; an unknown name logs once and gives a silent clip. Never null.
  AudioClipPtr Get(const std::string& name, int variationIndex = 0) const;
  // A variation index rolled with engine::Random (deterministic under a seeded state); 0 if none.
  int RandomVariation(const std::string& name) const;
  AudioClipPtr GetRandomVariation(const std::string& name) const { return Get(name, RandomVariation(name)); }
  // The recipes of a sound group (for its root frequency and loop settings); null when unknown.
  const std::vector<SoundRecipe>* Recipes(const std::string& name) const;

  std::vector<std::string> Names() const;         // every sound name known, failed ones too, sorted
  std::vector<std::string> FailedNames() const;   // names whose recipe did not read
  size_t MemoryBytes() const;                     // bytes of samples held, shared clips once

  static AudioClipPtr SilentClip(const std::string& name);

 private:
  struct Group {
    std::vector<SoundRecipe> recipes;
    std::vector<AudioClipPtr> clips;
    bool failed = false;
  };
  static Group Synthesise(std::vector<SoundRecipe> recipes, const std::string& seedName);
  void Fail(const std::string& name, const std::string& message);
  static std::vector<std::pair<std::string, std::string>> ReadIndex();

  std::map<std::string, Group> m_groups;
  mutable std::mutex m_reportedMutex;
  mutable std::set<std::string> m_reportedUnknown;
};

}  // namespace engine
