// Helpers on ints, with the same conventions as the float ones (upper bound tested first, half-open
// wrap), a percent chance on the global generator, and ToStringCached: a process-wide table of
// decimal texts for numbers shown again and again (the shop's prices), main thread only.
#pragma once

#include <concepts>
#include <string>

#include "util/extensions/extensions_float.h"

namespace Qel {

class ExtensionsInt {
 public:
  // The decimal text of n ("-5" for −5), made on first use and kept for the rest of the run; the
  // reference stays valid for ever.
  static const std::string& ToStringCached(int n);
  // n + (target − n) × prog in floats, truncated towards zero.
  static int Lerp(int n, int target, float prog) {
    return ExtensionsFloat::ToInt(static_cast<float>(n) +
                                  (static_cast<float>(target) - static_cast<float>(n)) * prog);
  }
  static int Clamp(int n, int min, int max) { return n > max ? max : (n < min ? min : n); }
  static int ClampToCeiling(int n, int ceilingInclusive) { return n > ceilingInclusive ? ceilingInclusive : n; }
  static int ClampToFloor(int n, int floor) { return n < floor ? floor : n; }
  // |n|; the smallest int, whose opposite does not fit, gives the largest.
  static int Abs(int n) { return n >= 0 ? n : (n == -2147483647 - 1 ? 2147483647 : -n); }
  // n brought into [min, max) (bounds swapped when reversed, equal bounds give min).
  static int Wrap(int n, int min, int max);
  // True when a uniform draw in [0, 1) is below n ÷ 100: 0 never, 100 always.
  static bool PercentChance(int n);
  // As the float map, with n and the input bounds as floats.
  static float Map(int n, int inputMin, int inputMax, float outPutMin, float outputMax) {
    return ExtensionsFloat::Map(static_cast<float>(n), static_cast<float>(inputMin), static_cast<float>(inputMax),
                                outPutMin, outputMax);
  }
  template <typename EaseFunc>
    requires std::invocable<EaseFunc&, float, float, float>
  static float Map(int n, int inputMin, int inputMax, float outPutMin, float outputMax, EaseFunc&& easeFunc) {
    return ExtensionsFloat::Map(static_cast<float>(n), static_cast<float>(inputMin), static_cast<float>(inputMax),
                                outPutMin, outputMax, easeFunc);
  }
  // Every bit set in flag is also set in n.
  static bool HasBits(int n, int flag) { return (flag & ~n) == 0; }
};

}  // namespace Qel
