#pragma once
// The one process-wide random generator. It reproduces the C library's 48-bit generator (srand48/lrand48):
// x' = (0x5DEECE66D * x + 0xB) mod 2^48, output bits 47..17. Every random choice of the game goes through it,
// so a game replays exactly from its seed.

#include <cstdint>

class Random {
 public:
  // Seeds the generator as srand48(seed) does: high 32 bits = seed, low 16 bits = 0x330E.
  static void seed(std::int64_t seed);
  // Next value in [0, 2^31), as lrand48.
  static long next();
  // next() modulo n; 0 when n <= 0 (no choice to make, and no value is consumed).
  static int below(int n);
  // True with probability 1/2 (next() modulo 2 == 0).
  static bool coin() { return below(2) == 0; }
  // The seed given to the last seed() call.
  static std::int64_t lastSeed();

 private:
  static std::uint64_t state_;
  static std::int64_t seed_;
};
