// The song cache and the shipped songs: songs render on first ask and only the most recent few stay
// resident, a prefetched song is the same as one rendered on demand, unknown songs are logged and
// give nothing, a song file that does not read and a song whose render fails play silence (logged
// once) while the rest play on; and every shipped song reads, uses known chords and instruments,
// keeps to its tempo and loop lengths, and renders cleanly with a seamless loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/song_renderer_cache.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"
#include "support/temp_folder.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::LogCapture;
using engine::LogLevel;
using engine::ParseSongDefinition;
using engine::ParseSoundRecipe;
using engine::Resources;
using engine::SongDefinition;
using engine::SongRenderer;
using engine::SongRendererCache;
using nlohmann::json;

// A one-part song whose length depends on its tempo alone: one beat of lead-in, four beats of
// first pass and a four-beat loop make nine beats. At 93 bpm that is 9 * 60 / 93 s, or 278710
// frames at 48 kHz.
SongDefinition ShortSong(const std::string& id, double bpm) {
  return ParseSongDefinition({{"id", id}, {"bpm", bpm}, {"offset", 1}, {"numLoopBeats", 4},
                              {"sections", {{{"repeats", 1}, {"chords", {{{"chord", "A"}, {"numBeats", 4}}}}}}},
                              {"music", {{"parts", {{{"role", "arp"}, {"instrument", "blip"}, {"step", 1}}}}}}});
}

// Gives the cache the one chord and the one instrument that ShortSong refers to, then adds a song
// for each id.
void Fill(SongRendererCache& cache, const std::vector<std::string>& ids) {
  cache.SetChords({{"A", {0, 4, 7}}});
  cache.AddInstrument("blip", ParseSoundRecipe({{"normalize", false}, {"layers", {{{"envelope", {{"type", "exp"}, {"decay", 0.2}}}}}}}));
  double bpm = 90;
  // The tempo goes up before each song is built, so four ids get 93, 96, 99 and 102 bpm. Different
  // tempos give different lengths and samples, so a mixed-up clip would show.
  for (const std::string& id : ids) cache.AddSong(ShortSong(id, bpm += 3));
}

// Four songs go through a cache with room for three, so asking for the fourth pushes out "one",
// the song asked for longest ago.
TEST(SongRendererCacheTest, KeepsOnlyTheMostRecentlyAskedSongs) {
  SongRendererCache cache(3);
  Fill(cache, {"one", "two", "three", "four"});
  AudioClipPtr first = cache.Get("one");
  ASSERT_TRUE(first);
  for (const char* id : {"two", "three", "four"}) ASSERT_TRUE(cache.Get(id)) << id;
  // The ids come back with the latest asked first.
  EXPECT_EQ(cache.CachedIds(), (std::vector<std::string>{"four", "three", "two"}));
  size_t expected = 0;
  // These asks are hits and run in the same order as before, so "two" is still the oldest entry
  // when "one" is asked for again below.
  for (const char* id : {"two", "three", "four"}) expected += cache.Get(id)->MemoryBytes();
  // The evicted "one" must not count here, even though the test still holds its clip through
  // first.
  EXPECT_EQ(cache.ResidentBytes(), expected);
  // A clip handed out stays valid after eviction, and asking again renders the same samples.
  AudioClipPtr again = cache.Get("one");
  // This compares pointers. Holding first keeps the old clip's memory in use, so a fresh render
  // can't land on the same address and pass for the old one.
  EXPECT_NE(again, first);
  EXPECT_EQ(again->samples, first->samples);
  EXPECT_EQ(cache.CachedIds().front(), "one");
  EXPECT_EQ(cache.CachedIds().size(), 3u);
  // Asking for a cached song does not render it again.
  EXPECT_EQ(cache.Get("one"), again);
}

// Two caches with identical contents, one told to prefetch and one not, must hand out equal
// samples.
TEST(SongRendererCacheTest, APrefetchedSongIsTheSameAsOneRenderedOnDemand) {
  SongRendererCache ahead, onDemand;
  Fill(ahead, {"one", "two"});
  Fill(onDemand, {"one", "two"});
  ahead.Prefetch("two");
  ahead.Prefetch("nobody");  // ignored
  // Checked before any Get, so the entry can only come from Prefetch. A prefetched song is listed
  // at once, and the unknown id leaves no entry behind.
  EXPECT_EQ(ahead.CachedIds(), (std::vector<std::string>{"two"}));
  EXPECT_EQ(ahead.Get("two")->samples, onDemand.Get("two")->samples);
  ahead.Prefetch("one");  // still rendering when the cache goes: the destructor waits for it
}

TEST(SongRendererCacheTest, AnUnknownSongIsLoggedOnceAndGivesNoClip) {
  SongRendererCache cache;
  Fill(cache, {"one"});
  // The capture starts after Fill, so the count below covers only the lookups.
  LogCapture capture;
  EXPECT_EQ(cache.Get("missing"), nullptr);
  // Provider() returns a callable that looks songs up in the same cache. This second ask for
  // "missing" must add no second error, so the count below stays at 1.
  EXPECT_EQ(cache.Provider()("missing"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"missing\""));
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_EQ(cache.Provider()("one"), cache.Get("one"));
}

// The tempo changes from 93 to 120 bpm under the same id, so the nine beats shrink from 278710 to
// 216000 frames. A stale clip would keep the old length.
TEST(SongRendererCacheTest, ReplacingASongDropsItsClip) {
  SongRendererCache cache;
  Fill(cache, {"one"});
  AudioClipPtr before = cache.Get("one");
  cache.AddSong(ShortSong("one", 120));
  AudioClipPtr after = cache.Get("one");
  EXPECT_NE(before->Frames(), after->Frames());
}

bool Silent(const AudioClip& clip) {
  return std::all_of(clip.samples.begin(), clip.samples.end(), [](int16_t s) { return s == 0; });
}

int LinesWith(const LogCapture& capture, const std::string& text) {
  int n = 0;
  for (const engine::LogLine& line : capture.Lines()) n += line.message.find(text) != std::string::npos ? 1 : 0;
  return n;
}

int64_t SecondsToFrames(double seconds) { return std::llround(seconds * engine::AUDIO_SAMPLE_RATE); }

// A song folder of its own: the chords, one instrument, a good song, and whatever a case adds.
class SongFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = Resources::AssetRoot();
    std::filesystem::create_directories(m_temp / "Audio" / "Songs");
    std::filesystem::create_directories(m_temp / "Audio" / "Instruments");
    Write("Audio/chords", R"({"chords": [{"id": "A", "notes": ["A", "E"]}]})");
    Write("Audio/Instruments/blip", R"({"normalize": false, "layers": [{"envelope": {"type": "exp", "decay": 0.2}}]})");
    Write("Audio/Songs/Good", R"({"id": "Good", "bpm": 120, "offset": 1, "numLoopBeats": 4,
        "sections": [{"repeats": 1, "chords": [{"chord": "A", "numBeats": 4}]}],
        "music": {"parts": [{"role": "arp", "instrument": "blip", "step": 1}]}})");
    Resources::SetAssetRoot(m_temp.Path());
  }
  void TearDown() override { Resources::SetAssetRoot(m_previous); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(m_temp / (name + ".json")) << text; }

  test_support::TempFolder m_temp{"song_files"};
  std::filesystem::path m_previous;
};

// Each file is Audio/Songs/Bad.json; it is known by its "id" when that reads, else by its file name,
// and its silence lasts as long as its chart says when the chart reads (else 8 s).
TEST_F(SongFilesTest, ASongFileThatDoesNotReadPlaysSilenceAndTheOtherSongsPlayOn) {
  struct Case {
    const char* label;
    const char* text;
    const char* id;
    double seconds;       // of the silent clip
    double loopSeconds;   // where its loop starts
  };
  const double fallback = SongRenderer::SILENT_SECONDS;
  const Case cases[] = {
      {"not JSON", R"({"id": "Bad", "bpm": )", "Bad", fallback, 0.0},
      {"a number too large for a double", R"({"id": "Lost", "bpm": 1e400})", "Bad", fallback, 0.0},
      {"a number past the asset limit", R"({"id": "Lost", "numLoopBeats": 1e30})", "Bad", fallback, 0.0},
      {"a member of the wrong type", R"({"id": "Typed", "bpm": "fast"})", "Typed", fallback, 0.0},
      {"a chart past the limits", R"({"id": "Drawn", "sections": [{"repeats": 1000,
          "chords": [{"chord": "A", "numBeats": 1000}]}]})", "Drawn", fallback, 0.0},
      {"a bad arrangement under a good chart", R"({"id": "Quiet", "bpm": 120, "offset": 1, "numLoopBeats": 4,
          "sections": [{"repeats": 1, "chords": [{"chord": "A", "numBeats": 4}]}], "music": {"parts": 5}})",
       "Quiet", 4.5, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Write("Audio/Songs/Bad", c.text);
    LogCapture capture;
    SongRendererCache cache;
    EXPECT_EQ(cache.LoadDefinitions(), 1);
    EXPECT_TRUE(cache.HasSong(c.id));
    EXPECT_TRUE(cache.IsSilent(c.id));
    std::vector<std::string> ids{c.id, "Good"};
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(cache.SongIds(), ids);
    AudioClipPtr silent;
    EXPECT_NO_THROW(silent = cache.Get(c.id));
    ASSERT_TRUE(silent);
    EXPECT_TRUE(Silent(*silent));
    EXPECT_EQ(silent->Frames(), SecondsToFrames(c.seconds));
    EXPECT_EQ(silent->loopStartFrame, SecondsToFrames(c.loopSeconds));
    EXPECT_EQ(silent->loopEndFrame, silent->Frames());
    cache.Get(c.id);
    EXPECT_EQ(LinesWith(capture, "plays silence"), 1);
    EXPECT_EQ(LinesWith(capture, "Audio/Songs/Bad; \"" + std::string(c.id) + "\" plays silence"), 1);
    AudioClipPtr good = cache.Get("Good");
    ASSERT_TRUE(good);
    EXPECT_FALSE(Silent(*good));
  }
}

// Songs that read (or were made in code) but whose render is refused: the render never throws,
// neither on the asking thread nor on the prefetch worker; the song plays silence, logged once.
TEST(SongRendererCacheTest, ASongWhoseRenderIsRefusedPlaysSilenceAndIsLoggedOnce) {
  SongDefinition endless;
  endless.chart.id = "Endless";
  endless.chart.sections.push_back({INT_MAX, {{"A", INT_MAX}}});
  SongDefinition still;
  still.chart.id = "Still";
  still.chart.bpm = 0.0f;
  still.chart.sections.push_back({1, {{"A", 4}}});
  json hits = json::array();
  for (int i = 0; i < 256; ++i) hits.push_back(i / 1024.0);
  SongDefinition busy = ParseSongDefinition(
      {{"id", "Busy"}, {"bpm", 90}, {"sections", {{{"repeats", 1}, {"chords", {{{"chord", "A"}, {"numBeats", 32}}}}}}},
       {"music",
        {{"parts", {{{"role", "perc"}, {"instrument", "blip"}, {"patternBeats", 0.25}, {"pattern", hits}}}}}}});
  struct Case {
    SongDefinition song;
    double seconds;
    const char* why;
  };
  const Case cases[] = {
      {endless, SongRenderer::SILENT_SECONDS, "beats"},
      {still, SongRenderer::SILENT_SECONDS, "tempo of 0 bpm"},
      {busy, 32 * 60.0 / 90.0, "more than 20000 notes"},  // 32768 hits: the file reads, the render is refused
  };
  for (const Case& c : cases) {
    const std::string& id = c.song.chart.id;
    SCOPED_TRACE(id);
    for (bool ahead : {false, true}) {
      SCOPED_TRACE(ahead ? "prefetched" : "asked");
      LogCapture capture;
      SongRendererCache cache(1);
      Fill(cache, {"other"});
      cache.AddSong(c.song);
      if (ahead) cache.Prefetch(id);
      AudioClipPtr clip;
      EXPECT_NO_THROW(clip = cache.Get(id));
      ASSERT_TRUE(clip);
      EXPECT_TRUE(Silent(*clip));
      EXPECT_EQ(clip->Frames(), SecondsToFrames(c.seconds));
      EXPECT_TRUE(cache.IsSilent(id));
      ASSERT_TRUE(cache.Get("other"));  // evicts it
      EXPECT_TRUE(Silent(*cache.Get(id)));  // silence again, without a second try or a second line
      EXPECT_EQ(LinesWith(capture, "couldn't render the song \"" + id + "\"; it plays silence"), 1);
      EXPECT_TRUE(capture.Contains(LogLevel::Error, c.why));
    }
  }
}

// Points the process-wide asset root at the shipped assets for each test and puts the old one back
// in TearDown, which gtest runs even when an ASSERT ends the test early.
class SongAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = Resources::AssetRoot();
    Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
  }
  void TearDown() override { Resources::SetAssetRoot(m_previous); }
  std::filesystem::path m_previous;
};

// Each of these must turn up as the chart set of at least one shipped song.
const char* const ZONES[] = {"dreams", "forest", "ocean", "space", "visions", "ember"};

TEST_F(SongAssetsTest, EverySongReadsAndUsesKnownChordsAndInstruments) {
  SongRendererCache cache;
  LogCapture capture;
  EXPECT_EQ(cache.LoadDefinitions(), 0);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  // The index is read here separately from the cache, so a listed song that the loader dropped is
  // noticed.
  std::optional<json> index = Resources::LoadJson("Audio/index");
  ASSERT_TRUE(index);
  std::vector<std::string> listed = (*index)["songs"].get<std::vector<std::string>>();
  EXPECT_EQ(cache.SongIds().size(), listed.size());
  for (const std::string& id : listed) EXPECT_TRUE(cache.HasSong(id)) << id;
  for (const char* id : {"Nightwalk", "Dreamscape", "spaceMusic", "visionsMusic"}) EXPECT_TRUE(cache.HasSong(id)) << id;
  std::set<std::string> sets;
  engine::SongChordTable chords = cache.Chords();
  for (const std::string& id : cache.SongIds()) {
    SCOPED_TRACE(id);
    SongDefinition song = cache.FindSong(id);
    sets.insert(song.chart.set);
    EXPECT_GE(song.chart.bpm, 80.0f);
    EXPECT_LE(song.chart.bpm, 110.0f);
    // With the tempo limits above, a loop lasts between about 17 s (32 beats at 110 bpm) and 48 s
    // (64 beats at 80 bpm).
    EXPECT_GE(song.LoopBeats(), 32);
    EXPECT_LE(song.LoopBeats(), 64);
    std::set<std::string> distinct;
    for (const std::string& chord : song.chart.UnrolledChords()) {
      distinct.insert(chord);
      EXPECT_TRUE(chords.count(chord)) << chord;
    }
    // Ids ending in "Music", such as "spaceMusic", are layers and are excused from the four-chord
    // rule. The size test comes first because size() - 5 is unsigned and would wrap for a shorter
    // id, making substr throw.
    bool layer = id.size() > 5 && id.substr(id.size() - 5) == "Music";
    if (!layer) {
      EXPECT_EQ(distinct.size(), 4u) << "a four-chord progression";
    }
    for (const engine::SongPart& part : song.arrangement.parts) {
      EXPECT_TRUE(Resources::Exists(std::string(SongRendererCache::INSTRUMENT_FOLDER) + part.instrument)) << part.instrument;
      // A part may name a chord of its own. An empty name means it has none, so there is nothing
      // to look up.
      if (!part.chord.empty()) {
        EXPECT_TRUE(chords.count(part.chord)) << part.chord;
      }
    }
  }
  for (const char* zone : ZONES) EXPECT_TRUE(sets.count(zone)) << "a song for " << zone;
}

TEST_F(SongAssetsTest, TheMapSongAndTheMusicLayersRenderCleanlyAndLoopSeamlessly) {
  SongRendererCache cache;
  ASSERT_EQ(cache.LoadDefinitions(), 0);
  for (const char* id : {"Dreamscape", "spaceMusic"}) {
    SCOPED_TRACE(id);
    LogCapture capture;
    AudioClipPtr clip = cache.Get(id);
    ASSERT_TRUE(clip);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    SongDefinition song = cache.FindSong(id);
    engine::SongTiming timing = SongRenderer::Timing(song);
    EXPECT_EQ(clip->loopStartFrame, timing.LoopStartFrame());
    EXPECT_EQ(clip->loopEndFrame, clip->Frames());
    int peak = 0;
    double sum = 0.0, steps = 0.0;
    for (int16_t s : clip->samples) {
      // Widening to int first lets the magnitude of -32768 be held, which int16_t can't do.
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      sum += s;
    }
    EXPECT_LT(peak, 32000);  // no clipping
    EXPECT_GT(peak, 6500);   // and well up (a music layer sits lower than a song)
    // The mean over both channels must stay within 30 of 32767, under 0.1% of full scale, so the
    // clip carries no constant offset.
    EXPECT_LT(std::fabs(sum / clip->samples.size()), 30.0);
    // Samples are interleaved stereo, so the lead-in covers twice as many samples as frames.
    EXPECT_TRUE(std::all_of(clip->samples.begin(), clip->samples.begin() + timing.Beat0Frame() * 2,
                            [](int16_t s) { return s == 0; })) << "a silent lead-in";
    for (int c = 0; c < 2; ++c) {
      auto at = [&](int64_t frame) { return AudioClip::FromSample(clip->samples[2 * frame + c]); };
      steps = 0.0;
      for (int64_t i = 1; i < clip->Frames(); ++i) steps += std::fabs(at(i) - at(i - 1));
      double typical = steps / (clip->Frames() - 1);
      // The jump from the last frame back to the loop start may be at most four times the average
      // step between neighbouring frames. With an average of 0.01 the limit is 0.042; the fixed
      // 0.002 keeps it from shrinking to nothing in quiet music.
      EXPECT_LE(std::fabs(at(clip->loopStartFrame) - at(clip->loopEndFrame - 1)), 4.0 * typical + 0.002);
    }
  }
}

}  // namespace
