// Counts itself in a screen's tally of running updates for as long as the sequence that holds it
// lives, however that sequence ends (finished, stopped, or dropped with its owner).
#pragma once

#include <memory>
#include <utility>

namespace Qel {

class RunningMark {
 public:
  explicit RunningMark(std::shared_ptr<int> count) : m_count(std::move(count)) { ++*m_count; }
  ~RunningMark() { --*m_count; }
  RunningMark(const RunningMark&) = delete;
  RunningMark& operator=(const RunningMark&) = delete;

 private:
  std::shared_ptr<int> m_count;
};

}  // namespace Qel
