// The level designer's check (orbdream --headless --level-check): once the game has loaded, every
// level of the catalog and the tutorial is built, its groups are shown on the beat of its zone's
// song, and each blob is lit through SetTouched as soon as it has appeared, until the level
// completes. One line per level: id, blobs, groups, load time, game seconds to complete; a level
// the loader refuses as broken is not played and its faults follow its line, one per line.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/sequence.h"

class LevelCheck : public engine::Behaviour {
 public:
  static constexpr float MAX_SECONDS_PER_LEVEL = 240.0f;  // game time

  struct Result {
    std::string id;
    int blobs = 0;
    int groups = 0;
    double loadMs = 0.0;
    float seconds = 0.0f;
    bool completed = false;
    std::vector<std::string> faults;  // why the level could not be loaded, one line each (level, blob, fault)
  };

  void Awake() override;
  bool Finished() const { return m_finished; }
  bool AllCompleted() const;
  const std::vector<Result>& Results() const { return m_results; }
  // The levels checked: the tutorial, then the catalog's levels in catalog order (or only these).
  static std::vector<std::string> LevelIds();
  static void SetOnly(std::vector<std::string> ids) { s_only = std::move(ids); }
  // Whether the last finished check completed every level (read after the run has ended).
  static bool LastRunPassed() { return s_lastRunPassed; }
  // The line printed for one level.
  static std::string Describe(const Result& r);

 private:
  engine::Sequence CoRun();
  engine::Sequence CoCheck(const std::string& id);
  // Prints the level's line and its faults, and keeps the result.
  void Report(const Result& result);

  std::vector<Result> m_results;
  bool m_finished = false;
  static inline bool s_lastRunPassed = false;
  static inline std::vector<std::string> s_only;
};
