// The audio showcase behind the game's audio demo: a song's opening with the level's notes over
// it, then every other sound in turn, mixed offline into one stereo clip.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/song_renderer_cache.h"
#include "engine/audio/sound_bank.h"

namespace engine {

struct SoundShowcaseSettings {
  std::string song = "Nightwalk";  // the song the notes are played over
  int songBeats = 16;              // beats of it played, from beat 0
  double soundSpacing = 0.7;       // seconds between the other sounds
  double loopSeconds = 2.0;        // how long a looping sound plays
  uint32_t seed = 1;               // the notes' choices; the same seed gives the same clip
};

// Deterministic for the same bank, songs and settings. An unknown song is logged by the cache and
// the notes are then played over silence in the chord of A.
AudioClip RenderSoundShowcase(const SoundBank& bank, SongRendererCache& songs, const SoundShowcaseSettings& settings = {});

}  // namespace engine
