/*
 * Schedules one-shot notes on the music bus; without an audio object they are dropped.
 */
#include "level/music/new_sound.h"

#include "engine/audio/audio.h"

void NewSound::PlayAccurately(const std::string& sound, float volume, float pitch, float delay) {
  if (sound.empty() || !s_audio) return;
  s_audio->PlayOneShot(sound, volume, pitch, delay, engine::AudioBus::Music);
}
