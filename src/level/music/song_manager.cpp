/*
 * Picks and plays the background songs and chooses notes that fit the chord sounding at a given
 * moment. Load reads the songs and the chord table, Init connects the audio object, and PlaySong
 * or StartDreamscapeSoundtrack makes a song current, which fixes its tempo, offset and per-beat
 * chord list. PlayNote then finds the chord through the main playlist's sample position and hands
 * pitched samples to NewSound. When a song ends, OnLoopTrack restarts it at its loop point. Call
 * Init before playing, since without an audio object there is no playlist to start or read time
 * from.
 */
#include "level/music/song_manager.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/song_renderer_chart.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resource_load.h"
#include "level/music/new_sound.h"

namespace {

constexpr float MIN_BEAT_GAP = 0.05f;  // seconds: a beat closer than this is too late to catch
// The limit falls between E, at 2^(7/12) or about 1.498, and F, at about 1.587, so roots from F to
// Ab are the ones lowered.
constexpr float HIGH_PITCH = 1.5f;     // roots above this play an octave down
const char* const SONGS_FOLDER = "Audio/Songs/";

bool Chance(float probability) { return engine::Random::Value() < probability; }

std::optional<std::vector<Chord>> LoadChords(const std::string& asset) {
  std::optional<nlohmann::json> json = engine::Resources::LoadJson(asset);
  if (!json) return std::nullopt;
  std::vector<Chord> chords;
  for (const auto& [id, notes] : engine::ParseSongChordTable(*json)) {
    Chord chord{id, {}};
    for (int n : notes) chord.m_notes.push_back(static_cast<Note>(n));
    chords.push_back(std::move(chord));
  }
  return chords;
}

// One song's chart; a song that does not read is left out (the audio side plays it as silence), so
// one bad song cannot keep the game from starting.
std::optional<Song> LoadSong(const std::string& id) {
  const std::string asset = std::string(SONGS_FOLDER) + id;
  engine::AssetReport report;
  std::optional<nlohmann::json> json = engine::Resources::LoadJson(asset, &report);
  try {
    if (!json) throw std::runtime_error(report.message.empty() ? "it is missing" : report.message);
    return Song::FromChart(engine::ParseSongChart(*json));
  } catch (const std::exception& e) {
    engine::Log::Error("SongManager: the song " + asset + " is left out: " + e.what());
    return std::nullopt;
  }
}

}  // namespace

SongManager::SongManager(std::vector<Song> songs, std::vector<Chord> chords)
    : m_songs(std::move(songs)), m_chords(std::move(chords)) {}

std::unique_ptr<SongManager> SongManager::Load() {
  std::optional<nlohmann::json> json = engine::Resources::LoadJson(RESOURCE_PATH);
  if (!json) {
    engine::Log::Error(std::string("SongManager: the asset \"") + RESOURCE_PATH + "\" is missing or unreadable");
    return nullptr;
  }
  try {
    std::vector<Song> songs;
    for (const std::string& id : json->value("songs", std::vector<std::string>{})) {
      if (std::optional<Song> song = LoadSong(id)) songs.push_back(std::move(*song));
    }
    const std::string chordAsset = json->value("chords", std::string("Audio/chords"));
    std::optional<std::vector<Chord>> chords = LoadChords(chordAsset);
    // Songs may be left out one by one, but the chord table is required: without it the notes have
    // nothing to choose from, so loading ends with nullptr.
    if (!chords) throw std::runtime_error("the chord table " + chordAsset + " is missing");
    return std::make_unique<SongManager>(std::move(songs), std::move(*chords));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("SongManager: ") + e.what());
    return nullptr;
  }
}

void SongManager::Init(engine::Audio* audio, std::function<std::string()> currentStateId) {
  m_audio = audio;
  m_currentStateId = std::move(currentStateId);
  if (engine::PlaylistController* main = Controller(0)) {
    // Playlist looping is off because this class loops by itself: SongEnded leads to OnLoopTrack,
    // which restarts at the loop point. The handler holds this, so the manager must live as long
    // as the event can be raised.
    main->SetLooping(false);
    main->SongEnded.Add([this](const std::string& song) { OnLoopTrack(song); });
  }
}

// Gives nullptr until Init has received an audio object, so callers test the result. Index 0 is
// the main music, 1 the extra layer.
engine::PlaylistController* SongManager::Controller(int index) const {
  return m_audio ? &m_audio->Playlist(index) : nullptr;
}

// ---- Songs

const Song* SongManager::FindFirst(const std::string& id) const {
  for (const Song& s : m_songs)
    if (s.m_id == id) return &s;
  return nullptr;
}

const Song* SongManager::FindLast(const std::string& id) const {
  for (auto it = m_songs.rbegin(); it != m_songs.rend(); ++it)
    if (it->m_id == id) return &*it;
  return nullptr;
}

const Song* SongManager::PickFromSet(const std::optional<std::string>& setId) const {
  if (!setId) engine::Log::Error("No song set defined.");
  std::vector<const Song*> inSet;
  if (setId)
    for (const Song& s : m_songs)
      if (s.m_set == *setId) inSet.push_back(&s);
  if (inSet.empty()) {
    engine::Log::Error("No songs found in set: " + setId.value_or("") + ". Choosing random song instead.");
    if (m_songs.empty()) return nullptr;
    return &m_songs[engine::Random::Range(0, static_cast<int>(m_songs.size()))];
  }
  return inSet[engine::Random::Range(0, static_cast<int>(inSet.size()))];
}

void SongManager::SetCurrentSong(const Song& song) {
  m_currentSong = song;
  SetSongParameters();
}

// At 120 bpm this gives 2 beats per second and a beat of 0.5 seconds; the tempo must be above 0,
// as it is divided by. Unrolling once here spares ChordAt from walking the repeats for each note.
void SongManager::SetSongParameters() {
  if (!m_currentSong) return;
  m_songOffset = m_currentSong->m_offset;
  m_beatsPerSecond = m_currentSong->m_bpm / 60.0f;
  m_beatLength = 1.0f / m_beatsPerSecond;
  m_currentSongChords = m_currentSong->UnrolledChords();
}

void SongManager::PlaySong(SongType songType, const std::optional<std::string>& setId, bool) {
  // Real pitches are above 0, so this value keeps the song's first melodic note from counting as a
  // repeat.
  m_lastPitch = 0.0f;
  const Song* song = nullptr;
  switch (songType) {
    case SongType::PRIZE: song = FindLast(PRIZE_SONG); break;
    case SongType::TUTORIAL:
      song = FindFirst(TUTORIAL_SONG);
      if (!song && !m_currentSong) engine::Log::Error(std::string("Couldn't find tutorial song: ") + TUTORIAL_SONG);
      break;
    case SongType::NORMAL: song = PickFromSet(setId); break;
  }
  if (song) SetCurrentSong(*song);
  if (!m_currentSong) return;
  if (engine::PlaylistController* main = Controller(0)) {
    main->SetVolume(0.5f);
    main->StartPlaylist(SONGS_PLAYLIST, m_currentSong->m_id);
  }
  m_preventCallback = false;
}

void SongManager::OnLoopTrack(const std::string&) {
  const bool onHome = m_currentStateId && m_currentStateId() == "home";
  if (onHome || !m_isMusicLoopAllowed || m_preventCallback || !m_currentSong) return;
  engine::PlaylistController* main = Controller(0);
  if (!main) return;
  // While this is set, a SongEnded raised during the restart returns early instead of restarting
  // again.
  m_preventCallback = true;
  // Both terms are beats turned into seconds: at 120 bpm with an offset of 4 and 32 loop beats, 2
  // + 16 starts the next pass at 18 seconds into the clip.
  const double loopPoint = m_beatLength * m_songOffset + 60.0 / m_currentSong->m_bpm * m_currentSong->m_numLoopBeats;
  main->SetCustomStartTime(m_currentSong->m_id, loopPoint);
  const std::string playlist = main->PlaylistName().empty() ? SONGS_PLAYLIST : main->PlaylistName();
  main->StartPlaylist(playlist, m_currentSong->m_id);
  m_preventCallback = false;
}

void SongManager::StartDreamscapeSoundtrack(const std::string&) {
  // OnLoopTrack returns early while this is false, so an end event raised during the switch cannot
  // restart the song being replaced.
  m_isMusicLoopAllowed = false;
  engine::PlaylistController* main = Controller(0);
  if (main && main->CurrentSongName() != DREAMSCAPE_SONG) {
    main->StartPlaylist(DREAMSCAPE_PLAYLIST, DREAMSCAPE_SONG);
    main->SetVolume(0.0f);
    main->FadeVolume(1.0f, 10.0);
  }
  if (const Song* song = FindLast(DREAMSCAPE_SONG)) SetCurrentSong(*song);
  m_isMusicLoopAllowed = true;
}

void SongManager::UpdateMusicLayer(const std::string& themeID) {
  engine::PlaylistController* layer = Controller(1);
  if (!layer) return;
  if (themeID == "space" || themeID == "visions") {
    const std::string song = themeID + "Music";
    // A layer song that is already current is not restarted, only faded up; other themes fade the
    // layer out without stopping it.
    if (layer->CurrentSongName() != song) layer->StartPlaylist(LAYERS_PLAYLIST, song);
    layer->FadeVolume(1.0f, 2.0);
  } else {
    layer->FadeVolume(0.0f, 2.0);
  }
}

void SongManager::StopMusic() {
  if (engine::PlaylistController* main = Controller(0)) main->Stop();
  m_currentSong.reset();
  m_currentSongChords.clear();
}

void SongManager::StopDrone() {
  if (!m_audio) return;
  for (const char* name : {DRONE_NOTE, HEARTBEAT, HEARTBEAT_FAST}) m_audio->StopAllNamed(name);
}

// ---- Timing

float SongManager::GetBeat(float beatFraction) const { return m_beatLength / beatFraction; }

// Seconds since the first charted beat, taken from the clip's sample position so that it follows
// the audio itself: sample 240000 at 48000 Hz is 5 s, and a 2 s lead-in leaves 3. It is negative
// during the lead-in and 0 without a clip.
float SongManager::GetTimeElapsed() const {
  engine::PlaylistController* main = Controller(0);
  if (!main || !main->ActiveClip() || main->ClipSampleRate() <= 0) return 0.0f;
  const double seconds = static_cast<double>(main->SamplePosition()) / main->ClipSampleRate();
  return static_cast<float>(seconds - static_cast<double>(m_songOffset) * m_beatLength);
}

float SongManager::GetTimeUntilNextBeat(float beatFraction) const {
  engine::PlaylistController* main = Controller(0);
  if (!main || !main->IsPlaying()) return 0.0f;
  const float period = m_beatLength / beatFraction;
  const float r = period - std::fmod(GetTimeElapsed(), period);
  // At 1.3 s with a 0.5 s period, 0.2 s remains. At 1.47 s only 0.03 s remains, which is under
  // MIN_BEAT_GAP, so the beat after it is chosen, 0.53 s away.
  return r < MIN_BEAT_GAP ? r + period : r;
}

// nullptr means the song has no chords. An id missing from the table gives an empty chord instead,
// so PlayNote can dereference the result after its own empty check. At 2 beats per second, 3.3 s
// is beat 6, which is index 2 in a 4-beat chart.
const Chord* SongManager::ChordAt(float delay) const {
  if (m_currentSongChords.empty()) return nullptr;
  const int count = static_cast<int>(m_currentSongChords.size());
  // Truncated like the chart's beat count; a lead-in position wraps back into the chart.
  int index = static_cast<int>((GetTimeElapsed() + delay) * m_beatsPerSecond) % count;
  // The remainder keeps the sign of the position: -1.5 s at 2 beats per second is beat -3, and in
  // a 4-beat chart this makes it index 1.
  if (index < 0) index += count;
  const std::string& id = m_currentSongChords[index];
  for (const Chord& chord : m_chords)
    if (chord.m_id == id) return &chord;
  engine::Log::Error("Couldn't find chord: " + id);
  static const Chord none;
  return &none;
}

// ---- Notes

Note SongManager::RandomNote(const Chord& chord) const {
  if (chord.m_notes.empty()) return Note::A;
  return chord.m_notes[engine::Random::Range(0, static_cast<int>(chord.m_notes.size()))];
}

void SongManager::PlayNote(NoteType noteType, float delay, float progress) {
  if (m_currentSongChords.empty()) {
    engine::Log::Error("No chords in current song, or no song playing.");
    return;
  }
  const Chord& chord = *ChordAt(delay);
  switch (noteType) {
    case NoteType::APPEAR: PlayMelodic(chord, APPEAR_NOTE, false, delay); break;
    case NoteType::ACTIVATE: PlayMelodic(chord, ACTIVATE_NOTE, true, delay); break;
    case NoteType::CHORD: PlayChord(chord, 0.15f, delay); break;
    case NoteType::LAUNCH: PlayChord(chord, 0.075f, delay); break;
    case NoteType::ARPEGGIO: PlayArpeggio(chord, delay, progress); break;
    case NoteType::BUMPER_POP: PlayBumperPop(chord, delay); break;
    case NoteType::DRONE: PlayDrone(chord, delay, progress); break;
    case NoteType::SPAWN: PlaySpawn(chord, delay); break;
    case NoteType::METRO:
      NewSound::PlayAccurately(METRO_NOTE, 1.0f, 1.0f, delay);
      m_lastNote = Note::TOTAL;
      break;
  }
}

void SongManager::PlayMelodic(const Chord& chord, const char* sound, bool octaveDown, float delay) {
  const Note n = RandomNote(chord);
  const bool isRoot = !chord.m_notes.empty() && n == chord.m_notes.front();
  float p = NotePitch(n);
  if (isRoot && p > HIGH_PITCH) p *= 0.5f;
  // Below HIGH_PITCH about half the notes shift an octave. The second test runs only when the
  // first fails and moves a repeated pitch about 80% of the time, so a low repeat shifts with a
  // chance of 0.5 + 0.5 * 0.8, or 90%.
  if ((p < HIGH_PITCH && Chance(0.5f)) || (p == m_lastPitch && Chance(0.8f))) p = octaveDown ? p * 0.5f : p * 2.0f;
  NewSound::PlayAccurately(sound, 1.0f, p, delay);
  m_lastPitch = p;
  m_lastNote = n;
}

void SongManager::PlayChord(const Chord& chord, float dingVolume, float delay) {
  for (size_t i = 0; i < chord.m_notes.size(); ++i) {
    const float p = NotePitch(chord.m_notes[i]);
    if (i == 0) {
      NewSound::PlayAccurately(PAD_NOTE, 0.25f, p, delay);
      NewSound::PlayAccurately(DING_NOTE, dingVolume, p * 0.5f, delay);
      NewSound::PlayAccurately(DING_NOTE, dingVolume, p, delay);
    } else {
      NewSound::PlayAccurately(CHORD_NOTE, dingVolume, p, delay);
    }
  }
}

void SongManager::PlayArpeggio(const Chord& chord, float delay, float progress) {
  // Progress 1 ends the run on the root instead of a random note.
  if (progress == 1.0f) {
    if (chord.m_notes.empty()) return;
    float p = NotePitch(chord.m_notes.front());
    if (p > HIGH_PITCH) p *= 0.5f;
    NewSound::PlayAccurately(DING_NOTE, 0.25f, p, delay);
    return;
  }
  const Note n = RandomNote(chord);
  float p = NotePitch(n);
  if (!chord.m_notes.empty() && n == chord.m_notes.front() && p > HIGH_PITCH) p *= 0.5f;
  // The second roll happens only if the first fails: at progress 0.75 the note drops in about 25%
  // of cases, rises in 56% and stays in 19%, so the run tends to climb.
  if (Chance(1.0f - progress)) p *= 0.5f;
  else if (Chance(progress)) p *= 2.0f;
  NewSound::PlayAccurately(FINESSE_NOTE, 0.4f, p, delay);
}

void SongManager::PlayBumperPop(const Chord& chord, float delay) {
  if (chord.m_notes.empty()) return;
  const Note root = chord.m_notes.front();
  float p = NotePitch(root);
  if (p > HIGH_PITCH) p *= 0.5f;
  NewSound::PlayAccurately(BUMPER_NOTE, 1.0f, p, delay);
  NewSound::PlayAccurately(APPEAR_NOTE, 1.0f, p, delay);
  m_lastNote = root;
}

void SongManager::PlayDrone(const Chord& chord, float delay, float progress) {
  for (size_t i = 0; i < chord.m_notes.size() && i < 2; ++i)
    NewSound::PlayAccurately(DRONE_NOTE, 0.3f, NotePitch(chord.m_notes[i]), delay);
  // The heartbeat ignores the delay given to the drone notes and is not pitched; any progress
  // above 0 selects the fast one.
  NewSound::PlayAccurately(progress > 0.0f ? HEARTBEAT_FAST : HEARTBEAT, 1.0f, 1.0f, 0.0f);
}

void SongManager::PlaySpawn(const Chord& chord, float delay) {
  if (chord.m_notes.empty()) return;
  const float p = NotePitch(chord.m_notes.front());
  for (size_t i = 0; i < chord.m_notes.size(); ++i) {
    NewSound::PlayAccurately(SPAWN_NOTE, 0.25f, p, delay);
    NewSound::PlayAccurately(ACTIVATE_NOTE, 0.25f, p, delay);
  }
}
