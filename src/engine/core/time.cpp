// Storage of the engine clock values.
#include "engine/core/time.h"

namespace engine {

// Holds the clock values behind Time's accessors and returns them together to their start values.
float Time::s_deltaTime = 0.0f;
float Time::s_unscaledDeltaTime = 0.0f;
float Time::s_timeScale = 1.0f;
float Time::s_fixedDeltaTime = Time::BASE_FIXED_DELTA_TIME;
double Time::s_time = 0.0;
double Time::s_unscaledTime = 0.0;
double Time::s_fixedTime = 0.0;
double Time::s_realtime = 0.0;
long long Time::s_frameCount = 0;
bool Time::s_inFixedStep = false;

// Repeats the initial values above; change both together, or a restart begins with a different
// clock from the first start.
void Time::Reset() {
  s_deltaTime = 0.0f;
  s_unscaledDeltaTime = 0.0f;
  s_timeScale = 1.0f;
  s_fixedDeltaTime = BASE_FIXED_DELTA_TIME;
  s_time = s_unscaledTime = s_fixedTime = s_realtime = 0.0;
  s_frameCount = 0;
  s_inFixedStep = false;
}

}  // namespace engine
