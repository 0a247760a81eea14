// Multicast events: handlers are added and removed by identity, and delivery is safe against
// handlers that add or remove handlers (of this event) while it is being raised.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/member_key.h"

namespace engine {

// Identifies one subscription; removing by it is how a listener unsubscribes.
using EventHandlerId = uint64_t;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Subscribes a handler; keep the id to remove it.
  EventHandlerId Add(Handler handler) {
    EventHandlerId id = ++m_lastId;
    m_handlers.push_back({id, std::make_shared<Handler>(std::move(handler)), nullptr, nullptr});
    return id;
  }
  // Subscribes a member function; it can also be removed by (object, method).
  template <typename C>
  EventHandlerId Add(C* object, void (C::*method)(Args...)) {
    EventHandlerId id = ++m_lastId;
    auto fn = std::make_shared<Handler>([object, method](Args... a) { (object->*method)(a...); });
    m_handlers.push_back({id, std::move(fn), object, MethodKey(method)});
    return id;
  }
  bool Remove(EventHandlerId id) {
    for (auto& h : m_handlers)
      if (h.id == id && h.fn) return Kill(h);
    return false;
  }
  template <typename C>
  bool Remove(C* object, void (C::*method)(Args...)) {
    for (auto& h : m_handlers)
      if (h.object == object && h.method == MethodKey(method) && h.fn) return Kill(h);
    return false;
  }
  // Removes every handler subscribed for `object` through the member form.
  void RemoveAllFor(const void* object) {
    for (auto& h : m_handlers)
      if (h.object == object && h.fn) Kill(h);
  }
  void Clear() {
    for (auto& h : m_handlers) h.fn = nullptr;
    Compact();
  }

  // Handlers added during delivery are not called this time; removed ones are not called again.
  void Invoke(Args... args) {
    ++m_depth;
    const size_t n = m_handlers.size();
    for (size_t i = 0; i < n; ++i) {
      if (!m_handlers[i].fn) continue;
      std::shared_ptr<Handler> call = m_handlers[i].fn;  // the vector may grow while it runs
      (*call)(args...);
    }
    --m_depth;
    Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

  size_t Count() const {
    size_t c = 0;
    for (const auto& h : m_handlers) c += h.fn ? 1 : 0;
    return c;
  }
  bool Empty() const { return Count() == 0; }

 private:
  struct Entry {
    EventHandlerId id;
    std::shared_ptr<Handler> fn;
    const void* object;
    const void* method;
  };
  template <typename M>
  static const void* MethodKey(M method) {
    return MemberFunctionKey(method);
  }
  bool Kill(Entry& h) {
    h.fn = nullptr;
    Compact();
    return true;
  }
  void Compact() {
    if (m_depth > 0) return;
    std::erase_if(m_handlers, [](const Entry& e) { return !e.fn; });
  }

  std::vector<Entry> m_handlers;
  EventHandlerId m_lastId = 0;
  int m_depth = 0;
};

}  // namespace engine
