#include <gtest/gtest.h>

#include <cstdlib>

#include "utils/Random.h"

namespace {

TEST(Random, ReproducesTheCLibrarySequenceForEverySeed) {
  for (long seed : {0L, 1L, 42L, 20261223L, 0x7FFFFFFFL, -1L, 0x123456789L}) {
    ::srand48(seed);
    Random random(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(random.next(), ::lrand48()) << "seed " << seed << " draw " << i;
  }
}

TEST(Random, ChoicesAreTheSequenceModuloTheNumberOfChoices) {
  struct Case {
    long seed;
    int choices;
  };
  for (const Case& k : {Case{7, 6}, Case{99, 2}, Case{12345, 81}, Case{3, 1}}) {
    ::srand48(k.seed);
    Random random(k.seed);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(random.below(k.choices), ::lrand48() % k.choices) << k.seed;
  }
}

TEST(Random, NoChoiceConsumesNothingAndReseedingReplays) {
  Random random(5);
  const long first = random.next();
  random.seed(5);
  EXPECT_EQ(random.below(0), 0);
  EXPECT_EQ(random.below(-3), 0);
  EXPECT_EQ(random.next(), first);
  EXPECT_EQ(random.lastSeed(), 5);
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
