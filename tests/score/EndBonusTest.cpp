// The end bonus of a won level: left-over moves become striped pieces worth 300 points each.
#include <gtest/gtest.h>

#include "support/LevelBoard.h"
#include "utils/Random.h"

namespace {

// The stripe bits are ORed into a plain piece's ID, so the low digit survives: a piece 3 turns
// into 0x23 as a horizontal one and into 0x43 as a vertical one.
constexpr int kH = 0x20;
constexpr int kV = 0x40;

// The stripe the next draw of a generator gives: vertical unless the draw is a multiple of 3.
int stripeOfNextDraw(Random& random) { return random.next() % 3 != 0 ? kV : kH; }

// The ten moves matter to the callers: one converted piece must bring the game value from 10 to 9.
// The result can be null, so callers assert on it before use.
std::unique_ptr<DataMgr> fillerBoard() {
  LevelFixture level;
  level.rows = std::vector<std::string>(9, ".........");
  level.moves = 10;
  return loadBoard(level);
}

TEST(EndBonus, RandomPropIDTakesOneDrawAndIsOneUnlessAMultipleOfThree) {
  int ones = 0, zeros = 0;
  DataMgr model;
  for (int seed = 0; seed < 30; ++seed) {
    // A second generator with the same seed predicts what the model will draw. Its first value is
    // the one the rule should use, its second the one that should come next.
    Random reference(seed);
    const long first = reference.next();
    const long second = reference.next();
    model.seedRandom(seed);
    const int id = model.getRandomPropID();
    EXPECT_EQ(id, first % 3 != 0 ? 1 : 0) << "seed " << seed;
    // With no draw taken the model would still give the first value here, and with two draws the
    // third.
    EXPECT_EQ(model.getRandom().next(), second) << "exactly one draw";
    (id ? ones : zeros)++;
  }
  EXPECT_GT(ones, zeros) << "two chances in three";
  EXPECT_GT(zeros, 0);
}

TEST(EndBonus, StripeFollowsTheEarlierChosenPieces) {
  struct Earlier {
    int row, column, id;
  };
  struct Case {
    const char* name;
    std::vector<Earlier> earlier;  // already converted, in chosen order; the piece itself is at (4, 4)
    int want;                      // 0: drawn from the generator
  };
  const Case cases[] = {
      {"a horizontal one in the row makes it vertical", {{4, 1, 0x21}}, kV},
      {"a vertical one in the column makes it horizontal", {{7, 4, 0x42}}, kH},
      {"a vertical one in the row decides nothing", {{4, 8, 0x43}}, 0},
      {"a horizontal one in the column decides nothing", {{0, 4, 0x23}}, 0},
      {"a plain one in the row decides nothing", {{4, 2, 3}}, 0},
      {"one elsewhere decides nothing", {{2, 2, 0x21}}, 0},
      {"the first deciding piece wins", {{1, 4, 0x41}, {4, 6, 0x22}}, kH},
      {"no earlier piece", {}, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto m = fillerBoard();
    ASSERT_TRUE(m);
    std::vector<Chocolate*> chosen;
    for (const Earlier& e : k.earlier) {
      Chocolate* p = m->chocolateAtRowColumn(e.row, e.column);
      p->setChocolateID(e.id);
      chosen.push_back(p);
    }
    // The piece to decide goes last because the call below passes the last index; whatever stands
    // before it counts as earlier. With no earlier pieces the index is 0.
    chosen.push_back(m->chocolateAtRowColumn(4, 4));
    for (int seed = 0; seed < 6; ++seed) {
      Random reference(seed);
      // The reference takes a draw here just for the cases that want 0. This must run before the
      // next line, so that the following value is the seed's first one when a neighbour decides
      // and its second one when the generator does.
      const int want = k.want ? k.want : stripeOfNextDraw(reference);
      const long following = reference.next();  // the draw after those the rule may take
      m->seedRandom(seed);
      EXPECT_EQ(m->getEndBonusStripe(chosen, chosen.size() - 1), want);
      EXPECT_EQ(m->getRandom().next(), following) << (k.want ? "no draw" : "one draw");
    }
  }
}

TEST(EndBonus, OnlyTheFirstPieceTurnsBeforeTheOtherStripesAreDecided) {
  // Three pieces in one row. Piece 0 turns at once; pieces 1 and 2 are still plain when their stripes are
  // decided, so a horizontal piece 1 does not force piece 2 to be vertical.
  bool sawTwoHorizontalAfterVertical = false;
  for (int seed = 0; seed < 60; ++seed) {
    SCOPED_TRACE(seed);
    auto m = fillerBoard();
    ASSERT_TRUE(m);
    std::vector<Chocolate*> chosen = {m->chocolateAtRowColumn(2, 1), m->chocolateAtRowColumn(2, 4),
                                      m->chocolateAtRowColumn(2, 7)};
    std::vector<int> plain;
    for (const Chocolate* p : chosen) plain.push_back(p->getChocolateID());
    m->setChocolateTime(3);

    Random reference(seed);
    std::vector<int> want = {stripeOfNextDraw(reference)};
    // A horizontal piece 0 forces both others to be vertical without a draw; a vertical one
    // decides nothing in its own row, so the others draw in turn. The conditional keeps the
    // reference from drawing where the model must not.
    for (int i = 1; i < 3; ++i) want.push_back(want[0] == kH ? kV : stripeOfNextDraw(reference));
    // Vertical, horizontal, horizontal is the telling result: had piece 1 turned before piece 2
    // was decided, piece 2 would have had to be vertical.
    sawTwoHorizontalAfterVertical |= want[0] == kV && want[1] == kH && want[2] == kH;

    m->seedRandom(seed);
    std::vector<int> stripes;
    m->chooseEndBonusStripes(chosen, stripes);
    EXPECT_EQ(stripes, want);
    EXPECT_EQ(chosen[0]->getChocolateID(), plain[0] | want[0]) << "the first piece turned at once";
    EXPECT_EQ(chosen[1]->getChocolateID(), plain[1]);
    EXPECT_EQ(chosen[2]->getChocolateID(), plain[2]);
    EXPECT_EQ(m->getGameValue(), 9);
    EXPECT_EQ(m->getChocolateTime(), 2);
    EXPECT_EQ(m->getGameScore(), 300);
  }
  EXPECT_TRUE(sawTwoHorizontalAfterVertical) << "the seeds cover the case that tells the rules apart";
}

TEST(EndBonus, ConvertingALeftOverMove) {
  struct Case {
    const char* name;
    bool inUse;
    int stripe;  // 0: drawn
  };
  const Case cases[] = {{"horizontal", true, kH}, {"vertical", true, kV}, {"drawn", true, 0}, {"gone", false, kH}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto m = fillerBoard();
    ASSERT_TRUE(m);
    Chocolate* p = m->chocolateAtRowColumn(5, 5);
    const int before = p->getChocolateID();
    // Recycling the piece first must make the conversion a no-op: moves stay at 10, the score at 0
    // and the count at 1.
    if (!k.inUse) m->recycleChocolateNew(p);
    m->setChocolateTime(1);
    Random reference(3);
    const int drawn = stripeOfNextDraw(reference);
    m->seedRandom(3);
    m->convertLeftOverMove(p, k.stripe);
    if (!k.inUse) {
      EXPECT_EQ(m->getGameValue(), 10);
      EXPECT_EQ(m->getGameScore(), 0);
      EXPECT_EQ(m->getChocolateTime(), 1);
      continue;
    }
    // A given stripe is used as it is; 0 falls back to the generator, whose first draw for this
    // seed the reference already holds.
    EXPECT_EQ(p->getChocolateID(), before | (k.stripe ? k.stripe : drawn));
    EXPECT_EQ(m->getGameValue(), 9);
    EXPECT_EQ(m->getGameScore(), 300);
    EXPECT_EQ(m->getChocolateTime(), 0);
  }
}

TEST(EndBonus, TheFirstBatchOfTheBlastTimeListIsTheWholeList) {
  for (const int listed : {1, 8, 12}) {
    SCOPED_TRACE(listed);
    auto m = fillerBoard();
    ASSERT_TRUE(m);
    std::vector<Chocolate*> pieces;
    for (int i = 0; i < listed; ++i) pieces.push_back(m->chocolateAtRowColumn(i / 9, i % 9));
    m->addEndBonusBlastTime(pieces);
    m->addEndBonusBlastTime({pieces[0]});  // listed once only
    EXPECT_EQ(m->getPendingSpecials().size(), static_cast<std::size_t>(listed));
    EXPECT_EQ(m->getPendingSpecialCount(), listed);
    for (const Chocolate* p : pieces) EXPECT_FALSE(m->isHeldBack(p)) << "every listed piece may be hit";
    // Pieces come out in the order they were listed, and the drained list answers null instead of
    // repeating the last one.
    for (int i = 0; i < listed; ++i) EXPECT_EQ(m->takeNextPendingSpecial(), pieces[static_cast<std::size_t>(i)]);
    EXPECT_EQ(m->takeNextPendingSpecial(), nullptr);
  }
}

TEST(EndBonus, FinishingRaisesTheScoreToOneStar) {
  struct Case {
    int score, want;
  };
  // The floor is the one-star threshold: 0 and 400 are lifted to 1000, 1000 stays put and 2500 is
  // not lowered.
  const Case cases[] = {{0, 1000}, {400, 1000}, {1000, 1000}, {2500, 2500}};
  for (const auto& k : cases) {
    DataMgr m;
    m.setStarScores(1000, 2000, 3000);
    m.addGameScore(k.score);
    m.setChocolateTime(2);
    m.finishEndBonus();
    EXPECT_EQ(m.getGameScore(), k.want) << k.score;
    EXPECT_GE(m.getGameStar(), 1);
    EXPECT_EQ(m.getChocolateTime(), 0);
    EXPECT_EQ(m.getChocolateTimeType(), 1);
  }
}

}  // namespace
