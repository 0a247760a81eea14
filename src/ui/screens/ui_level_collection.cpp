/*
 * Decides which parts of the zone map's overlay are on screen and passes taps and swipes on to the
 * owner's handlers. InitScreen wires the swipe detector and makes the minimap dots; Show then
 * picks a starting state from the "newZone" onboarding point. Show, Hide, ShowSwipeHint and
 * ShowLevelPreview only change a few flags and then call ApplyVisibility, which turns them into
 * active objects, so a new rule about what is visible belongs there. Minimap dots and inventory
 * sets share one order, and SetUpMinimap relies on it.
 */
#include "ui/screens/ui_level_collection.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "economy/inventory.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/texture_library.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/canvas_group.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "ui/i_ui_root.h"
#include "ui/screens/screen_services.h"
#include "ui/swipe_detector.h"
#include "ui/ui_button.h"
#include "util/localisation/localisation.h"

namespace Qel {

namespace {

constexpr const char* TERM_BACK = "GAME/BACK";
constexpr const char* TERM_CONTINUE = "GAME/CONTINUE";

// Both overloads accept null, so a screen with some of its parts unset still works.
void SetShown(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Switches the whole object that carries the component, so its children go with it.
void SetShown(engine::Component* component, bool shown) {
  if (component) component->GetSceneObject()->SetActive(shown);
}

// Another node like `node` under the same parent: the same rectangle, picture and colour, and
// like it no target for touches.
engine::UiImage* CopyNode(const engine::UiImage& node, int index) {
  engine::SceneObject* original = node.GetSceneObject();
  // The index goes into the name: a template "Node" with index 1 gives "Node1". The anchored
  // position is not copied, since MakeMinimapNodes sets it for each copy.
  engine::SceneObject* copy = engine::SceneObject::Create(original->Name() + std::to_string(index), original->Parent());
  copy->SetLayer(original->Layer());
  const auto* from = original->GetComponent<engine::RectTransform>();
  auto* rect = copy->AddComponent<engine::RectTransform>();
  rect->SetAnchors(from->AnchorMin(), from->AnchorMax());
  rect->SetPivot(from->Pivot());
  rect->SetSizeDelta(from->SizeDelta());
  copy->GetTransform().SetLocalScale(original->GetTransform().LocalScale());
  auto* image = copy->AddComponent<engine::UiImage>();
  // Sprite and shape are carried over only where the template has one; a dot drawn as a plain
  // circle has no sprite name to pass on.
  if (!node.SpriteName().empty()) image->SetSprite(node.SpriteName());
  if (node.Shape() != engine::UiShape::None) image->SetShape(node.Shape(), node.CornerRadius());
  image->SetPreserveAspect(node.PreserveAspect());
  image->SetColor(node.Color());
  image->SetRaycastTarget(node.RaycastTarget());
  return image;
}

// True only when there is an onboarding manager and it has the point, so callers may use the
// pointer once this has returned true.
bool NewZonePointKnown(const OnboardingManager* onboarding) {
  return onboarding && onboarding->HasPoint(OnboardingTriggers::NEW_ZONE);
}

}  // namespace

// Calling an empty std::function throws, and each handler may be left empty, hence the test.
void UiLevelCollection::Call(const std::function<void()>& handler) {
  if (handler) handler();
}

// Every flag is cleared before ApplyVisibility, so until Show runs the hint, arrows and minimap
// are hidden and swipes are off, while the title and back button are left on.
void UiLevelCollection::InitScreen() {
  UiScreen::InitScreen();
  m_hintShown = false;
  m_indicatorsShown = false;
  m_minimapShown = false;
  m_previewing = false;
  m_detecting = false;
  WireSwipes();
  MakeMinimapNodes();
  ApplyVisibility();
}

void UiLevelCollection::WireSwipes() {
  if (!m_swipeDetector) return;
  // A finger moving left pulls in the zone on the right.
  m_swipeDetector->m_leftSwipe = {[this] { OnTapNextZone(); }};
  // Swipes go through the same methods as the arrow buttons, so both reach selectZone with the
  // same direction.
  m_swipeDetector->m_rightSwipe = {[this] { OnTapPreviousZone(); }};
  m_swipeDetector->AddOnSwipeAction([this] { ShowSwipeHint(false); });
}

// Node 0 is the template at the top of the ring; the others follow it clockwise, evenly spaced,
// at the template's distance from the ring's centre.
void UiLevelCollection::MakeMinimapNodes() {
  if (!m_nodesTemplate) return;
  const ::Inventory* inventory = ScreenServices::Get().inventory;
  // Without an inventory the ring is the template alone; an inventory with no sets gives a count
  // of 0, and the last loop then hides the template too.
  const int count = inventory ? static_cast<int>(inventory->Sets().size()) : 1;
  if (m_nodes.empty()) m_nodes.push_back(m_nodesTemplate);
  // The template sits straight above the centre, so its y is the ring's radius.
  const float radius = m_nodesTemplate->GetSceneObject()->GetComponent<engine::RectTransform>()->AnchoredPosition().y;
  // Starts from the nodes already there, so a second call adds just the missing ones.
  for (int i = static_cast<int>(m_nodes.size()); i < count; ++i) m_nodes.push_back(CopyNode(*m_nodesTemplate, i));
  for (int i = 1; i < static_cast<int>(m_nodes.size()); ++i) {
    // Angles start at 90 degrees (the top) and decrease, which runs clockwise. With 4 sets and a
    // radius of 66, node 1 is at 0 degrees, (66, 0), to the right, and node 2 at -90 degrees, (0,
    // -66), at the bottom.
    const float angle =
        (90.0f - static_cast<float>(i) * 360.0f / static_cast<float>(count)) * std::numbers::pi_v<float> / 180.0f;
    m_nodes[static_cast<size_t>(i)]->GetSceneObject()->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {radius * std::cos(angle), radius * std::sin(angle)});
  }
  // Nodes beyond the current number of sets are hidden rather than destroyed, ready for a later
  // call.
  for (int i = 0; i < static_cast<int>(m_nodes.size()); ++i) SetShown(m_nodes[static_cast<size_t>(i)], i < count);
}

void UiLevelCollection::Show(Callback onComplete) {
  UiScreen::Show(std::move(onComplete));
  RegisterBackButton();
  const OnboardingManager* onboarding = ScreenServices::Get().onboarding;
  // Without the onboarding point (a test, a tool) the player is taken to know the way.
  const bool known = NewZonePointKnown(onboarding);
  // The hint belongs to the one showing that teaches the swipe: shown at no other, so it never
  // keeps the back button hidden once the point has been taken care of elsewhere.
  if (!known || onboarding->HasTriggered(OnboardingTriggers::NEW_ZONE)) {
    m_detecting = true;
    m_indicatorsShown = true;
    m_minimapShown = true;
    m_hintShown = false;
  } else if (onboarding->ShouldTrigger(OnboardingTriggers::NEW_ZONE)) {
    // The arrows stay away while the hint teaches the swipe; ShowSwipeHint(false) brings them.
    m_detecting = true;
    m_minimapShown = true;
    m_indicatorsShown = false;
    m_hintShown = true;
  } else {
    m_detecting = false;
    m_minimapShown = false;
    m_indicatorsShown = false;
    m_hintShown = false;
  }
  ApplyVisibility();
}

// Only detection is switched off here; the other flags keep their values until the next Show sets
// them all again.
void UiLevelCollection::Hide(Callback onComplete) {
  UiScreen::Hide(std::move(onComplete));
  if (IUIRoot* root = UI(); root && m_backButton) root->UnregisterBackButton(m_backButton);
  m_detecting = false;
  ApplyVisibility();
}

void UiLevelCollection::RegisterBackButton() {
  IUIRoot* root = UI();
  if (!root || !m_backButton) return;
  root->UnregisterBackButton(m_backButton);  // shown again while showing: still one entry
  root->RegisterBackButton(m_backButton);
}

void UiLevelCollection::SetTitle(const std::string& title) {
  if (m_zoneTitle) m_zoneTitle->SetText(title);
}

void UiLevelCollection::SetUpBackButton(bool setLabelAsContinue) {
  if (m_backButtonText)
    m_backButtonText->SetText(Localisation::Localise(setLabelAsContinue ? TERM_CONTINUE : TERM_BACK));
}

void UiLevelCollection::SetUpMinimap(const std::vector<std::string>& openSetIds) {
  const ::Inventory* inventory = ScreenServices::Get().inventory;
  if (openSetIds.empty() || !inventory) return;
  const std::vector<ItemSet>& sets = inventory->Sets();
  // Node i stands for set i, so a dot is looked up by its set's id and the order of openSetIds
  // does not matter. The double bound covers lists of different lengths.
  for (size_t i = 0; i < m_nodes.size() && i < sets.size(); ++i)
    SetShown(m_nodes[i], std::find(openSetIds.begin(), openSetIds.end(), sets[i].id) != openSetIds.end());
}

// An index outside the ring, such as -1, leaves every node faint and small.
void UiLevelCollection::SetMinimap(int index, const std::string& zoneIcon, engine::Rgba zoneColor) {
  for (int i = 0; i < static_cast<int>(m_nodes.size()); ++i) {
    engine::UiImage* node = m_nodes[static_cast<size_t>(i)];
    const bool current = i == index;
    node->SetColor({1.0f, 1.0f, 1.0f, current ? 1.0f : UNSELECTED_NODE_ALPHA});
    const float scale = current ? 1.0f : UNSELECTED_NODE_SCALE;
    node->GetTransform().SetLocalScale({scale, scale, 1.0f});
  }
  if (!m_zoneIcon) return;
  // An icon the texture library does not know would show its checker: no icon is better.
  const bool known = !zoneIcon.empty() && engine::TextureLibrary::Has(zoneIcon);
  if (known) m_zoneIcon->SetSprite(zoneIcon);
  m_zoneIcon->SetColor(zoneColor);
  SetShown(m_zoneIcon, known);
}

// Runs with false on swipes, not just the first, so the point is acknowledged only if it has not
// triggered yet. The arrows come on even without an onboarding manager.
void UiLevelCollection::ShowSwipeHint(bool show) {
  m_hintShown = show;
  if (!show) {
    OnboardingManager* onboarding = ScreenServices::Get().onboarding;
    if (NewZonePointKnown(onboarding) && !onboarding->HasTriggered(OnboardingTriggers::NEW_ZONE))
      onboarding->AcknowledgePoint(OnboardingTriggers::NEW_ZONE);
    m_indicatorsShown = true;
  }
  ApplyVisibility();
}

void UiLevelCollection::CancelSwipe() {
  if (m_swipeDetector) m_swipeDetector->CancelSwipe();
}

void UiLevelCollection::ShowLevelPreview(bool previewing) {
  // Only the step into the preview drops the gesture in progress; repeating the call with true
  // does not cancel again.
  if (previewing && !m_previewing) CancelSwipe();
  m_previewing = previewing;
  ApplyVisibility();
}

bool UiLevelCollection::IsSwipeDetectionOn() const { return m_swipeDetector && m_swipeDetector->Enabled(); }

// The preview masks the flags without changing them, which is how the screen returns to its
// earlier state when it ends. Detection needs both m_detecting and no preview.
void UiLevelCollection::ApplyVisibility() {
  const bool plain = !m_previewing;
  SetShown(m_zoneTitle, plain);
  SetShown(m_minimap, plain && m_minimapShown);
  SetShown(m_swipeIndicators, plain && m_indicatorsShown);
  SetShown(m_swipeHint, plain && m_hintShown);
  if (m_backButton) SetShown(m_backButton->GetSceneObject(), plain && !m_hintShown);
  if (m_rememberButton) SetShown(m_rememberButton->GetSceneObject(), m_previewing);
  if (m_swipeDetector) m_swipeDetector->SetEnabled(m_detecting && plain);
}

void UiLevelCollection::OnTapBack() { Call(m_handlers.back); }

void UiLevelCollection::OnTapPreviousZone() {
  if (m_handlers.selectZone) m_handlers.selectZone(-1);
}

void UiLevelCollection::OnTapNextZone() {
  if (m_handlers.selectZone) m_handlers.selectZone(+1);
}

void UiLevelCollection::OnTapRemember() { Call(m_handlers.remember); }

std::optional<engine::Vec2> UiLevelCollection::ScreenPointOf(const UIButton* button) const {
  if (!button || !IsShowing() || !m_canvas) return std::nullopt;
  const engine::SceneObject& object = *button->GetSceneObject();
  if (!object.ActiveInHierarchy() || button->IsDisabled() || !button->Interactable()) return std::nullopt;
  // A group around the button can block touches even when the button itself is active and
  // interactive.
  if (!engine::CanvasGroup::EffectiveInteractable(object) || !engine::CanvasGroup::EffectiveBlocksRaycasts(object))
    return std::nullopt;
  const engine::Camera* camera = m_canvas->GetCamera();
  const auto* rect = object.GetComponent<engine::RectTransform>();
  if (!camera || !rect) return std::nullopt;
  // Layout is brought up to date first, so that the corners read below are not those of an earlier
  // arrangement.
  if (engine::Canvas* root = m_canvas->RootCanvas()) root->UpdateLayout();
  engine::Vec3 corners[4];
  rect->GetWorldCorners(corners);
  // Corners 0 and 2 are diagonally opposite, so half their sum is the rectangle's centre.
  const engine::Vec3 s = camera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
  return engine::Vec2{s.x, s.y};
}

}  // namespace Qel
