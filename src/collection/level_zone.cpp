/*
 * Lays out one zone's levels as a web of anchors with a dream node on each, and handles picking a
 * node and celebrating newly unlocked ones. Init derives the layout from the zone id and level
 * count, spawns the anchors, draws the threads and hangs the nodes; Release undoes it all. While
 * the state is interactive, UpdateDreamscape turns a press into a point on the plane z = 0 and
 * then into a selection, which drives the preview, the label and the fading of the other nodes.
 * CoShowNewUnlocks is a coroutine run beside this, so it holds its nodes by weak reference across
 * its waits.
 */
#include "collection/level_zone.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/logging.h"
#include "collection/dream_node.h"
#include "collection/web_node.h"
#include "economy/catalog_item_definition.h"
#include "economy/inventory.h"
#include "economy/inventory_item_extensions.h"
#include "engine/core/resources.h"
#include "engine/core/tween.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/text_renderer.h"
#include "engine/uikit/pointer_events.h"
#include "level/view/game_camera.h"
#include "lifecycle/game_qel.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "ui/screens/ui.h"
#include "ui/screens/ui_level_collection.h"
#include "ui/screens/ui_status.h"
#include "ui/ui_dialog_manager.h"
#include "util/entities/entity_manager.h"
#include "util/localisation/localisation.h"
#include "util/localisation/term_defines.h"
#include "util/random/mt_random.h"
#include "util/sound/sound.h"
#include "util/sound/sound_defines.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Two anchors of the next row this much nearer than the rest count as equally near.
constexpr float NEAREST_TOLERANCE = 1e-3f;

// Index k of `count` spread evenly across the spacing, centred on 0.
float Spread(int k, int count) {
  // With a spacing of S, three items sit at -S, 0 and S, and two at -S/2 and S/2. Rows whose
  // counts differ by one are therefore offset by half a step, which is what makes two anchors
  // equally near in WebThreads.
  return count <= 1 ? 0.0f
                    : static_cast<float>(k) * LevelZone::ANCHOR_SPACING -
                          static_cast<float>(count - 1) * 0.5f * LevelZone::ANCHOR_SPACING;
}

// Positions come out row by row, starting with the row of lowest y, and from lowest x within a
// row. WebThreads numbers its anchors in the same order, so the two must change together.
std::vector<Vec2> PositionsOf(const std::vector<int>& rowCounts) {
  std::vector<Vec2> positions;
  const int rows = static_cast<int>(rowCounts.size());
  for (int r = 0; r < rows; ++r) {
    const float y = Spread(r, rows) + LevelZone::ANCHOR_Y_OFFSET;
    const int count = rowCounts[static_cast<size_t>(r)];
    for (int k = 0; k < count; ++k) positions.push_back({Spread(k, count), y});
  }
  return positions;
}

engine::Sequence CoSafeWait(float seconds) { return Qel::GameQel::CoSafeWait(seconds); }

}  // namespace

// Grows the box through its corners, since centre and extents cannot be widened on one side alone.
// On one axis, centre 0 with extent 1 and a point at 3 gives lo -1 and hi 3, so centre 1 and
// extent 2. A point already inside changes nothing.
void LevelZone::Bounds::Encapsulate(Vec3 point) {
  const Vec3 lo{std::min(center.x - extents.x, point.x), std::min(center.y - extents.y, point.y),
                std::min(center.z - extents.z, point.z)};
  const Vec3 hi{std::max(center.x + extents.x, point.x), std::max(center.y + extents.y, point.y),
                std::max(center.z + extents.z, point.z)};
  center = (lo + hi) * 0.5f;
  extents = (hi - lo) * 0.5f;
}

LevelZone::LevelZone(Context context) : m_context(std::move(context)), m_settings(LevelZoneBuilder::LoadSettings()) {}

// The callbacks are not called from here: the screens they reach may already be gone.
LevelZone::~LevelZone() { ReleaseObjects(); }

// ---------------------------------------------------------------------------------------------
// Building and releasing a zone

void LevelZone::Init(const std::string& zoneId) {
  // Init may be called again on a live zone: the old anchors must be back in their pool before the
  // new ones are drawn, and the old root must go before its reference is overwritten.
  if (Root() || !m_webNodes.empty()) Release();
  m_selectedNode = nullptr;
  m_zoneId = zoneId;
  SceneObject* root = SceneObject::Create(ROOT_NAME);
  m_rootObject = root;
  m_refreshNodePositions = false;
  SceneObject* label = engine::Resources::Instantiate(LevelZoneBuilder::NODE_LABEL, root);
  m_nodeLabel = label ? label->GetComponent<engine::TextRenderer>() : nullptr;
  if (label) label->SetActive(false);
  else Qel::Logging::LogError(std::string("LevelZone: the label ") + LevelZoneBuilder::NODE_LABEL + " is missing");
  m_dreamNodes.clear();

  std::vector<const Qel::CatalogItemDefinition*> levels;
  if (m_context.inventory) {
    Inventory::CatalogItemSpan found;
    m_context.inventory->GetLevelsInZone(zoneId, found);
    levels.assign(found.begin(), found.end());  // the span is the inventory's scratch buffer
  }
  const std::vector<WebNode*> anchors = CalculatePositions(zoneId, static_cast<int>(levels.size()));
  size_t next = 0;
  for (WebNode* anchor : anchors) {
    if (!anchor->IsLevel() || next >= levels.size()) continue;
    // The level is used up even when its node cannot be made: its anchor then stays empty and the
    // levels after it keep the places the layout gave them.
    if (DreamNode* node = MakeNode(anchor, levels[next++])) m_dreamNodes.push_back(node);
  }
  // Encapsulate keeps whatever the box already covers, so without this reset the previous contents
  // would stay part of the new zone's bounds.
  m_bounds = {};
  for (const DreamNode* node : m_dreamNodes) m_bounds.Encapsulate(node->GetTransform().Position());
}

// The node hangs under its anchor at the anchor's own place.
DreamNode* LevelZone::MakeNode(WebNode* anchor, const Qel::CatalogItemDefinition* level) {
  SceneObject* object = engine::Resources::Instantiate(LevelZoneBuilder::DREAM_NODE_PREFAB, anchor->GetSceneObject());
  DreamNode* node = object ? object->GetComponent<DreamNode>() : nullptr;
  if (!node) {
    Qel::Logging::LogError(std::string("LevelZone: the level node ") + LevelZoneBuilder::DREAM_NODE_PREFAB +
                           " is missing or carries no DreamNode");
    // ReleaseObjects only moves the nodes listed in m_dreamNodes off their anchors, so a faulty
    // instance left here would travel back to the pool with its anchor.
    if (object) engine::Destroy(object);
    return nullptr;
  }
  node->SetContext({m_context.inventory, m_context.camera, m_context.nodeColor});
  node->Init(level);
  return node;
}

// Decides how many levels each row holds: every row starts with one, and the rest are dealt to
// rows at random. The generator is seeded with the zone id, so the same zone and level count give
// the same layout on every call, which lets AnchorPositions and Init agree without sharing any
// state. Adding a level can reshape the whole zone.
std::vector<int> LevelZone::RowCounts(const std::string& zoneId, int levelCount) {
  if (levelCount <= 0) return {};
  int rows = static_cast<int>(static_cast<double>(levelCount) / LEVELS_PER_ROW);
  if (levelCount > MAX_LEVELS) Qel::Logging::LogError("Can't fit all levels in zone: " + zoneId);
  else rows = std::min(rows, MAX_ROWS);
  // A single level would get no row at all and could never be placed: it gets one row.
  rows = std::max(rows, 1);
  Qel::MTRandom random(zoneId);
  std::vector<int> counts(static_cast<size_t>(rows), 1);
  // Only a successful placement advances the count; a draw that lands on a full row is dropped and
  // repeated. The loop therefore relies on the rows together having room for levelCount levels.
  for (int placed = rows; placed < levelCount;) {
    int& row = counts[static_cast<size_t>(random.Range(0, rows - 1))];
    if (row >= MAX_PER_ROW) continue;
    ++row;
    ++placed;
  }
  return counts;
}

// Gives the layout without spawning anything; it matches what Init builds because both go through
// RowCounts and PositionsOf.
std::vector<Vec2> LevelZone::AnchorPositions(const std::string& zoneId, int levelCount) {
  return PositionsOf(RowCounts(zoneId, levelCount));
}

// Returns index pairs: each anchor is joined to its right-hand neighbour and to the nearest anchor
// or anchors of the next row. For rows of 2 and 3, the indices are 0-1 and 2-4. Anchor 0 at -S/2
// is equally far from -S and 0, so it joins 2 and 3; anchor 1 joins 3 and 4. With the threads
// inside the rows that makes seven.
std::vector<std::pair<int, int>> LevelZone::WebThreads(const std::vector<int>& rowCounts) {
  std::vector<std::pair<int, int>> threads;
  int start = 0;
  for (size_t r = 0; r < rowCounts.size(); ++r) {
    const int count = rowCounts[r];
    for (int k = 0; k + 1 < count; ++k) threads.emplace_back(start + k, start + k + 1);
    if (r + 1 < rowCounts.size()) {
      const int nextCount = rowCounts[r + 1];
      const int nextStart = start + count;
      for (int k = 0; k < count; ++k) {
        float nearest = INFINITY;
        for (int j = 0; j < nextCount; ++j)
          nearest = std::min(nearest, std::fabs(Spread(j, nextCount) - Spread(k, count)));
        // A second pass is needed because the smallest distance is only known after the first. The
        // tolerance keeps both threads of a tie when float rounding makes the two distances differ
        // slightly.
        for (int j = 0; j < nextCount; ++j)
          if (std::fabs(Spread(j, nextCount) - Spread(k, count)) <= nearest + NEAREST_TOLERANCE)
            threads.emplace_back(start + k, nextStart + j);
      }
    }
    start += count;
  }
  return threads;
}

std::vector<WebNode*> LevelZone::CalculatePositions(const std::string& zoneId, int levelCount) {
  const std::vector<int> rowCounts = RowCounts(zoneId, levelCount);
  std::vector<WebNode*> anchors;
  for (Vec2 position : PositionsOf(rowCounts)) {
    WebNode* anchor = SpawnAnchor(position);
    if (!anchor) continue;
    anchor->SetIsLevel(true);
    anchors.push_back(anchor);
    // Kept as weak references as well as in the returned list, so that ReleaseObjects can find the
    // anchors later and notice any that have been destroyed meanwhile.
    m_webNodes.emplace_back(anchor);
  }
  DrawWeb(zoneId, rowCounts, anchors);
  return anchors;
}

// A pooled anchor when the game has its pools; a plain one under the root otherwise (tools, tests).
WebNode* LevelZone::SpawnAnchor(Vec2 position) {
  SceneObject* root = Root();
  WebNode* anchor = nullptr;
  if (m_context.entities) {
    // When pools are given, a failed spawn yields null and does not fall back to a plain anchor;
    // CalculatePositions skips it.
    anchor = m_context.entities->Spawn<WebNode>(WEB_NODE, "", {position.x, position.y, 0.0f});
    if (anchor && root) anchor->GetSceneObject()->SetParent(root, true);
  } else if (SceneObject* made = LevelZoneBuilder::BuildWebNode(root)) {
    anchor = made->GetComponent<WebNode>();
  }
  if (anchor) anchor->Init(position);
  return anchor;
}

void LevelZone::DrawWeb(const std::string& zoneId, const std::vector<int>& rowCounts,
                        const std::vector<WebNode*>& anchors) {
  SceneObject* root = Root();
  if (!root || anchors.empty()) return;
  std::vector<std::pair<Vec3, Vec3>> threads;
  for (auto [a, b] : WebThreads(rowCounts)) {
    // The pairs are computed from the planned row counts, while the anchor list is shorter if a
    // spawn failed, so indices past its end are dropped.
    if (a >= static_cast<int>(anchors.size()) || b >= static_cast<int>(anchors.size())) continue;
    threads.emplace_back(anchors[static_cast<size_t>(a)]->TargetPos(), anchors[static_cast<size_t>(b)]->TargetPos());
  }
  const ItemSet* set = m_context.inventory ? m_context.inventory->GetLevelSet(zoneId) : nullptr;
  m_web = LevelZoneBuilder::BuildWeb(root, threads, set ? set->IconColor() : engine::Rgba::White(), m_settings);
}

// The anchors go back to their pool before the root goes: destroying pooled copies with the root
// would shrink the pool on every change of zone. The nodes leave their anchors first so they go
// with the root and not into the pool.
void LevelZone::Release() {
  // Read before ReleaseObjects, because Forget clears the selection.
  const bool previewing = m_selectedNode != nullptr;
  ReleaseObjects();
  // A level shown enlarged goes with its zone: the screen leaves its preview too.
  if (previewing && m_context.setPreview) m_context.setPreview(false);
}

void LevelZone::ReleaseObjects() {
  SceneObject* root = Root();
  if (root)
    for (DreamNode* node : m_dreamNodes) node->GetSceneObject()->SetParent(root, true);
  for (engine::ObjectRef<WebNode>& ref : m_webNodes)
    if (WebNode* anchor = ref.Get(); anchor && anchor->IsSpawned()) anchor->Despawn();
  if (root) engine::Destroy(root);
  Forget();
}

void LevelZone::Forget() {
  m_rootObject = {};
  m_web = {};
  m_nodeLabel = nullptr;
  m_dreamNodes.clear();
  m_webNodes.clear();
  m_selectedNode = nullptr;
  m_bounds = {};
}

void LevelZone::Show(float fadeTime, State state) {
  m_state = state;
  for (DreamNode* node : m_dreamNodes) node->Show(fadeTime);
  if (SceneObject* web = Web()) {
    // A Hide with a fade leaves a delayed call that switches the web off. Unless it is cancelled
    // here, a map shown again during that fade would lose its threads moments later.
    engine::Tweens().Kill(web);
    web->SetActive(true);
  }
}

// The web goes with the nodes: a hidden map leaves no threads behind the home screen.
void LevelZone::Hide(float fadeTime) {
  for (DreamNode* node : m_dreamNodes) node->Hide(fadeTime);
  HideLabel();
  // Set at once and not after the fade, so presses are already ignored while the nodes are fading
  // out.
  m_state = State::NON_INTERACTIVE;
  SceneObject* web = Web();
  if (!web) return;
  engine::Tweens().Kill(web);
  if (fadeTime <= 0.0f) web->SetActive(false);
  else engine::Tweens().DelayedCall(web, fadeTime, [web] { web->SetActive(false); });
}

// ---------------------------------------------------------------------------------------------
// Presses and the selection

void LevelZone::UpdateDreamscape() {
  if (m_state == State::INTERACTIVE) UpdateInput();
}

// Only the primary pointer's press counts, and only from a finger or the mouse: the keyboard's and
// gamepad's taps are for play. A press that landed on the UI (a screen button such as "Remember")
// belongs to the UI, so a tap on a button never deselects the node first.
void LevelZone::UpdateInput() {
  if (engine::Input::TouchCount() == 0) return;
  const engine::Touch touch = engine::Input::GetTouch(0);
  // A held finger must count once: OnPress selects when nothing is selected and deselects
  // otherwise, so reacting on every frame would flip the selection back and forth.
  if (touch.phase != engine::TouchPhase::Began || engine::IsSynthetic(touch.source)) return;
  if (engine::UiEventSystem::IsInputOverUI(touch.fingerId)) return;
  OnPress(touch.position);
}

// Selecting takes a discovered node and no current selection. While a level is previewed, a press
// anywhere on the map, even on another node, only closes the preview. With nothing selected, a
// miss or an undiscovered node does nothing, as SetSelected returns early for an unchanged
// selection.
void LevelZone::OnPress(Vec2 screenPoint) {
  const std::optional<Vec3> at = PressOnMap(screenPoint);
  DreamNode* node = at ? NodeNear(*at) : nullptr;
  if (node && node->IsDiscovered() && !m_selectedNode) {
    SetSelected(node, true);
    if (m_context.cancelSwipe) m_context.cancelSwipe();
    return;
  }
  SetSelected(nullptr, true);
}

// Where the ray from the camera through the screen point meets the plane z = 0.
std::optional<Vec3> LevelZone::PressOnMap(Vec2 screenPoint) const {
  const engine::Camera* camera = WorldCamera();
  if (!camera) return std::nullopt;
  const Vec3 origin = camera->GetTransform().Position();
  // The depth of 1 only serves to get a second point on the ray. From a camera at (0, 0, -10) with
  // direction (0.2, 0, 1), t is 10 and the hit is (2, 0, 0). A ray almost parallel to the plane,
  // or a plane behind the camera, gives no point.
  const Vec3 direction = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 1.0f}) - origin;
  if (std::fabs(direction.z) < 1e-6f) return std::nullopt;
  const float t = -origin.z / direction.z;
  if (t <= 0.0f) return std::nullopt;
  return origin + direction * t;
}

// Returns the first node within reach, not the nearest, so list order decides if two reaches
// overlap.
DreamNode* LevelZone::NodeNear(Vec3 point) const {
  for (DreamNode* node : m_dreamNodes)
    if (Vec3::Distance(node->GetTransform().Position(), point) < SELECT_REACH) return node;
  return nullptr;
}

// The order around the assignment matters: ExitLevelPreview and EnterLevelPreview both work on
// m_selectedNode, so the first must run while it is still the old node and the second once it is
// the new one. Going from A straight to B first fades all but A back in, then all but B out, A
// included. Deselecting makes EnterLevelPreview a no-op and does not raise OnLevelSelected.
void LevelZone::SetSelected(DreamNode* node, bool animate) {
  if (node == m_selectedNode) return;
  if (m_selectedNode) {
    m_selectedNode->SetSelected(false, true);
    ExitLevelPreview();
  }
  m_selectedNode = node;
  EnterLevelPreview();
  if (!node) {
    HideLabel();
    Qel::Sound::Play(SoundDefines::BUTTON_UP);
    return;
  }
  const std::string id = node->Id().value_or(std::string());
  if (m_context.setSelectedLevel) m_context.setSelectedLevel(id);
  Qel::Logging::LogAlways("Selected Level: " + id);
  node->SetSelected(true, animate);
  // OnPress only passes discovered nodes, but another caller may select an undiscovered one;
  // listeners then receive null in place of the level.
  OnLevelSelected.Invoke(node->IsDiscovered() ? node->LevelItem() : nullptr);
  ShowLabel(*node);
}

void LevelZone::EnterLevelPreview() {
  if (!m_selectedNode) return;
  if (m_context.setPreview) m_context.setPreview(true);
  FadeOthers(0.0f);
}

void LevelZone::ExitLevelPreview() {
  if (!m_selectedNode) return;
  if (m_context.setPreview) m_context.setPreview(false);
  FadeOthers(1.0f);
}

void LevelZone::FadeOthers(float alpha) {
  for (DreamNode* node : m_dreamNodes)
    if (node != m_selectedNode) node->FadeAlpha(alpha, PREVIEW_FADE_SECONDS);
}

void LevelZone::ShowLabel(const DreamNode& node) {
  if (!m_nodeLabel) return;
  const Vec3 camera = CameraPosition();
  // Placed relative to the camera and not to the node, on the map's plane, so the name appears in
  // the same part of the view whichever level is selected.
  m_nodeLabel->GetTransform().SetPosition({camera.x, camera.y + LABEL_OFFSET_Y, 0.0f});
  m_nodeLabel->SetText(Qel::Localisation::Localise(InventoryItemExtensions::GetLevelNameTerm(node.LevelItem())));
  m_nodeLabel->GetSceneObject()->SetActive(true);
}

void LevelZone::HideLabel() {
  if (m_nodeLabel) m_nodeLabel->GetSceneObject()->SetActive(false);
}

std::string LevelZone::LabelText() const { return m_nodeLabel ? m_nodeLabel->Text() : std::string(); }

bool LevelZone::IsLabelShown() const { return m_nodeLabel && m_nodeLabel->GetSceneObject()->ActiveSelf(); }

// A node without an id never matches, not even an empty levelId, because an empty optional is
// unequal to any string.
DreamNode* LevelZone::FindNode(const std::string& levelId) const {
  for (DreamNode* node : m_dreamNodes)
    if (node->Id() == levelId) return node;
  return nullptr;
}

std::optional<Vec2> LevelZone::NodeScreenPoint(const std::string& levelId) const {
  const DreamNode* node = FindNode(levelId);
  const engine::Camera* camera = WorldCamera();
  if (!node || !camera) return std::nullopt;
  const Vec3 s = camera->WorldToScreenPoint(node->GetTransform().Position());
  // A point behind the camera still projects to some x and y, so depth has to be checked before
  // the result is used.
  if (s.z <= 0.0f) return std::nullopt;
  return Vec2{s.x, s.y};
}

engine::Camera* LevelZone::WorldCamera() const {
  if (m_context.camera && m_context.camera->Camera()) return m_context.camera->Camera();
  return engine::Camera::Main();
}

Vec3 LevelZone::CameraPosition() const {
  if (m_context.camera) return m_context.camera->Position3();
  const engine::Camera* camera = engine::Camera::Main();
  return camera ? camera->GetTransform().Position() : Vec3{};
}

// ---------------------------------------------------------------------------------------------
// The new levels' show

void LevelZone::Save() {
  if (m_context.saveGame) m_context.saveGame();
  else if (Qel::GameQel* game = Qel::GameQel::InstanceQel()) game->SaveGame(true);
  else if (m_context.inventory) m_context.inventory->SaveNow();
}

// Each new level's gem and its acknowledgement are saved together, before the tally: a game left
// during the tally must neither lose the gem nor give it again on the next visit.
engine::Sequence LevelZone::CoShowNewUnlocks(bool hideUI) {
  // The list is fixed before the first wait, and weak references are used because the zone may be
  // released while the coroutine is suspended. Each node is therefore checked again after a wait
  // before it is touched.
  std::vector<engine::ObjectRef<DreamNode>> fresh;
  for (DreamNode* node : m_dreamNodes)
    if (node->NeedsAck()) fresh.emplace_back(node);
  if (fresh.empty()) co_return;

  Qel::UiStatus* status = m_context.ui ? m_context.ui->Status() : nullptr;
  if (status && !status->IsShowing()) status->Show();
  if (Qel::UiLevelCollection* screen = m_context.ui ? m_context.ui->LevelCollection() : nullptr;
      hideUI && screen && screen->IsShowing())
    screen->Hide();
  // Only a lone unlock is given time to be noticed; several at once play without these pauses,
  // paced by the currency tally alone.
  const float pause = fresh.size() == 1 ? SINGLE_UNLOCK_PAUSE : 0.0f;
  if (pause > 0.0f) co_await CoSafeWait(pause);

  for (const engine::ObjectRef<DreamNode>& ref : fresh) {
    if (!ref) continue;
    ref->DoUnlock();
    if (m_context.entities) m_context.entities->Spawn(PREMIUM_COLLECT, "", ref->GetTransform().Position());
    if (pause > 0.0f) co_await CoSafeWait(pause * AFTER_UNLOCK_FACTOR);
    // If the node went away during the pause, it gets neither the gem nor the acknowledgement, so
    // the two stay in step.
    if (!ref) continue;
    if (m_context.inventory) m_context.inventory->AddHardCurrency(UNLOCK_GEMS);
    ref->AcknowledgeSeen();
    Save();
    if (status) co_await status->CoUpdateCurrency(false, false);
  }

  if (m_context.onLevelUnlocked) m_context.onLevelUnlocked();
  if (m_context.inventory) m_context.inventory->Save();
  co_await CoOfferFeedback();
  if (status && status->IsShowing()) status->Hide();
}

// Once every dream is found the player is asked for feedback, once.
engine::Sequence LevelZone::CoOfferFeedback() {
  Qel::OnboardingManager* onboarding = m_context.onboarding;
  const char* point = OnboardingTriggers::LEVELS_COMPLETED;
  if (!onboarding || !onboarding->HasPoint(point) || !onboarding->ShouldTrigger(point)) co_return;
  Qel::UIDialogManager* dialogs = m_context.ui ? m_context.ui->DialogManager() : nullptr;
  if (!dialogs) co_return;
  // Shared with the dialog's callback, which may be called after this coroutine has been dropped;
  // a plain local would be gone by then. The callback likewise takes copies and does not capture
  // the zone.
  auto closed = std::make_shared<bool>(false);
  std::function<void()> openFeedback = m_context.openFeedback;
  dialogs->ShowDialogGeneric(
      TermDefines::BETA_COMPLETE_TITLE, TermDefines::BETA_COMPLETE_BODY,
      [onboarding, point, openFeedback, closed](Qel::DialogResult result) {
        if (result == Qel::DialogResult::YES && openFeedback) openFeedback();
        // Any answer acknowledges the point, so a refusal also ends the asking. When there is no
        // dialog manager, the early return above leaves the point open for a later attempt.
        onboarding->AcknowledgePoint(point);
        *closed = true;
      },
      TermDefines::BETA_COMPLETE_YES, TermDefines::BETA_COMPLETE_NO, "");
  while (!*closed) co_await engine::NextFrame();
}
