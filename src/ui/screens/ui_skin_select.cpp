/*
 * Lays the owned skins out as a strip and runs the timed selection that hands one of them to the
 * caller. Show fills the strip, and CoSelect then calls UpdateSkinSelect each frame to follow the
 * finger, glide or pull onto an icon. LateUpdate notices the resulting movement and passes it to
 * OnScrolled, which changes the middle icon and restarts the wear delay. The worn skin therefore
 * lags behind the middle one until CountDownToWear catches it up. Holding or fast movement keeps
 * resetting the selection timer, so it can run out only once the strip has slowed down.
 */
#include "ui/screens/ui_skin_select.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "economy/inventory.h"
#include "economy/inventory_custom_data.h"
#include "economy/owned_item.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/input/input.h"
#include "engine/uikit/canvas.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/scroll_rect.h"
#include "engine/uikit/ui_image.h"
#include "engine/uikit/ui_text.h"
#include "services/onboarding_manager.h"
#include "services/onboarding_triggers.h"
#include "ui/screens/screen_services.h"
#include "ui/screens/ui_alpha_pulse.h"
#include "ui/screens/ui_skin_select_icon.h"
#include "util/localisation/localisation.h"
#include "util/sound/sound.h"
#include "util/sound/sound_defines.h"

namespace Qel {

namespace {

// Distance between the centres of two neighbouring icons: 100 + 36 = 136.
constexpr float ICON_STEP = UiSkinSelect::ICON_WIDTH + UiSkinSelect::ICON_SPACING;  // canvas units
constexpr float FRAMES_PER_SECOND = 60.0f;  // the pull's per-frame constants are for 1/60 s frames

// Skins without custom data count as order 0; the stable sort in SortedSkins keeps equal orders as
// the inventory listed them.
int SkinOrder(const OwnedItem* item) {
  const auto* data =
      InventoryCatalogCustomData::GetCustomData<InventoryCatalogCustomData::Equippable>(item->GetCatalogItem());
  return data ? data->order : 0;
}

void SetActive(engine::Component* component, bool active) {
  if (component) component->GetSceneObject()->SetActive(active);
}

}  // namespace

void UiSkinSelect::InitScreen() {
  UiScreen::InitScreen();
  m_skinIcons.clear();
  // The template serves as the first icon, so SetUpIcons builds only the others.
  if (m_skinIconTemplate) m_skinIcons.push_back(m_skinIconTemplate);
  if (m_scroller) {
    // The strip glides and settles under this screen's own rules (UpdateSkinSelect); the view
    // keeps only the finger's drag and its elastic ends.
    m_scroller->SetInertia(false);
    m_scroller->SetSnapToChildren(false);
    // Stays off until CoSelect turns it on, so the strip cannot be dragged before the selection
    // starts.
    m_scroller->SetEnabled(false);
  }
  m_lastScrollPosition = -1.0f;
}

void UiSkinSelect::Show(Callback onComplete) {
  SetUpIcons();  // before anything shows: with too few skins nothing does
  UiScreen::Show(std::move(onComplete));
  if (m_scroller) m_scroller->SetEnabled(false);
  SetActive(m_hint, false);
  // CoSelect does not clear this itself; a leftover true would end the tutorial's wait for a first
  // change at once.
  m_hasChangedItem = false;
}

std::vector<OwnedItem*> UiSkinSelect::SortedSkins() const {
  const ::Inventory* inventory = ScreenServices::Get().inventory;
  if (!inventory) return {};
  std::vector<OwnedItem*> skins = inventory->GetOwnedItemsByClass(::Inventory::ITEM_CLASS_PLAYER_SKIN);
  // SkinOrder dereferences each item, so nulls must be gone before the sort.
  std::erase(skins, nullptr);
  std::stable_sort(skins.begin(), skins.end(),
                   [](const OwnedItem* a, const OwnedItem* b) { return SkinOrder(a) < SkinOrder(b); });
  return skins;
}

void UiSkinSelect::SetUpIcons() {
  if (m_scroller) m_scroller->GetSceneObject()->SetActive(true);
  m_skinItems = SortedSkins();
  const int count = SkinCount();
  // Positions are divided by count - 1, which needs at least two skins.
  if (count < 2) throw std::runtime_error("Skin Select cannot handle less than 2 items in it");
  engine::RectTransform* content = m_scroller ? m_scroller->Content() : nullptr;
  if (!content || !m_skinIconTemplate) return;

  // The viewport's width is read next and must come from an up-to-date layout, since the content's
  // size and the icons' places depend on it.
  if (engine::Canvas* root = m_canvas ? m_canvas->RootCanvas() : nullptr) root->UpdateLayout();
  const float viewport = m_scroller->GetSceneObject()->GetComponent<engine::RectTransform>()->GetRect().width;
  // One viewport plus the travel between first and last icon: with a viewport of 1000 and 4 skins,
  // 1000 + 300 + 108 = 1408, which leaves 408 to scroll, three steps of 136.
  content->SetSizeDelta({viewport + (count - 1) * ICON_WIDTH + ICON_SPACING * (count - 1), content->SizeDelta().y});
  while (static_cast<int>(m_skinIcons.size()) < count)
    m_skinIcons.push_back(UiSkinSelectIcon::Build(content->GetSceneObject()));
  // Icons are reused from one Show to the next and never removed; those beyond the current count
  // are switched off.
  for (int i = 0; i < static_cast<int>(m_skinIcons.size()); ++i) {
    UiSkinSelectIcon* icon = m_skinIcons[static_cast<size_t>(i)];
    icon->GetSceneObject()->SetActive(i < count);
    icon->GetSceneObject()->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {viewport * 0.5f + i * ICON_STEP, 0.0f});
    if (i < count) icon->Init(m_skinItems[static_cast<size_t>(i)]);
  }

  const ::Inventory* inventory = ScreenServices::Get().inventory;
  const OwnedItem* equipped =
      inventory ? inventory->GetEquippedItemInSet(::Inventory::ITEM_CLASS_PLAYER_SKIN) : nullptr;
  const auto found = std::find(m_skinItems.begin(), m_skinItems.end(), equipped);
  // Nothing equipped, or an equipped skin that is not in the list, starts the strip on the first
  // icon.
  const int index = found == m_skinItems.end() ? 0 : static_cast<int>(found - m_skinItems.begin());
  for (int i = 0; i < count; ++i) m_skinIcons[static_cast<size_t>(i)]->SetHighlighted(i == index);
  m_scrollVelocity = {};
  SetScrollPosition(static_cast<float>(index) / static_cast<float>(count - 1));
  // Read back rather than computed, because LateUpdate compares exactly; otherwise a rounding
  // difference would be reported as a scroll.
  m_lastScrollPosition = ScrollPosition();
  // All three indices start equal, so no skin is put on until another icon reaches the middle.
  m_selectedSkinIndexPrev = m_selectedSkinIndex = m_currentSkinIndexPosition = index;
  if (m_skinName) m_skinName->SetText(Localisation::Localise(m_skinItems[static_cast<size_t>(index)]->DisplayName()));
}

// Runs from 0 to 1 between the snap positions of the first and last icon. If those are 0 and -408,
// content at -136 gives 136 / 408, a third. The result is not clamped: past an end it falls below
// 0 or rises above 1, which Glide relies on.
float UiSkinSelect::ScrollPosition() const {
  if (!m_scroller || m_scroller->ChildCount() < 2) return 0.0f;
  const float first = m_scroller->SnapPosition(0);
  const float last = m_scroller->SnapPosition(m_scroller->ChildCount() - 1);
  if (first == last) return 0.0f;
  return (first - m_scroller->ContentPosition()) / (first - last);
}

void UiSkinSelect::SetScrollPosition(float position) {
  if (!m_scroller || !m_scroller->Content() || m_scroller->ChildCount() < 2 || !std::isfinite(position)) return;
  const float first = m_scroller->SnapPosition(0);
  const float last = m_scroller->SnapPosition(m_scroller->ChildCount() - 1);
  const float x = first + position * (last - first);
  engine::RectTransform* content = m_scroller->Content();
  const engine::Vec2 anchored = content->AnchoredPosition();
  // Moves by the difference, because the anchored position and ContentPosition need not share an
  // origin.
  content->SetAnchoredPosition({anchored.x + (x - m_scroller->ContentPosition()), anchored.y});
}

// The scroll view raises nothing when its content moves, so the move is noticed here, after
// everything of the frame (the finger, the view's own springs, the glide) has moved it.
void UiSkinSelect::LateUpdate() {
  if (!IsShowing() || SkinCount() < 2 || !m_scroller || !m_scroller->Content()) return;
  const float position = ScrollPosition();
  if (position == m_lastScrollPosition) return;
  m_lastScrollPosition = position;
  OnScrolled({position, 0.0f});
}

void UiSkinSelect::OnScrolled(engine::Vec2 position) {
  const int count = SkinCount();
  if (count < 2) return;
  const float steps = static_cast<float>(count - 1);
  // Adding half a step before truncating picks the nearest icon. With 4 skins, position 0.4 gives
  // (0.4 + 0.167) * 3 = 1.7, so index 1, and 0.6 gives 2.3, so index 2. The clamp covers a strip
  // pulled past its ends.
  const int index = std::clamp(static_cast<int>((position.x + 0.5f / steps) * steps), 0, count - 1);
  if (index == m_currentSkinIndexPosition) return;
  m_currentSkinIndexPosition = index;
  // Each new middle icon restarts the delay, so skins that merely pass through are not worn.
  m_skinSelectDelay = SKIN_SELECT_DELAY;
  RefreshItemInfo();
}

void UiSkinSelect::RefreshItemInfo() {
  const int count = SkinCount();
  if (m_currentSkinIndexPosition < 0 || m_currentSkinIndexPosition >= count) return;
  // The old highlight goes off before the new one comes on, so the right icon ends up lit even if
  // both are the same.
  if (m_selectedSkinIndexPrev >= 0 && m_selectedSkinIndexPrev < static_cast<int>(m_skinIcons.size()))
    m_skinIcons[static_cast<size_t>(m_selectedSkinIndexPrev)]->SetHighlighted(false);
  if (m_currentSkinIndexPosition < static_cast<int>(m_skinIcons.size()))
    m_skinIcons[static_cast<size_t>(m_currentSkinIndexPosition)]->SetHighlighted(true);
  m_selectedSkinIndexPrev = m_currentSkinIndexPosition;
  Sound::Play(SoundDefines::BUTTON_UP, 0.5f);
  if (m_skinName)
    m_skinName->SetText(
        Localisation::Localise(m_skinItems[static_cast<size_t>(m_currentSkinIndexPosition)]->DisplayName()));
}

// A real touch anywhere on the screen counts, not just one on the strip. Synthetic touches are
// skipped in the loop and count only when they drag the scroll view.
bool UiSkinSelect::IsTouchHeld() const {
  for (const engine::Touch& touch : engine::Input::Touches()) {
    if (engine::IsSynthetic(touch.source)) continue;
    if (touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled) return true;
  }
  return m_scroller && m_scroller->IsDragging();
}

void UiSkinSelect::UpdateSkinSelect() {
  const int count = SkinCount();
  if (count < 2 || !m_scroller) return;
  const float dt = engine::Time::UnscaledDeltaTime();
  const bool held = IsTouchHeld();
  // Under a finger the strip moves with it; let go, it glides on at the finger's last speed.
  if (m_scroller->IsDragging()) m_scrollVelocity = {m_scroller->Velocity(), 0.0f};
  else if (held) m_scrollVelocity = {};
  // Only a released, slow strip is pulled and lets the timer run on; in the other case the timer
  // goes back to RESET_TIME every frame.
  if (!held && std::fabs(m_scrollVelocity.x) < m_scrollLockThreshold) {
    const float position = ScrollPosition();
    const float steps = static_cast<float>(count - 1);
    const float target = std::clamp(std::round(position * steps), 0.0f, steps);
    const float frames = dt * FRAMES_PER_SECOND;
    // Positive speed moves the icons right and so lowers the position, hence the minus. With 4
    // skins at position 0.4 the target is icon 1, or 0.333; the gap of -0.067 times 500 adds about
    // 33 units/s to the right per 1/60 s.
    m_scrollVelocity.x -= (target / steps - position) * m_scrollLock * frames;
    // Raising to the frame count makes the damping independent of frame rate: one 1/30 s frame
    // keeps 0.81, the same as two of 1/60 s.
    m_scrollVelocity = m_scrollVelocity * std::pow(m_scrollDrag, frames);
  } else {
    TimerReset();
  }
  Glide(dt, held);
  // Runs even while a finger rests on the strip, so a skin held in the middle is still put on.
  CountDownToWear(dt);
}

void UiSkinSelect::Glide(float dt, bool held) {
  // While dragging, the scroll view moves the content itself; gliding too would move it twice.
  if (held || !m_scroller->Enabled() || m_scroller->IsDragging()) return;
  const float position = ScrollPosition();
  // Past an end the view springs back by itself; the glide only stops pushing further out.
  if ((position < 0.0f && m_scrollVelocity.x > 0.0f) || (position > 1.0f && m_scrollVelocity.x < 0.0f)) {
    m_scrollVelocity = {};
    return;
  }
  // The rate is the share of speed kept over a whole second, scaled here to this frame.
  m_scrollVelocity = m_scrollVelocity * std::pow(m_scroller->DecelerationRate(), dt);
  engine::RectTransform* content = m_scroller->Content();
  if (!content || m_scrollVelocity.x == 0.0f) return;
  const engine::Vec2 anchored = content->AnchoredPosition();
  content->SetAnchoredPosition({anchored.x + m_scrollVelocity.x * dt, anchored.y});
}

void UiSkinSelect::CountDownToWear(float dt) {
  // A strip that returns to the worn skin before the delay ends changes nothing.
  if (m_selectedSkinIndex == m_currentSkinIndexPosition) return;
  m_skinSelectDelay -= dt;
  if (m_skinSelectDelay > 0.0f) return;
  m_selectedSkinIndex = m_currentSkinIndexPosition;
  m_selectedItem = m_skinItems[static_cast<size_t>(m_selectedSkinIndex)];
  if (m_hooks.wear) m_hooks.wear(*m_selectedItem);
  // Also what the tutorial in CoSelect waits for before its timer starts to count.
  m_hasChangedItem = true;
}

void UiSkinSelect::SetTimerProgress(float p) {
  const float q = 1.0f - std::clamp(p, 0.0f, 1.0f);
  // The cubic curve makes the brackets close slowly at first and fast at the end as p falls. At p
  // 0.5, q cubed is 0.125 and e is 0.875: the top bracket is still at about 69 of its 80 units,
  // and c is about 1.06 on its way from 0.5 to 5.
  const float e = 1.0f - q * q * q;
  const float c = 5.0f - e * 4.5f;
  if (m_topSelector) {
    m_topSelector->GetRectTransform()->SetAnchoredPosition({0.0f, -6.2f + e * 86.2f});
    m_topSelector->SetColor({c, c, c, 1.0f});
  }
  if (m_bottomSelector) {
    m_bottomSelector->GetRectTransform()->SetAnchoredPosition({0.0f, 6.2f - e * 86.2f});
    m_bottomSelector->SetColor({c, c, c, 1.0f});
  }
  if (m_selectorBacking) {
    engine::RectTransform* rect = m_selectorBacking->GetRectTransform();
    rect->SetSizeDelta({rect->SizeDelta().x, 100.0f + e * 172.4f});
    m_selectorBacking->SetAlpha(0.5f - e * 0.48f);
  }
}

void UiSkinSelect::OnTapChangeSkin(bool) {}

void UiSkinSelect::ShowSelectors(bool show) {
  SetActive(m_topSelector, show);
  SetActive(m_bottomSelector, show);
  SetActive(m_selectorBacking, show);
}

void UiSkinSelect::SetFlash(float value) {
  // Keeps the unclamped value for FlashValue; only the drawn alpha is limited to 1.
  m_flashValue = value;
  // The UI draws after tone mapping, so the flash's brightness above 1 shows as full white.
  if (m_flash) m_flash->SetColor({1.0f, 1.0f, 1.0f, std::clamp(value, 0.0f, 1.0f)});
}

engine::Sequence UiSkinSelect::CoSelectSkin(std::function<void(OwnedItem*)> onSelected) {
  // The selection belongs to the screen's object, whoever waits for it.
  engine::SequenceHandle run = engine::StartSequence(GetSceneObject(), CoSelect(std::move(onSelected)));
  co_await run;
}

engine::Sequence UiSkinSelect::CoSelect(std::function<void(OwnedItem*)> onSelected) {
  OnboardingManager* onboarding = ScreenServices::Get().onboarding;
  const bool tutorial = onboarding && onboarding->ShouldTrigger(OnboardingTriggers::SKIN_SELECT);
  ShowSelectors(!tutorial);
  SetFlash(0.0f);
  m_selectTime = START_TIME;
  // Stays null until CountDownToWear puts a skin on, which is how the end of the selection tells a
  // change from none.
  m_selectedItem = nullptr;
  SetTimerProgress(1.0f);
  const ::Inventory* inventory = ScreenServices::Get().inventory;
  OwnedItem* startSkin = inventory ? inventory->GetEquippedItemInSet(::Inventory::ITEM_CLASS_PLAYER_SKIN) : nullptr;
  while (!IsShowing()) co_await engine::NextFrame();
  // Nothing equipped: the skin the strip starts on stands for it.
  if (!startSkin && m_selectedSkinIndex < SkinCount())
    startSkin = m_skinItems[static_cast<size_t>(m_selectedSkinIndex)];
  if (m_scroller) m_scroller->SetEnabled(true);
  m_waitingForFirstChange = tutorial;

  while (m_selectTime > 0.0f) {
    UpdateSkinSelect();
    // The brackets stay wide open while more than 1.5 s are left. After the strip slows down, the
    // 2 s of the reset thus give 0.5 s of stillness and then 1.5 s of closing.
    SetTimerProgress(std::min(m_selectTime / SELECT_TIME, 1.0f));
    const float dt = engine::Time::UnscaledDeltaTime();
    if (!tutorial) {
      m_selectTime -= dt;
    } else if (!m_hasChangedItem) {
      if (m_hint && !m_hint->GetSceneObject()->ActiveSelf()) SetActive(m_hint, true);
    } else {
      // Runs once, on the first frame after the change: the hint gives way to the brackets and the
      // onboarding point is acknowledged.
      if (m_waitingForFirstChange) {
        m_waitingForFirstChange = false;
        if (m_hint && m_hint->GetSceneObject()->ActiveSelf()) m_hint->FadeOut();
        ShowSelectors(true);
        if (OnboardingManager* points = ScreenServices::Get().onboarding)
          points->AcknowledgePoint(OnboardingTriggers::SKIN_SELECT);
      }
      m_selectTime -= dt;
    }
    co_await engine::NextFrame();
  }

  SetTimerProgress(0.0f);
  // The icon that stays is the worn skin's, the one that will be reported, not necessarily the one
  // nearest the middle.
  for (int i = 0; i < SkinCount() && i < static_cast<int>(m_skinIcons.size()); ++i)
    if (i != m_selectedSkinIndex) m_skinIcons[static_cast<size_t>(i)]->FadeOut();
  if (m_scroller) m_scroller->SetEnabled(false);
  m_scrollVelocity = {};
  co_await CoFlash();
  co_await engine::WaitForSecondsRealtime(CHOSEN_WAIT);
  if (onSelected) onSelected(m_selectedItem ? m_selectedItem : startSkin);
}

// Three flashes of 0.03 s up and 0.06 s down, 0.27 s in all. Tweens and waits both ignore the time
// scale, so they keep in step when game time is slowed or paused. Without a flash image the tweens
// hang on the screen's object and the notes still play.
engine::Sequence UiSkinSelect::CoFlash() {
  engine::SceneObject* target = m_flash ? m_flash->GetSceneObject() : GetSceneObject();
  const auto flash = [this](float v) { SetFlash(v); };
  for (int i = 0; i < FLASH_COUNT; ++i) {
    // Ends the previous tween on the target first, so two of them never write the flash value at
    // once.
    engine::Tweens().Kill(target);
    engine::Tweens().Value(target, 0.0f, FLASH_PEAK, FLASH_UP_TIME, flash).SetIgnoreTimeScale();
    // The cast matters: with integers, i / FLASH_COUNT would be 0 for all three notes.
    if (m_hooks.playArpeggio) m_hooks.playArpeggio(static_cast<float>(i) / FLASH_COUNT);
    co_await engine::WaitForSecondsRealtime(FLASH_UP_TIME);
    engine::Tweens().Kill(target);
    engine::Tweens().Value(target, FLASH_PEAK, 0.0f, FLASH_DOWN_TIME, flash).SetIgnoreTimeScale();
    co_await engine::WaitForSecondsRealtime(FLASH_DOWN_TIME);
  }
}

}  // namespace Qel
