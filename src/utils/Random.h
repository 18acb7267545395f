#pragma once
// A random generator that reproduces the C library's 48-bit generator (lrand48): x' = (0x5DEECE66D * x + 0xB)
// mod 2^48, output bits 47..17. Each game model owns one, and every random choice of its game goes through it, so
// a game replays exactly from its seed.
//
// A seed fills the whole 48-bit state through a mixing function (as seed48 would be given it). srand48's own
// layout (the seed above a fixed low word) would leave every draw modulo 2^k depending on the lowest k bits of
// the seed only, so that consecutive seeds dealt only a handful of different first boards.

#include <cstdint>

class Random {
 public:
  // Unseeded, the generator stands where seed(0) leaves it, so a model that is never seeded is still deterministic.
  Random() { seed(0); }
  explicit Random(std::int64_t seed) { this->seed(seed); }

  // The state becomes stateForSeed(seed).
  void seed(std::int64_t seed);
  // The 48-bit state a seed gives: the seed's 64 bits mixed (the finaliser of splitmix64), low 48 bits kept.
  static std::uint64_t stateForSeed(std::int64_t seed);
  // Next value in [0, 2^31), as lrand48.
  long next();
  // next() modulo n; 0 when n <= 0 (no choice to make, and no value is consumed).
  int below(int n);
  // True with probability 1/2 (next() modulo 2 == 0).
  bool coin() { return below(2) == 0; }
  // The seed given to the last seed() call.
  std::int64_t lastSeed() const { return seed_; }

 private:
  std::uint64_t state_ = 0;
  std::int64_t seed_ = 0;
};
