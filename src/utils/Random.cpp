/*
 * Steps a 48-bit linear congruential generator; stateForSeed scrambles the seed first so that
 * neighbouring seeds start from unlike states.
 */
#include "utils/Random.h"

namespace {
constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kIncrement = 0xBULL;
constexpr std::uint64_t kMask = (1ULL << 48) - 1;
}  // namespace

std::uint64_t Random::stateForSeed(std::int64_t seed) {
  std::uint64_t z = static_cast<std::uint64_t>(seed) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return z & kMask;
}

void Random::seed(std::int64_t seed) {
  seed_ = seed;
  state_ = stateForSeed(seed);
}

long Random::next() {
  state_ = (kMultiplier * state_ + kIncrement) & kMask;
  // Keeps the top 48 - 17 = 31 bits, so the result is never negative, even in a 32-bit long.
  return static_cast<long>(state_ >> 17);
}

int Random::below(int n) {
  // Returns without advancing the state.
  if (n <= 0) return 0;
  return static_cast<int>(next() % n);
}
