// The repeat schedule of the level choice and the estimated chance of a new level.
#include "economy/level_repeat_schedule.h"

#include "util/extensions/extensions_float.h"
#include "util/random/expanding_interval.h"

LevelRepeatSchedule::LevelRepeatSchedule(float initialInterval, float exponent, float randomShare, int32_t seed)
    : m_schedule(initialInterval, exponent, randomShare, seed) {}

int LevelRepeatSchedule::IntervalWidthAt(int numLevelsPlayed) const {
  const int interval = m_schedule.GetIntervalNumber(static_cast<float>(numLevelsPlayed));
  return Qel::ExtensionsFloat::ToInt(m_schedule.GetIntervalWidth(interval));
}

bool LevelRepeatSchedule::WantsNewLevel(int numLevelsPlayed, int numRepeats) const {
  return numLevelsPlayed < ALWAYS_NEW_BELOW_PLAYS || numRepeats + 1 >= IntervalWidthAt(numLevelsPlayed);
}

int LevelRepeatSchedule::EstimatePercentageChanceOfNewLevel(int levelsStarted, float initialInterval, float exponent) {
  const Qel::ExpandingInterval plain(initialInterval, exponent);
  const int k = Qel::ExtensionsFloat::ToInt(plain.GetIntervalNumber(static_cast<float>(levelsStarted)));
  const float width = plain.GetIntervalStart(k + 1) - plain.GetIntervalStart(k);
  if (levelsStarted < ALWAYS_NEW_BELOW_PLAYS || width <= 0.0f) return 100;
  const int d = Qel::ExtensionsFloat::ToInt(width);
  if (d < 1) return 100;  // an interval under one play: every play is a new level
  // (1/1 + 1/2 + … + 1/d) / d over the d plays of the interval.
  double harmonic = 0.0;
  for (int i = 1; i <= d; ++i) harmonic += 1.0 / i;
  return static_cast<int>(100.0 * harmonic / d);
}
