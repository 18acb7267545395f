// Countdown bombs, up-animals, eating animals and clouds between moves.
#include <gtest/gtest.h>

#include "managers/BlastState.h"
#include "support/LevelBoard.h"
#include "utils/Random.h"

namespace {

// In these level rows a '.' is a cell with a piece in it and '#' a gap, unlike the board pictures
// of the other tests, where '.' is a hole.
const std::vector<std::string> kFiller(9, ".........");

// Returned by value, so each test can change its rows, guides and obstacles without touching the
// others.
LevelFixture filler() {
  LevelFixture s;
  s.rows = kFiller;
  return s;
}

Chocolate* at(DataMgr& m, int r, int c) { return m.chocolateAtRowColumn(r, c); }

// ---- countdown bombs ----

TEST(CountdownBombs, TickUnlessCoveredAndExplodeAtZero) {
  // The count and its cover before one round of ticking, and the count and explosion flag after
  // it.
  struct Case {
    const char* name;
    int countdown;
    int box, cloud;
    int after;
    bool exploded;
  };
  const Case cases[] = {
      {"at 3", 3, 0, 0, 2, false},       {"at 1 reaches 0", 1, 0, 0, 0, true},
      {"under a cloud", 1, 0, 0x10, 1, false}, {"in a box", 1, 0x10, 0, 1, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LevelFixture s = filler();
    // The identity and the count are separate entries: 0x1000 makes the piece a countdown bomb,
    // the low digit gives its colour, and the number of moves goes into bombs for the same cell.
    s.guides[{4, 4}] = 0x1001;
    s.bombs[{4, 4}] = k.countdown;
    // A 0 in the table means no cover, so no entry is made for it.
    if (k.box) s.boxes[{4, 4}] = k.box;
    if (k.cloud) s.clouds[{4, 4}] = k.cloud;
    auto m = loadBoard(s);
    ASSERT_TRUE(m);
    Chocolate* bomb = at(*m, 4, 4);
    ASSERT_TRUE(bomb && bomb->isBomb());
    ASSERT_EQ(bomb->getBombCount(), k.countdown);
    m->runBombAI();
    EXPECT_EQ(bomb->getBombCount(), k.after);
    EXPECT_EQ(m->isBombExploded(), k.exploded);
    // A covered bomb is left out of the ticked list as well, so whoever reads that list sees only
    // counts that changed.
    EXPECT_EQ(m->getTickedBombs().size(), (k.box || k.cloud) ? 0u : 1u);
  }
}

// The return value tells the caller what happened: 4 for a tick that leaves the count above zero
// (2 to 1), -1 when the bomb stands at zero, and 0 when the piece is no bomb or there is no piece.
TEST(CountdownBombs, SingleTickResults) {
  LevelFixture s = filler();
  s.guides[{0, 0}] = 0x1002;
  s.bombs[{0, 0}] = 2;
  auto m = loadBoard(s);
  Chocolate* bomb = at(*m, 0, 0);
  EXPECT_EQ(DataMgr::runBombAnimalAI(bomb), 4);
  EXPECT_EQ(DataMgr::runBombAnimalAI(bomb), -1);
  EXPECT_EQ(DataMgr::runBombAnimalAI(bomb), -1) << "a bomb at 0 stays at 0";
  EXPECT_EQ(bomb->getBombCount(), 0);
  EXPECT_EQ(DataMgr::runBombAnimalAI(at(*m, 0, 1)), 0);
  EXPECT_EQ(DataMgr::runBombAnimalAI(nullptr), 0);
}

// Reaching zero is not final. The flag is set by the tick and worked out again from the board
// afterwards, so a bomb that was removed in between no longer ends the level.
TEST(CountdownBombs, FlagStaysOnlyWhileABombAtZeroIsOnTheBoard) {
  LevelFixture s = filler();
  s.guides[{2, 2}] = 0x1001;
  s.bombs[{2, 2}] = 1;
  auto m = loadBoard(s);
  m->runBombAI();
  ASSERT_TRUE(m->isBombExploded());
  m->updateBombExploded();
  EXPECT_TRUE(m->isBombExploded()) << "the bomb at 0 is still there";
  m->recycleChocolateNew(at(*m, 2, 2));
  m->updateBombExploded();
  EXPECT_FALSE(m->isBombExploded()) << "destroyed in the same move: the level goes on";
}

// The extra moves are added to whatever is left and do not replace it: 2 becomes 5 and 5 becomes
// 8.
TEST(CountdownBombs, AddBombNumGivesEveryBombMoreMoves) {
  LevelFixture s = filler();
  s.guides[{1, 1}] = 0x1001;
  s.bombs[{1, 1}] = 2;
  s.guides[{6, 7}] = 0x1003;
  s.bombs[{6, 7}] = 5;
  auto m = loadBoard(s);
  m->addBombNum(3);
  EXPECT_EQ(at(*m, 1, 1)->getBombCount(), 5);
  EXPECT_EQ(at(*m, 6, 7)->getBombCount(), 8);
}

// ---- up-animals ----

TEST(UpAnimals, Climbing) {
  // An animal starts on (5, 4) and tries to climb once; when it is refused, its row stays 5.
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    LevelFixture::Cells chains;
    bool climbs;
    int row;  // the animal's row afterwards
  };
  // A gap is jumped, not entered: with '#' on rows 3 and 4 the animal goes from row 5 straight to
  // row 2. A chained piece above stops it, though, and it does not look past that piece.
  const Case cases[] = {
      {"one cell up", kFiller, {}, true, 4},
      {"past a gap", {".........", ".........", ".........", ".........", "....#....", ".........", ".........",
                      ".........", "........."},
       {}, true, 3},
      {"past two gaps", {".........", ".........", ".........", "....#....", "....#....", ".........",
                         ".........", ".........", "........."},
       {}, true, 2},
      {"under a chained piece", kFiller, {{{4, 4}, 0x10}}, false, 5},
      {"under a rope: the exchange is refused", kFiller, {{{4, 4}, 0x14}}, false, 5},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LevelFixture s;
    s.rows = k.rows;
    s.chains = k.chains;
    // 0x800 makes the piece an up-animal and the low digit gives its colour.
    s.guides[{5, 4}] = 0x802;
    if (k.rows[4][4] == '#') s.guides.erase({4, 4});
    auto m = loadBoard(s);
    ASSERT_TRUE(m);
    Chocolate* animal = at(*m, 5, 4);
    ASSERT_TRUE(animal && animal->isUpAnimal());
    // Fetched before the climb, because afterwards this cell holds the animal. When no climb is
    // expected, the piece on row 4 is taken instead.
    Chocolate* other = at(*m, k.climbs ? k.row : 4, 4);
    EXPECT_EQ(m->runUpAnimalAIForChocolate(animal), k.climbs);
    EXPECT_EQ(animal->getRow(), k.row);
    EXPECT_EQ(at(*m, k.row, 4), animal);
    if (k.climbs) {
      EXPECT_EQ(other->getRow(), 5) << "the piece above takes the animal's cell";
      EXPECT_EQ(at(*m, 5, 4), other);
    }
  }
}

// Row 0 has nothing above it, so the climb reports false and the animation has no time to wait
// for.
TEST(UpAnimals, AtTheTopNothingMoves) {
  LevelFixture s = filler();
  s.guides[{0, 3}] = 0x801;
  auto m = loadBoard(s);
  EXPECT_FALSE(m->runUpAnimalAIForChocolate(at(*m, 0, 3)));
  EXPECT_EQ(m->playUpAnimalAnimation({at(*m, 0, 3)}), 0.0f);
}

TEST(UpAnimals, EscapeAtAnEntranceOfKindOne) {
  LevelFixture s = filler();
  for (int c = 0; c < 9; ++c) s.tiles[{0, c}] = 0x11;  // explicit entrances on row 0
  s.guides[{0, 2}] = 0x803;
  s.guides[{3, 6}] = 0x804;
  auto m = loadBoard(s);
  ASSERT_EQ(m->entranceAtRowColumn(0, 2), 1);
  std::vector<Chocolate*> eaters, climbers;
  // Sorts the creatures into eaters and climbers. The climbers come in board order, so climbers[0]
  // is the one on row 0 and climbers[1] the one on (3, 6).
  m->collectCreatures(eaters, climbers);
  ASSERT_EQ(climbers.size(), 2u);
  EXPECT_FALSE(m->runUpAnimalAI({climbers[1]})) << "the animal at (3,6) is not on an entrance";
  EXPECT_FALSE(m->isAnimalEscaped());
  // The result is the board's escape flag and not the finding of this call alone. That is why the
  // animal on (3, 6), which gave false before, gives true once the other has escaped.
  EXPECT_TRUE(m->runUpAnimalAI(climbers));
  EXPECT_TRUE(m->isAnimalEscaped());
  EXPECT_TRUE(m->runUpAnimalAI({climbers[1]})) << "the flag stays until the player pays to continue";
  m->setAnimalEscaped(false);
  EXPECT_FALSE(m->runUpAnimalAI({climbers[1]}));
}

TEST(UpAnimals, SpawnPrefersPlainPiecesInFullColumns) {
  // Three spawn cells compete, each with its own identity, and exactly one of them has to win.
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    LevelFixture::Cells spawnGuides;  // identities on the spawn cells
    int wantColumn;                // -1: several may win
  };
  // Spawn cells on row 8, columns 1, 4 and 7.
  const std::vector<std::string> holeIn7 = {".......#.", ".........", ".........", ".........", ".........",
                                            ".........", ".........", ".........", "........."};
  // Two rules are at work. Among full columns a plain piece comes before a special and a special
  // before a countdown bomb. A hole in the column outweighs this: the plain 3 in column 7 loses to
  // the striped piece in column 1 because its column has a gap on row 0.
  const Case cases[] = {
      {"a plain piece beats a striped one", kFiller, {{{8, 1}, 0x21}, {{8, 4}, 2}, {{8, 7}, 0x23}}, 4},
      {"a special beats a bomb", kFiller, {{{8, 1}, 0x1001}, {{8, 4}, 0x42}, {{8, 7}, 0x1003}}, 4},
      {"a full column beats one with a hole", holeIn7, {{{8, 1}, 0x21}, {{8, 4}, 0x1002}, {{8, 7}, 3}}, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LevelFixture s;
    s.rows = k.rows;
    // 0x101 marks the cell as a spawn cell for up-animals.
    for (int c : {1, 4, 7}) s.tiles[{8, c}] = 0x101;
    s.guides = k.spawnGuides;
    // Pieces with 0x1000 are countdown bombs and get a count, so that the loaded board holds real
    // ones.
    for (const auto& [cell, id] : k.spawnGuides)
      if (id & 0x1000) s.bombs[cell] = 5;
    auto m = loadBoard(s);
    // The choice is drawn at random among equals. Ten seeds show that the winner stands alone in
    // its group and does not win by luck.
    for (int seed = 0; seed < 10; ++seed) {
      m->seedRandom(seed);
      const Chocolate* p = m->getRandChocolate2Animal2();
      ASSERT_TRUE(p);
      EXPECT_EQ(p->getRow(), 8);
      EXPECT_EQ(p->getColumn(), k.wantColumn);
    }
  }
}

// The search goes up the column from the spawn cell: rows 8 and 7 hold eating animals, so the
// piece on row 6 is taken.
TEST(UpAnimals, SpawnLooksHigherWhenTheSpawnCellsHoldNothingUsable) {
  LevelFixture s = filler();
  s.tiles[{8, 5}] = 0x101;
  s.guides[{8, 5}] = 26;  // an eating animal on the spawn cell fits no list
  s.guides[{7, 5}] = 26;
  auto m = loadBoard(s);
  const Chocolate* p = m->getRandChocolate2Animal2();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->getRow(), 6);
  EXPECT_EQ(p->getColumn(), 5);
}

// The game value counts the moves left, so moves used are the start value minus it: 10 - 9 = 1 is
// too early for an entry at 2, and 10 - 8 = 2 is due. An entry is used up, so asking again in the
// same move gives null.
TEST(UpAnimals, ScheduleTurnsOnePieceIntoAnUpAnimalPerMove) {
  LevelFixture s = filler();
  s.tiles[{8, 3}] = 0x101;
  s.guides[{8, 3}] = 8;  // a candy cane takes a random base colour
  s.moves = 10;
  // After two used moves, one animal; 25 is the identity that also stands for up-animals in the
  // goals.
  s.animals = {{2, {{25, 1}}}};
  auto m = loadBoard(s);
  m->setGameValue(9);  // one move used: nothing scheduled
  EXPECT_EQ(m->runAnimalSchedule(), nullptr);
  m->setGameValue(8);  // two moves used
  Chocolate* p = m->runAnimalSchedule();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->isUpAnimal());
  // A cane has no base colour of its own, so the new animal may have any of the six.
  EXPECT_GE(p->getBaseID(), 1);
  EXPECT_LE(p->getBaseID(), 6);
  EXPECT_EQ(m->runAnimalSchedule(), nullptr) << "the entry's animal was used";
}

// The entry is due after 6 moves and only 2 are used. In a level of type 4 with no up-animal on
// the board, it is brought forward.
TEST(UpAnimals, AnimalLevelBringsTheNextEntryForwardWhenNoAnimalIsLeft) {
  LevelFixture s = filler();
  s.type = 4;
  s.tiles[{8, 3}] = 0x101;
  s.moves = 10;
  s.animals = {{6, {{25, 1}}}};
  auto m = loadBoard(s);
  m->setGameValue(8);
  Chocolate* p = m->runAnimalSchedule();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->getRow(), 8);
  EXPECT_EQ(p->getColumn(), 3);
  // The call made just before has put an animal on the board and used the entry, so nothing more
  // comes.
  EXPECT_EQ(m->runAnimalSchedule(), nullptr);
}

TEST(UpAnimals, RemoveWinUpAnimalTakesTheUpperHalf) {
  LevelFixture s = filler();
  s.guides[{0, 0}] = 0x801;
  s.guides[{3, 5}] = 0x802;
  s.guides[{4, 5}] = 0x803;  // (0 + 8) / 2 = 4 is not in the upper half
  s.guides[{7, 2}] = 0x804;
  auto m = loadBoard(s);
  std::vector<Chocolate*> list;
  // Collects the animals from the top row down and leaves them on the board.
  m->removeWinUpAnimal(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], at(*m, 0, 0));
  EXPECT_EQ(list[1], at(*m, 3, 5));
}

// Continuing does more than clear a flag. Each animal in the upper half counts as delivered: it
// turns into a plain piece of its colour (0x803 becomes 3), lowers the goal from 3 to 2 and
// scores. The return value is the number of animals taken back.
TEST(UpAnimals, ContinuingAfterAnEscapeTakesTheUpperHalfBack) {
  LevelFixture s = filler();
  s.guides[{1, 1}] = 0x803;
  s.guides[{6, 6}] = 0x804;
  s.targets = {{25, 3}};
  auto m = loadBoard(s);
  m->setAnimalEscaped(true);
  EXPECT_EQ(m->returnWinUpAnimals(), 1);
  EXPECT_EQ(at(*m, 1, 1)->getChocolateID(), 3) << "a plain piece of its colour";
  EXPECT_TRUE(at(*m, 6, 6)->isUpAnimal()) << "the lower half keeps its animals";
  EXPECT_EQ(m->getGoal(25)->remaining, 2);
  EXPECT_EQ(m->getGameScore(), 500) << "the up-animal's table value";
}

// ---- eating animals ----

TEST(EatingAnimals, PreyChoice) {
  // Neighbours of an eating animal, and the one it has to choose.
  struct Case {
    const char* name;
    LevelFixture::Cells around;  // identities beside the animal at (4,4)
    std::vector<std::pair<int, int>> targets;
    int wantRow, wantColumn;  // the cell of the eaten piece before it was eaten
    bool eats;
  };
  // Together the cases give a ranking: a colour bomb and a bomb special each come before a striped
  // piece, a striped piece before a goal piece, and a goal piece before a plain one. The position
  // of the prey differs from case to case, so a fixed search order alone would not pass.
  const Case cases[] = {
      {"striped before a goal piece", {{{4, 3}, 1}, {{4, 5}, 0x22}}, {{1, 10}}, 4, 5, true},
      {"colour bomb before striped", {{{3, 4}, 0x23}, {{5, 4}, 0x101}}, {}, 5, 4, true},
      {"bomb special before striped", {{{4, 3}, 0x21}, {{3, 4}, 0x82}}, {}, 3, 4, true},
      {"goal piece before a plain one", {{{4, 3}, 2}, {{4, 5}, 3}}, {{3, 4}}, 4, 5, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LevelFixture s = filler();
    s.rows[4][4] = 'E';
    for (const auto& [cell, id] : k.around) s.guides[cell] = id;
    // Keep the other neighbours plain pieces of a colour no goal names.
    for (auto cell : {std::pair{4, 3}, std::pair{4, 5}, std::pair{3, 4}, std::pair{5, 4}})
      if (!k.around.count(cell)) s.guides[cell] = 6;
    s.targets = k.targets;
    // Five seeds, because equal prey would be chosen at random: here one neighbour must win each
    // time.
    for (int seed = 0; seed < 5; ++seed) {
      // Eating changes the board, so each seed starts from a newly loaded one.
      auto fresh = loadBoard(s);
      ASSERT_TRUE(fresh);
      fresh->seedRandom(seed);
      Chocolate* a = at(*fresh, 4, 4);
      // Noted before the animal acts, since the two exchange cells.
      Chocolate* want = at(*fresh, k.wantRow, k.wantColumn);
      EXPECT_GT(fresh->runEatAnimalAI({a}), 0.0f);
      ASSERT_EQ(fresh->getEatenChocolates().size(), 1u);
      EXPECT_EQ(fresh->getEatenChocolates()[0], want);
      EXPECT_EQ(a->getRow(), k.wantRow);
      EXPECT_EQ(a->getColumn(), k.wantColumn);
      EXPECT_EQ(want->getRow(), 4) << "the prey takes the animal's cell";
    }
  }
}

TEST(EatingAnimals, EatenPieceLeavesWithoutGoingOffScoringOrCounting) {
  // Covers both fates of a prey: a striped piece is simply gone, while a fruit has to come back.
  struct Case {
    const char* name;
    int prey;  // identity beside the animal at (4,4), on (4,5)
    std::vector<std::pair<int, int>> targets;
    int refilledID;  // identity the refill must bring first, 0 for any
  };
  const Case cases[] = {
      {"a striped piece", 0x23, {{3, 5}, {18, 5}}, 0},
      {"a fruit comes back through the refill", 9, {{9, 2}}, 9},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LevelFixture s = filler();
    s.rows[4][4] = 'E';
    s.guides[{4, 5}] = k.prey;
    // The other neighbours are chained: the prey is the only piece the animal may step on.
    for (auto cell : {std::pair{4, 3}, std::pair{3, 4}, std::pair{5, 4}}) s.chains[cell] = 0x10;
    s.ice[{4, 4}] = 0x10;  // the ice of the cell where the prey is eaten is not hit either
    s.targets = k.targets;
    s.targets.push_back({13, 1});
    auto m = loadBoard(s);
    ASSERT_TRUE(m);
    Chocolate* animal = at(*m, 4, 4);
    Chocolate* prey = at(*m, 4, 5);
    // Eating has two stages. This call only exchanges the two pieces and notes the prey; it stays
    // on the board until removeEatenChocolates takes it off.
    ASSERT_GT(m->runEatAnimalAI({animal}), 0.0f);
    ASSERT_EQ(m->getEatenChocolates(), std::vector<Chocolate*>{prey});
    EXPECT_EQ(at(*m, 4, 4), prey) << "the prey took the animal's cell";
    m->removeEatenChocolates();
    EXPECT_FALSE(prey->isInUse());
    EXPECT_EQ(at(*m, 4, 4), nullptr);
    EXPECT_FALSE(m->isEaten(prey)) << "its record may serve the next new piece";
    EXPECT_TRUE(m->getEatenChocolates().empty());
    // Only the fruit is put on the list of pieces that the refill has to bring.
    EXPECT_EQ(m->getBoardState().forcedRefill.size(), k.refilledID ? 1u : 0u);

    // The forced queue step that follows only refills.
    BlastReport report;
    // No hit is waiting, so the step is forced to run; it is needed to fill the hole the prey
    // left.
    m->stepBlastQueue(true, report);
    EXPECT_TRUE(report.hits.empty()) << "no hit, no ray, no side hit";
    m->countGoals(report);
    // The prey of the first case fits both of its goals and still must not lower them.
    for (const auto& [id, n] : k.targets) EXPECT_EQ(m->getGoal(id)->remaining, n) << "goal " << id;
    EXPECT_EQ(m->getGoal(13)->remaining, 1);
    EXPECT_EQ(m->getGameScore(), 0);
    EXPECT_TRUE(m->tileAtRowColumn(4, 4)->hasLock()) << "the ice stays";
    ASSERT_NE(at(*m, 4, 4), nullptr) << "the hole was refilled";
    if (k.refilledID) {
      // The chained piece above the hole cannot fall: the hole fills from the side and the new piece, the
      // fruit, enters at the top of a neighbouring column.
      int found = 0;
      for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
          if (const Chocolate* p = at(*m, r, c); p && p->getChocolateID() == k.refilledID) ++found;
      EXPECT_EQ(found, 1) << "the fruit is back on the board";
      EXPECT_TRUE(m->getBoardState().forcedRefill.empty());
    }
    // The animal survives its meal and now stands where the prey was.
    EXPECT_TRUE(animal->isInUse() && animal->isEatAnimal());
    EXPECT_EQ(animal->getColumn(), 5);
  }
}

TEST(EatingAnimals, StepDirectionForTheDisplay) {
  struct Case {
    const char* name;
    std::pair<int, int> prey;
    int direction;  // 1 up, 2 down, 3 left, 4 right
    int result;     // 3 for a step into the cell above, else 1
  };
  const Case cases[] = {
      {"up", {3, 4}, 1, 3}, {"down", {5, 4}, 2, 1}, {"left", {4, 3}, 3, 1}, {"right", {4, 5}, 4, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LevelFixture s = filler();
    s.rows[4][4] = 'E';
    // Chains the other three neighbours, so only the wanted direction is open.
    for (auto cell : {std::pair{4, 3}, std::pair{4, 5}, std::pair{3, 4}, std::pair{5, 4}})
      if (cell != k.prey) s.chains[cell] = 0x10;
    s.guides[k.prey] = 0x21;
    auto m = loadBoard(s);
    ASSERT_TRUE(m);
    Chocolate* animal = at(*m, 4, 4);
    std::vector<Chocolate*> targets;
    m->buildEatTargets(targets);
    // The steps are a list for the display. This test calls the method for one animal directly, so
    // it empties the list first to be sure that entry 0 is this step.
    m->getCreaturesState().eatSteps.clear();
    EXPECT_EQ(m->runEatAnimalAIForChocolate(animal, targets), k.result);
    ASSERT_EQ(m->getEatSteps().size(), 1u);
    EXPECT_EQ(m->getEatSteps()[0].direction, k.direction);
    EXPECT_EQ(m->getEatSteps()[0].animal, animal);
    EXPECT_EQ(animal->getRow(), k.prey.first);
    EXPECT_EQ(animal->getColumn(), k.prey.second);
  }
}

TEST(EatingAnimals, WalksTowardsTheNearestTargetWhenNoNeighbourIsWorthIt) {
  LevelFixture s = filler();
  // Making all pieces colour 6 leaves the striped one as the only target worth walking to.
  for (int c = 0; c < 9; ++c)
    for (int r = 0; r < 9; ++r) s.guides[{r, c}] = 6;
  s.rows[4][1] = 'E';
  // A guide names the piece of its cell, so the one under the animal is taken out again.
  s.guides.erase({4, 1});
  s.guides[{4, 7}] = 0x21;  // a striped piece six cells to the right
  auto m = loadBoard(s);
  Chocolate* animal = at(*m, 4, 1);
  Chocolate* right = at(*m, 4, 2);
  // The animal exchanges places with its right neighbour, going from column 1 to 2, one cell for
  // each call.
  EXPECT_EQ(m->runEatAnimalAIForChocolate(animal, {at(*m, 4, 7)}), 1);
  EXPECT_EQ(animal->getColumn(), 2);
  EXPECT_EQ(right->getColumn(), 1);
  EXPECT_TRUE(m->getEatenChocolates().empty()) << "a plain move eats nothing";
}

TEST(EatingAnimals, MovingUpAndDoingNothing) {
  LevelFixture s = filler();
  for (int c = 0; c < 9; ++c)
    for (int r = 0; r < 9; ++r) s.guides[{r, c}] = 6;
  s.rows[5][4] = 'E';
  s.guides.erase({5, 4});
  s.guides[{4, 4}] = 0x41;
  auto m = loadBoard(s);
  Chocolate* animal = at(*m, 5, 4);
  std::vector<Chocolate*> targets;
  // Lists what is worth walking to on the whole board; here that is only the striped piece above
  // the animal.
  m->buildEatTargets(targets);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(m->runEatAnimalAIForChocolate(animal, targets), 3) << "it moved into the cell above";

  // Boxed in by chained pieces: nothing to step on.
  LevelFixture boxed = filler();
  boxed.rows[4][4] = 'E';
  for (auto cell : {std::pair{4, 3}, std::pair{4, 5}, std::pair{3, 4}, std::pair{5, 4}}) boxed.chains[cell] = 0x10;
  auto b = loadBoard(boxed);
  // With all four neighbours chained the animal stays where it is: 0 for the single step, and no
  // time for the display to wait in the call for the whole list.
  EXPECT_EQ(b->runEatAnimalAIForChocolate(at(*b, 4, 4), {}), 0);
  EXPECT_EQ(b->runEatAnimalAI({at(*b, 4, 4)}), 0.0f);
}

TEST(EatingAnimals, NewAnimalWaitsOneMove) {
  LevelFixture s = filler();
  s.rows[4][4] = 'E';
  s.guides[{4, 5}] = 0x21;
  auto m = loadBoard(s);
  Chocolate* animal = at(*m, 4, 4);
  // The second argument marks the animal as newly made.
  animal->setChocolateID(26, true);
  ASSERT_TRUE(animal->isSelfActing());
  // The first call only clears that mark and reports 0. The second one acts and steps to the
  // striped piece on its right, although no target list is given: neighbours are judged without
  // it.
  EXPECT_EQ(m->runEatAnimalAIForChocolate(animal, {}), 0);
  EXPECT_FALSE(animal->isSelfActing());
  EXPECT_EQ(m->runEatAnimalAIForChocolate(animal, {}), 1);
}

TEST(EatingAnimals, PathSearchToAnEnclosedTargetFindsNothing) {
  LevelFixture s = filler();
  s.rows[7][1] = 'E';
  s.guides[{2, 6}] = 0x21;
  // The target itself is free, but its four neighbours are chained and cannot be stepped on.
  for (auto cell : {std::pair{2, 5}, std::pair{2, 7}, std::pair{1, 6}, std::pair{3, 6}}) s.chains[cell] = 0x10;
  auto m = loadBoard(s);
  // An input and output value: the shortest distance so far. It starts far above any path on the
  // board and stays as it is when no path is found, so one variable can be passed through a series
  // of targets.
  int best = 100000;
  EXPECT_EQ(m->calcToward(at(*m, 7, 1), at(*m, 2, 6), best), nullptr);
  EXPECT_EQ(best, 100000);
  // Open the ring: the path goes in through (3, 6).
  at(*m, 3, 6)->setChainID(0);
  Chocolate* step = m->calcToward(at(*m, 7, 1), at(*m, 2, 6), best);
  ASSERT_TRUE(step);
  // Five rows and five columns from (7, 1) to (2, 6). The opened cell lies on a shortest way, so
  // the other chained pieces add no detour.
  EXPECT_EQ(best, 5 + 5);
  // The result is the first cell of the path, next to the animal, and not the target.
  EXPECT_EQ(std::abs(step->getRow() - 7) + std::abs(step->getColumn() - 1), 1);
  // A farther target does not replace the nearer one.
  int keep = best;
  // The corner is 7 + 7 = 14 steps away, more than the 10 already found, so null is returned and
  // the distance is kept.
  EXPECT_EQ(m->calcToward(at(*m, 7, 1), at(*m, 0, 8), keep), nullptr);
  EXPECT_EQ(keep, best);
  // A target in the animal's own cell needs no step and gives null as well.
  EXPECT_EQ(m->calcToward(at(*m, 7, 1), at(*m, 7, 1), keep), nullptr);
}

TEST(EatingAnimals, EqualDistanceTargetsAreChosenAtRandom) {
  LevelFixture s = filler();
  s.rows[4][4] = 'E';
  auto m = loadBoard(s);
  Chocolate* animal = at(*m, 4, 4);
  bool sawLeft = false, sawRight = false;
  for (int seed = 0; seed < 40; ++seed) {
    m->seedRandom(seed);
    int best = 100000;
    Chocolate* first = nullptr;
    // Both targets are three steps away. The later one replaces the earlier only on some draws, so
    // the last step that is not null counts.
    for (Chocolate* t : {at(*m, 4, 1), at(*m, 4, 7)})
      if (Chocolate* step = m->calcToward(animal, t, best)) first = step;
    ASSERT_TRUE(first);
    EXPECT_EQ(best, 3);
    sawLeft |= first == at(*m, 4, 3);
    sawRight |= first == at(*m, 4, 5);
  }
  EXPECT_TRUE(sawLeft && sawRight);
}

// A rank for one piece: -1 without a piece, 4 for a plain piece a goal asks for, 3 for a striped
// one and 0 for the rest. The striped 0x22 has the goal's colour too and still gives 3, so being
// special is looked at first.
TEST(EatingAnimals, WhatItCountsAsWorthEating) {
  LevelFixture s = filler();
  s.targets = {{2, 5}};
  auto m = loadBoard(s);
  EXPECT_EQ(m->checkChocolateType(nullptr), -1);
  Chocolate* p = at(*m, 0, 0);
  p->setChocolateID(2);
  EXPECT_EQ(m->checkChocolateType(p), 4);
  p->setChocolateID(0x22);
  EXPECT_EQ(m->checkChocolateType(p), 3);
  p->setChocolateID(4);
  EXPECT_EQ(m->checkChocolateType(p), 0);
}

// ---- clouds ----

TEST(Clouds, SpreadToANeighbourOfACloud) {
  // Above the cloud is a chain and below it a box, so only the cells to its left and right can
  // take the new one.
  LevelFixture s = filler();
  s.clouds[{4, 4}] = 0x10;
  s.chains[{3, 4}] = 0x10;  // a strong chain takes no cloud
  s.boxes[{5, 4}] = 0x10;   // nor does a box
  auto m = loadBoard(s);
  ASSERT_EQ(m->getCloudCount(), 1);
  for (int seed = 0; seed < 10; ++seed) {
    auto b = loadBoard(s);
    b->seedRandom(seed);
    // Filled by the call: the direction of the spread and the cell of the cloud it came from. The
    // new cloud is already set on the returned piece.
    int dir = 0, fr = -1, fc = -1;
    Chocolate* p = b->getNewCloud(dir, fr, fc);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getRow(), 4);
    EXPECT_TRUE(p->getColumn() == 3 || p->getColumn() == 5);
    EXPECT_EQ(p->getCloudID(), 0x10);
    EXPECT_EQ(fr, 4);
    EXPECT_EQ(fc, 4);
    EXPECT_EQ(dir, p->getColumn() == 3 ? 3 : 4) << "from the right is 3, from the left 4";
  }
}

// Clouds spread only if none was lost during the move. The model compares the clouds on the board
// with the count kept from the end of the last move: here 1 against 2, so nothing spreads until
// refreshCloudCount takes over the new number.
TEST(Clouds, NoSpreadWithoutCloudsOrAfterOneWasDestroyed) {
  auto none = loadBoard(filler());
  int dir = 0, fr = -1, fc = -1;
  EXPECT_EQ(none->getNewCloud(dir, fr, fc), nullptr);

  LevelFixture s = filler();
  s.clouds[{2, 2}] = 0x10;
  s.clouds[{6, 6}] = 0x10;
  auto m = loadBoard(s);
  ASSERT_EQ(m->getLastCloudCount(), 2);
  at(*m, 6, 6)->setCloudID(0);  // destroyed during the move
  EXPECT_EQ(m->getNewCloud(dir, fr, fc), nullptr);
  m->refreshCloudCount();  // end of that move
  EXPECT_NE(m->getNewCloud(dir, fr, fc), nullptr) << "the next move spreads again";
}

// 0x20 is a cloud machine, counted apart from ordinary clouds. While it is alone, a toggle lets it
// spread on every second call, and the first call only flips the toggle.
TEST(Clouds, MachinesAloneSpreadEverySecondMove) {
  LevelFixture s = filler();
  s.clouds[{4, 4}] = 0x20;
  auto m = loadBoard(s);
  EXPECT_EQ(m->getStaticCloudCount(), 1);
  EXPECT_EQ(at(*m, 4, 4)->getChocolateID(), 0) << "the machine stands alone in its cell";
  std::vector<bool> spread;
  for (int move = 0; move < 6; ++move) {
    int dir = 0, fr = -1, fc = -1;
    Chocolate* p = m->getNewCloud(dir, fr, fc);
    spread.push_back(p != nullptr);
    // Done before the count is refreshed, so that each round ends with the machine alone; an
    // ordinary cloud left standing would follow the other rule.
    if (p) p->setCloudID(0);  // the player clears the new cloud again
    m->refreshCloudCount();
  }
  EXPECT_EQ(spread, (std::vector<bool>{false, true, false, true, false, true}));
}

TEST(Clouds, SetCloudIgnoresZero) {
  auto m = loadBoard(filler());
  // Zero is ignored and does not clear a cloud; clearing goes through setCloudID on the piece
  // itself.
  m->setCloudIDAtRowColumn(1, 1, 0);
  EXPECT_FALSE(at(*m, 1, 1)->hasCloud());
  m->setCloudIDAtRowColumn(1, 1, 0x10);
  EXPECT_TRUE(at(*m, 1, 1)->hasCloud());
  // Row 9 is off the board, and the call must do nothing there.
  m->setCloudIDAtRowColumn(9, 1, 0x10);
}

// ---- per-move state ----

TEST(PerMove, ChargingAMoveTicksBombsAndGrowsSpawnCounters) {
  LevelFixture s = filler();
  s.guides[{3, 3}] = 0x1001;
  s.bombs[{3, 3}] = 2;
  s.moves = 12;
  auto m = loadBoard(s);
  // Two ways for a spawn counter to grow on each charged move: mode 1 adds the piece's spawnValue,
  // so 0.5 twice gives 1.0, and mode 2 adds one, giving 2.0. The third entry has no mode set and
  // stays at 0.
  m->getLevelPieceList()[0].spawnMode = 1;
  m->getLevelPieceList()[0].spawnValue = 0.5f;
  m->getLevelPieceList()[1].spawnMode = 2;
  // One call covers all that a move costs: the move itself, the bomb ticks and the spawn counters.
  // Two calls take the moves from 12 to 10 and the bomb from 2 to 0.
  m->chargeMove();
  m->chargeMove();
  EXPECT_EQ(m->getGameValue(), 10);
  EXPECT_EQ(at(*m, 3, 3)->getBombCount(), 0);
  EXPECT_TRUE(m->isBombExploded());
  EXPECT_FLOAT_EQ(m->getLevelPieceList()[0].spawnCounter, 1.0f);
  EXPECT_FLOAT_EQ(m->getLevelPieceList()[1].spawnCounter, 2.0f);
  EXPECT_FLOAT_EQ(m->getLevelPieceList()[2].spawnCounter, 0.0f);
}

TEST(PerMove, ALostLevelLeavesNothingForTheNextOne) {
  // A level that ended badly: an animal escaped, a bomb went off, a cloud machine spread once (its toggle
  // flipped), clouds counted and a track laid out.
  LevelFixture lost = filler();
  lost.clouds[{4, 4}] = 0x20;
  // A track entry holds the number of the next cell, row * 9 + column + 1. Here (0, 0) leads to
  // (0, 1) and back again, so the two cells form one closed belt.
  lost.tracks[{0, 0}] = 0 * 9 + 1 + 1;
  lost.tracks[{0, 1}] = 0 * 9 + 0 + 1;
  const LevelFixture next = filler();
  levelparser parser;
  // Parsed once before the loop, so a problem in the level text is not mistaken for leftover
  // state.
  ASSERT_TRUE(parser.loadJsonText(next.json(), "next level"));
  const LevelData nextLevel = parser.getLevelData();

  // Both ways out of a lost level have to reset the same things, as either one can come before the
  // next board.
  for (const char* way : {"loading the next level", "leaving the level screen"}) {
    SCOPED_TRACE(way);
    auto m = loadBoard(lost);
    ASSERT_TRUE(m);
    int dir = 0, fr = -1, fc = -1;
    // With a lone machine the first call gives no cloud but flips the toggle, and that is the
    // leftover wanted here.
    m->getNewCloud(dir, fr, fc);
    m->setAnimalEscaped(true);
    m->setBombExploded(true);
    // These checks make sure there is something to clean up; without them the ones after the reset
    // could pass on a board that never held any of it.
    ASSERT_TRUE(m->getCreaturesState().spreadToggle);
    ASSERT_EQ(m->getStaticCloudCount(), 1);
    ASSERT_EQ(m->getLastCloudCount(), 1);
    ASSERT_EQ(m->getTrackList().size(), 1u);

    if (std::string(way) == "loading the next level")
      ASSERT_TRUE(m->loadLevel(nextLevel));
    else
      m->resetAllData();
    EXPECT_FALSE(m->isAnimalEscaped());
    EXPECT_FALSE(m->isBombExploded());
    EXPECT_FALSE(m->getCreaturesState().spreadToggle);
    EXPECT_EQ(m->getStaticCloudCount(), 0);
    EXPECT_EQ(m->getLastCloudCount(), 0);
    EXPECT_TRUE(m->getTrackList().empty());
    EXPECT_EQ(m->shiftTracks(), 0) << "no belt of the old level moves the new board";
  }
}

}  // namespace
