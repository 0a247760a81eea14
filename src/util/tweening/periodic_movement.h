// Looping offsets built from stepped, eased waves, each adding a position or rotation offset that
// repeats every period. Read from assets by field name; missing members keep the defaults.
#pragma once

#include <vector>

#include "engine/core/json_math.h"
#include "engine/core/json_record.h"
#include "engine/core/math.h"
#include "util/tweening/animation_utils.h"
#include "util/tweening/ease_kind.h"

namespace Qel {

class PeriodicMovement {
 public:
  // With the defaults a wave swings smoothly between −3 and +3 world units on x and back every 4 s.
  class Wave {
   public:
    enum class ApplyTo : int { POSITION = 0, ROTATION = 1 };
    enum class Coordinates : int { CARTESIAN = 0, POLAR = 1 };

    // The wave's progress at `time` (seconds): the stepped progress of time ÷ period plus both
    // offsets (in periods); 0 without a period.
    float GetFinalProg(float time, float periodOffset) const;
    // Cartesian: the progress times m_offset; polar: m_offset.x long at progress × m_offset.y degrees.
    engine::Vec2 GetOffset(float time, float periodOffset) const;
    float GetOffsetMag() const { return m_offset.Length(); }
    bool IsCircularMoving() const { return m_applyTo == ApplyTo::POSITION && m_coordinates == Coordinates::POLAR; }
    bool IsLinearMoving() const { return m_applyTo == ApplyTo::POSITION && m_coordinates == Coordinates::CARTESIAN; }
    // Degrees turned so far by a polar wave; 0 for a cartesian one.
    float GetPolarRot(float time, float periodOffset) const;

    ApplyTo m_applyTo = ApplyTo::POSITION;
    int m_steps = 1;                // levels per period
    float m_stepTransition = 1.0f;  // fraction of a step spent easing to the next level; 0 jumps
    EaseKind m_ease = EaseKind::easeInOutSine;
    float m_period = 4.0f;          // seconds per period; 0 gives no movement
    float m_periodOffset = 0.0f;    // periods added to the progress
    engine::Vec2 m_offset{6.0f, 0.0f};  // cartesian: the full offset (world units); polar: (radius, degrees per period)
    float m_easeOvershoot = 1.0f;   // for the back and elastic curves
    Coordinates m_coordinates = Coordinates::CARTESIAN;
    AnimationUtils::SteppedProgressOptionFlags m_optionsFlags =
        AnimationUtils::SteppedProgressOptionFlags::CENTERED | AnimationUtils::SteppedProgressOptionFlags::FLIP_FLOP;

    ENGINE_JSON_RECORD(Wave, m_applyTo, m_steps, m_stepTransition, m_ease, m_period, m_periodOffset, m_offset,
                       m_easeOvershoot, m_coordinates, m_optionsFlags)
  };

  // The two sums of one moment: position waves and rotation waves.
  struct MovementOffset {
    engine::Vec2 position;
    engine::Vec2 rotation;
  };

  MovementOffset GetOffset(float time, float periodOffset) const;
  bool HasMovement() const { return !m_waves.empty(); }
  bool HasCircularMovement() const;
  bool HasPositionalMovement() const;
  // The wave at `index`, or null out of range.
  const Wave* GetMovement(int index) const;

  std::vector<Wave> m_waves;

  ENGINE_JSON_RECORD(PeriodicMovement, m_waves)
};

}  // namespace Qel
