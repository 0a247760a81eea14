// The map of one zone: its levels as dream nodes hung on a web of anchors laid out in rows, the
// web's faint threads, the label with the selected level's name, the presses that select a node
// and bring it forward, and the show of levels owned since the zone was last seen (each worth a
// gem). Everything it makes lives under one root object, "levelZone", rebuilt for every zone.
//
// The collection state owns one and drives it: Init and Release around each zone, Show and Hide,
// the state, and UpdateDreamscape every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collection/level_zone_builder.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace engine {
class Camera;
class TextRenderer;
}  // namespace engine
namespace Qel {
class CatalogItemDefinition;
class OnboardingManager;
class Ui;
namespace Entities {
class EntityManager;
}
}  // namespace Qel
class DreamNode;
class GameCamera;
class Inventory;
class WebNode;

class LevelZone {
 public:
  enum class State : int32_t { INTERACTIVE = 0, NON_INTERACTIVE = 1 };

  static constexpr const char* WEB_NODE = "webNode";
  static constexpr const char* ROOT_NAME = "levelZone";
  static constexpr const char* PREMIUM_COLLECT = "premiumCollect";  // the burst of a revealed level
  static constexpr float SELECT_REACH = 2.56f;                      // world units on z = 0
  static constexpr float ANCHOR_SPACING = 5.0f;   // world units between neighbours, in a row and between rows
  static constexpr float ANCHOR_Y_OFFSET = 0.8f;  // the web's centre is (0, 0.8)
  static constexpr int MAX_ROWS = 5;
  static constexpr int MAX_PER_ROW = 3;
  static constexpr int MAX_LEVELS = MAX_ROWS * MAX_PER_ROW;
  static constexpr float LEVELS_PER_ROW = 1.5f;    // rows = levels / this, truncated
  static constexpr float LABEL_OFFSET_Y = -11.0f;  // world units below the camera's position
  static constexpr float PREVIEW_FADE_SECONDS = 0.25f;
  static constexpr float SINGLE_UNLOCK_PAUSE = 1.0f;  // seconds before a lone new level, and 0.3 of it after
  static constexpr float AFTER_UNLOCK_FACTOR = 0.3f;
  static constexpr int UNLOCK_GEMS = 1;

  struct Context {  // observed, never owned; any may be null in tests
    ::Inventory* inventory = nullptr;
    GameCamera* camera = nullptr;                      // rays, the preview's place; null: engine main camera
    Qel::Entities::EntityManager* entities = nullptr;  // "webNode" anchors, "premiumCollect" bursts
    Qel::Ui* ui = nullptr;                             // Status() bar, DialogManager()
    Qel::OnboardingManager* onboarding = nullptr;      // "levelsCompleted"
    engine::Rgba nodeColor{1, 1, 1, 1};                // the colour manager's node colour: locked nodes
    std::function<void()> cancelSwipe;                 // the collection screen's CancelSwipe
    std::function<void(bool previewing)> setPreview;   // Enter/ExitLevelPreview: the screen's part
    std::function<void(const std::string& levelId)> setSelectedLevel;  // the game's selected level
    std::function<void()> onLevelUnlocked;                             // the home state's SetUnlockedLevel
    std::function<void()> openFeedback;                                // "yes" of the all-dreams-found dialog
    std::function<void()> saveGame;  // forced save; empty: Qel::GameQel::InstanceQel()->SaveGame(true)
  };

  // An axis-aligned box: its centre and half sizes, world units.
  struct Bounds {
    engine::Vec3 center;
    engine::Vec3 extents;
    void Encapsulate(engine::Vec3 point);
  };

  explicit LevelZone(Context context);
  ~LevelZone();  // releases
  LevelZone(const LevelZone&) = delete;
  LevelZone& operator=(const LevelZone&) = delete;

  void Init(const std::string& zoneId);
  // Spawns the zone's anchors under the root, rows in order and each row left to right, and draws
  // the web between them. A zone without levels gets none.
  std::vector<WebNode*> CalculatePositions(const std::string& zoneId, int levelCount);
  // The anchors' positions (x, y) for a zone, without spawning: what CalculatePositions places.
  static std::vector<engine::Vec2> AnchorPositions(const std::string& zoneId, int levelCount);
  // How many anchors each row of a zone's layout holds, bottom row first.
  static std::vector<int> RowCounts(const std::string& zoneId, int levelCount);
  // The web's threads as pairs of anchor indices (into AnchorPositions' order): each anchor to its
  // neighbours in its row, and to the nearest anchor(s) of the next row.
  static std::vector<std::pair<int, int>> WebThreads(const std::vector<int>& rowCounts);
  void Show(float fadeTime, State state);
  void Hide(float fadeTime);
  // Sends the anchors back to their pool and destroys the root with everything else under it.
  void Release();
  void UpdateDreamscape();  // every frame from the state
  void UpdateNodes() {}
  void UpdateInput();
  void SetState(State state) { m_state = state; }
  State GetState() const { return m_state; }
  void SetSelected(DreamNode* node, bool animate);
  DreamNode* SelectedNode() const { return m_selectedNode; }
  void EnterLevelPreview();
  void ExitLevelPreview();
  void TriggerRefreshNodePositions() { m_refreshNodePositions = true; }
  engine::Sequence CoShowNewUnlocks(bool hideUI);
  engine::Event<const Qel::CatalogItemDefinition*> OnLevelSelected;  // the level's entry when owned, else none
  const std::vector<DreamNode*>& DreamNodes() const { return m_dreamNodes; }
  const std::string& ZoneId() const { return m_zoneId; }
  engine::SceneObject* Root() const { return m_rootObject.Get(); }
  // The web's threads (hidden with the nodes), or none for a zone without levels.
  engine::SceneObject* Web() const { return m_web.Get(); }
  const Bounds& GetBounds() const { return m_bounds; }
  // The label as shown: the localised level name, and whether it is up.
  std::string LabelText() const;
  bool IsLabelShown() const;
  engine::TextRenderer* Label() const { return m_nodeLabel; }
  bool RefreshNodePositionsPending() const { return m_refreshNodePositions; }

  // What UpdateInput does with a press at a screen point (pixels, y up, as engine::Input reports).
  void OnPress(engine::Vec2 screenPoint);
  // For tests and the autoplay bot: a level's node, and the screen point of its centre (none when
  // the zone has no such node or it is behind the camera).
  DreamNode* FindNode(const std::string& levelId) const;
  std::optional<engine::Vec2> NodeScreenPoint(const std::string& levelId) const;

 private:
  DreamNode* MakeNode(WebNode* anchor, const Qel::CatalogItemDefinition* level);
  WebNode* SpawnAnchor(engine::Vec2 position);
  void DrawWeb(const std::string& zoneId, const std::vector<int>& rowCounts, const std::vector<WebNode*>& anchors);
  void FadeOthers(float alpha);
  void ShowLabel(const DreamNode& node);
  void HideLabel();
  std::optional<engine::Vec3> PressOnMap(engine::Vec2 screenPoint) const;
  DreamNode* NodeNear(engine::Vec3 point) const;
  engine::Camera* WorldCamera() const;
  engine::Vec3 CameraPosition() const;
  void Save();
  engine::Sequence CoOfferFeedback();
  void ReleaseObjects();
  void Forget();

  Context m_context;
  LevelZoneSettings m_settings;
  std::string m_zoneId;
  engine::TextRenderer* m_nodeLabel = nullptr;         // under the root
  std::vector<DreamNode*> m_dreamNodes;                // in layout order; under the anchors
  std::vector<engine::ObjectRef<WebNode>> m_webNodes;  // every anchor made for this zone
  Bounds m_bounds;
  DreamNode* m_selectedNode = nullptr;
  bool m_refreshNodePositions = false;
  State m_state = State::NON_INTERACTIVE;
  engine::ObjectRef<> m_rootObject;
  engine::ObjectRef<> m_web;  // the threads, under the root
};
