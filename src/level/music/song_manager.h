// The game's music: the songs' tempi and chord charts, which song plays for a level, the prize
// machine and the map, how long until the next beat, and single notes from the current beat's
// chord scheduled on the audio clock so they land on the beat whatever the frame rate.
//
// The asset "songManager" lists the songs in order and names the chord table:
//   {"songs": ["Nightwalk", "Dreamscape", "Mossgrove", ...], "chords": "Audio/chords"}
// Each song's record is read from "Audio/Songs/<id>", the file its music is rendered from.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/music/chord.h"
#include "level/music/note.h"
#include "level/music/song.h"

namespace engine {
class Audio;
class PlaylistController;
}  // namespace engine

class SongManager {
 public:
  enum class SongType { NORMAL = 0, TUTORIAL = 1, PRIZE = 2 };
  enum class NoteType { APPEAR = 0, ACTIVATE, CHORD, METRO, ARPEGGIO, BUMPER_POP, LAUNCH, DRONE, SPAWN };

  static constexpr const char* APPEAR_NOTE = "appearA";
  static constexpr const char* FINESSE_NOTE = "finesseA";
  static constexpr const char* ACTIVATE_NOTE = "activateA";
  static constexpr const char* METRO_NOTE = "metro";
  static constexpr const char* CHORD_NOTE = "chordA";
  static constexpr const char* DING_NOTE = "dingA";
  static constexpr const char* PAD_NOTE = "padA";
  static constexpr const char* BUMPER_NOTE = "bumperDestroyA";
  static constexpr const char* DRONE_NOTE = "droneA";
  static constexpr const char* SPAWN_NOTE = "spawnA";
  static constexpr const char* PRIZE_SONG = "Nightwalk";
  static constexpr const char* TUTORIAL_SONG = "Nightwalk";
  static constexpr const char* DREAMSCAPE_SONG = "Dreamscape";
  static constexpr const char* HEARTBEAT = "heartbeat";
  static constexpr const char* HEARTBEAT_FAST = "heartbeatFast";
  static constexpr const char* SONGS_PLAYLIST = "Songs";
  static constexpr const char* DREAMSCAPE_PLAYLIST = "Dreamscape";
  static constexpr const char* LAYERS_PLAYLIST = "musicLayers";
  static constexpr const char* RESOURCE_PATH = "songManager";

  SongManager(std::vector<Song> songs, std::vector<Chord> chords);
  // The asset; none (with an error naming the file) when it or a song or the chord table is unreadable.
  static std::unique_ptr<SongManager> Load();

  // Once during loading: controller 0 stops looping by itself and reports its songs' ends here.
  // `currentStateId` tells the loop restart which game state is on (it never loops on "home").
  void Init(engine::Audio* audio, std::function<std::string()> currentStateId);

  void PlaySong(SongType songType, const std::optional<std::string>& setId, bool isLevelStart = false);
  void StartDreamscapeSoundtrack(const std::string& themeID = "");
  void UpdateMusicLayer(const std::string& themeID);
  void StopMusic();
  void StopDrone();

  float GetBeat(float beatFraction) const;
  float GetTimeElapsed() const;
  float GetTimeUntilNextBeat(float beatFraction) const;
  void PlayNote(NoteType noteType, float delay, float progress = 0.0f);

  bool IsMusicLoopAllowed() const { return m_isMusicLoopAllowed; }
  void SetIsMusicLoopAllowed(bool allowed) { m_isMusicLoopAllowed = allowed; }
  const Song* CurrentSong() const { return m_currentSong ? &*m_currentSong : nullptr; }
  const std::vector<Song>& Songs() const { return m_songs; }
  const std::vector<Chord>& Chords() const { return m_chords; }
  const std::vector<std::string>& CurrentSongChords() const { return m_currentSongChords; }
  void UpdateOffset(float offset) { m_songOffset = offset; }
  float LastPitch() const { return m_lastPitch; }
  Note LastNote() const { return m_lastNote; }

  // The chord sounding `delay` seconds from now (none when no song is set or the id is unknown).
  const Chord* ChordAt(float delay) const;
  // The controller 0 song ended (also called by tests).
  void OnLoopTrack(const std::string& songName);

 private:
  void SetCurrentSong(const Song& song);
  void SetSongParameters();
  const Song* FindFirst(const std::string& id) const;
  const Song* FindLast(const std::string& id) const;
  const Song* PickFromSet(const std::optional<std::string>& setId) const;
  engine::PlaylistController* Controller(int index) const;

  // The note kinds.
  void PlayMelodic(const Chord& chord, const char* sound, bool octaveDown, float delay);
  void PlayChord(const Chord& chord, float dingVolume, float delay);
  void PlayArpeggio(const Chord& chord, float delay, float progress);
  void PlayBumperPop(const Chord& chord, float delay);
  void PlayDrone(const Chord& chord, float delay, float progress);
  void PlaySpawn(const Chord& chord, float delay);
  Note RandomNote(const Chord& chord) const;

  std::vector<Song> m_songs;
  std::vector<Chord> m_chords;
  std::optional<Song> m_currentSong;
  std::vector<std::string> m_currentSongChords;
  float m_lastPitch = 0.0f;
  float m_songOffset = 0.0f;
  float m_beatLength = 0.5f;
  float m_beatsPerSecond = 2.0f;
  bool m_isMusicLoopAllowed = false;
  Note m_lastNote = Note::A;
  bool m_preventCallback = false;

  engine::Audio* m_audio = nullptr;
  std::function<std::string()> m_currentStateId;
};
