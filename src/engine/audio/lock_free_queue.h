// A fixed-capacity ring that one thread fills and one other thread empties, with no locks and no
// allocation after construction. The main thread talks to the audio thread through two of these.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace engine {

// `Capacity` must be a power of two. Items are copied in and out, so keep them small and trivial.
template <typename T, size_t Capacity>
class LockFreeQueue {
  static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");
  static_assert(std::is_trivially_copyable_v<T>, "items cross threads by copy");

 public:
  static constexpr size_t CAPACITY = Capacity;

  // Producer side. False when the queue is full: the item is not queued and nothing waits.
  bool TryPush(const T& item) {
    const size_t tail = m_tail.load(std::memory_order_relaxed);
    if (tail - m_headSeen == Capacity) {
      m_headSeen = m_head.load(std::memory_order_acquire);
      if (tail - m_headSeen == Capacity) return false;
    }
    m_items[tail & MASK] = item;
    m_tail.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer side: the oldest item, left in place (null when empty); Pop() removes it. Peeking lets
  // the consumer put off an item it cannot handle yet without losing its place in the order.
  const T* Front() {
    const size_t head = m_head.load(std::memory_order_relaxed);
    if (head == m_tailSeen) {
      m_tailSeen = m_tail.load(std::memory_order_acquire);
      if (head == m_tailSeen) return nullptr;
    }
    return &m_items[head & MASK];
  }
  void Pop() { m_head.store(m_head.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
  bool TryPop(T& out) {
    const T* front = Front();
    if (front == nullptr) return false;
    out = *front;
    Pop();
    return true;
  }

  // Either side; only a snapshot while the other side is busy.
  size_t SizeApprox() const {
    return m_tail.load(std::memory_order_acquire) - m_head.load(std::memory_order_acquire);
  }

 private:
  static constexpr size_t MASK = Capacity - 1;

  // Each side's index and its cached view of the other side's index share a cache line.
  alignas(64) std::atomic<size_t> m_head{0};
  size_t m_tailSeen = 0;
  alignas(64) std::atomic<size_t> m_tail{0};
  size_t m_headSeen = 0;
  alignas(64) std::array<T, Capacity> m_items{};
};

}  // namespace engine
