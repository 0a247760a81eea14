// Playlist lookups, with the errors a missing playlist or song deserves.
#include "engine/audio/playlist_library.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

// Keeps each playlist's song list and clip provider under its name; adding a name again replaces
// both. LoadSong checks the playlist, then the song list, and only then asks the provider, logging
// a different error for each way it can fail.
void PlaylistLibrary::Add(const std::string& playlistName, std::vector<std::string> songNames,
                          AudioClipProvider provider) {
  m_playlists[playlistName] = Playlist{std::move(songNames), std::move(provider)};
}

bool PlaylistLibrary::HasSong(const std::string& playlistName, const std::string& songName) const {
  const auto it = m_playlists.find(playlistName);
  if (it == m_playlists.end()) return false;
  const auto& songs = it->second.songs;
  return std::find(songs.begin(), songs.end(), songName) != songs.end();
}

std::vector<std::string> PlaylistLibrary::Songs(const std::string& playlistName) const {
  const auto it = m_playlists.find(playlistName);
  return it == m_playlists.end() ? std::vector<std::string>{} : it->second.songs;
}

AudioClipPtr PlaylistLibrary::LoadSong(const std::string& playlistName, const std::string& songName) const {
  const auto it = m_playlists.find(playlistName);
  if (it == m_playlists.end()) {
    Log::Error("Audio: no playlist named '" + playlistName + "'");
    return nullptr;
  }
  // The list decides what can be played: the provider is never asked for a name missing from it.
  if (!HasSong(playlistName, songName)) {
    Log::Error("Audio: playlist '" + playlistName + "' has no song '" + songName + "'");
    return nullptr;
  }
  // Calling an empty std::function would throw, so a playlist without a provider counts as having
  // no clip. Nothing is cached here; each call asks the provider again.
  AudioClipPtr clip = it->second.provider ? it->second.provider(songName) : nullptr;
  if (!clip) Log::Error("Audio: song '" + songName + "' of playlist '" + playlistName + "' has no clip");
  return clip;
}

}  // namespace engine
