// Loading the sound index: recipes are read on the calling thread, then every variation is
// synthesised on a small pool of workers (the longest first); each clip depends only on its recipe
// and name, so the result is the same whatever the scheduling.
#include "engine/audio/sound_bank.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"
#include "engine/audio/synth_parallel.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resource_load.h"

namespace engine {
namespace {

// Two routes lead to a playable sound: LoadAll goes through the index and renders in bulk, while
// AddRecipe and AddRecipeAsset render one group on the calling thread. Both seed a clip from the
// recipe name and its variation index, so a recipe sounds the same by either route. Exceptions
// from parsing or rendering are turned into a message and handed to Fail, which stores a silent
// group under the name. The lookups then read m_groups without a lock, so loading has to finish
// before other threads ask for clips.
struct ParsedRecipe {
  std::vector<SoundRecipe> recipes;
  std::vector<AudioClipPtr> clips;  // one per recipe once synthesised
  std::string error;                // empty when it read
};

// The pointers reach into LoadAll's map and its vectors, so neither may be resized or erased while
// jobs exist. Each job has its own error string because several jobs can share one ParsedRecipe.
struct Job {
  const SoundRecipe* recipe = nullptr;
  const std::string* recipeName = nullptr;
  ParsedRecipe* parsed = nullptr;
  AudioClipPtr* clip = nullptr;
  int variation = 0;
  std::string error;  // why it could not be synthesised (memory); empty when it was
};

// Failures come back in `error` with no recipes, so a recipe that did not read adds no jobs to
// SynthesiseAll.
ParsedRecipe ParseAsset(const std::string& recipeName) {
  ParsedRecipe parsed;
  std::string resource = std::string(SoundBank::FOLDER) + recipeName;
  AssetReport report;
  std::optional<nlohmann::json> json = Resources::LoadJson(resource, &report);
  if (!json) {
    // A file that is there but cannot be opened or read says so, and why.
    parsed.error = report.status == AssetStatus::Missing ? "no recipe at " + resource : report.message;
    return parsed;
  }
  try {
    parsed.recipes = ParseSoundGroup(*json);
  } catch (const std::exception& e) {
    parsed.error = resource + ": " + e.what();
  }
  return parsed;
}

// Every variation of every recipe that read, on the worker pool, the longest first.
void SynthesiseAll(std::map<std::string, ParsedRecipe>& parsed, int threads) {
  std::vector<Job> jobs;
  for (auto& [recipeName, recipe] : parsed) {
    // Sized before the addresses of its elements are taken below; growing the vector later would
    // leave the jobs pointing at freed memory.
    recipe.clips.resize(recipe.recipes.size());
    for (size_t i = 0; i < recipe.recipes.size(); ++i)
      jobs.push_back({&recipe.recipes[i], &recipeName, &recipe, &recipe.clips[i], static_cast<int>(i), {}});
  }
  // Cost is estimated as duration times layer count: 2 s with 3 layers (6) goes ahead of 4 s with
  // 1 layer (4). Starting the long ones first keeps one from running alone at the end.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
    return a.recipe->duration * a.recipe->layers.size() > b.recipe->duration * b.recipe->layers.size();
  });
  SynthParallelFor(jobs.size(), threads, [&jobs](size_t i) {
    Job& job = jobs[i];
    uint32_t seed = SynthMixSeed(SynthHash(*job.recipeName), static_cast<uint32_t>(job.variation));
    // Caught inside the job, so a failed render costs its own recipe and the other jobs carry on.
    try {
      *job.clip = std::make_shared<const AudioClip>(Synth::RenderClip(*job.recipe, *job.recipeName, seed));
    } catch (const std::exception& e) {
      job.error = std::string("could not be synthesised: ") + e.what();
    }
  });
  // Merged on the calling thread once the workers are done, so the shared error needs no lock. The
  // first failing job in sorted order supplies the message.
  for (const Job& job : jobs)
    if (!job.error.empty() && job.parsed->error.empty()) job.parsed->error = *job.recipeName + " " + job.error;
}

}  // namespace

AudioClipPtr SoundBank::SilentClip(const std::string& name) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->samples.assign(SILENT_FRAMES, 0);
  return clip;
}

// Without a usable index the list is empty, and LoadAll then adds nothing and returns 0.
std::vector<std::pair<std::string, std::string>> SoundBank::ReadIndex() {
  std::vector<std::pair<std::string, std::string>> entries;
  std::optional<nlohmann::json> index = Resources::LoadJson(INDEX);
  if (!index || !index->is_object() || !index->contains("sounds") || !(*index)["sounds"].is_object()) {
    Log::Error(std::string("SoundBank: no sound index at ") + INDEX);
    return entries;
  }
  // A value that is not a string makes the sound's own name its recipe: "click": null gives the
  // pair click, click.
  for (const auto& [name, recipe] : (*index)["sounds"].items())
    entries.emplace_back(name, recipe.is_string() ? recipe.get<std::string>() : name);
  return entries;
}

int SoundBank::LoadAll(int threads) {
  std::vector<std::pair<std::string, std::string>> entries = ReadIndex();
  std::map<std::string, ParsedRecipe> parsed;
  // A recipe used by several names is read and rendered once.
  for (const auto& entry : entries)
    if (!parsed.count(entry.second)) parsed[entry.second] = ParseAsset(entry.second);
  SynthesiseAll(parsed, threads);
  int failures = 0;
  for (const auto& [name, recipeName] : entries) {
    const ParsedRecipe& recipe = parsed[recipeName];
    if (recipe.error.empty()) {
      // Copies the clip pointers, not the samples, which is how names sharing a recipe share
      // memory. A clip left null by a failed job never gets here, because its recipe then has an
      // error.
      m_groups[name] = Group{recipe.recipes, recipe.clips, false};
    } else {
      // Counted per sound name: two names on one broken recipe make two failures.
      Fail(name, recipe.error);
      ++failures;
    }
  }
  return failures;
}

SoundBank::Group SoundBank::Synthesise(std::vector<SoundRecipe> recipes, const std::string& seedName) {
  Group group{std::move(recipes), {}, false};
  for (size_t i = 0; i < group.recipes.size(); ++i) {
    uint32_t seed = SynthMixSeed(SynthHash(seedName), static_cast<uint32_t>(i));
    group.clips.push_back(std::make_shared<const AudioClip>(Synth::RenderClip(group.recipes[i], seedName, seed)));
  }
  return group;  // throws what the synthesiser throws (memory): the callers turn it into a failed sound
}

bool SoundBank::AddRecipe(const std::string& name, const nlohmann::json& json, const std::string& recipeName) {
  try {
    std::vector<SoundRecipe> recipes = ParseSoundGroup(json);
    // The old group is replaced only after rendering succeeds, but a failure ends in Fail, which
    // replaces it with silence all the same.
    m_groups[name] = Synthesise(std::move(recipes), recipeName.empty() ? name : recipeName);
  } catch (const std::exception& e) {
    Fail(name, e.what());
    return false;
  }
  return true;
}

bool SoundBank::AddRecipeAsset(const std::string& name, const std::string& recipeName) {
  ParsedRecipe parsed = ParseAsset(recipeName);
  try {
    if (parsed.error.empty()) m_groups[name] = Synthesise(std::move(parsed.recipes), recipeName);
  } catch (const std::exception& e) {
    parsed.error = recipeName + " could not be synthesised: " + e.what();
  }
  // Reading and rendering errors meet here, so either kind is logged once.
  if (!parsed.error.empty()) {
    Fail(name, parsed.error);
    return false;
  }
  return true;
}

// The group keeps one silent clip and no recipes, so Get finds something to return at whatever
// index it is given.
void SoundBank::Fail(const std::string& name, const std::string& message) {
  Log::Error("SoundBank: couldn't make the sound \"" + name + "\": " + message);
  Group group;
  group.failed = true;
  group.clips.push_back(SilentClip(name));
  m_groups[name] = std::move(group);
}

bool SoundBank::Has(const std::string& name) const {
  auto it = m_groups.find(name);
  return it != m_groups.end() && !it->second.failed;
}

int SoundBank::VariationCount(const std::string& name) const {
  auto it = m_groups.find(name);
  return it == m_groups.end() || it->second.failed ? 0 : static_cast<int>(it->second.clips.size());
}

AudioClipPtr SoundBank::Get(const std::string& name, int variationIndex) const {
  auto it = m_groups.find(name);
  if (it == m_groups.end() || it->second.clips.empty()) {
    // Get is const and may run on several threads, so the set of names already reported needs the
    // lock.
    std::lock_guard<std::mutex> lock(m_reportedMutex);
    if (m_reportedUnknown.insert(name).second) Log::Error("SoundBank: no sound named \"" + name + "\"");
    return SilentClip(name);
  }
  const auto& clips = it->second.clips;
  int count = static_cast<int>(clips.size());
  // The second modulo brings negative remainders into range: with 3 clips, -1 gives (-1 + 3) % 3 =
  // 2 and 4 gives 1. The empty check above keeps count from being 0.
  return clips[static_cast<size_t>(((variationIndex % count) + count) % count)];
}

int SoundBank::RandomVariation(const std::string& name) const {
  int count = VariationCount(name);
  // No roll is made without a choice, so single-clip sounds leave the Random state where it was.
  return count > 1 ? Random::Range(0, count) : 0;
}

const std::vector<SoundRecipe>* SoundBank::Recipes(const std::string& name) const {
  auto it = m_groups.find(name);
  return it == m_groups.end() || it->second.failed ? nullptr : &it->second.recipes;
}

std::vector<std::string> SoundBank::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, group] : m_groups) names.push_back(name);
  return names;
}

std::vector<std::string> SoundBank::FailedNames() const {
  std::vector<std::string> names;
  for (const auto& [name, group] : m_groups)
    if (group.failed) names.push_back(name);
  return names;
}

size_t SoundBank::MemoryBytes() const {
  // Clips are told apart by address, so one held by several names is added once; the silent clips
  // of failed sounds are counted too.
  std::set<const AudioClip*> seen;
  size_t bytes = 0;
  for (const auto& [name, group] : m_groups)
    for (const AudioClipPtr& clip : group.clips)
      if (seen.insert(clip.get()).second) bytes += clip->MemoryBytes();
  return bytes;
}

}  // namespace engine
