// A 120 bpm song of one chord (C) on the offline audio device, silent, with silent notes: the beat
// is exactly 0.5 s, so level and blob tests can check timing against the song's clock.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_test_support.h"
#include "engine/audio/playlist_controller.h"
#include "engine/core/math.h"
#include "level/music/new_sound.h"
#include "level/music/song_manager.h"

// A clockwise circle of control points, as blobs are authored.
inline std::vector<engine::Vec2> ClockwiseCircle(float radius, int points) {
  std::vector<engine::Vec2> out;
  for (int i = 0; i < points; ++i) {
    const float a = -2.0f * engine::PI * static_cast<float>(i) / static_cast<float>(points);
    out.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return out;
}

class BeatSongRig {
 public:
  static constexpr int RATE = engine::AUDIO_SAMPLE_RATE;

  BeatSongRig() {
    audio = audio_test::OfflineAudio();
    clip = audio_test::ConstantClip("Beat", 60 * RATE, 0.0f);
    audio->Playlists().Add(SongManager::SONGS_PLAYLIST, {"Beat"}, [this](const std::string&) { return clip; });
    audio->SetSoundLibrary([](const std::string& name) { return audio_test::ConstantClip(name, RATE / 20, 0.0f); });
    NewSound::SetAudio(audio.get());
    Song song;
    song.m_id = "Beat";
    song.m_bpm = 120;
    song.m_set = "forest";
    song.m_sections.push_back({1, {{"C", 8}}});
    song.m_numLoopBeats = 8;
    songs =
        std::make_unique<SongManager>(std::vector<Song>{song}, std::vector<Chord>{{"C", {Note::C, Note::E, Note::G}}});
    songs->Init(audio.get(), [] { return std::string("playing"); });
  }
  ~BeatSongRig() { NewSound::SetAudio(nullptr); }

  // Every sound the game plays by name is silent and its name goes into `played`, in order.
  void RecordPlayedSounds(std::vector<std::string>& played) {
    audio->SetSoundLibrary([&played](const std::string& name) {
      played.push_back(name);
      return audio_test::ConstantClip(name, RATE / 20, 0.0f);
    });
  }

  // Starts the song `seconds` into it.
  void PlaySongAt(double seconds) {
    audio->Playlist(0).SetCustomStartTime("Beat", seconds);
    songs->PlaySong(SongManager::SongType::NORMAL, std::string("forest"));
  }

  std::unique_ptr<engine::Audio> audio;
  engine::AudioClipPtr clip;
  std::unique_ptr<SongManager> songs;
};
