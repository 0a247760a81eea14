// How a tally text sounds and how fast it counts: an asset ("Ui/tallyProps" for the status meters).
#pragma once

#include <optional>
#include <string>

#include "engine/core/json_record.h"
#include "util/random/range_normaliser.h"

struct UITallyProps {
  static constexpr const char* RESOURCE_PATH = "Ui/tallyProps";

  float m_tickTimeMin = 1.0f / 30.0f;  // seconds: the shortest interval between ticks
  float m_tickTimeMax = 0.3f;          // seconds: the longest
  int m_ticksEaseToTarget = 8;         // one-unit ticks that slow down before the target
  int m_ticksEaseFromSource = 0;       // one-unit ticks that speed up after the start
  float m_firstTickDelay = 0.4f;
  float m_endingDelay = 0.2f;
  int m_maxTicksDown = 12;
  int m_maxTicksUp = 30;
  std::string m_soundComplete = "tallyComplete";
  std::string m_soundCompleteDown = "tallyCompleteDown";
  std::string m_soundTick = "tallyTick";
  Qel::RangeNormaliser m_soundVolume{0.0f, 1.0f, 0.35f, 0.8f};  // tally progress -> tick volume
  Qel::RangeNormaliser m_soundPitch{0.0f, 1.0f, 1.0f, 1.0f};
  bool m_instantTallyUp = false;
  bool m_instantTallyDown = false;

  // The asset, or the defaults above (with an error naming it) when it is missing.
  static UITallyProps Load(const std::string& name = RESOURCE_PATH);

  ENGINE_JSON_RECORD(UITallyProps, m_tickTimeMin, m_tickTimeMax, m_ticksEaseToTarget, m_ticksEaseFromSource,
                     m_firstTickDelay, m_endingDelay, m_maxTicksDown, m_maxTicksUp, m_soundComplete,
                     m_soundCompleteDown, m_soundTick, m_soundVolume, m_soundPitch, m_instantTallyUp,
                     m_instantTallyDown)
};
