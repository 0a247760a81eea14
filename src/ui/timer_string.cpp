/*
 * Turns a duration in seconds into clock text, with hours shown only from 3600 seconds up. Both
 * setters store their value and lead to one formatting step, which SetTime skips when the text
 * would come out the same. The text is empty until a setter is first called.
 */
#include "ui/timer_string.h"

#include <cmath>
#include <cstdio>

void TimerString::SetTime(float seconds) {
  const bool sameSecond = m_built && std::floor(seconds) == std::floor(m_seconds);
  m_seconds = seconds;
  if (sameSecond && m_acc != Accuracy::HUNDREDTHS) return;
  Rebuild();
}

void TimerString::SetAccuracy(Accuracy acc) {
  m_acc = acc;
  Rebuild();
}

void TimerString::Rebuild() {
  const double total = m_seconds < 0.0f ? 0.0 : static_cast<double>(m_seconds);
  const long long wholeSeconds = static_cast<long long>(total);
  const long long wholeMinutes = wholeSeconds / 60;
  const long long h = wholeMinutes / 60;
  const long long m = wholeMinutes - 60 * h;
  const long long s = wholeSeconds - 60 * wholeMinutes;
  // The small nudge keeps a fraction a hair under a hundredth from truncating one too low; 65.25
  // gives 25.
  const long long c = static_cast<long long>((total - static_cast<double>(wholeSeconds)) * 100.0 + 1e-6);
  char buffer[48];
  int n = h > 0 ? std::snprintf(buffer, sizeof buffer, "%lld:%02lld", h, m) : std::snprintf(buffer, sizeof buffer, "%lld", m);
  if (m_acc != Accuracy::MINUTES) n += std::snprintf(buffer + n, sizeof buffer - n, ":%02lld", s);
  if (m_acc == Accuracy::HUNDREDTHS) std::snprintf(buffer + n, sizeof buffer - n, ".%02lld", c);
  m_timeBuilder = buffer;
  m_built = true;
}
