// MT19937, bit for bit the reference generator: its integer seeding, its key-array seeding
// (init_by_array) and its tempering, so a phrase-seeded zone layout comes out the same on every
// device. Built on top: doubles with 53 random bits and ints below a bound.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace Qel::UMT {

class MersenneTwister {
 public:
  static constexpr int N = 624;
  static constexpr int M = 397;
  static constexpr uint32_t MATRIX_A = 0x9908b0dfu;    // constant vector a
  static constexpr uint32_t UPPER_MASK = 0x80000000u;  // most significant w − r bits
  static constexpr uint32_t LOWER_MASK = 0x7fffffffu;  // least significant r bits
  static constexpr uint32_t TEMPERING_MASK_B = 0x9d2c5680u;
  static constexpr uint32_t TEMPERING_MASK_C = 0xefc60000u;
  static constexpr uint32_t DEFAULT_SEED = 5489u;      // the reference generator's unseeded start

  MersenneTwister() : MersenneTwister(static_cast<int32_t>(DEFAULT_SEED)) {}
  // The reference integer seeding of the seed's 32 bits.
  explicit MersenneTwister(int32_t seed) { InitGenrand(static_cast<uint32_t>(seed)); }
  // The reference key-array seeding. An empty key, which the reference cannot take, seeds as the
  // one-element key {0}.
  explicit MersenneTwister(std::span<const uint32_t> key) { InitByArray(key); }

  // The next tempered 32-bit output.
  uint32_t NextUInt32();

  // [0, 1) with 53 random bits: (a ÷ 32 × 2²⁶ + b ÷ 64) ÷ 2⁵³ from two outputs a and b.
  double NextDouble();
  // With includeOne, the same 53 bits ÷ (2⁵³ − 1), in [0, 1]; otherwise NextDouble().
  double NextDouble(bool includeOne);

  // 0 … maxValue − 1; 0 without a draw for maxValue 0 or 1. A negative maxValue throws
  // std::out_of_range.
  int32_t Next(int32_t maxValue);
  // minValue … maxValue − 1; throws std::out_of_range unless maxValue > minValue. Ranges wider
  // than the largest int are drawn whole rather than refused.
  int32_t Next(int32_t minValue, int32_t maxValue);
  // 0 … 2147483646.
  int32_t Next() { return Next(2147483647); }

 private:
  void InitGenrand(uint32_t seed);
  void InitByArray(std::span<const uint32_t> key);
  void Twist();
  int64_t NextBelow(int64_t bound);

  std::array<uint32_t, N> _mt{};
  int _mti = N + 1;
};

}  // namespace Qel::UMT
