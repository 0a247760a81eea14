// The named playlists the game can start: each is a list of song names and a provider that turns a
// song name into its clip (the synthesiser renders songs lazily, so a song costs nothing until it
// is first played). Both playlist controllers start songs from the same library.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// Returns the clip for a name, or null when it has none.
using AudioClipProvider = std::function<AudioClipPtr(const std::string& name)>;

class PlaylistLibrary {
 public:
  // Adds or replaces a playlist.
  void Add(const std::string& playlistName, std::vector<std::string> songNames, AudioClipProvider provider);
  bool Has(const std::string& playlistName) const { return m_playlists.count(playlistName) != 0; }
  bool HasSong(const std::string& playlistName, const std::string& songName) const;
  // The song names in order; empty for an unknown playlist.
  std::vector<std::string> Songs(const std::string& playlistName) const;
  // The song's clip, or null with an error logged (unknown playlist or song, or no clip made).
  AudioClipPtr LoadSong(const std::string& playlistName, const std::string& songName) const;

 private:
  struct Playlist {
    std::vector<std::string> songs;
    AudioClipProvider provider;
  };
  std::map<std::string, Playlist> m_playlists;
};

}  // namespace engine
