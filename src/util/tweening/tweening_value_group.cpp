// The running set of a value group: add without duplicates, swap-remove, and the per-frame pass.
#include "util/tweening/tweening_value_group.h"

#include "engine/core/time.h"
#include "app/logging.h"

namespace Qel {

TweeningValueGroup::TweeningValueBase::~TweeningValueBase() { Stop(); }

bool TweeningValueGroup::TweeningValueBase::IsRunning() const { return m_group && m_group->Contains(this); }

void TweeningValueGroup::TweeningValueBase::Stop() {
  if (m_group) m_group->Remove(this);
}

void TweeningValueGroup::TweeningValueBase::Begin(float time, bool alreadyThere) {
  m_prog = 0.0f;
  m_time = time;
  if (time <= 0.0f || alreadyThere || !m_group) {
    Complete();
    return;
  }
  if (!m_group->Add(this) && !IsRunning()) {
    Logging::LogWarning("TweeningValueGroup: all 32 slots are running; the value jumps to its target");
    Complete();
    return;
  }
  Advance(engine::Time::DeltaTime());
}

void TweeningValueGroup::TweeningValueBase::Advance(float deltaTime) {
  m_prog += deltaTime;
  if (m_prog >= m_time) {
    Complete();
    return;
  }
  Apply(m_prog / m_time);
}

void TweeningValueGroup::TweeningValueBase::Complete() {
  // Out of the running set before the callback, so that a callback may start the next tween.
  Stop();
  Finish();
}

void TweeningValueGroup::UpdateRunning() { UpdateRunning(engine::Time::DeltaTime()); }

void TweeningValueGroup::UpdateRunning(float deltaTime) {
  for (int i = 0; i < m_numRunning;) {
    TweeningValueBase* value = m_tweens[i];
    value->Advance(deltaTime);
    // A value that completed handed its slot to the last one, which still has to move this frame.
    if (i < m_numRunning && m_tweens[i] == value) ++i;
  }
}

bool TweeningValueGroup::Add(TweeningValueBase* value) {
  if (Contains(value) || m_numRunning >= MAX_RUNNING) return false;
  m_tweens[m_numRunning++] = value;
  return true;
}

void TweeningValueGroup::Remove(TweeningValueBase* value) {
  for (int i = 0; i < m_numRunning; ++i) {
    if (m_tweens[i] != value) continue;
    m_tweens[i] = m_tweens[--m_numRunning];
    m_tweens[m_numRunning] = nullptr;
    return;
  }
}

bool TweeningValueGroup::Contains(const TweeningValueBase* value) const {
  for (int i = 0; i < m_numRunning; ++i)
    if (m_tweens[i] == value) return true;
  return false;
}

}  // namespace Qel
