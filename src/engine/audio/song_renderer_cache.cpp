// Song files, instruments and the most-recently-used cache of rendered songs. A render works on
// its own copy of the song, the chords and the instruments it needs, so it never races with the
// tables; the cache only holds futures, filled by whichever thread rendered.
#include "engine/audio/song_renderer_cache.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/synth_buffer.h"
#include "engine/core/log.h"
#include "engine/core/resource_load.h"

namespace engine {

// Hands out rendered songs by id, rendering on first demand and keeping a bounded list ordered by
// last request. LoadDefinitions or the Add and Set methods fill the tables; Get and Prefetch then
// go through Touch, which finds a future in the list or adds a new one together with a Job.
// Whoever receives the Job must pass it to Run, since other callers may already be waiting on its
// future. One mutex guards the tables, the list and the workers, but rendering is done without it.
// A capacity of 0 becomes 1, so the entry just added survives eviction.
SongRendererCache::SongRendererCache(size_t capacity) : m_capacity(std::max<size_t>(1, capacity)) {}

SongRendererCache::~SongRendererCache() {
  // The workers are moved out under the lock but joined after its release: a failing render calls
  // MarkSilent, which needs the same mutex, so joining with it held could wait for ever.
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    workers.swap(m_workers);
  }
  for (Worker& worker : workers) worker.thread.join();
}

namespace {

// Keeps what follows the last slash: "Audio/Songs/intro" gives "intro". A name without a slash
// comes back whole.
std::string FileStem(const std::string& resource) {
  const size_t slash = resource.rfind('/');
  return slash == std::string::npos ? resource : resource.substr(slash + 1);
}

// What can be known of a song file that does not read as a whole: its id (else its file name) and,
// when the chart itself reads, the chart, so that its silence keeps the song's length and beat.
SongDefinition WhatReads(const std::string& resource, const std::optional<nlohmann::json>& json) {
  SongDefinition song;
  if (json) {
    try {
      song.chart = ParseSongChart(*json);
    } catch (const std::exception&) {
      song.chart = SongChart{};
      // A chart that throws part-way gives nothing, so the id alone is looked up again, and used
      // only if it is a string. Otherwise the file name below takes its place.
      auto id = json->is_object() ? json->find("id") : json->end();
      if (json->is_object() && id != json->end() && id->is_string()) song.chart.id = id->get<std::string>();
    }
  }
  if (song.chart.id.empty()) song.chart.id = FileStem(resource);
  return song;
}

std::string Why(const AssetReport& report) { return report.message.empty() ? "it does not exist" : report.message; }

}  // namespace

// Call with the mutex held, as both instrument tables are used without locking. A name is tried
// once: success puts it in one table, failure in the other, so ten songs sharing an unreadable
// instrument add one to the failures. The exception is caught here, so the song that asked for the
// instrument still loads.
void SongRendererCache::ReadInstrument(const std::string& name, int& failures) {
  if (name.empty() || m_instruments.count(name) || m_failedInstruments.count(name)) return;
  std::string resource = INSTRUMENT_FOLDER + name;
  AssetReport report;
  std::optional<nlohmann::json> json = Resources::LoadJson(resource, &report);
  try {
    if (!json) throw std::runtime_error(Why(report));
    // The recipe is parsed before the map makes its entry, so a throw leaves no empty instrument
    // behind.
    m_instruments[name] = ParseSoundRecipe(*json);
  } catch (const std::exception& e) {
    Log::Error("SongRendererCache: couldn't read the instrument " + resource + ": " + e.what());
    m_failedInstruments.insert(name);
    ++failures;
  }
}

int SongRendererCache::LoadDefinitions() {
  int failures = 0;
  AssetReport chordReport;
  std::optional<nlohmann::json> chords = Resources::LoadJson(CHORDS, &chordReport);
  try {
    if (!chords) throw std::runtime_error(Why(chordReport));
    SetChords(ParseSongChordTable(*chords));
  } catch (const std::exception& e) {
    Log::Error(std::string("SongRendererCache: couldn't read the chords ") + CHORDS + ": " + e.what());
    ++failures;
  }
  for (const std::string& name : Resources::List(SONG_FOLDER)) {
    AssetReport report;
    std::optional<nlohmann::json> json = Resources::LoadJson(name, &report);
    try {
      if (!json) throw std::runtime_error(Why(report));
      SongDefinition song = ParseSongDefinition(*json);
      // Taken only once the song has parsed, and released by unwinding before the handler runs.
      // AddSilentSong locks the same mutex, so the handler would deadlock if it were still held.
      std::lock_guard<std::mutex> lock(m_mutex);
      for (const SongPart& part : song.arrangement.parts) ReadInstrument(part.instrument, failures);
      m_songs[song.chart.id] = std::move(song);
    } catch (const std::exception& e) {
      SongDefinition silent = WhatReads(name, json);
      Log::Error("SongRendererCache: couldn't read the song " + name + "; \"" + silent.chart.id +
                 "\" plays silence: " + e.what());
      AddSilentSong(std::move(silent));
      ++failures;
    }
  }
  return failures;
}

void SongRendererCache::SetChords(SongChordTable chords) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_chords = std::move(chords);
}

void SongRendererCache::AddSong(SongDefinition song) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Copied first, because the song is moved from at the end.
  std::string id = song.chart.id;
  // A clip of the old definition must not be served again. Callers already holding its future keep
  // it, even if the render is still running.
  m_cache.remove_if([&](const Entry& e) { return e.id == id; });
  // Lifts a silence left by an earlier failure, so that the new definition is rendered.
  m_silent.erase(id);
  m_songs[id] = std::move(song);
}

void SongRendererCache::AddSilentSong(SongDefinition song) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::string id = song.chart.id;
  m_cache.remove_if([&](const Entry& e) { return e.id == id; });
  m_silent.insert(id);
  m_songs[id] = std::move(song);
}

void SongRendererCache::AddInstrument(const std::string& name, SoundRecipe recipe) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_instruments[name] = std::move(recipe);
}

bool SongRendererCache::HasSong(const std::string& id) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_songs.count(id) > 0;
}

std::vector<std::string> SongRendererCache::SongIds() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> ids;
  for (const auto& [id, song] : m_songs) ids.push_back(id);
  return ids;
}

bool SongRendererCache::IsSilent(const std::string& id) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_silent.count(id) > 0;
}

SongDefinition SongRendererCache::FindSong(const std::string& id) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_songs.find(id);
  return it == m_songs.end() ? SongDefinition{} : it->second;
}

SongChordTable SongRendererCache::Chords() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_chords;
}

// Needs the mutex held. The back of the list is the least recently asked. A dropped entry may
// still be rendering: its waiters hold their own shared futures, and the next request for that id
// starts a new render.
void SongRendererCache::Evict() {
  if (m_cache.size() <= m_capacity) return;
  while (m_cache.size() > m_capacity) m_cache.pop_back();
  SynthReleaseFreedMemory();  // the evicted clip's pages go back before the next song renders
}

// The caller holds the mutex and has checked that the song exists, as at() throws otherwise. The
// job stays null on a hit, even if that clip is still rendering. With capacity 3 and the list C,
// B, A, asking for A gives A, C, B; asking for D then drops B.
std::shared_future<AudioClipPtr> SongRendererCache::Touch(const std::string& id, std::unique_ptr<Job>& job) {
  auto it = std::find_if(m_cache.begin(), m_cache.end(), [&](const Entry& e) { return e.id == id; });
  if (it != m_cache.end()) {
    m_cache.splice(m_cache.begin(), m_cache, it);
    return m_cache.front().clip;
  }
  const SongDefinition& song = m_songs.at(id);
  job = std::make_unique<Job>();
  job->song = song;
  job->silent = m_silent.count(id) > 0;
  if (job->silent) {
    m_cache.push_front({id, job->promise.get_future().share()});
    Evict();
    return m_cache.front().clip;
  }
  // Copied under the lock, so later changes to the tables don't reach a render already under way.
  // An instrument missing from the table is simply left out of the job.
  job->chords = m_chords;
  for (const SongPart& part : song.arrangement.parts) {
    auto instrument = m_instruments.find(part.instrument);
    if (instrument != m_instruments.end()) job->instruments.insert(*instrument);
  }
  m_cache.push_front({id, job->promise.get_future().share()});
  Evict();
  return m_cache.front().clip;
}

// Tries the full render, then silence, then settles for a null clip; the promise is set after each
// of these, because callers block on it. Call it without the mutex, which MarkSilent takes.
void SongRendererCache::Run(Job& job) {
  AudioClipPtr clip;
  if (!job.silent) {
    try {
      clip = std::make_shared<const AudioClip>(SongRenderer::Render(job.song, job.chords, job.instruments));
    } catch (const std::exception& e) {
      MarkSilent(job.song.chart.id, e.what());
    } catch (...) {
      MarkSilent(job.song.chart.id, "an unknown failure");
    }
  }
  if (!clip) {
    try {
      clip = std::make_shared<const AudioClip>(SongRenderer::Silence(job.song));
    } catch (...) {
      // Not even silence could be made (memory): no clip, and the playlist logs that it has none.
    }
  }
  job.promise.set_value(std::move(clip));
}

void SongRendererCache::MarkSilent(const std::string& id, const std::string& why) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The insert doubles as the test for logging once. With the id in the set, later jobs for this
  // song skip the render and go straight to silence.
  if (!m_silent.insert(id).second) return;
  Log::Error("SongRendererCache: couldn't render the song \"" + id + "\"; it plays silence: " + why);
}

AudioClipPtr SongRendererCache::Get(const std::string& id) {
  std::unique_ptr<Job> job;
  std::shared_future<AudioClipPtr> clip;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_songs.count(id)) {
      if (m_reportedUnknown.insert(id).second) Log::Error("SongRendererCache: no song named \"" + id + "\"");
      return nullptr;
    }
    clip = Touch(id, job);
  }
  // The mutex is free again here, so other songs can be requested during the render. A second
  // caller for the same id gets no job and waits below for this result.
  if (job) Run(*job);
  return clip.get();
}

void SongRendererCache::Prefetch(const std::string& id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_songs.count(id)) return;
  std::unique_ptr<Job> job;
  // Counts as a request even when the song is cached: it moves to the front. A new entry may push
  // out the oldest one.
  Touch(id, job);
  if (!job) return;
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The destructor joins every worker, so `this` outlives the render.
  std::thread thread([this, job = std::shared_ptr<Job>(std::move(job)), done] {
    Run(*job);
    done->store(true);
  });
  // Join the workers that have finished, keep the rest.
  auto finished = std::partition(m_workers.begin(), m_workers.end(), [](const Worker& w) { return !w.done->load(); });
  // A worker sets its flag as its last step, after any use of the mutex, so joining it with the
  // mutex held cannot deadlock.
  for (auto it = finished; it != m_workers.end(); ++it) it->thread.join();
  m_workers.erase(finished, m_workers.end());
  m_workers.push_back({std::move(thread), done});
}

std::function<AudioClipPtr(const std::string&)> SongRendererCache::Provider() {
  // The function holds a bare pointer to the cache, so it must not be called once the cache is
  // gone.
  return [this](const std::string& id) { return Get(id); };
}

// Renders in flight are skipped by a zero-length wait. Waiting for them here would hold the mutex
// that a failing render needs in order to finish.
size_t SongRendererCache::ResidentBytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  size_t bytes = 0;
  for (const Entry& e : m_cache)
    if (e.clip.wait_for(std::chrono::seconds(0)) == std::future_status::ready && e.clip.get())
      bytes += e.clip.get()->MemoryBytes();
  return bytes;
}

std::vector<std::string> SongRendererCache::CachedIds() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> ids;
  for (const Entry& e : m_cache) ids.push_back(e.id);
  return ids;
}

}  // namespace engine
