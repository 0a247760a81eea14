// A song file ("Audio/Songs/<id>": the chart and its arrangement), read by both of the game's
// readers as they read it at start-up: the song renderer's cache (the chart, the arrangement and
// the instruments its parts name) and the song manager (the beat and chord timeline the level
// plays to). Then the clip's timing and the whole score of notes are worked out, and a song short
// enough to render quickly (a clip of at most MAX_RENDER_SECONDS) is rendered, its parts silent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/audio/song_renderer.h"
#include "engine/audio/song_renderer_cache.h"
#include "engine/audio/song_renderer_score.h"
#include "fuzz_support.h"
#include "level/music/song_manager.h"

namespace {

constexpr const char* SONG_ID = "Nightwalk";  // the one song the fuzz song list names
constexpr double MAX_RENDER_SECONDS = 2.0;

void ReadScore(engine::SongRendererCache& cache, const std::string& id) {
  const engine::SongDefinition song = cache.FindSong(id);
  const engine::SongChordTable chords = cache.Chords();
  const engine::SongTiming timing = engine::SongRenderer::Timing(song);
  (void)timing.Beat0Frame();
  (void)timing.LoopStartFrame();
  const int64_t frames = timing.LoopEndFrame();
  const engine::SongScore score(song, chords);
  try {
    (void)score.Events(0, song.chart.ChartBeats());
    (void)score.Events(timing.numLoopBeats, timing.numLoopBeats + song.LoopBeats());
  } catch (const std::length_error&) {
    return;  // the score's documented refusal of a song with too many notes
  }
  (void)score.ChordAt(0);
  if (frames > 0 && frames <= static_cast<int64_t>(MAX_RENDER_SECONDS * 48000.0)) {
    // Without its instruments: the render's own work (the mix, the echo, the reverb, the loop)
    // over silent parts. Synthesising the instruments' notes, which costs minutes per second of
    // music under this build's instrumentation, is the sound recipe target's part.
    engine::SongRendererCache silent;
    silent.SetChords(chords);
    silent.AddSong(song);
    (void)silent.Get(id);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitCommon();
  fuzz::AssetRoot::Make({"Audio/chords.json", "Audio/Instruments"});
  fuzz::AssetRoot::Write("songManager.json",
                         std::string(R"({"songs": [")") + SONG_ID + R"("], "chords": "Audio/chords"})");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  fuzz::AssetRoot::Write(std::string("Audio/Songs/") + SONG_ID + ".json", data, size);

  engine::SongRendererCache cache;
  cache.LoadDefinitions();
  for (const std::string& id : cache.SongIds()) ReadScore(cache, id);

  if (std::unique_ptr<SongManager> songs = SongManager::Load()) {
    for (int type = 0; type <= 2; ++type) songs->PlaySong(static_cast<SongManager::SongType>(type), std::nullopt);
    (void)songs->GetBeat(4.0f);
    (void)songs->GetTimeUntilNextBeat(2.0f);
    (void)songs->CurrentSongChords();
  }
  return 0;
}
