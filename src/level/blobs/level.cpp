/*
 * Runs a level of blobs from setup to the closing shine. Init dresses one material with the theme,
 * gathers the blobs and resets the progress; InitSession then shows the first group, and each
 * finished group brings on the next through OnCompletedBlob until all blobs are lit. UpdateLevel
 * meanwhile visits a few blobs per frame to switch colliders near the orb and track the closest
 * unlit blob. The order of m_blobs is shared by all of this: groups are runs of neighbours in it,
 * and the indices point into it.
 */
#include "level/blobs/level.h"

#include <algorithm>
#include <cmath>

#include "economy/catalog_item_definition.h"
#include "economy/inventory.h"
#include "economy/inventory_item_extensions.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/render/material.h"
#include "engine/render/texture_library.h"
#include "level/blobs/blob.h"
#include "level/music/song_manager.h"
#include "level/blobs/theme.h"
#include "lifecycle/game_qel.h"
#include "services/stats_feature.h"

using engine::Vec2;

namespace {

// The shine's clock starts below zero, and the first flash needs it above zero.
constexpr float SHINE_START_TIMER = -0.2f;     // seconds before the first flash may come
// The rate grows with the level, so its length hardly does: 10 blobs flash at 7 per second, and
// the last comes once the clock passes 9 / 7 = 1.29 seconds.
constexpr float SHINE_FLASHES_PER_BLOB = 0.7f;  // flashes per second, per blob of the level
constexpr float SHINE_FLASH_SECONDS = 0.5f;
constexpr float SHINE_HOLD_SECONDS = 0.5f;
constexpr float GROUP_REST_CHANCE = 0.25f;  // an extra quarter-beat between two blobs of a group

float SquaredDistance(Vec2 a, Vec2 b) { return (a - b).SqrLength(); }

// A point inside the rectangle comes back unchanged, so its distance is 0.
Vec2 ClosestPointOf(const engine::Rect& r, Vec2 p) {
  return {std::clamp(p.x, r.xMin(), r.xMax()), std::clamp(p.y, r.yMin(), r.yMax())};
}

// A missing host, item or inventory counts as not owned.
bool PlayerOwns(const ILevelHost* host, const Qel::CatalogItemDefinition* item) {
  const ::Inventory* inventory = host ? host->LevelInventory() : nullptr;
  return item && inventory && inventory->GetOwnedItemById(item->Id) != nullptr;
}

float LevelsCompleted() {
  Qel::StatsFeature* stats = Qel::GameQel::Stats();
  return stats ? stats->GetStatPersistent(Level::STAT_LEVELS_COMPLETED) : 0.0f;
}

}  // namespace

// Whole degrees, with a coin flip for the direction: a draw of 55 gives 55 or -55. Ownership
// outranks the completed count, and a player with neither gets a level without tilt.
float Level::ChooseTilt(bool owned, float levelsCompleted) {
  int degrees = 0;
  if (owned) degrees = engine::Random::Range(40, 90);
  else if (levelsCompleted > 0.0f) degrees = engine::Random::Range(20, 30);
  else return 0.0f;
  return engine::Random::Value() < 0.5f ? static_cast<float>(degrees) : -static_cast<float>(degrees);
}

void Level::Init(ILevelHost* parent, const Qel::CatalogItemDefinition* catItem) {
  m_item = catItem;
  m_trackEffect = TRACK_EFFECT;
  const std::string setId = catItem ? InventoryItemExtensions::GetSetId(catItem) : m_authoredSet;
  // A song manager set beforehand wins over the host's.
  if (!m_songManager && parent) m_songManager = parent->LevelSongManager();

  m_gameState = parent;
  m_meshId = engine::Material::PropertyToID(MESH_ID);

  if (!m_material) {
    engine::Log::Error("Level " + GetSceneObject()->Name() + ": no blob material, using the plain \"Blob\" shader");
    m_material = std::make_shared<engine::Material>("Blob");
  }
  // The theme is written to a copy, so the template in m_material keeps its own values.
  m_blobMaterial = std::make_shared<engine::Material>(*m_material);
  LoadTheme(setId);
  if (m_gameState) {
    if (auto mask = m_gameState->GetEdgeMaskTexture()) m_blobMaterial->SetTexture("_EdgeMask", mask);
    if (auto bg = m_gameState->GetBackgroundTexture()) m_blobMaterial->SetTexture("_BgTex", bg);
  }

  // Blobs are initialised after the theme, mask and background are set, so they are handed a
  // finished material.
  CollectBlobs();
  for (Blob* blob : m_blobs) blob->Init(this, m_blobMaterial);
  m_nextGroupIndex = 0;
  m_currentGroupStartIndex = 0;
  m_numCompletedBlobs = 0;
  m_blobTracker = 0;
  // Dropped because it may point to a blob of an earlier list.
  m_closestUnlitBlob = nullptr;

  // Placed before the tilt, so the helper, as a child, turns with the level.
  CreateStartHelper();
  m_tilt = ChooseTilt(PlayerOwns(parent, catItem), LevelsCompleted());
  ApplyTilt();
}

// The tile texture and the theme's normal map and shading; a missing theme or texture is logged and
// the blobs keep the template's values (the tile falls back to the placeholder picture).
void Level::LoadTheme(const std::string& setId) {
  const std::string levelName = m_item ? m_item->Id : GetSceneObject()->Name();
  if (setId.empty()) {
    engine::Log::Error("Level " + levelName + ": no set id, so no theme for its blobs");
    return;
  }
  const std::string tileName = Theme::TileTextureName(setId);
  if (engine::TextureLibrary::Has(tileName)) {
    m_blobMaterial->SetTexture("_MainTex", engine::TextureLibrary::Get(tileName));
  } else {
    engine::Log::Error("Level " + levelName + ": tile texture " + tileName + " is missing");
    m_blobMaterial->SetTexture("_MainTex", engine::TextureLibrary::Placeholder());
  }
  // The tile is already set by now, so it stays even when the theme is missing.
  std::optional<Theme> theme = Theme::Load(setId);
  if (!theme) {
    engine::Log::Error("Level " + levelName + ": theme " + std::string(TEX_PREFIX) + setId + " is missing");
    return;
  }
  if (!theme->m_blobNormalMap.empty()) {
    if (engine::TextureLibrary::Has(theme->m_blobNormalMap))
      m_blobMaterial->SetTexture("_NormalTex", engine::TextureLibrary::Get(theme->m_blobNormalMap));
    else
      engine::Log::Error("Level " + levelName + ": normal map " + theme->m_blobNormalMap + " is missing");
  }
  // Set even when the normal map is absent.
  m_blobMaterial->SetFloat("_NormalScale", theme->m_normalScale);
  m_blobMaterial->SetFloat("_NormalStrength", theme->m_normalStrength);
}

// The order found here is the order of play. Blobs of one group must stand side by side, because
// ShowNextGroup stops at the first change of group while IsGroupComplete looks at the whole list.
void Level::CollectBlobs() {
  m_blobs.clear();
  GetSceneObject()->GetComponentsInChildren<Blob>(m_blobs, true);
}

void Level::CreateStartHelper() {
  if (!m_startHelper) m_startHelper = engine::SceneObject::Create(START_HELPER, GetSceneObject());
  m_startHelper->GetTransform().SetPosition({m_startPos.x, m_startPos.y, 0.0f});
}

void Level::ApplyTilt() {
  if (m_tilt == 0.0f) return;
  engine::Transform& t = GetTransform();
  // Multiplied from the left, so the tilt is added on top of the authored rotation, about the
  // parent's z axis.
  t.SetLocalRotation(engine::Quat::Euler(0.0f, 0.0f, m_tilt) * t.LocalRotation());
}

// Needs Init first, which fills the list and resets the group index. Without songs the group
// starts at once.
void Level::InitSession() {
  const float delay = m_songManager ? m_songManager->GetTimeUntilNextBeat(2) : 0.0f;
  ShowNextGroup(delay, false);
}

// Starts the appearance of the next run of equal group numbers and leaves the index after it:
// groups 0, 0, 1 move it from 0 to 2, then to 3. Returns false when no blobs are left.
bool Level::ShowNextGroup(float delay, bool /*isFirstGroup*/) {
  m_currentGroupStartIndex = m_nextGroupIndex;
  if (m_nextGroupIndex >= static_cast<int>(m_blobs.size())) return false;
  const int group = m_blobs[m_nextGroupIndex]->Group();
  const float b = m_songManager ? m_songManager->GetBeat(4) : 0.0f;
  float extra = 0.0f;
  for (int i = 0; m_nextGroupIndex < static_cast<int>(m_blobs.size()) && m_blobs[m_nextGroupIndex]->Group() == group;
       ++i, ++m_nextGroupIndex) {
    Blob* blob = m_blobs[m_nextGroupIndex];
    // With delay 1 and b 0.5, three blobs start at 1, 1.5 and 2; a rest after the first makes that
    // 1, 2 and 2.5, since a rest pushes back all later ones.
    engine::StartSequence(blob->GetSceneObject(), blob->Appear(delay + b * static_cast<float>(i) + extra, true));
    if (engine::Random::Value() < GROUP_REST_CHANCE) extra += b;
  }
  return true;
}

bool Level::IsGroupComplete(int group) const {
  return std::none_of(m_blobs.begin(), m_blobs.end(),
                      [group](const Blob* b) { return b->Group() == group && !b->IsCompleted(); });
}

// The blob must already report IsCompleted, or its group would not count as finished here.
void Level::OnCompletedBlob(Blob* blob, float timeTillBeat) {
  if (blob == m_closestUnlitBlob) m_closestUnlitBlob = nullptr;
  const bool groupComplete = IsGroupComplete(blob->Group());
  if (m_songManager) m_songManager->PlayNote(SongManager::NoteType::ACTIVATE, timeTillBeat);
  if (groupComplete) {
    // The next group starts with the same delay as the note, so both fall on one beat.
    const bool allLit = std::all_of(m_blobs.begin(), m_blobs.end(), [](const Blob* b) { return b->IsCompleted(); });
    if (m_blobs.empty() || allLit) CompleteLevel();
    else ShowNextGroup(timeTillBeat, false);
  }
  if (m_gameState) m_gameState->OnBlobCompleted(timeTillBeat);
  ++m_numCompletedBlobs;
}

void Level::CompleteLevel() {
  if (m_gameState) m_gameState->CompleteLevel();
}

void Level::UpdateLevel() {
  if (m_blobs.empty() || IsComplete() || !m_gameState) return;
  std::optional<Vec2> orb = m_gameState->ActiveOrbPosition();
  if (!orb) return;
  const int count = static_cast<int>(m_blobs.size());
  // The cap keeps a small level from visiting a blob twice in one frame.
  const int checks = std::min(NUM_CHECKS_PER_FRAME, count);
  for (int i = 0; i < checks; ++i) {
    // Wraps an index left past the end should the list have become shorter.
    m_blobTracker %= count;
    SweepBlob(m_blobs[m_blobTracker], *orb);
    m_blobTracker = (m_blobTracker + 1) % count;
  }
}

// Closeness is measured to the bounds, so a large blob gets its collider before the orb reaches
// its edge; the closest unlit blob is chosen by position instead.
void Level::SweepBlob(Blob* blob, Vec2 orb) {
  if (!blob->IsAppeared()) return;
  const Vec2 p = ClosestPointOf(blob->Bounds(), orb);
  if (SquaredDistance(p, orb) < CLOSE_DISTANCE_SQ) {
    if (auto* c = blob->Collider()) c->SetEnabled(true);
    blob->SetIsCloseToPlayer(true);
  } else if (blob->IsCloseToPlayer()) {
    if (auto* c = blob->Collider()) c->SetEnabled(false);
    blob->SetIsCloseToPlayer(false);
  }
  if (blob->IsCompleted()) return;
  // The kept blob is measured again from the orb's present place, so both distances are current.
  if (!m_closestUnlitBlob ||
      SquaredDistance(blob->Position(), orb) < SquaredDistance(m_closestUnlitBlob->Position(), orb))
    m_closestUnlitBlob = blob;
}

std::optional<Vec2> Level::GetClosestIncompleteBlob(Vec2 origin) const {
  int best = -1;
  float bestDistance = 0.0f;
  for (int i = m_currentGroupStartIndex; i < static_cast<int>(m_blobs.size()); ++i) {
    const Blob* blob = m_blobs[i];
    // Blobs are started in list order, so the search ends at the first one not yet showing.
    if (!blob->IsAppeared()) break;
    if (blob->IsCompleted()) continue;
    const float d = SquaredDistance(blob->Position(), origin);
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  if (best <= 0) return std::nullopt;  // index 0 counts as none
  return m_blobs[best]->Position();
}

// Flashes the blobs in list order while both currency displays count up, then plays a chord with a
// flash of all blobs. With no blobs the loop, and its division by n, is skipped.
engine::Sequence Level::CoDoLevelShine(float startCurrency, int reward) {
  float timer = SHINE_START_TIMER;
  int counter = 0;
  float last = 0.0f;
  const int n = static_cast<int>(m_blobs.size());
  if (m_gameState) m_gameState->ShowInGameSoftCurrency();
  while (counter < n) {
    const float d = m_songManager ? m_songManager->GetTimeUntilNextBeat(8) : 0.0f;
    const float progress = static_cast<float>(counter) / static_cast<float>(n);
    // The time to the next beat shrinks from frame to frame, so a rise means a beat has just
    // passed and one new note is due. Squaring makes the value climb slowly at first: halfway
    // gives 0.25.
    if (d > last && progress * progress < 1.0f && m_songManager)
      m_songManager->PlayNote(SongManager::NoteType::ARPEGGIO, d, progress * progress);
    last = d;
    // Catches up after a long frame: with 10 blobs and the clock at 0.3, 2.1 is above 0, 1 and 2,
    // so three blobs have flashed by then.
    while (timer * static_cast<float>(n) * SHINE_FLASHES_PER_BLOB > static_cast<float>(counter) && counter < n) {
      m_blobs[counter]->DoFinalGlow(SHINE_FLASH_SECONDS, false);
      ++counter;
      if (counter == n && m_songManager) m_songManager->PlayNote(SongManager::NoteType::ARPEGGIO, d, 1.0f);
    }
    timer += engine::Time::DeltaTime();
    const float shown = std::clamp(static_cast<float>(counter) / static_cast<float>(n), 0.0f, 1.0f);
    if (m_gameState) {
      // Starting at 100 with a reward of 50, halfway shows 125 here and 25 in the in-game display.
      m_gameState->SetStatusSoftCurrency(static_cast<int>(startCurrency + shown * static_cast<float>(reward)));
      m_gameState->SetInGameSoftCurrency(static_cast<int>(shown * static_cast<float>(reward)));
    }
    if (counter >= n) break;
    co_await engine::NextFrame();
  }
  if (m_gameState) m_gameState->SetInGameSoftCurrency(reward);
  co_await engine::WaitForSeconds(SHINE_HOLD_SECONDS);
  const float d = m_songManager ? m_songManager->GetTimeUntilNextBeat(1) : 0.0f;
  if (m_songManager) m_songManager->PlayNote(SongManager::NoteType::CHORD, d);
  // The chord is requested ahead by d, and waiting the same time puts the flashes on it.
  co_await engine::WaitForSeconds(d);
  for (Blob* blob : m_blobs) blob->DoFinalGlow(engine::Random::Range(0.5f, 2.0f), false);
  // Started as its own sequence because it loops without end, and this one has to finish.
  engine::StartSequence(GetSceneObject(), CoSlowGlows());
}

engine::Sequence Level::CoSlowGlows() {
  // An empty list has no index to draw.
  if (m_blobs.empty()) co_return;
  while (true) {
    m_blobs[engine::Random::Range(0, static_cast<int>(m_blobs.size()))]->DoSlowGlow();
    co_await engine::WaitForSeconds(engine::Random::Range(0.1f, 0.2f));
  }
}

void Level::TurnOffPhysics() {
  for (Blob* blob : m_blobs) blob->DisablePhysics();
}
