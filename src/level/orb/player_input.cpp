#include "level/orb/player_input.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/uikit/pointer_events.h"

void PlayerInput::Init(InputCallback onJumpInput) {
  m_touches.clear();
  m_onInput = onJumpInput ? std::move(onJumpInput) : [](std::optional<engine::Vec2>) {};
  m_swipeRadiusPixels = engine::Input::Dpi() * PHYSICAL_SWIPE_RADIUS_INCH;
}

void PlayerInput::UpdateInput() {
  for (const engine::Touch& touch : engine::Input::Touches()) {
    // A finger that went down on the UI is the UI's for its whole life.
    if (engine::UiEventSystem::IsInputOverUI(touch.fingerId)) continue;
    if (s_filter && s_filter(touch)) continue;
    ProcessTouch(touch);
  }
}

void PlayerInput::ProcessTouch(const engine::Touch& touch) {
  const float now = static_cast<float>(engine::Time::RealtimeSinceStartup());
  auto it = std::find_if(m_touches.begin(), m_touches.end(),
                         [&](const TouchRecord& r) { return r.initialState.fingerId == touch.fingerId; });
  if (it == m_touches.end()) {
    // A finger that already gave its input, or was never seen going down, waits until it lifts.
    if (touch.phase == engine::TouchPhase::Began) m_touches.push_back({touch, now});
    return;
  }
  const engine::Vec2 delta = touch.position - it->initialState.position;
  const float r2 = m_swipeRadiusPixels * m_swipeRadiusPixels;
  if (touch.phase == engine::TouchPhase::Ended) {
    const bool longPress = now - it->initialTime >= TOUCH_TIME_MIN;
    m_touches.erase(it);
    if (longPress) return;
    if (delta.SqrLength() >= r2) m_onInput(delta.Normalized());
    else m_onInput(std::nullopt);
  } else if (touch.phase == engine::TouchPhase::Moved && delta.SqrLength() > r2) {
    m_touches.erase(it);
    m_onInput(delta.Normalized());
  }
}
