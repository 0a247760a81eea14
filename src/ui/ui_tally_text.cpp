/*
 * Counts a displayed number from a start to a target in timed ticks. SetTargetValue stores both
 * ends and shows the start; StartTally plans the tick count and ramps, and Update calls Tick
 * whenever m_tickTime has elapsed. Once the ticks are used up, FinalUpdate shows the exact target
 * and starts the end effects, and a closing delay then leads to the completion callback. m_state
 * carries this order: TALLYING, END_DELAY, NONE.
 */
#include "ui/ui_tally_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/easing.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "util/sound/sound.h"

namespace {
constexpr float POP_SCALE = 1.2f;
constexpr float POP_SECONDS = 0.3f;
constexpr float FLASH_IN_SECONDS = 0.2f;
constexpr float FLASH_OUT_SECONDS = 0.5f;
}  // namespace

// Records the resting scales before a pop can change them; Pop returns to these, so overlapping
// pops don't build up in size.
void UITallyText::Awake() {
  if (m_icon) m_iconScaleBase = m_icon->GetTransform().LocalScale();
  if (m_textObject) m_scaleBase = m_textObject->GetTransform().LocalScale();
}

std::string UITallyText::Format(int v, NumberFormat format) {
  std::string digits = std::to_string(v);
  if (!format.groupThousands) return digits;
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in wherever a multiple of three digits remains: for 1234, n is 4 and only i = 1
    // qualifies.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

bool UITallyText::UpdateText(int v) {
  v = std::max(v, 0);
  // m_currentValue starts at -1 and v is at least 0, so the first call gets through even for 0.
  if (v == m_currentValue) return false;
  m_shown = m_prefix + Format(v, m_format);
  if (m_text) m_text(m_shown);
  m_currentValue = v;
  return true;
}

void UITallyText::SetTargetValue(int targetValue, std::optional<int> startValue, std::function<void()> onComplete,
                                 bool ignoreTimeScale) {
  int newStart = 0;
  if (targetValue == m_targetValue) {
    if (!startValue || *startValue == m_startValue) return;
    newStart = *startValue;
  } else {
    newStart = startValue.value_or(m_currentValue);
  }
  m_ignoreTimeScale = ignoreTimeScale;
  m_state = State::NONE;
  m_startValue = newStart;
  m_targetValue = targetValue;
  UpdateText(newStart);
  if (!m_autoTally || targetValue == newStart) return;
  if (std::abs(targetValue - newStart) < m_autoTallyMinimumForEffects) {
    FinalUpdate();
    if (onComplete) onComplete();
  } else {
    StartTally(std::move(onComplete));
  }
}

void UITallyText::StartTally(std::function<void()> onComplete) {
  if (!m_tallyProps) m_tallyProps = m_defaultProps;
  const UITallyProps& props = *m_tallyProps;
  if (m_backing) FadeBacking(0.0f, 1.0f, FLASH_IN_SECONDS);
  m_tickCount = 0;
  m_tallyTimer = 0.0f;
  m_currentValue = m_startValue;
  m_tickTime = props.m_firstTickDelay;
  m_tickDirection = m_startValue < m_targetValue ? 1 : -1;
  // One tick per unit up to a cap: with the default props 0 to 100 takes 30 ticks, 100 to 0 takes
  // 12.
  m_ticksTotal = std::min(std::abs(m_targetValue - m_startValue),
                          m_tickDirection > 0 ? props.m_maxTicksUp : props.m_maxTicksDown);
  m_ticksDownRamp = props.m_ticksEaseFromSource;
  m_ticksUpRamp = m_ticksTotal - props.m_ticksEaseToTarget;
  // Short counts make the ramps overlap, so both bounds move to one meeting point and the middle
  // phase, which divides by their difference, is skipped. Five ticks with the default props give
  // bounds 0 and -3, meeting at -1, so all five take the slowing branch.
  if (m_ticksUpRamp < m_ticksDownRamp) {
    const int meet = static_cast<int>(m_ticksDownRamp + (m_ticksUpRamp - m_ticksDownRamp) * 0.5f);
    m_ticksDownRamp = m_ticksUpRamp = meet;
  }
  OnComplete = std::move(onComplete);
  m_state = State::TALLYING;
}

void UITallyText::Update() {
  const float dt = m_ignoreTimeScale ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
  if (m_state == State::END_DELAY) {
    m_tallyTimer += dt;
    if (m_tallyTimer >= Props().m_endingDelay) {
      m_state = State::NONE;
      if (OnComplete) OnComplete();
    }
    return;
  }
  if (m_state != State::TALLYING) return;
  if (m_tickCount < m_ticksTotal) {
    m_tallyTimer += dt;
    // At most one tick fires per frame, and time past the due moment is dropped, so slow frames
    // lengthen the tally.
    if (m_tickTime <= m_tallyTimer) {
      m_tallyTimer = 0.0f;
      Tick();
    }
  }
  if (m_tickCount == m_ticksTotal) FinalUpdate();
}

void UITallyText::Tick() {
  const UITallyProps& props = Props();
  const int k = m_tickCount, dir = m_tickDirection, total = m_ticksTotal;
  const int easeFrom = props.m_ticksEaseFromSource, easeTo = props.m_ticksEaseToTarget;
  int value = 0;
  if (k < m_ticksDownRamp) {
    value = m_startValue + k * dir;
    const float t = easeFrom > 0 ? static_cast<float>(std::min(k, easeFrom)) / easeFrom : 1.0f;
    m_tickTime = engine::Easing::Evaluate(engine::Ease::OutCirc, props.m_tickTimeMax, props.m_tickTimeMin, t);
  } else if (k < m_ticksUpRamp) {
    const float a = static_cast<float>(m_startValue + dir * easeFrom);
    const float b = static_cast<float>(m_targetValue - dir * easeTo);
    // For 0 to 100 in 30 ticks this spreads 0 to 92 over ticks 0 to 21: tick 11 shows 46.
    value = static_cast<int>(a + (b - a) * (k - m_ticksDownRamp) / static_cast<float>(m_ticksUpRamp - m_ticksDownRamp));
    m_tickTime = props.m_tickTimeMin;
  } else {
    // The last ticks go one unit at a time: tick 22 of 30 shows 93, tick 29 shows 100.
    value = m_targetValue - dir * (std::abs(total - k) - 1);
    // The interval peaks at tick total - 2, because the one set there is the wait before the last
    // tick.
    const int c = std::clamp(k, total - easeTo, std::max(total - easeTo, total - 2));
    const float t = easeTo > 2 ? static_cast<float>(c - (total - easeTo)) / (easeTo - 2) : 1.0f;
    m_tickTime = engine::Easing::Evaluate(engine::Ease::InCirc, props.m_tickTimeMin, props.m_tickTimeMax, t);
  }
  ++m_tickCount;
  UpdateText(value);
  const int n = m_tickCount;
  SoundPlayer play = s_playSound ? s_playSound : [](const std::string& name, float volume) { Qel::Sound::Play(name, volume); };
  if (n < total) play(props.m_soundTick, props.m_soundVolume.GetOutput(static_cast<float>(n) / total));
  else play(LastTickSound(props), 1.0f);
}

void UITallyText::FinalUpdate() {
  UpdateText(m_targetValue);
  if (m_icon && !m_dontScaleIcon) Pop(m_icon, m_iconScaleBase);
  if (m_textObject && !m_dontScaleText) Pop(m_textObject, m_scaleBase);
  m_tallyTimer = 0.0f;
  m_state = State::END_DELAY;
  // Start now equals target, so NeedsToTally turns false and WaitForTally won't count again.
  m_startValue = m_targetValue;
  if (m_backing) FadeBacking(1.0f, 0.0f, FLASH_OUT_SECONDS);
}

void UITallyText::Pop(engine::SceneObject* object, engine::Vec3 base) {
  engine::TweenEngine* tweens = engine::TweenEngine::Current();
  object->GetTransform().SetLocalScale(base * POP_SCALE);
  if (!tweens) return;
  tweens->Kill(object);
  tweens->Scale(object, base, POP_SECONDS).SetEase(engine::Ease::InCubic).SetIgnoreTimeScale(m_ignoreTimeScale);
}

// Callers check m_backing first; 0 gives the original colour, 1 the highlight.
void UITallyText::SetBackingColor(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  const engine::Rgba o = m_originalBackingColor, h = m_backingColorHighlight;
  m_backing(o + (h - o) * v);
}

void UITallyText::FadeBacking(float from, float to, float seconds) {
  engine::TweenEngine* tweens = engine::TweenEngine::Current();
  SetBackingColor(from);
  if (!tweens) return;
  // The address of m_backing is the tween key, so the fade-out replaces a fade-in still running.
  tweens->Kill(&m_backing);
  tweens->Value(&m_backing, from, to, seconds, [this](float v) { SetBackingColor(v); })
      .SetIgnoreTimeScale(m_ignoreTimeScale);
}

// Falling counts work too because both differences are negative: 100 to 0 at 46 gives -54 / -100 =
// 0.54.
float UITallyText::GetProgress() const {
  if (m_currentValue == m_startValue) return 0.0f;
  if (m_currentValue == m_targetValue) return 1.0f;
  return static_cast<float>(m_currentValue - m_startValue) / static_cast<float>(m_targetValue - m_startValue);
}

void UITallyText::SkipToCompletion() {
  if (m_state == State::TALLYING && m_tickCount < m_ticksTotal) {
    m_state = State::NONE;
    if (OnComplete) OnComplete();
  }
}

void UITallyText::Complete() {
  m_state = State::NONE;
  if (OnComplete) OnComplete();
}

void UITallyText::OnDisable() {
  SkipToCompletion();
  // The fade's callback holds this object, so it must not outlive the disable.
  if (engine::TweenEngine* tweens = engine::TweenEngine::Current()) tweens->Kill(&m_backing);
}

engine::Sequence UITallyText::WaitForTally() {
  if (NeedsToTally()) StartTally(OnComplete);
  while (m_state != State::NONE) co_await engine::NextFrame();
  co_await engine::NextFrame();
}
