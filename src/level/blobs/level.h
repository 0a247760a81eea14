// A level at play: its blobs in hierarchy order, shown group by group on the beat, the proximity
// sweep that keeps only nearby colliders awake and tracks the nearest unlit blob, the group and
// level completion, and the closing shine with its slow glows.
//
// The level talks to the playing state through ILevelHost (the state implements it): the orb's
// position, blob and level completion, the camera's edge mask and background textures for the
// blob material, and the currency displays the shine counts up.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "engine/geom/rect.h"

namespace engine {
class Material;
class SceneObject;
class Texture;
}  // namespace engine
namespace Qel {
class CatalogItemDefinition;
}
class Blob;
class SongManager;
class Inventory;

class ILevelHost {
 public:
  virtual ~ILevelHost() = default;
  // The orb's world position while it takes part in play; none with no orb or while it idles.
  virtual std::optional<engine::Vec2> ActiveOrbPosition() const = 0;
  // A blob was lit; it is fully lit `delay` seconds from now.
  virtual void OnBlobCompleted(float delay) = 0;
  // The last group is lit.
  virtual void CompleteLevel() = 0;
  // The camera's blurred blob mask and background render texture; null when there is none.
  virtual std::shared_ptr<engine::Texture> GetEdgeMaskTexture() const = 0;
  virtual std::shared_ptr<engine::Texture> GetBackgroundTexture() const = 0;
  // The currency displays of the shine.
  virtual void ShowInGameSoftCurrency() = 0;
  virtual void SetInGameSoftCurrency(int value) = 0;
  virtual void SetStatusSoftCurrency(int value) = 0;
  // The song whose beat the level keeps, unless one was set on the level; none in tools.
  virtual SongManager* LevelSongManager() const { return nullptr; }
  // The player's items, which say whether the level is owned; none in tools.
  virtual const Inventory* LevelInventory() const { return nullptr; }
};

// A host that asks nothing and shows nothing: tools, tests and benchmarks override what they need.
class NullLevelHost : public ILevelHost {
 public:
  std::optional<engine::Vec2> ActiveOrbPosition() const override { return std::nullopt; }
  void OnBlobCompleted(float) override {}
  void CompleteLevel() override {}
  std::shared_ptr<engine::Texture> GetEdgeMaskTexture() const override { return nullptr; }
  std::shared_ptr<engine::Texture> GetBackgroundTexture() const override { return nullptr; }
  void ShowInGameSoftCurrency() override {}
  void SetInGameSoftCurrency(int) override {}
  void SetStatusSoftCurrency(int) override {}
};

class Level : public engine::Behaviour {
 public:
  static constexpr const char* MESH_ID = "mesh";
  static constexpr const char* TEX_PREFIX = "Themes/";
  static constexpr int NUM_CHECKS_PER_FRAME = 10;
  static constexpr const char* GO_NAME_PREVIEW_MESH = "_previewMesh";
  static constexpr const char* TRACK_EFFECT = "Effects/trackEffect";
  static constexpr const char* START_HELPER = "startHelper";
  static constexpr const char* STAT_LEVELS_COMPLETED = "levelsCompleted";
  static constexpr float CLOSE_DISTANCE_SQ = 400.0f;  // 20 world units, squared

  // Prepares a freshly built level; `parent` is the playing state (may be null in tools).
  void Init(ILevelHost* parent, const Qel::CatalogItemDefinition* catItem);
  // Shows the first group on the next half-beat.
  void InitSession();
  void UpdateLevel();
  void OnCompletedBlob(Blob* blob, float timeTillBeat);
  bool ShowNextGroup(float delay, bool isFirstGroup);
  bool IsComplete() const { return m_numCompletedBlobs == static_cast<int>(m_blobs.size()); }
  int GetNumCompletedBlobs() const { return m_numCompletedBlobs; }
  std::optional<engine::Vec2> GetClosestIncompleteBlob(engine::Vec2 origin) const;
  void CompleteLevel();
  // The closing shine: blobs flash in order at 0.7 x blob count per second with rising arpeggios,
  // the displays count the reward up, then a chord, a last flash and the endless slow glows.
  // Start it owned by the level's object (StartSequence(level->GetSceneObject(), ...)).
  engine::Sequence CoDoLevelShine(float startCurrency, int reward);
  engine::Sequence CoSlowGlows();
  void TurnOffPhysics();

  const std::vector<Blob*>& Tracks() const { return m_blobs; }
  engine::SceneObject* StartHelper() const { return m_startHelper; }
  Blob* ClosestUnlitBlob() const { return m_closestUnlitBlob; }
  const std::string& TrackEffect() const { return m_trackEffect; }
  int MeshId() const { return m_meshId; }
  const Qel::CatalogItemDefinition* Item() const { return m_item; }
  engine::Rect Bounds() const { return m_bounds; }
  void SetBounds(engine::Rect bounds) { m_bounds = bounds; }
  engine::Vec2 StartPos() const { return m_startPos; }
  void SetStartPos(engine::Vec2 pos) { m_startPos = pos; }
  // The zone the level file names; the theme of a level played without a catalog item (the
  // tutorial) comes from it.
  const std::string& AuthoredSet() const { return m_authoredSet; }
  void SetAuthoredSet(std::string set) { m_authoredSet = std::move(set); }
  const std::shared_ptr<engine::Material>& MaterialTemplate() const { return m_material; }
  void SetMaterialTemplate(std::shared_ptr<engine::Material> material) { m_material = std::move(material); }
  // The one material every blob copies, made at Init.
  const std::shared_ptr<engine::Material>& SharedBlobMaterial() const { return m_blobMaterial; }
  ILevelHost* GameState() const { return m_gameState; }
  int NextGroupIndex() const { return m_nextGroupIndex; }
  int CurrentGroupStartIndex() const { return m_currentGroupStartIndex; }
  // The level's tilt about the view axis, degrees (counter-clockwise positive; 0 untilted).
  float Tilt() const { return m_tilt; }

  // The music the level's notes and beats come from: the game's, unless set before Init.
  SongManager* GetSongManager() const { return m_songManager; }
  void SetSongManager(SongManager* songs) { m_songManager = songs; }

  // The tilt rule: owned levels turn 40..89 degrees, unowned ones 20..29 once any level was ever
  // completed, and a first-time player's level not at all; either way round with equal chance.
  static float ChooseTilt(bool owned, float levelsCompleted);

 private:
  void LoadTheme(const std::string& setId);
  void CollectBlobs();
  void CreateStartHelper();
  void ApplyTilt();
  bool IsGroupComplete(int group) const;
  void SweepBlob(Blob* blob, engine::Vec2 orb);

  engine::Vec2 m_startPos{0.5f, 0.5f};
  std::string m_authoredSet;
  std::shared_ptr<engine::Material> m_material;
  std::vector<Blob*> m_blobs;
  int m_nextGroupIndex = 0;
  int m_numCompletedBlobs = 0;
  int m_currentGroupStartIndex = 0;
  ILevelHost* m_gameState = nullptr;
  const Qel::CatalogItemDefinition* m_item = nullptr;
  std::string m_trackEffect;
  Blob* m_closestUnlitBlob = nullptr;
  engine::SceneObject* m_startHelper = nullptr;
  int m_meshId = 0;
  engine::Rect m_bounds;
  int m_blobTracker = 0;

  std::shared_ptr<engine::Material> m_blobMaterial;
  SongManager* m_songManager = nullptr;
  float m_tilt = 0.0f;
};
