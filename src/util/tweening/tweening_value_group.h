// Linear tweens of plain values (float, Vec2, Vec4) that their owner runs once a frame, without the
// tween engine, in 32 fixed slots so that nothing is allocated while values run.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "engine/core/math.h"

namespace Qel {

// The group must outlive the values made on it.
class TweeningValueGroup {
 public:
  static constexpr int MAX_RUNNING = 32;

  // What the group runs: elapsed and total time, and the step every typed value implements.
  class TweeningValueBase {
   public:
    explicit TweeningValueBase(TweeningValueGroup* group) : m_group(group) {}
    virtual ~TweeningValueBase();
    TweeningValueBase(const TweeningValueBase&) = delete;
    TweeningValueBase& operator=(const TweeningValueBase&) = delete;

    bool IsRunning() const;

   protected:
    friend class TweeningValueGroup;
    // Adds `deltaTime` (seconds) and moves the value; past the duration it completes.
    void Advance(float deltaTime);
    // Leaves the running set, then jumps to the target and reports it.
    void Complete();
    void Stop();
    void Begin(float time, bool alreadyThere);
    virtual void Apply(float fraction) = 0;  // current := start + fraction × (target − start), callback
    virtual void Finish() = 0;               // current := target, callback

    float m_prog = 0.0f;  // seconds elapsed
    float m_time = 0.0f;  // seconds from start to target
    TweeningValueGroup* m_group;
  };

  template <typename T>
  class TweeningValue : public TweeningValueBase {
   public:
    explicit TweeningValue(TweeningValueGroup* group, std::function<void(T)> onUpdate = nullptr)
        : TweeningValueBase(group), OnUpdate(std::move(onUpdate)) {}

    // From `start` (none: the current value) to `target` over `time` seconds. No time or no
    // distance completes at once; otherwise the value joins the group and takes its first step now.
    void Tween(std::optional<T> start, T target, float time) {
      m_starting = start ? *start : m_current;
      m_target = target;
      Begin(time, m_starting == m_target);
    }
    // Sets the value and stops any tween of it (the callback is not called).
    void InitValue(T value) {
      Stop();
      m_current = value;
    }
    T Current() const { return m_current; }
    T Target() const { return m_target; }

    T m_starting{};
    T m_target{};
    T m_current{};
    std::function<void(T)> OnUpdate;  // gets every new value, the target last

   protected:
    void Apply(float fraction) override {
      m_current = m_starting + (m_target - m_starting) * fraction;
      if (OnUpdate) OnUpdate(m_current);
    }
    void Finish() override {
      m_current = m_target;
      if (OnUpdate) OnUpdate(m_current);
    }
  };

  using TweeningFloat = TweeningValue<float>;
  using TweeningVector2 = TweeningValue<engine::Vec2>;
  using TweeningVector4 = TweeningValue<engine::Vec4>;

  TweeningValueGroup() = default;
  TweeningValueGroup(const TweeningValueGroup&) = delete;
  TweeningValueGroup& operator=(const TweeningValueGroup&) = delete;

  // Advances every running value by the scaled frame time.
  void UpdateRunning();
  // Advances every running value by `deltaTime` seconds.
  void UpdateRunning(float deltaTime);
  int NumRunning() const { return m_numRunning; }

  std::array<TweeningValueBase*, MAX_RUNNING> m_tweens{};
  int m_numRunning = 0;

 private:
  // False when the value was already running or every slot is taken.
  bool Add(TweeningValueBase* value);
  // The last running value takes the slot of the one leaving.
  void Remove(TweeningValueBase* value);
  bool Contains(const TweeningValueBase* value) const;
};

}  // namespace Qel
