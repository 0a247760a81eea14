// The game's songs: read at start-up, rendered when first asked (or ahead, on a worker) and kept
// only for the few most recently asked, so the whole catalogue never sits in memory at once.
#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/song_renderer.h"

namespace engine {

// A rendered song is stereo int16, about 4–9 MB; the main music, a music layer and the map's song
// fit the default capacity. Thread-safe: a playlist may ask from any thread.
class SongRendererCache {
 public:
  static constexpr const char* SONG_FOLDER = "Audio/Songs";          // one file per song
  static constexpr const char* CHORDS = "Audio/chords";              // the chord table
  static constexpr const char* INSTRUMENT_FOLDER = "Audio/Instruments/";
  static constexpr size_t DEFAULT_CAPACITY = 3;  // main music, a music layer and the map's song

  explicit SongRendererCache(size_t capacity = DEFAULT_CAPACITY);
  ~SongRendererCache();  // waits for renders in flight
  SongRendererCache(const SongRendererCache&) = delete;
  SongRendererCache& operator=(const SongRendererCache&) = delete;

  // Reads the chord table, every song file and the instruments their parts name. Returns how many
  // files failed to read (each logged by name). A song file that does not read (bad JSON, a wrong
  // type, past SongLimits) is still a song, under its "id" or else its file name: it plays silence,
  // as long as its chart says when the chart reads, so the rest of the game runs on.
  int LoadDefinitions();
  void SetChords(SongChordTable chords);
  void AddSong(SongDefinition song);  // replaces a song with the same id; drops its cached clip
  // Adds a song that plays silence (its chart gives the clip's length, see SongRenderer::Silence).
  void AddSilentSong(SongDefinition song);
  void AddInstrument(const std::string& name, SoundRecipe recipe);

  bool HasSong(const std::string& id) const;  // silent songs too
  std::vector<std::string> SongIds() const;  // sorted; silent songs too
  // True for a song that plays silence: its file did not read, or its render failed.
  bool IsSilent(const std::string& id) const;
  // A copy of the song's chart and arrangement (of a song whose file did not read, what of its chart
  // read); an empty id when unknown.
  SongDefinition FindSong(const std::string& id) const;
  SongChordTable Chords() const;

  // The song's clip: cached, or waited for when a render is in flight, or rendered now on the
  // calling thread (tens to a few hundred milliseconds). Null for an unknown id, logged once. A
  // render that fails (a song past SongLimits, memory) never throws: it is logged once naming the
  // song, which from then on plays silence.
  AudioClipPtr Get(const std::string& id);
  // Starts rendering on a worker thread, so that a later Get need not wait. Unknown ids are ignored.
  void Prefetch(const std::string& id);
  // What a playlist calls to get a song's clip by name.
  std::function<AudioClipPtr(const std::string&)> Provider();

  size_t ResidentBytes() const;              // bytes of the finished clips held
  std::vector<std::string> CachedIds() const;  // most recently asked first

 private:
  struct Entry {
    std::string id;
    std::shared_future<AudioClipPtr> clip;
  };
  struct Job {
    SongDefinition song;
    SongChordTable chords;
    SongRenderer::InstrumentTable instruments;
    bool silent = false;  // renders SongRenderer::Silence
    std::promise<AudioClipPtr> promise;
  };
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  // Under the lock: the entry for `id`, made most recent; a new one (with its job) when missing.
  std::shared_future<AudioClipPtr> Touch(const std::string& id, std::unique_ptr<Job>& job);
  void Evict();
  // Renders without the lock held; never throws, and always fulfils the promise.
  void Run(Job& job);
  void MarkSilent(const std::string& id, const std::string& why);  // takes the lock; logs once
  void ReadInstrument(const std::string& name, int& failures);

  size_t m_capacity;
  mutable std::mutex m_mutex;
  std::map<std::string, SongDefinition> m_songs;  // every song, silent ones too
  std::set<std::string> m_silent;                 // ids of the songs that play silence
  SongChordTable m_chords;
  SongRenderer::InstrumentTable m_instruments;
  std::list<Entry> m_cache;  // most recent first
  std::set<std::string> m_reportedUnknown;
  std::set<std::string> m_failedInstruments;
  std::vector<Worker> m_workers;
};

}  // namespace engine
