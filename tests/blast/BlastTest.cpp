/*
 * Drives the board model's blast queue and checks which cells are hit, with which effect codes,
 * goals, delays and leftover pieces. The usual path is to draw a picture, queue blasts directly,
 * from matches or from a swap of two specials, let settle() run the waves, then read the collected
 * hits through directCells() and hitsAt(). Hits pile up in the fixture over one whole test, so a
 * loop over cases that reads them clears them for each round. A few tests skip settle() and read
 * the queue, the pending list or the timed blasts at once, because that state is gone when the
 * board has come to rest.
 */
#include <algorithm>
#include <functional>
#include <map>

#include "blast/BlastSupport.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// Both ends are inclusive, so the default is the whole row of nine and rowCells(4, 2, 8) holds
// seven cells.
Cells rowCells(int r, int from = 0, int to = 8) {
  Cells s;
  for (int c = from; c <= to; ++c) s.insert({r, c});
  return s;
}
Cells columnCells(int c) {
  Cells s;
  for (int r = 0; r < 9; ++r) s.insert({r, c});
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The queue itself

TEST_F(BlastTest, APositionHoldsItsCellForFiveWaves) {
  drawWith({});
  model.addBlastPositionForVectorNew(model.getEndBlastItem(), 4, 4, true, false);
  EXPECT_EQ(model.addBlastPositionForVectorNew(model.getEndBlastItem(), 4, 4, true, false), nullptr)
      << "a checked position is not added twice";
  // One, not two: the refused second add must not hold the cell again, or the count would not be
  // back at 0 after the fifth wave.
  EXPECT_EQ(model.getFallDownCount(4, 4), 1);
  // Stepped by hand instead of with settle(), which would hide the count between waves. It stays 1
  // after waves 1 to 4; the fifth step drops it to 0, reports the popped item and empties the
  // list.
  for (int wave = 1; wave <= 5; ++wave) {
    EXPECT_FALSE(model.isBlastListEmpty()) << "wave " << wave;
    model.stepBlastQueue(false, report);
    EXPECT_EQ(model.getFallDownCount(4, 4), wave < 5 ? 1 : 0) << "wave " << wave;
    EXPECT_EQ(report.poppedNonEmpty, wave == 5) << "wave " << wave;
  }
  EXPECT_TRUE(model.isBlastListEmpty());
  EXPECT_FALSE(report.fallen.empty()) << "the refill after the last wave fills the hole";
  EXPECT_NE(at(4, 4), nullptr);
}

// Radius 0 adds nothing, not even the centre. Radius 2 is a diamond of 1+3+5+3+1 = 13 cells.
// Radius 4 is a clipped diamond: three rows of 7, two of 5 and two of 3 make 37.
TEST_F(BlastTest, AreaShapesOfRadiusTwoAndFour) {
  drawWith({});
  struct Case {
    int radius;
    std::size_t cells;
  } cases[] = {{0, 0}, {1, 5}, {2, 13}, {4, 37}};
  for (const Case& k : cases) {
    // A fresh queue for each radius, so the end item holds the positions of this radius alone.
    model.resetBlastQueue();
    BlastItem* item = model.getEndBlastItem();
    model.blastWithRadiusNew(item, 4, 4, k.radius, true);
    EXPECT_EQ(item->getCenterList().size(), k.cells) << "radius " << k.radius;
    // The bounds below admit exactly 13 cells for radius 2 and 37 for radius 4, so together with
    // the size check they fix the whole shape as long as no cell is listed twice.
    for (const BlastPosition* p : item->getCenterList()) {
      const int dr = std::abs(p->getRow() - 4), dc = std::abs(p->getColumn() - 4);
      if (k.radius == 2) {
        EXPECT_LE(dr + dc, 2);
      }
      if (k.radius == 4) {
        EXPECT_LE(dr, 3);
        EXPECT_LE(dc, dr <= 1 ? 3 : 4 - dr);
      }
    }
  }
  model.resetBlastQueue();
  // Of the 13 cells around (0,0) those on the board are (0,0), (0,1), (0,2), (1,0), (1,1) and
  // (2,0).
  BlastItem* corner = model.getEndBlastItem();
  model.blastWithRadiusNew(corner, 0, 0, 2, true);
  EXPECT_EQ(corner->getCenterList().size(), 6u) << "cells off the board are left out";
}

// ---------------------------------------------------------------------------------------------------------------
// Matches and specials

TEST_F(BlastTest, StripedPieceInPlainThreeClearsItsRowAndStopsAtIron) {
  drawWith({{4, "4 5 6 1 1h 1 4 5 6"}});
  // Set after drawing, on the plain piece left of the match, so that the ray from (4,4) meets it
  // at column 1.
  at(4, 1)->setLockID(0x14);  // static box: iron
  ASSERT_TRUE(at(4, 1)->isIron());
  blastMatches();
  settle();
  // The match covers columns 3 to 5 and the ray adds 2 on the left and 6 to 8 on the right. Column
  // 0 lies behind the iron and stays out of reach.
  EXPECT_EQ(directCells(), rowCells(4, 2, 8));
  EXPECT_TRUE(hitsAt(4, 1).empty()) << "iron ends the ray without being hit";
  EXPECT_TRUE(hitsAt(4, 0).empty());
  ASSERT_NE(at(4, 1), nullptr);
  EXPECT_EQ(at(4, 1)->getLockID(), 0x14);
  // The striped piece belongs to the match and is also the source of the ray, yet it may be hit
  // just once.
  const std::vector<BlastHit> striped = hitsAt(4, 4);
  ASSERT_EQ(striped.size(), 1u);
  EXPECT_EQ(striped[0].effect, 3);
  EXPECT_EQ(striped[0].goals, (std::vector<int>{1, 18}));
}

TEST_F(BlastTest, BombHitByARayBlastsItsThirteenCells) {
  drawWith({{4, "4 5 6 4 1b 4 5 6 4"}});
  model.addRaysToBlast(model.getEndBlastItem(), 4, 0, 8);
  settle();
  // The ray starts beside (4,0) and does not hit that cell itself, hence column 1 as the first.
  Cells expected = rowCells(4, 1, 8);
  // Five of the bomb's 13 cells are already on row 4, so the area adds eight: 16 cells in all.
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      if (std::abs(r - 4) + std::abs(c - 4) <= 2) expected.insert({r, c});
  EXPECT_EQ(directCells(), expected);
  EXPECT_EQ(hitsAt(4, 4).front().effect, 5);
}

TEST_F(BlastTest, ColourBombHitByARayTakesAtLeastThreePiecesOfRandomColours) {
  drawWith({{4, "4 5 6 4 5 6 4 5 1*"}});
  model.addRaysToBlast(model.getEndBlastItem(), 4, 0, 8);
  settle();
  // The ray runs along row 4 only, so direct removals on other rows must come from the colour
  // bomb's own picks. The picks are random, so a lower bound is checked instead of exact cells.
  int outside = 0;
  for (const BlastHit& h : hits)
    if (!h.side && h.row != 4 && h.removed) ++outside;
  EXPECT_GE(outside, 3);
  EXPECT_EQ(hitsAt(4, 8).front().effect, 4);
}

TEST_F(BlastTest, MatchNextToALayerHitsItOnceFromTheSide) {
  struct Case {
    const char* name;
    int id, lock, chain, cloud;
    int effect;  // 0: no hit at all
    int idAfter, lockAfter, cloudAfter;
    bool removed;
    std::vector<int> goals;
  } cases[] = {
      {"box 0x12 loses a layer", 0, 0x12, 0, 0, 14, 0, 0x11, 0, false, {}},
      {"box 0x11 loses a layer", 0, 0x11, 0, 0, 15, 0, 0x10, 0, false, {}},
      {"box 0x10 goes", 0, 0x10, 0, 0, 16, 0, 0, 0, true, {10}},
      {"cane 8 becomes 7", 8, 0, 0, 0, 25, 7, 0, 0, false, {}},
      {"cane 7 goes", 7, 0, 0, 0, 26, 0, 0, 0, true, {7}},
      {"eating animal goes", 26, 0, 0, 0, 34, 0, 0, 0, true, {26}},
      {"cloud goes, piece stays", 2, 0, 0, 0x10, 29, 2, 0, 0, false, {}},
      {"static cloud stays", 0, 0, 0, 0x20, 0, 0, 0, 0x20, false, {}},
      {"chain is not hit from the side", 2, 0, 0x11, 0, 0, 2, 0, 0, false, {}},
  };
  // Each round gets its own board and queue from besideAMatchOfThree(), with the layer at (3,4)
  // touching the match only through (4,4) below it.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chocolate* layer = besideAMatchOfThree(k.id, k.lock, k.chain, k.cloud);
    blastMatches();
    settle();
    const std::vector<BlastHit> here = hitsAt(3, 4);
    // A case with effect 0 ends here; its remaining expected values are not compared.
    if (k.effect == 0) {
      EXPECT_TRUE(here.empty());
      continue;
    }
    ASSERT_EQ(here.size(), 1u) << "one side hit per cell and wave";
    EXPECT_TRUE(here[0].side);
    EXPECT_EQ(here[0].effect, k.effect);
    EXPECT_EQ(here[0].removed, k.removed);
    EXPECT_EQ(here[0].goals, k.goals);
    // The pointer is only worth reading while the piece is still on the board. A removed piece's
    // record is free again and the refill may take it for another piece.
    if (!k.removed) {
      EXPECT_EQ(layer->getChocolateID(), k.idAfter);
      EXPECT_EQ(layer->getLockID(), k.lockAfter);
      EXPECT_EQ(layer->getCloudID(), k.cloudAfter);
    }
  }
}

TEST_F(BlastTest, ASideHitPassesByAPieceStillFallingOrHeldBack) {
  // The same exceptions as for a direct hit: a piece that is still travelling (a cascade match beside a cane
  // that has not landed yet), or one the pending special list holds back.
  struct Case {
    const char* name;
    int id, cloud;
    bool travelling, heldBack;
  } cases[] = {
      {"a falling cane", 8, 0, true, false},
      {"a falling eating animal", 26, 0, true, false},
      {"a falling piece under a cloud", 2, 0x10, true, false},
      {"a held-back striped piece under a cloud", 0x22, 0x10, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chocolate* beside = besideAMatchOfThree(k.id, 0, 0, k.cloud);
    // The two flags are independent ways of being passed by, so each case sets only one of them.
    // The ASSERT below makes sure that a travelling piece is not also held back, which would hide
    // a failure of the travelling rule.
    if (k.travelling) beside->setCanAttack(false);
    if (k.heldBack) model.addPendingSpecial(beside);
    ASSERT_EQ(model.isHeldBack(beside), k.heldBack);
    blastMatches();
    settle();
    EXPECT_TRUE(hitsAt(3, 4).empty());
    EXPECT_TRUE(beside->isInUse());
    // Had the side hit landed, the cane 8 would be a 7 by now and the cloud 0x10 would be gone.
    EXPECT_EQ(beside->getChocolateID(), k.id);
    EXPECT_EQ(beside->getCloudID(), k.cloud);
  }
}

TEST_F(BlastTest, IceUnderAMatchLosesOneLayerAndHidesTheScoreLabel) {
  struct Case {
    int ice;
    int iceEffect, iceAfter;
    std::vector<int> iceGoals;
    bool label;
  } cases[] = {{0x11, 12, 0x10, {}, false}, {0x10, 11, 0, {13}, false}, {0, 0, 0, {}, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ice);
    // Ice lies only under the three cells of the match, so any ice effect belongs to the match
    // itself.
    const std::string ice = grid([&](int r, int c) { return r == 4 && c >= 3 && c <= 5 ? k.ice : 0; });
    ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"ice":)" + ice +
                          R"(,"chocolates":[1,2,3,4,5,6,7,8,9,26],"value":20})"));
    // The level is loaded first because the ice belongs to its tiles; the picture drawn afterwards
    // only sets the pieces above them.
    model.resetBlastQueue();
    hits.clear();
    drawWith({{4, "4 5 6 1 1 1 4 5 6"}});
    blastMatches();
    settle();
    bool labelShown = false;
    for (int c = 3; c <= 5; ++c) {
      // The first hit on the cell is the one from the match; the size is not fixed, so later hits
      // do not matter here.
      const std::vector<BlastHit> here = hitsAt(4, c);
      ASSERT_FALSE(here.empty());
      EXPECT_EQ(here[0].effect, 1);
      EXPECT_EQ(here[0].iceEffect, k.iceEffect);
      // The piece's own goal comes first and the ice goal after it, and the order counts: {1, 13}
      // when 0x10 melts, but only {1} when 0x11 drops to 0x10.
      std::vector<int> goals{1};
      goals.insert(goals.end(), k.iceGoals.begin(), k.iceGoals.end());
      EXPECT_EQ(here[0].goals, goals);
      EXPECT_EQ(model.tileAtRowColumn(4, c)->getIDInfo().getLockID(), k.iceAfter);
      // Any of the three cells may carry the label, so it is gathered over the match and compared
      // once. With ice below, none of them may show it.
      if (here[0].scoreLabel == 30) labelShown = true;
    }
    EXPECT_EQ(labelShown, k.label);
  }
}

TEST_F(BlastTest, StripedMainPieceOfAFourBecomesTheNewSpecialInsteadOfFiring) {
  // The other pieces of the four are chained, so the striped piece is the one that can take the special.
  drawWith({{4, "4 5 6 1r 1r 1hm 1r 5 6"}});
  const Chocolate* striped = at(4, 5);
  blastMatches();
  settle();
  // Only the four matched cells. If the old stripes had fired as well, the whole of row 4 would be
  // here.
  EXPECT_EQ(directCells(), rowCells(4, 3, 6));
  const std::vector<BlastHit> here = hitsAt(4, 5);
  ASSERT_EQ(here.size(), 1u);
  EXPECT_EQ(here[0].effect, 8);
  EXPECT_FALSE(here[0].removed);
  EXPECT_EQ(here[0].idAfter, 0x41) << "a horizontal four gives vertical stripes";
  // The special is made by changing the ID in place: the same record stays on the cell and is not
  // replaced by a new piece.
  EXPECT_EQ(at(4, 5), striped);
  EXPECT_EQ(striped->getChocolateID(), 0x41);
}

TEST_F(BlastTest, AFourMadeByMovingAStoneLeavesItsSpecialOnAPlainPieceAndTheStoneBreaksPlain) {
  drawWith({{4, "4 5 6 1 1 1om 1 5 6"}});
  // Kept so that the later checks can prove that the broken stone is still the same record, and
  // can hit it again.
  Chocolate* stone = at(4, 5);
  blastMatches();
  settle();
  const std::vector<BlastHit> first = hitsAt(4, 3);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].effect, 8) << "the first plain piece of the four takes the special";
  EXPECT_EQ(first[0].idAfter, 0x41);
  const std::vector<BlastHit> broken = hitsAt(4, 5);
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0].effect, 31);
  ASSERT_EQ(at(4, 5), stone);
  // The stone was the moved piece of the four, so a special could have been queued on it. A
  // leftover entry would turn it into a special on its next hit instead of removing it.
  EXPECT_TRUE(stone->getIDInfo().getQueuedIDs().empty());

  // Nothing waits on the piece the stone broke into: hit again, it goes like any piece of its colour.
  const int colour = stone->getChocolateID();
  // None of the special bits may be left: a striped 0x41 would give 0x40 here, a plain colour
  // gives 0.
  EXPECT_EQ(colour & 0x3FE0, 0);
  // Without this, hitsAt(4, 5) would still start with the hit that broke the stone.
  hits.clear();
  model.addPiecesToBlast({stone}, false, 0);
  settle();
  const std::vector<BlastHit> again = hitsAt(4, 5);
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again[0].effect, 1);
  EXPECT_TRUE(again[0].removed);
}

TEST_F(BlastTest, APieceThatBreaksOrCracksForgetsWhatItsMatchQueued) {
  struct Case {
    const char* name;
    std::string row;
    int effect;
  };
  for (const Case& k : {Case{"stone", "4 5 6 1o 2 3 4 5 6", 31}, Case{"candy cane", "4 5 6 8 2 3 4 5 6", 25}}) {
    SCOPED_TRACE(k.name);
    drawWith({{4, k.row}});
    Chocolate* piece = at(4, 3);
    // Queues an ID by hand, as a match would, so the rule is checked without needing a real four.
    // Neither row holds a match at column 3.
    piece->pushChocolateID(0x41);
    hits.clear();
    model.addPiecesToBlast({piece}, false, 0);
    settle();
    ASSERT_FALSE(hitsAt(4, 3).empty());
    EXPECT_EQ(hitsAt(4, 3)[0].effect, k.effect);
    // Reading the piece after settle() is sound because both hits leave it on the board: the stone
    // breaks into a plain piece and cane 8 becomes 7.
    EXPECT_TRUE(piece->getIDInfo().getQueuedIDs().empty());
  }
}

TEST_F(BlastTest, ChainWithThreeSpecialsBlastsACross) {
  drawWith({{4, "4 5 6 1h 1v 1h 4 5 6"}});
  blastMatches();
  settle();
  Cells expected;
  // The match is centred on (4,4), so one index serves for rows 3 to 5 and for columns 3 to 5.
  // Three rows and three columns share nine cells: 27 + 27 - 9 = 45.
  for (int k = 3; k <= 5; ++k) {
    const Cells row = rowCells(k);
    const Cells column = columnCells(k);
    expected.insert(row.begin(), row.end());
    expected.insert(column.begin(), column.end());
  }
  EXPECT_EQ(directCells(), expected);
}

// ---------------------------------------------------------------------------------------------------------------
// Special with special

TEST_F(BlastTest, EachCombinationOfTwoSpecials) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    int effect;  // combination effect and goal code, 0 for none
    // The first argument holds the cells of the partner's colour before the swap, the second the
    // cells hit directly. The colour bomb case looks at the fixture's hits instead of the second
    // one.
    std::function<void(const Cells& before2, const Cells& hit)> check;
  };
  const auto fullRowsColumns = [](std::initializer_list<int> rows, std::initializer_list<int> columns) {
    Cells s;
    for (int r : rows) {
      const Cells row = rowCells(r);
      s.insert(row.begin(), row.end());
    }
    for (int c : columns) {
      const Cells column = columnCells(c);
      s.insert(column.begin(), column.end());
    }
    return s;
  };
  // The moved piece a stands at (4,3) and its partner b at (4,4). Single crosses are centred on
  // the moved piece, hence column 3 for two striped pieces and columns 2 to 4 for bomb with
  // striped.
  const Case cases[] = {
      {"striped + striped: a full row and a full column", "1hm", "2vp", 19,
       [&](const Cells&, const Cells& hit) { EXPECT_EQ(hit, fullRowsColumns({4}, {3})); }},
      {"bomb + striped: three rows and three columns", "1bm", "2hp", 20,
       [&](const Cells&, const Cells& hit) { EXPECT_EQ(hit, fullRowsColumns({3, 4, 5}, {2, 3, 4})); }},
      {"bomb + bomb: an area of radius 4 around each", "1bm", "2bp", 23,
       [&](const Cells&, const Cells& hit) {
         // The two areas overlap: shifted by one column, each row is one cell wider than for a
         // single bomb, which gives 3*8 + 2*6 + 2*4 = 44 cells.
         Cells expected;
         for (int centre : {3, 4})
           for (int r = 0; r < 9; ++r)
             for (int c = 0; c < 9; ++c) {
               const int dr = std::abs(r - 4), dc = std::abs(c - centre);
               if (dr <= 3 && dc <= (dr <= 1 ? 3 : 4 - dr)) expected.insert({r, c});
             }
         EXPECT_EQ(hit, expected);
       }},
      {"colour bomb + plain: every piece of the partner's colour", "1*m", "2p", 0,
       [&](const Cells& partnerColour, const Cells&) {
         // The targets go 0.8 s later, when the refill may have moved them: count them by colour.
         std::size_t partner = 0, others = 0;
         // The ID before the hit is used, since by now the record may have changed or belong to
         // another piece. Side hits are left out because they strike neighbours, not targets.
         for (const BlastHit& h : hits) {
           if (h.side) continue;
           (PieceID::base(h.idBefore) == 2 ? partner : others) += 1;
         }
         EXPECT_EQ(partner, partnerColour.size());
         EXPECT_EQ(others, 1u) << "only the colour bomb itself";
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    model.resetBlastQueue();
    hits.clear();
    drawWith({{4, std::string("4 5 6 ") + k.a + " " + k.b + " 6 4 5 6"}});
    Cells partnerColour;
    // Read before the swap, while the partner is still on its cell.
    const int partnerType = at(4, 4)->getTypeIndex();
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c)
        if (at(r, c)->getTypeIndex() == partnerType) partnerColour.insert({r, c});
    // The swap reports its effect and goal at once in a report of its own, apart from the hits
    // that settle() collects later.
    BlastReport combo;
    ASSERT_TRUE(model.blastSpecialSwap(at(4, 3), at(4, 4), combo));
    if (k.effect != 0) {
      ASSERT_EQ(combo.effects.size(), 1u);
      EXPECT_EQ(combo.effects[0].effect, k.effect);
      EXPECT_EQ(combo.goals, std::vector<int>{k.effect});
    } else {
      EXPECT_TRUE(combo.effects.empty());
    }
    settle();
    k.check(partnerColour, directCells());
  }
}

TEST_F(BlastTest, ColourBombWithStripedOrBombTurnsThePartnerColourIntoPendingSpecials) {
  struct Case {
    const char* partner;
    int effect;
    int form;
  } cases[] = {{"2hp", 21, PieceID::kStripes}, {"2bp", 24, PieceID::kBombSpecial}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.partner);
    model.resetBlastQueue();
    drawWith({{4, std::string("4 5 6 1*m ") + k.partner + " 6 4 5 6"}});
    // Counted before the swap by type, which ignores the special form, so the striped or bomb
    // partner counts too. Eight plain rows with three each and the partner make 25.
    int partnerColour = 0;
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c)
        if (at(r, c)->getTypeIndex() == 2) ++partnerColour;
    BlastReport combo;
    ASSERT_TRUE(model.blastSpecialSwap(at(4, 3), at(4, 4), combo));
    ASSERT_EQ(combo.effects.size(), 1u);
    EXPECT_EQ(combo.effects[0].effect, k.effect);
    // Looked at right after the swap and without settle(), while the converted pieces still wait
    // on the board.
    const std::vector<Chocolate*>& pending = model.getPendingSpecials();
    EXPECT_EQ(static_cast<int>(pending.size()), partnerColour);
    // The list holds all 25 pieces but the counter stops at 8; taking one below lowers it to 7.
    EXPECT_EQ(model.getPendingSpecialCount(), std::min(partnerColour, 8));
    for (const Chocolate* p : pending) {
      EXPECT_TRUE(PieceID::has(p->getChocolateID(), k.form)) << std::hex << p->getChocolateID();
      EXPECT_EQ(p->getTypeIndex(), 2);
    }
    // Set off one by one: each taken piece lowers the counter.
    const int before = model.getPendingSpecialCount();
    EXPECT_NE(model.takeNextPendingSpecial(), nullptr);
    EXPECT_EQ(model.getPendingSpecialCount(), before - 1);
  }
}

TEST_F(BlastTest, PendingSpecialsAreHeldBackWhileTheirCounterIsSpent) {
  drawWith({{4, "4 5 6 1h 5 6 4 5 6"}});
  Chocolate* special = at(4, 3);
  // Adding a piece to the list does not raise the counter. With the counter at 0 the piece counts
  // as held back, so the blast queued next must pass it by.
  model.addPendingSpecial(special);
  ASSERT_EQ(model.getPendingSpecialCount(), 0);
  EXPECT_TRUE(model.isHeldBack(special));
  model.addBlastPositionForVectorNew(model.getEndBlastItem(), 4, 3, true, false);
  settle();
  EXPECT_TRUE(hitsAt(4, 3).empty());
  EXPECT_EQ(at(4, 3), special);
  // Refilling the counter releases the piece, and the very same blast now sets off its stripes.
  model.refreshPendingSpecialCount();
  EXPECT_FALSE(model.isHeldBack(special));
  model.addBlastPositionForVectorNew(model.getEndBlastItem(), 4, 3, true, false);
  settle();
  ASSERT_FALSE(hitsAt(4, 3).empty());
  EXPECT_EQ(hitsAt(4, 3).front().effect, 3);
  EXPECT_TRUE(model.getPendingSpecials().empty()) << "a piece leaving the board leaves the list";
}

TEST_F(BlastTest, TwoColourBombsBlastTheFarthestFirstFromOnePointThreeSeconds) {
  drawWith({{4, "4 5 6 1*m 2*p 6 4 5 6"}});
  Chocolate* a = at(4, 3);
  Chocolate* b = at(4, 4);
  std::map<const Chocolate*, float> distance;
  // Distances are measured from the point midway between the two bombs, and taken before the swap
  // while every piece is still on its drawn cell.
  const Vec2 mid = (DataMgr::pointForRowColumn(4, 3) + DataMgr::pointForRowColumn(4, 4)) * 0.5f;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      if (at(r, c) != a && at(r, c) != b) distance[at(r, c)] = mid.distance(DataMgr::pointForRowColumn(r, c));

  BlastReport combo;
  ASSERT_TRUE(model.blastSpecialSwap(a, b, combo));
  EXPECT_EQ(combo.goals, std::vector<int>{22});
  // Turns the timed blasts round, from pieces per delay to delay per piece. The size check then
  // expects 81 - 2 = 79 entries.
  std::map<const Chocolate*, float> delay;
  for (const TimedBlast& t : model.getTimedBlasts())
    for (const Chocolate* p : t.pieces) delay[p] = t.delay;
  ASSERT_EQ(delay.size(), distance.size()) << "every piece but the two bombs is swept";
  float earliest = 100.f, latest = 0.f;
  for (const auto& [p, d] : delay) {
    earliest = std::min(earliest, d);
    latest = std::max(latest, d);
    // Only pairs whose distances differ by more than one cell width are compared; pieces closer
    // than that may share a ring and so a delay.
    for (const auto& [q, e] : delay)
      if (distance[p] > distance[q] + Board::kCellWidth) {
        EXPECT_LT(d, e) << "farther goes first";
      }
  }
  EXPECT_FLOAT_EQ(earliest, 1.3f);
  EXPECT_GT(latest, 1.3f + 0.5f);

  settle();
  float firstSweep = 100.f;
  int bombsHit = 0;
  // hits and hitTimes run in parallel, which holds only as long as hits is not cleared within the
  // test.
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (hits[i].side) continue;
    // Effect 4 marks the two bombs. One and a half waves is 0.1 s, so only the first wave, at
    // about 0.067 s, passes; the second comes at 0.133 s.
    if (hits[i].effect == 4) {
      ++bombsHit;
      EXPECT_LE(hitTimes[i], kWave * 1.5f) << "the bombs go at once";
    } else {
      firstSweep = std::min(firstSweep, hitTimes[i]);
    }
  }
  EXPECT_EQ(bombsHit, 2);
  // Time moves in steps of 1/15 s, so a blast due at 1.3 s shows up with wave 20, at about 1.33 s.
  EXPECT_GE(firstSweep, 1.3f);
  EXPECT_EQ(model.getTimedBlasts().size(), 0u) << "bombs of the combination pick no random targets";
}

TEST_F(BlastTest, ASweptPieceThatChangedBeforeItsRingIsStillHitByIt) {
  // The striped piece at (4,8) goes with an outer ring; its ray breaks the stone at (4,6) open before the
  // stone's own, nearer ring comes. That ring must still take what the stone became.
  drawWith({{4, "4 5 6 1*m 2*p 6 2o 5 3h"}});
  BlastReport combo;
  ASSERT_TRUE(model.blastSpecialSwap(at(4, 3), at(4, 4), combo));
  settle();
  // Hits are collected in order of time, so the list shows what happened to the cell first. From
  // the midpoint at column 3.5, (4,8) is 4.5 cells away and (4,6) only 2.5, which is why the
  // striped piece goes earlier.
  std::vector<int> effects;
  for (const BlastHit& h : hitsAt(4, 6)) effects.push_back(h.effect);
  ASSERT_GE(effects.size(), 2u);
  EXPECT_EQ(effects[0], 31) << "the ray breaks the stone";
  EXPECT_EQ(effects[1], 1) << "its ring takes the piece it broke into";
}

TEST_F(BlastTest, ATimedBlastSkipsARecordThatWasFreedAndTakenForAnotherPiece) {
  // Row 0 is redrawn to put a 2 at (0,0), where the plain board has a 1; that makes its piece a
  // target of the colour bomb.
  drawWith({{4, "4 5 6 1*m 2p 6 4 5 6"}, {0, "2 3 1 2 3 1 2 3 1"}});
  BlastReport combo;
  ASSERT_TRUE(model.blastSpecialSwap(at(4, 3), at(4, 4), combo));
  ASSERT_EQ(model.getTimedBlasts().size(), 1u);
  // Before the 0.8 s are up the target at (0,0) leaves the board (eaten, say) and its record is taken again
  // for a new piece of the same colour elsewhere.
  Chocolate* target = at(0, 0);
  const auto& scheduled = model.getTimedBlasts()[0].pieces;
  ASSERT_NE(std::find(scheduled.begin(), scheduled.end(), target), scheduled.end());
  model.recycleChocolateNew(target);
  // The cell has to be emptied before a new piece can be made there. Two records are free now, and
  // the ASSERT below confirms that the target's is the one taken.
  model.recycleChocolateNew(at(8, 8));
  Chocolate* newcomer = model.createChocolateAtRowColumn(8, 8, 2, 0, 0, 0);
  ASSERT_EQ(newcomer, target) << "the lowest free record is reused";
  settle();
  // The newcomer has both the record and the colour of the old target, so neither tells them
  // apart. Side hits from blasts next to it are still allowed.
  for (const BlastHit& h : hitsAt(8, 8)) EXPECT_TRUE(h.side) << "the newcomer was not a target";
}

// ---------------------------------------------------------------------------------------------------------------
// Bounded search

TEST_F(BlastTest, RandomColourTargetsEndOnABoardWithTooFewPieces) {
  // Ten piece types: each next colour skips one, so from an odd start the search never reaches types 2 and 4.
  for (long seed = 1; seed <= 20; ++seed) {
    // Many seeds, so that the random search starts from different colours.
    SCOPED_TRACE(seed);
    model.seedRandom(seed);
    std::vector<std::string> rows(9, ". . . . . . . . .");
    rows[8] = "2 4 . 2 . . . . .";
    draw(rows);
    std::vector<Chocolate*> targets;
    model.blastWithTypeNew(targets, 0);
    // The board holds three pieces in all, so no more can be found. There is no lower bound: the
    // point is that the call returns and picks only pieces that exist.
    EXPECT_LE(targets.size(), 3u);
    for (const Chocolate* p : targets) EXPECT_TRUE(p->getTypeIndex() == 2 || p->getTypeIndex() == 4);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Iron and the colour search, found in review

TEST_F(BlastTest, IronProtectsAPieceUnderItFromDirectHits) {
  // A bomb area covers the iron cell beside its centre.
  drawWith({{4, "4 5 6 4 1b 2 5 6 4"}});
  // The iron cell is next to the centre, so the area of radius 2 covers it. The lock is set after
  // drawing and the piece 2 stays under it.
  at(4, 5)->setLockID(0x14);
  ASSERT_TRUE(at(4, 5)->isIron());
  model.blastWithRadiusNew(model.getEndBlastItem(), 4, 4, 2, true);
  settle();
  ASSERT_NE(at(4, 5), nullptr);
  EXPECT_EQ(at(4, 5)->getLockID(), 0x14);
  EXPECT_EQ(at(4, 5)->getChocolateID(), 2);
  // A hit may be reported on the iron cell, but none may take the piece away.
  for (const BlastHit& h : hitsAt(4, 5)) EXPECT_FALSE(h.removed) << "effect " << h.effect;
}

TEST_F(BlastTest, RandomColourTargetsReachEveryColourBeforeGivingUp) {
  // Colours 2 and 4 fill the board, 1 and 3 stand once: a search that only revisits the colours of its first
  // steps finds fewer than three pieces although the board holds plenty.
  for (long seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    model.seedRandom(seed);
    std::vector<std::string> rows(9, "2 4 2 4 2 4 2 4 2");
    // Starting with colours 1 and 3 yields just two pieces, so the third has to come from the 79
    // pieces of colours 2 and 4.
    rows[0] = "1 3 2 4 2 4 2 4 2";
    draw(rows);
    std::vector<Chocolate*> targets;
    model.blastWithTypeNew(targets, 0);
    EXPECT_GE(targets.size(), 3u);
  }
}
