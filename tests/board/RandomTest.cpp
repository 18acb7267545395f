#include <gtest/gtest.h>

#include <cstdlib>

#include "utils/Random.h"

namespace {

TEST(Random, ReproducesTheCLibrarySequenceForEverySeed) {
  for (long seed : {0L, 1L, 42L, 20261223L, 0x7FFFFFFFL, -1L, 0x123456789L}) {
    ::srand48(seed);
    Random::seed(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(Random::next(), ::lrand48()) << "seed " << seed << " draw " << i;
  }
}

TEST(Random, ChoicesAreTheSequenceModuloTheNumberOfChoices) {
  struct Case {
    long seed;
    int choices;
  };
  for (const Case& k : {Case{7, 6}, Case{99, 2}, Case{12345, 81}, Case{3, 1}}) {
    ::srand48(k.seed);
    Random::seed(k.seed);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(Random::below(k.choices), ::lrand48() % k.choices) << k.seed;
  }
}

TEST(Random, NoChoiceConsumesNothingAndReseedingReplays) {
  Random::seed(5);
  const long first = Random::next();
  Random::seed(5);
  EXPECT_EQ(Random::below(0), 0);
  EXPECT_EQ(Random::below(-3), 0);
  EXPECT_EQ(Random::next(), first);
  EXPECT_EQ(Random::lastSeed(), 5);
}

}  // namespace
