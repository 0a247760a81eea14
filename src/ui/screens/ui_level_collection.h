// The zone map's overlay: the zone's name, the minimap of every zone (a ring of dots round the
// shown zone's icon), the "<" and ">" arrows at the edges, the swipe hint of the first visit with
// two zones, the back button, and the "Remember" button while a level is enlarged. The map itself
// is the world behind it: only the buttons here take touches, so the level nodes stay tappable
// between them. What the buttons and swipes do belongs to the collection state (SetHandlers).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "ui/screens/ui_screen.h"

class SwipeDetector;

namespace engine {
class SceneObject;
class UiImage;
class UiText;
}  // namespace engine

namespace Qel {

class UIButton;

class UiLevelCollection : public UiScreen {
 public:
  static constexpr const char* ASSET = "Ui/uiLevelCollection";
  static constexpr int SORTING_ORDER = 5;  // like the home screen, under dialogs and the status bar
  static constexpr float UNSELECTED_NODE_ALPHA = 0.2f;
  static constexpr float UNSELECTED_NODE_SCALE = 0.7f;

  // Set by the collection state; any may be empty.
  struct Handlers {
    std::function<void()> back;                     // the back/continue button and the back key
    std::function<void(int direction)> selectZone;  // -1 previous, +1 next (arrows and swipes)
    std::function<void()> remember;                 // the "Remember" button of an enlarged level
  };

  engine::UiText* m_zoneTitle = nullptr;
  UIButton* m_backButton = nullptr;
  engine::UiText* m_backButtonText = nullptr;
  engine::SceneObject* m_swipeHint = nullptr;
  engine::SceneObject* m_swipeIndicators = nullptr;
  SwipeDetector* m_swipeDetector = nullptr;
  engine::SceneObject* m_minimap = nullptr;
  engine::UiImage* m_zoneIcon = nullptr;
  engine::UiImage* m_nodesTemplate = nullptr;  // the first minimap node, at the top of the ring
  std::vector<engine::UiImage*> m_nodes;       // one per item set, in set order
  UIButton* m_previousButton = nullptr;        // the indicators' arrows, children of m_swipeIndicators
  UIButton* m_nextButton = nullptr;
  UIButton* m_rememberButton = nullptr;
  engine::UiText* m_rememberText = nullptr;

  // Registers the builder of "Ui/uiLevelCollection".
  static void RegisterBuilder();

  void SetHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

  // Hides the hint, wires the swipes (left: next zone, right: previous; any swipe puts the hint
  // away), leaves detection off and makes one minimap node per item set of the inventory.
  void InitScreen() override;
  // Shows the screen as far as the player has got with "newZone": past it, the whole screen with
  // swipes on; due now, the hint and the minimap (not the arrows) with swipes on; otherwise neither
  // the minimap nor the arrows, and no swipes. The back button is the back key's while it shows.
  void Show(Callback onComplete = nullptr) override;
  void Hide(Callback onComplete = nullptr) override;

  void SetTitle(const std::string& title);
  // The back button reads "GAME/CONTINUE" or "GAME/BACK", localised.
  void SetUpBackButton(bool setLabelAsContinue);
  // Shows the nodes of the open sets only; an empty list leaves the nodes as they are.
  void SetUpMinimap(const std::vector<std::string>& openSetIds);
  // Node `index` white at full size, every other one faint and smaller; the icon in the middle
  // shows `zoneIcon` tinted `zoneColor`.
  void SetMinimap(int index, const std::string& zoneIcon, engine::Rgba zoneColor);
  // The hint hides the back button while it shows; putting it away acknowledges "newZone" and
  // brings the arrows.
  void ShowSwipeHint(bool show);
  // The rest of the current gesture is not a swipe.
  void CancelSwipe();
  // While a level is enlarged only the "Remember" button shows, and swipes are off; afterwards the
  // screen is as Show left it. The screen stays shown either way.
  void ShowLevelPreview(bool previewing);
  bool IsPreviewing() const { return m_previewing; }
  // The hint is up: the back button is hidden until the player swipes.
  bool IsShowingSwipeHint() const { return m_hintShown && !m_previewing; }

  void OnTapBack();
  void OnTapPreviousZone();
  void OnTapNextZone();
  void OnTapRemember();

  // Where a tap presses `button`: the middle of its rectangle in screen pixels (y up, as
  // engine::Input takes them), seen through this screen's camera. None while the button is hidden,
  // disabled or not interactive, or while the screen is not shown or does not take touches yet.
  std::optional<engine::Vec2> ScreenPointOf(const UIButton* button) const;
  bool IsSwipeDetectionOn() const;

 private:
  static void Call(const std::function<void()>& handler);
  void WireSwipes();
  void MakeMinimapNodes();
  void RegisterBackButton();
  // Puts every part in the place the flags below and the preview say.
  void ApplyVisibility();

  Handlers m_handlers;
  bool m_previewing = false;
  bool m_hintShown = false;
  bool m_indicatorsShown = false;
  bool m_minimapShown = false;
  bool m_detecting = false;  // what Show and Hide asked for; the preview suspends it
};

}  // namespace Qel
