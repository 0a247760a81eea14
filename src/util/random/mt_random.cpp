// Seeding (clock, int, phrase) and the few draws the game asks of its own generator.
#include "util/random/mt_random.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/render/utf8.h"

namespace Qel {

namespace {

int32_t ClockSeed() {
  static std::atomic<uint32_t> s_made{0};
  auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  uint32_t mixed = static_cast<uint32_t>(ticks ^ (ticks >> 32)) ^ (s_made.fetch_add(1) * 0x9E3779B9u);
  return static_cast<int32_t>(mixed);
}

}  // namespace

MTRandom::MTRandom() { SetSeed(ClockSeed()); }

void MTRandom::SetSeed(int32_t seed) { _rand = UMT::MersenneTwister(seed); }

void MTRandom::SetSeed(std::string_view phrase) { SetSeed(std::u16string_view(engine::Utf8::ToUtf16(phrase))); }

void MTRandom::SetSeed(std::u16string_view phrase) {
  std::vector<uint32_t> key(phrase.begin(), phrase.end());
  _rand = UMT::MersenneTwister(std::span<const uint32_t>(key));
}

float MTRandom::value(bool includeOne) {
  float v = static_cast<float>(_rand.NextDouble(includeOne));
  // A double just below 1 can round up to 1 as a float; without includeOne that must not show.
  if (!includeOne && v >= 1.0f) v = std::nextafter(1.0f, 0.0f);
  return v;
}

int MTRandom::Range(int min, int max) { return Range(min, max, true); }

int MTRandom::Range(int min, int max, bool includeMax) {
  if (!includeMax) return _rand.Next(min, max);
  if (max < 2147483647) return _rand.Next(min, max + 1);
  // max + 1 does not fit an int: the same draw as Next(min, max + 1), made in 64 bits.
  if (min == max) return min;
  int64_t span = static_cast<int64_t>(max) - min + 1;
  return static_cast<int>(min + static_cast<int64_t>(_rand.NextDouble() * static_cast<double>(span)));
}

float MTRandom::Range(float min, float max) {
  return min + static_cast<float>(_rand.NextDouble(true)) * (max - min);
}

engine::Vec2 MTRandom::PointInACircle() {
  // Next() tops out at 2147483646, so the angle runs from 0 to just under 2π radians.
  float angle = static_cast<float>(_rand.Next()) / 341782624.0f;
  return {std::cos(angle), std::sin(angle)};
}

}  // namespace Qel
