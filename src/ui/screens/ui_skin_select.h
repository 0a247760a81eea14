// The skin selector shown before a level: a strip of the player's skins that the finger scrolls
// sideways, pulled onto the nearest icon once it slows down. The skin in the middle is worn by the
// orb a moment after it arrives there, and a timer (brackets closing in on the middle icon) picks
// it two seconds after the strip comes to rest; in the first selection ever the timer waits for
// the player to try another skin. Everything runs on real time, owned by the screen's object.
//
// The strip's position is the scroll view's normalised position: 0 with the first icon centred,
// 1 with the last. The caller equips the chosen skin; the screen only has the orb wear it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/sequence.h"
#include "ui/screens/ui_screen.h"

namespace engine {
class ScrollRect;
class UiImage;
class UiText;
}  // namespace engine

namespace Qel {

class OwnedItem;
class UIAlphaPulse;
class UiSkinSelectIcon;

class UiSkinSelect : public UiScreen {
 public:
  static constexpr const char* RESOURCE_NAME = "Ui/uiSkinSelect";
  static constexpr int SORTING_ORDER = 30;
  static constexpr float SELECT_TIME = 1.5f;  // seconds the timer's brackets take to close
  // Seconds; tuning values the selection does not use as it stands.
  static constexpr float SELECT_DELAY = 0.5f;
  static constexpr float INITIAL_DELAY = 1.0f;
  static constexpr float SKIN_SELECT_DELAY = 0.35f;  // seconds in the middle before the orb wears a skin
  static constexpr float ICON_WIDTH = 100.0f;        // canvas units: an icon's width
  static constexpr float ICON_SPACING = 36.0f;       // canvas units between two icons' rims
  static constexpr float RESET_TIME = 2.0f;          // seconds the timer is set back to while the strip moves
  static constexpr float START_TIME = 3.0f;          // seconds on the timer when the selection starts
  static constexpr float ICON_FADE_TIME = 0.3f;      // seconds
  static constexpr float FLASH_PEAK = 4.0f;
  static constexpr float FLASH_UP_TIME = 0.03f;    // seconds
  static constexpr float FLASH_DOWN_TIME = 0.06f;  // seconds
  static constexpr int FLASH_COUNT = 3;
  static constexpr float CHOSEN_WAIT = 0.5f;  // seconds between the last flash and the answer

  // What the playing state lends the screen.
  struct Hooks {
    std::function<void(const OwnedItem&)> wear;        // the orb wears it at once
    std::function<void(float position)> playArpeggio;  // an arpeggio note at 0, 1/3, 2/3
  };

  bool refreshSkins = false;
  int currentSkin = 0;
  float m_selectTime = 0.0f;  // seconds left on the timer
  OwnedItem* m_selectedItem = nullptr;
  engine::UiText* m_skinName = nullptr;
  engine::UiImage* m_topSelector = nullptr;
  engine::UiImage* m_bottomSelector = nullptr;
  engine::UiImage* m_selectorBacking = nullptr;
  engine::UiImage* m_flash = nullptr;
  engine::ScrollRect* m_scroller = nullptr;
  UiSkinSelectIcon* m_skinIconTemplate = nullptr;
  float m_scrollLock = 500.0f;           // pull towards the nearest icon, canvas units/s per strip length
  float m_scrollDrag = 0.9f;             // speed kept per 1/60 s while pulled
  float m_scrollLockThreshold = 100.0f;  // canvas units/s: slower than this the pull takes over
  UIAlphaPulse* m_hint = nullptr;
  int m_selectedSkinIndexPrev = 0;     // the highlighted icon
  int m_selectedSkinIndex = 0;         // the skin the orb wears
  int m_currentSkinIndexPosition = 0;  // the icon in the middle
  float m_skinSelectDelay = 0.0f;      // seconds
  std::vector<UiSkinSelectIcon*> m_skinIcons;
  bool m_hasChangedItem = false;
  std::vector<OwnedItem*> m_skinItems;

  // Registers the builder of "Ui/uiSkinSelect".
  static void RegisterBuilder();

  void InitScreen() override;
  // Lays the owned skins out; throws std::runtime_error when fewer than two are owned.
  void Show(Callback onComplete = nullptr) override;
  // The selection, from the screen's appearing to `onSelected` with the chosen skin (the one
  // equipped at the start when nothing else was chosen).
  engine::Sequence CoSelectSkin(std::function<void(OwnedItem*)> onSelected);
  void OnScrolled(engine::Vec2 position);
  void UpdateSkinSelect();
  void RefreshItemInfo();
  // p 1: brackets wide apart and dim; p 0: closed on the middle icon and bright.
  void SetTimerProgress(float p);
  void TimerReset() { m_selectTime = RESET_TIME; }
  // Arrow buttons are not part of this screen.
  void OnTapChangeSkin(bool left);

  void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
  engine::ScrollRect* Scroller() const { return m_scroller; }
  // True while the first selection ever waits for the player to try another skin.
  bool IsWaitingForFirstChange() const { return m_waitingForFirstChange; }
  // The normalised position of the strip (0 first icon, 1 last); 0 with fewer than two icons.
  float ScrollPosition() const;
  void SetScrollPosition(float position);
  // The strip's own glide, canvas units per second (+ moves the icons right).
  engine::Vec2 ScrollVelocity() const { return m_scrollVelocity; }
  float FlashValue() const { return m_flashValue; }

  void LateUpdate() override;

 private:
  void SetUpIcons();
  std::vector<OwnedItem*> SortedSkins() const;
  int SkinCount() const { return static_cast<int>(m_skinItems.size()); }
  bool IsTouchHeld() const;
  void Glide(float dt, bool held);
  void CountDownToWear(float dt);
  void ShowSelectors(bool show);
  void SetFlash(float value);
  engine::Sequence CoSelect(std::function<void(OwnedItem*)> onSelected);
  engine::Sequence CoFlash();

  Hooks m_hooks;
  engine::Vec2 m_scrollVelocity;
  float m_lastScrollPosition = -1.0f;  // what OnScrolled last heard; -1 before the first report
  bool m_waitingForFirstChange = false;
  float m_flashValue = 0.0f;
};

}  // namespace Qel
