/*
 * Ties the game's generator to the C library's 48-bit one: started from the state that
 * stateForSeed computes, both must give the same numbers. The library's generator is global, so
 * seedLibrary resets it before each comparison. The remaining tests cover spread between seeds,
 * replay and independent copies.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "utils/Random.h"

namespace {

// The C library's generator put in the state a seed gives.
void seedLibrary(std::int64_t seed) {
  // seed48 takes the state as three 16-bit words, lowest first: 0x123456789ABC becomes 0x9ABC,
  // 0x5678, 0x1234.
  const std::uint64_t state = Random::stateForSeed(seed);
  unsigned short words[3] = {static_cast<unsigned short>(state & 0xFFFF),
                             static_cast<unsigned short>((state >> 16) & 0xFFFF),
                             static_cast<unsigned short>((state >> 32) & 0xFFFF)};
  ::seed48(words);
}

TEST(Random, DrawsAreTheCLibrarysGeneratorFromTheStateOfTheSeed) {
  for (long seed : {0L, 1L, 42L, 20261223L, 0x7FFFFFFFL, -1L, 0x123456789L}) {
    seedLibrary(seed);
    Random random(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(random.next(), ::lrand48()) << "seed " << seed << " draw " << i;
    // A larger state would lose its top bits in the three words above.
    EXPECT_LT(Random::stateForSeed(seed), 1ULL << 48);
  }
}

TEST(Random, ChoicesAreTheSequenceModuloTheNumberOfChoices) {
  struct Case {
    long seed;
    int choices;
  };
  for (const Case& k : {Case{7, 6}, Case{99, 2}, Case{12345, 81}, Case{3, 1}}) {
    seedLibrary(k.seed);
    Random random(k.seed);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(random.below(k.choices), ::lrand48() % k.choices) << k.seed;
  }
}

TEST(Random, ConsecutiveSeedsGiveDifferentSmallChoices) {
  // Seeded in srand48's layout, a draw modulo 2^k depends on the seed's lowest k bits only: seeds 8 apart deal
  // the same choices among four for ever.
  int same = 0;
  std::set<std::vector<int>> firstChoices;
  for (long seed = 1; seed <= 500; ++seed) {
    Random a(seed), b(seed + 8);
    std::vector<int> choices;
    bool equal = true;
    for (int i = 0; i < 16; ++i) {
      const int x = a.below(4);
      // Once a draw differs, b is no longer drawn from; that is harmless, as b is not used again.
      equal = equal && x == b.below(4);
      choices.push_back(x);
    }
    same += equal ? 1 : 0;
    firstChoices.insert(choices);
  }
  EXPECT_EQ(same, 0);
  EXPECT_EQ(firstChoices.size(), 500u) << "sixteen choices among four: every seed its own";
}

// A count of zero or less returns 0 without a draw, so the next number is still the first of the
// sequence.
TEST(Random, NoChoiceConsumesNothingAndReseedingReplays) {
  Random random(5);
  const long first = random.next();
  random.seed(5);
  EXPECT_EQ(random.below(0), 0);
  EXPECT_EQ(random.below(-3), 0);
  EXPECT_EQ(random.next(), first);
  EXPECT_EQ(random.lastSeed(), 5);
  EXPECT_EQ(Random(5).next(), first) << "the same seed, the same sequence";
}

TEST(Random, GeneratorsAreIndependent) {
  Random a(9), b(9);
  const long firstOfA = a.next();
  for (int i = 0; i < 10; ++i) a.next();
  EXPECT_EQ(b.next(), firstOfA) << "drawing from one generator leaves another where it was";
  Random copy = a;
  EXPECT_EQ(copy.next(), a.next()) << "a copy continues the same sequence";
}

}  // namespace
