// A sound recipe ("Audio/<recipe>": one recipe, or a group of variations), read and synthesised as
// the game does at start-up (SoundBank::LoadAll over the sound index, which here names this one
// recipe), then every variation's clip is fetched as the mixer would.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/sound_bank.h"
#include "fuzz_support.h"

namespace {
constexpr const char* SOUND = "fuzz";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitCommon();
  fuzz::AssetRoot::Make({});
  fuzz::AssetRoot::Write("Audio/index.json", std::string(R"({"sounds": {")") + SOUND + R"(": ")" + SOUND + R"("}})");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  fuzz::AssetRoot::Write(std::string("Audio/") + SOUND + ".json", data, size);
  engine::SoundBank bank;
  bank.LoadAll(1);
  const int variations = bank.VariationCount(SOUND);
  for (int i = 0; i < variations; ++i) fuzz::Check(bank.Get(SOUND, i) != nullptr, "SoundBank::Get gave no clip");
  fuzz::Check(bank.Get(SOUND, -1) != nullptr, "SoundBank::Get gave no clip for index -1");
  (void)bank.Recipes(SOUND);
  (void)bank.MemoryBytes();
  return 0;
}
