// The rising number of repeats between new levels: a widening, per-player schedule over the count of
// levels started, and the chance of a new level that the screens show.
#pragma once

#include <cstdint>

#include "util/random/expanding_interval_random.h"

class LevelRepeatSchedule {
 public:
  // While fewer levels than this have been started, every play offers a new level.
  static constexpr int ALWAYS_NEW_BELOW_PLAYS = 6;

  // `initialInterval` and `exponent` shape the widening intervals (usually 1.7 plays, 1.05);
  // `randomShare` (0..1, usually 0.5) is how far each interval's start may move; `seed` must not be
  // negative, so that the schedule is the same for this player on every start.
  LevelRepeatSchedule(float initialInterval, float exponent, float randomShare, int32_t seed);

  // Width, in plays and truncated, of the interval that holds play number `numLevelsPlayed`.
  int IntervalWidthAt(int numLevelsPlayed) const;
  // A new level is due: early on, or once this many repeats in a row fill the current interval.
  bool WantsNewLevel(int numLevelsPlayed, int numRepeats) const;

  // 0..100: the average chance that a play is a new level over the interval holding
  // `levelsStarted`, on the plain (unseeded) schedule. 100 early on; 10 → 75, 30 → 61, 100 → 40
  // with the usual shape.
  static int EstimatePercentageChanceOfNewLevel(int levelsStarted, float initialInterval, float exponent);

 private:
  Qel::ExpandingIntervalRandom m_schedule;
};
