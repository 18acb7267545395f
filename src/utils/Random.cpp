#include "utils/Random.h"

namespace {
constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kIncrement = 0xBULL;
constexpr std::uint64_t kMask = (1ULL << 48) - 1;
constexpr std::uint64_t kLowSeedBits = 0x330EULL;
}  // namespace

void Random::seed(std::int64_t seed) {
  seed_ = seed;
  // srand48 keeps only the low 32 bits of its argument.
  state_ = ((static_cast<std::uint64_t>(seed) & 0xFFFFFFFFULL) << 16) | kLowSeedBits;
}

long Random::next() {
  state_ = (kMultiplier * state_ + kIncrement) & kMask;
  return static_cast<long>(state_ >> 17);
}

int Random::below(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(next() % n);
}
