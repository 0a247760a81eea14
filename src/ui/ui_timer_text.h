// A text that shows a duration with the language's unit tags ("2d 4h", "1:05"), and a hook called
// once a second while it is active (for texts that count down).
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class UiText;
class RectTransform;
}  // namespace engine

namespace Qel {

class UITimerText : public engine::Behaviour {
 public:
  enum class TimerComponent { SPLITS = 0, SECONDS = 1, MINS = 2, HOURS = 3, DAYS = 4 };
  using Span = std::chrono::milliseconds;

  TimerComponent m_componentMin = TimerComponent::MINS;  // the smallest unit shown

  void Init();
  // The span with up to `numberOfComponents` units; `roundUp` adds one smallest unit to a positive
  // span; `baseTerm`, when given, is a term whose one insertion is the formatted span.
  void Set(Span span, bool roundUp, int numberOfComponents, bool appendHourMinuteTags,
           const std::optional<std::string>& baseTerm = std::nullopt);
  // Sets the text as it is, never localised again.
  void SetText(const std::string& text);
  const std::string& Shown() const { return m_shown; }
  engine::RectTransform* Rect() const { return m_rect; }

  // The span as units: "1:5:30", or with tags "1h 5m 30s".
  static std::string Format(Span span, TimerComponent componentMin, int numberOfComponents, bool appendTags,
                            const std::string& dayTag, const std::string& hourTag, const std::string& minTag,
                            const std::string& secTag);

  void Awake() override { Init(); }
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Called once a second while active; nothing here.
  virtual void UpdateTime() {}

 private:
  void LoadTags();
  void Show(const std::string& text);

  engine::UiText* m_text = nullptr;
  engine::RectTransform* m_rect = nullptr;
  bool m_initialized = false;
  std::string m_dayTag, m_hourTag, m_minTag, m_secTag;
  std::optional<std::string> m_langCode;
  std::string m_shown;
  std::optional<engine::EventHandlerId> m_tick;
};

}  // namespace Qel
