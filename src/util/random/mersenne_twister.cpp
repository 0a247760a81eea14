// Transcribed from the reference mt19937ar.c (Matsumoto and Nishimura); the constants and loops
// keep its shape so that it can be checked line by line.
#include "util/random/mersenne_twister.h"

#include <stdexcept>

namespace Qel::UMT {

// Fills a state of N words from a number or a key, then hands the words out one at a time in
// tempered form. _mti is the read position; both seedings leave it at N, so the first draw runs
// Twist to renew the whole block. Every double takes two outputs, and a bounded int is scaled from
// one double, so an added or removed draw shifts all later results for that seed.
void MersenneTwister::InitGenrand(uint32_t seed) {
  _mt[0] = seed;
  for (_mti = 1; _mti < N; ++_mti) {
    uint32_t prev = _mt[static_cast<size_t>(_mti - 1)];
    _mt[static_cast<size_t>(_mti)] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(_mti);
  }
}

void MersenneTwister::InitByArray(std::span<const uint32_t> key) {
  static constexpr uint32_t EMPTY_KEY[1] = {0u};
  if (key.empty()) key = EMPTY_KEY;
  const int keyLength = static_cast<int>(key.size());

  InitGenrand(19650218u);
  int i = 1;
  int j = 0;
  // Runs max(N, keyLength) times so that the whole key is used: a 3-element key is repeated 208
  // times, a 1000-element key is read once through.
  for (int k = (N > keyLength ? N : keyLength); k > 0; --k) {
    uint32_t prev = _mt[static_cast<size_t>(i - 1)];
    _mt[static_cast<size_t>(i)] = (_mt[static_cast<size_t>(i)] ^ ((prev ^ (prev >> 30)) * 1664525u)) +
                                  key[static_cast<size_t>(j)] + static_cast<uint32_t>(j);
    ++i;
    ++j;
    if (i >= N) {
      // Word 0 takes the last word's value because the next step, at i = 1, reads it as its
      // predecessor.
      _mt[0] = _mt[N - 1];
      i = 1;
    }
    if (j >= keyLength) j = 0;
  }
  // Continues at the i the first loop reached. For keys of up to 624 elements that is 2, so these
  // 623 steps change words 2 to 623 and then word 1.
  for (int k = N - 1; k > 0; --k) {
    uint32_t prev = _mt[static_cast<size_t>(i - 1)];
    _mt[static_cast<size_t>(i)] =
        (_mt[static_cast<size_t>(i)] ^ ((prev ^ (prev >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
    ++i;
    if (i >= N) {
      _mt[0] = _mt[N - 1];
      i = 1;
    }
  }
  _mt[0] = 0x80000000u;  // the most significant bit is 1, so the state is never all zero
  _mti = N;
}

void MersenneTwister::Twist() {
  static constexpr uint32_t MAG01[2] = {0u, MATRIX_A};
  if (_mti == N + 1) InitGenrand(DEFAULT_SEED);
  int kk = 0;
  for (; kk < N - M; ++kk) {
    uint32_t y = (_mt[static_cast<size_t>(kk)] & UPPER_MASK) | (_mt[static_cast<size_t>(kk + 1)] & LOWER_MASK);
    _mt[static_cast<size_t>(kk)] = _mt[static_cast<size_t>(kk + M)] ^ (y >> 1) ^ MAG01[y & 1u];
  }
  // From word 227 on, kk + M would pass the end, so the index wraps back to words already renewed
  // in this pass: word 227 uses the new word 0. The loops must therefore run in ascending order.
  for (; kk < N - 1; ++kk) {
    uint32_t y = (_mt[static_cast<size_t>(kk)] & UPPER_MASK) | (_mt[static_cast<size_t>(kk + 1)] & LOWER_MASK);
    _mt[static_cast<size_t>(kk)] = _mt[static_cast<size_t>(kk + (M - N))] ^ (y >> 1) ^ MAG01[y & 1u];
  }
  uint32_t y = (_mt[N - 1] & UPPER_MASK) | (_mt[0] & LOWER_MASK);
  _mt[N - 1] = _mt[M - 1] ^ (y >> 1) ^ MAG01[y & 1u];
  _mti = 0;
}

uint32_t MersenneTwister::NextUInt32() {
  if (_mti >= N) Twist();
  uint32_t y = _mt[static_cast<size_t>(_mti++)];
  // Tempering works on a copy; the next Twist needs the raw word in _mt.
  y ^= (y >> 11);
  y ^= (y << 7) & TEMPERING_MASK_B;
  y ^= (y << 15) & TEMPERING_MASK_C;
  y ^= (y >> 18);
  return y;
}

double MersenneTwister::NextDouble() {
  // Separate statements fix which output becomes a. It keeps 27 bits and b 26, so a × 2²⁶ + b
  // stays below 2⁵³ and is exact in a double.
  uint32_t a = NextUInt32() >> 5;
  uint32_t b = NextUInt32() >> 6;
  return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

double MersenneTwister::NextDouble(bool includeOne) {
  if (!includeOne) return NextDouble();
  uint32_t a = NextUInt32() >> 5;
  uint32_t b = NextUInt32() >> 6;
  return (a * 67108864.0 + b) * (1.0 / 9007199254740991.0);
}

int64_t MersenneTwister::NextBelow(int64_t bound) {
  // Next(5, 6) has a span of 1, so it returns 5 and leaves the sequence where it was.
  if (bound <= 1) return 0;
  return static_cast<int64_t>(NextDouble() * static_cast<double>(bound));
}

int32_t MersenneTwister::Next(int32_t maxValue) {
  if (maxValue < 0) throw std::out_of_range("MersenneTwister.Next: maxValue must not be negative");
  return static_cast<int32_t>(NextBelow(maxValue));
}

int32_t MersenneTwister::Next(int32_t minValue, int32_t maxValue) {
  if (maxValue <= minValue) throw std::out_of_range("MersenneTwister.Next: maxValue must be above minValue");
  // Taken in 64 bits because the full int range spans 4294967295, which would overflow an int32_t.
  int64_t span = static_cast<int64_t>(maxValue) - minValue;
  return static_cast<int32_t>(minValue + NextBelow(span));
}

}  // namespace Qel::UMT
