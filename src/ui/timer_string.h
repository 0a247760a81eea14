// A clock-style duration text ("1:02:05", "1:05.25"), rebuilt only when what it shows changes.
#pragma once

#include <string>

class TimerString {
 public:
  enum class Accuracy { MINUTES = 0, SECONDS = 1, HUNDREDTHS = 2 };

  // Rebuilds the text when the whole second changes, or always at HUNDREDTHS.
  void SetTime(float seconds);
  void SetAccuracy(Accuracy acc);
  const std::string& ToString() const { return m_timeBuilder; }

 private:
  void Rebuild();

  std::string m_timeBuilder;
  float m_seconds = 0.0f;
  Accuracy m_acc = Accuracy::SECONDS;
  bool m_built = false;
};
