// The repeatable index sequence: a fresh 0 … length − 1 shuffled under a saved global state.
#include "util/random/random_utils.h"

#include <vector>

#include "util/random/random_state_save.h"

namespace Qel {

int RandomUtils::DeterministicSequenceGetIndex(int index, int length, int32_t seed, bool changeEachWrap) {
  if (length < 1) return 0;
  // Floor division, so that negative indices also fall into whole blocks.
  int64_t block = index / length;
  int64_t offset = index % length;
  if (offset < 0) {
    offset += length;
    --block;
  }
  if (changeEachWrap) seed = static_cast<int32_t>(static_cast<uint32_t>(seed) + static_cast<uint32_t>(block));

  std::vector<int> order(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) order[static_cast<size_t>(i)] = i;
  RandomStateSave save(seed);
  Shuffle(order);
  save.RestorePrevious();
  return order[static_cast<size_t>(offset)];
}

}  // namespace Qel
