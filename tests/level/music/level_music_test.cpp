// A level played against the offline audio device: every note the level schedules lands exactly
// on the song's grid — activations on beat samples, appearances on quarter-beat samples.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_test_support.h"
#include "engine/audio/audio.h"
#include "engine/audio/playlist_controller.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/geom/spline_component.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "level/blobs/blob.h"
#include "level/blobs/level.h"
#include "level/music/new_sound.h"
#include "level/music/song_manager.h"

namespace {

using engine::Vec2;

// The tests find out when notes sound by listening to the rendered audio. Start sets up a silent
// song, notes of which only the chosen names can be heard, and a level of eight blobs. PlayThrough
// then steps the level and the audio together and lands on blobs until the level is complete, and
// Onsets turns the recording into sample positions counted from the song's start. The three must
// run in that order, because Start clears the recording and stores the song start that Onsets
// subtracts.
constexpr int RATE = engine::AUDIO_SAMPLE_RATE;
constexpr float DT = 1.0f / 60.0f;
// A beat lasts 60 / 120 = 0.5 s, which is half the sample rate in frames. It has to change
// together with m_bpm in Start, or the grid checks measure against the wrong beat.
constexpr int64_t BEAT_FRAMES = RATE / 2;  // 120 bpm

// Gives the level no orb position and no textures and ignores currency; the one thing it records
// is how often the level reports completion.
struct QuietHost : ILevelHost {
  std::optional<Vec2> ActiveOrbPosition() const override { return std::nullopt; }
  void OnBlobCompleted(float) override {}
  void CompleteLevel() override { ++completions; }
  std::shared_ptr<engine::Texture> GetEdgeMaskTexture() const override { return nullptr; }
  std::shared_ptr<engine::Texture> GetBackgroundTexture() const override { return nullptr; }
  void ShowInGameSoftCurrency() override {}
  void SetInGameSoftCurrency(int) override {}
  void SetStatusSoftCurrency(int) override {}
  int completions = 0;
};

// Only the sounds named in `audible` make sound, so the recording's onsets are theirs.
class LevelMusicTest : public ::testing::Test {
 protected:
  void Start(std::set<std::string> audibleSounds) {
    audible = std::move(audibleSounds);
    engine::Resources::SetAssetRoot(ORBDREAM_ASSET_DIR);
    // A fixed seed makes any random choices the same on each run.
    engine::Random::InitState(23);
    audio = audio_test::OfflineAudio();
    // Two minutes at zero amplitude: the song adds no onsets of its own and outlasts the 42 s that
    // PlayThrough can take at most.
    clip = audio_test::ConstantClip("Beat", 120 * RATE, 0.0f);
    audio->Playlists().Add(SongManager::SONGS_PLAYLIST, {"Beat"}, [this](const std::string&) { return clip; });
    // Inaudible notes still get a clip, only a silent one, so they are scheduled like the rest.
    // Each lasts 0.05 s, shorter than the 0.125 s of a quarter beat, so notes on neighbouring grid
    // points leave silence between them and count as separate onsets.
    audio->SetSoundLibrary([this](const std::string& name) {
      return audio_test::ConstantClip(name, RATE / 20, audible.count(name) ? 0.5f : 0.0f);
    });
    // A static pointer to the fixture's own audio. TearDown clears it, and members are destroyed
    // only after that, so it never points at a destroyed device.
    NewSound::SetAudio(audio.get());
    Song song;
    song.m_id = "Beat";
    song.m_bpm = 120;
    song.m_set = "forest";
    song.m_sections.push_back({1, {{"C", 4}, {"G", 4}}});
    song.m_numLoopBeats = 8;
    songs = std::make_unique<SongManager>(
        std::vector<Song>{song},
        std::vector<Chord>{{"C", {Note::C, Note::E, Note::G}}, {"G", {Note::G, Note::B, Note::D}}});
    songs->Init(audio.get(), [] { return std::string("playing"); });

    engine::SceneObject* root = engine::SceneObject::Create("musicLevel");
    level = root->AddComponent<Level>();
    level->SetSongManager(songs.get());
    level->SetMaterialTemplate(std::make_shared<engine::Material>("Blob"));
    float x = 0.0f;
    for (int group : {1, 1, 2, 2, 2, 3, 4, 4}) {
      engine::SceneObject* o = engine::SceneObject::Create("blob" + std::to_string(static_cast<int>(x)), root);
      o->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
      std::vector<Vec2> points;
      for (int i = 0; i < 8; ++i) {
        float a = -2.0f * engine::PI * static_cast<float>(i) / 8.0f;
        points.push_back({1.5f * std::cos(a), 1.5f * std::sin(a)});
      }
      o->AddComponent<engine::SplineComponent>()->SetControlPoints(points);
      o->AddComponent<Blob>()->SetGroup(group);
      x += 4.0f;
    }
    level->Init(&host, nullptr);

    audio->Playlist(0).SetCustomStartTime("Beat", 0.0);
    songs->PlaySong(SongManager::SongType::NORMAL, std::string("forest"));
    // Nothing is pumped between PlaySong and these two lines, so the recording begins, and
    // songStart is taken, at the frame where the song was started.
    audio->Recording()->ClearRecording();
    songStart = audio->DspFrames();
  }
  void TearDown() override { NewSound::SetAudio(nullptr); }

  void Frame() {
    // The level runs first, so that notes it schedules are in place before the device renders the
    // next 1/60 s.
    eng.Frame();
    audio->PumpHeadless(DT);
    audio->Update();
  }
  // Plays the level: every 37 frames (so landings fall at every phase of the beat) the first
  // appeared, unlit blob is landed on.
  void PlayThrough() {
    level->InitSession();
    // Gives up after 2400 frames, or 40 s, so a level that never completes fails the test's check
    // instead of hanging.
    for (int f = 0; f < 60 * 40 && !level->IsComplete(); ++f) {
      Frame();
      // A beat is 30 frames long, so each landing comes 7 frames later within its beat than the
      // one before.
      if (f % 37 != 36) continue;
      for (Blob* b : level->Tracks()) {
        if (b->IsAppeared() && !b->IsCompleted()) {
          b->OnAttach();
          break;
        }
      }
    }
    for (int f = 0; f < 120; ++f) Frame();  // let the last notes play out
  }
  // Song sample positions (from the song's start) of every onset in the recording.
  std::vector<int64_t> Onsets() const {
    const std::vector<float>& mix = audio->Recording()->Recorded();
    // The device frame of the first recorded sample. With the device at 5000 and 1000 frames
    // recorded it is 4000; if the song started at 4000 too, a note that begins at recorded frame
    // 10 has position 10.
    const int64_t base = audio->DspFrames() - audio->Recording()->RecordedFrames();
    std::vector<int64_t> out;
    for (int64_t f = 0; f < audio->Recording()->RecordedFrames(); ++f)
      if (audio_test::Sounding(mix, f) && (f == 0 || !audio_test::Sounding(mix, f - 1)))
        out.push_back(base + f - songStart);
    return out;
  }

  engine::Engine eng;
  engine::PhysicsWorld world;
  std::set<std::string> audible;
  std::unique_ptr<engine::Audio> audio;
  engine::AudioClipPtr clip;
  // Declared after the audio it was initialised with, so it is destroyed before it.
  std::unique_ptr<SongManager> songs;
  Level* level = nullptr;
  QuietHost host;
  int64_t songStart = 0;
};

TEST_F(LevelMusicTest, EveryActivationStartsOnABeatSample) {
  Start({SongManager::ACTIVATE_NOTE});
  PlayThrough();
  ASSERT_TRUE(level->IsComplete());
  EXPECT_EQ(host.completions, 1);
  const std::vector<int64_t> onsets = Onsets();
  // One onset for each blob. A missing or repeated note changes the count, and so would two notes
  // at the same moment, which merge into one onset.
  ASSERT_EQ(onsets.size(), level->Tracks().size());
  for (int64_t at : onsets) EXPECT_EQ(at % BEAT_FRAMES, 0) << "onset " << at << " is off the beat";
}

TEST_F(LevelMusicTest, EveryAppearanceStartsOnAQuarterBeatSample) {
  Start({SongManager::APPEAR_NOTE});
  PlayThrough();
  ASSERT_TRUE(level->IsComplete());
  const std::vector<int64_t> onsets = Onsets();
  ASSERT_EQ(onsets.size(), level->Tracks().size());
  // A quarter of a beat is RATE / 8 frames. Appearances may fall between beats, so testing against
  // whole beats would be too strict.
  for (int64_t at : onsets) EXPECT_EQ(at % (BEAT_FRAMES / 4), 0) << "onset " << at << " is off the grid";
}

}  // namespace
