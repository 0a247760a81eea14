// An asset holding one slow-motion curve under "m_props", e.g.
// {"m_props": {"m_duration": 0.4, "m_curve": {"keys": [...]}}}; handed to SlowMoControl::DoSloMo.
#pragma once

#include "engine/core/json_record.h"
#include "app/slow_mo_control.h"

namespace Qel {

class SlowMoPropsAsset {
 public:
  const SlowMoControl::SlowMoCurve& Props() const { return m_props; }

  SlowMoControl::SlowMoCurve m_props;

  ENGINE_JSON_RECORD(SlowMoPropsAsset, m_props)
};

}  // namespace Qel
