/*
 * Turns a millisecond span into unit text and puts it on the text component of the same object.
 * Set finds the components on first use, refreshes the unit tags if the language has changed,
 * optionally rounds up, then passes Format's result, wrapped in a term if one is given, to Show.
 * Format works from its arguments alone, while the per-second hook depends on the clock being
 * available when the object is enabled.
 */
#include "ui/ui_timer_text.h"

#include "lifecycle/game_qel.h"
#include "app/time_manager.h"
#include "engine/core/scene_object.h"
#include "engine/uikit/rect_transform.h"
#include "engine/uikit/ui_text.h"
#include "util/localisation/localisation.h"

namespace Qel {

namespace {
// Indexed by TimerComponent's numeric value, so the order must match that enum.
constexpr long long MS_PER_UNIT[] = {1, 1000, 60 * 1000, 60 * 60 * 1000, 24 * 60 * 60 * 1000};
}  // namespace

void UITimerText::Init() {
  // Set may run before Awake; without this guard Awake's own Init would then blank the text
  // already shown.
  if (m_initialized) return;
  m_initialized = true;
  m_text = GetSceneObject()->GetComponent<engine::UiText>();
  if (m_text) m_text->SetText("");
  m_rect = GetSceneObject()->GetComponent<engine::RectTransform>();
}

void UITimerText::OnEnable() {
  if (TimeManager* clock = GameQel::GetTimeManager()) m_tick = clock->RegisterOnSecond([this] { UpdateTime(); });
}

void UITimerText::OnDisable() {
  // The handler captures this object, so it is removed before its id is dropped.
  if (TimeManager* clock = GameQel::GetTimeManager(); clock && m_tick) clock->UnregisterOnSecond(*m_tick);
  m_tick.reset();
}

void UITimerText::LoadTags() {
  const std::string code = Localisation::GetLanguageCode();
  // m_langCode is empty until the first load, so that load is never skipped.
  if (m_langCode && *m_langCode == code) return;
  m_dayTag = Localisation::GetString("GAME/DAY_TAG");
  m_hourTag = Localisation::GetString("GAME/HOUR_TAG");
  m_minTag = Localisation::GetString("GAME/MINUTE_TAG");
  m_secTag = Localisation::GetString("GAME/SECOND_TAG");
  m_langCode = code;
}

void UITimerText::Show(const std::string& text) {
  m_shown = text;
  if (m_text) m_text->SetText(text);
}

void UITimerText::Set(Span span, bool roundUp, int numberOfComponents, bool appendHourMinuteTags,
                      const std::optional<std::string>& baseTerm) {
  Init();
  LoadTags();
  // With MINS as the smallest unit, 90 s becomes 150 s and shows 2 minutes; a zero span stays
  // zero, so a finished countdown gains nothing.
  if (roundUp && span.count() > 0) span += Span(MS_PER_UNIT[static_cast<int>(m_componentMin)]);
  const std::string formatted = Format(span, m_componentMin, numberOfComponents, appendHourMinuteTags, m_dayTag,
                                       m_hourTag, m_minTag, m_secTag);
  Show(baseTerm ? Localisation::LocaliseWithInsertions(*baseTerm, formatted) : formatted);
}

void UITimerText::SetText(const std::string& text) {
  Init();
  Show(text);
}

std::string UITimerText::Format(Span span, TimerComponent componentMin, int numberOfComponents, bool appendTags,
                                const std::string& dayTag, const std::string& hourTag, const std::string& minTag,
                                const std::string& secTag) {
  const long long total = span.count() < 0 ? 0 : span.count();
  const long long d = total / MS_PER_UNIT[4];
  const long long h = total / MS_PER_UNIT[3] % 24;
  const long long m = total / MS_PER_UNIT[2] % 60;
  const long long s = total / MS_PER_UNIT[1] % 60;
  auto separator = [&](const std::string& tag) { return appendTags ? tag + " " : std::string(":"); };
  std::string out;
  int written = 0;
  if (d > 0 && componentMin <= TimerComponent::DAYS) {
    out += std::to_string(d) + separator(dayTag);
    ++written;
    if (numberOfComponents < 2) return out;
  }
  if (componentMin == TimerComponent::DAYS) return out;
  // Hours appear even at zero once days were written: 1 day 5 minutes with three components and
  // tags d, h, m starts "1d 0h 5m".
  if (d > 0 || h > 0) {
    out += std::to_string(h) + separator(hourTag);
    if (++written == numberOfComponents) return out;
  }
  if (componentMin == TimerComponent::HOURS) return out;
  if (h > 0 || m > 0) {
    out += std::to_string(m) + separator(minTag);
    if (componentMin == TimerComponent::MINS || ++written == numberOfComponents) return out;
  } else if (componentMin == TimerComponent::MINS) {
    return out;
  }
  if (m > 0 || s > 0) out += std::to_string(s) + (appendTags ? secTag : std::string());
  return out;
}

}  // namespace Qel
