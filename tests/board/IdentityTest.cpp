/*
 * Checks how the number that identifies a piece is reduced to its base, upgraded, named, scored
 * and looked up in the layer tables, and which moves and boosters a piece then allows. The first
 * tests use DataMgr without tables or a level; those on IdentityTest get the fixture's tables, and
 * they load a level before creating pieces. Expected random results come from a separate Random
 * with the same seed as the model, so the model has to be seeded again right before a call that is
 * compared.
 */
#include <map>

#include "board/BoardTestSupport.h"
#include "utils/Random.h"

namespace {

// 0x3FFF comes back as 0x001F, so the bits from 0x20 up to 0x2000 are all cleared, while 0x4005 is
// returned whole because 0x4000 counts as part of the base.
TEST(PieceIdentity, BaseIdentityClearsFormAndCreatureBits) {
  const std::map<int, int> cases = {{0x0123, 0x0003}, {0x4005, 0x4005}, {0x0803, 0x0003}, {0x1006, 0x0006},
                                    {0x2001, 0x0001}, {0x0043, 0x0003}, {0x0007, 0x0007}, {0x3FFF, 0x001F}};
  for (const auto& [id, base] : cases) EXPECT_EQ(DataMgr::getBaseChocolateID(id), base) << std::hex << id;
}

TEST(PieceIdentity, UpgradesFollowTheFormRules) {
  struct Case {
    int id, form, expected;
  };
  // A new form replaces the old one and is not added to it: 0x23 with 128 gives 0x83, not 0xA3,
  // and a colour bomb 0x103 can go back to 0x83. A form of 7 sets nothing but still strips 0x83 to
  // 0x03. The up-animal bit is lost as well, while 0x4001 ignores every upgrade.
  const Case cases[] = {
      {0x23, 128, 0x83},   {0x43, 256, 0x103}, {0x103, 128, 0x83}, {0x03, 32, 0x23},  {0x03, 64, 0x43},
      {0x43, 32, 0x23},    {0x83, 256, 0x103}, {0x03, 0, 0x03},    {0x83, 7, 0x03},   {0x4001, 128, 0x4001},
      {0x4001, 256, 0x4001}, {0x803, 128, 0x83},
  };
  DataMgr model;
  // With false the stripe asked for is the stripe given, 32 for 0x20 and 64 for 0x40; passing true
  // leaves the direction to the generator, as the next test shows.
  for (const Case& k : cases)
    EXPECT_EQ(model.upgradeChocolateID(k.id, k.form, false), k.expected) << std::hex << k.id << " " << k.form;
}

TEST(PieceIdentity, RandomStripeTakesBothOrientationsFromTheGenerator) {
  int horizontal = 0, vertical = 0;
  DataMgr model;
  for (long seed = 1; seed <= 200; ++seed) {
    // The prediction holds only if the model takes exactly one number, the first after seeding, to
    // choose the direction.
    const long draw = Random(seed).next();
    model.seedRandom(seed);
    const int id = model.upgradeChocolateID(0x02, 32, true);
    // The call asks for 32, yet an even draw gives the other stripe: 0x02 becomes 0x42 for an even
    // number and 0x22 for an odd one.
    EXPECT_EQ(id, draw % 2 == 0 ? 0x42 : 0x22) << seed;
    (id == 0x22 ? horizontal : vertical)++;
  }
  // Each direction must turn up more than 50 times in 200 seeds, so a generator stuck on one
  // parity fails here.
  EXPECT_GT(horizontal, 50);
  EXPECT_GT(vertical, 50);
  // A base identity at or above the form keeps no stripes.
  EXPECT_EQ(model.upgradeChocolateID(0x4001, 64, true), 0x4001);
}

TEST(PieceIdentity, SpecialFormPrefersColourBombThenBombThenStripes) {
  // 0x1E3 has all four form bits and yields 256; without 0x100, 0xE3 yields 128. 0x63 has both
  // stripes and yields 32, so 0x20 wins over 0x40. The up-animal bit in 0x803 is no form and gives
  // 0.
  const std::map<int, int> cases = {{0x1E3, 256}, {0xE3, 128}, {0x63, 32}, {0x43, 64}, {0x03, 0}, {0x803, 0}};
  for (const auto& [id, form] : cases) EXPECT_EQ(DataMgr::getSpecialChocolateID(id), form) << std::hex << id;
}

class IdentityTest : public BoardTest {};

TEST_F(IdentityTest, LayerLookupNormalisesTheValue) {
  struct Case {
    int value, layer, expectedId;  // 0: no entry
  };
  // 0x12 keeps its bit 0x02 because 0x01 is clear, unlike 0x13. On layer 3 the value 0x30 is found
  // as 0x10, and 0x0F, with no bit from 0x10 upwards, has no entry.
  const Case cases[] = {
      {0x13, 3, 0x11},  // bit 0x02 dropped when 0x01 is set
      {0x12, 3, 0x12}, {0x10, 2, 0x10}, {0x11, 2, 0x11}, {0x14, 3, 0x14}, {0x30, 3, 0x10},
      {0x24, 5, 0x24}, {0x20, 6, 0x20}, {0x40, 4, 0x40}, {0x0F, 3, 0},    {0x10, 7, 0x10},
  };
  for (const Case& k : cases) {
    const TileInfo* info = DataMgr::getTileInfoForID(k.value, k.layer);
    if (k.expectedId == 0) {
      EXPECT_EQ(info, nullptr) << std::hex << k.value;
    } else {
      // This must be an ASSERT, since the next line reads through info.
      ASSERT_NE(info, nullptr) << std::hex << k.value << " layer " << k.layer;
      EXPECT_EQ(info->id, k.expectedId);
    }
  }
  EXPECT_EQ(DataMgr::getSpriteNameForID(0x11, 2), "ice2.png");
  EXPECT_EQ(DataMgr::getBgSpriteNameForID(0x10, 2), "ice_bg.png");
  EXPECT_EQ(DataMgr::getSpriteNameForID(0x01, 2), "");
}

TEST_F(IdentityTest, ImageNamesFollowTheFlagOrder) {
  // Where several flags are set, one decides the name: 0x821 is striped and an up-animal and gets
  // the animal image, 0x61 has both stripes and gets the horizontal one. The colour bomb 0x101
  // drops its colour for prop_donut.png, and 0x1F has no name.
  const std::map<int, std::string> cases = {
      {0x01, "red.png"},        {0x21, "red_h.png"},   {0x41, "red_v.png"},           {0x81, "red_bomb.png"},
      {0x101, "prop_donut.png"}, {0x801, "red_animal.png"}, {0x1001, "red_countdown.png"}, {0x2001, "red_stone.png"},
      {0x821, "red_animal.png"}, {0x61, "red_h.png"},   {0x1F, ""},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(DataMgr::getChocolateNameForChocolateID(id), name) << std::hex << id;
}

TEST_F(IdentityTest, TypeIndexIsThePositionInTheLevelList) {
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[3,1,99,7,2]})"));
  // 99 is not in the table and is dropped.
  EXPECT_EQ(model.getNumChocolateTypes(), 4);
  EXPECT_EQ(model.getNumBaseChocolateTypes(), 3);
  EXPECT_EQ(model.getBaseColourList(), (std::vector<int>{3, 1, 7}));
  struct Case {
    int id, typeIndex;
  };
  // Type indices count from 1 in the filtered list 3, 1, 7, 2. 0x21 has base 1 and so index 2; 4
  // is not in the level and gets 0. A colour bomb gets 100000 whatever its base.
  for (const Case& k : {Case{3, 1}, Case{0x21, 2}, Case{7, 3}, Case{2, 4}, Case{4, 0}, Case{0x103, 100000},
                        Case{0x801, 2}}) {
    Chocolate* piece = model.createChocolateAtRowColumn(0, 0, k.id, 0, 0, 0);
    EXPECT_EQ(piece->getTypeIndex(), k.typeIndex) << std::hex << k.id;
    // This lookup makes no exception for colour bombs: 0x103 is reduced to base 3, which stands
    // first in the list, hence 1.
    EXPECT_EQ(model.getBaseChocolateType(k.id), k.id & 0x100 ? 1 : k.typeIndex) << std::hex << k.id;
  }
  // Valid types here are 1 to 4, so 0 and 5 lie just outside both ends and must give null.
  EXPECT_EQ(model.getChocolateInfoForType(0), nullptr);
  EXPECT_EQ(model.getChocolateInfoForType(5), nullptr);
  EXPECT_EQ(model.getChocolateInfoForType(4)->id, 2);
  // Type 9 is beyond the list, so the entry found is that of the identity: 0x25 without its stripe
  // is 5, although the level does not list 5.
  EXPECT_EQ(model.getChocolateSpecialInfoForTypeID(9, 0x25)->id, 5);
}

TEST_F(IdentityTest, RandomTypeWithOnlyBaseSkipsForwardToAColour) {
  ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[1,7,8,2]})"));
  for (long seed = 1; seed < 60; ++seed) {
    const int t = static_cast<int>(Random(seed).next() % 4) + 1;
    // Types 2 and 3 are the canes 7 and 8. Drawing either one moves on to type 4, the next colour,
    // so 4 is expected for three of the four draws.
    const int expected = t == 2 || t == 3 ? 4 : t;
    model.seedRandom(seed);
    EXPECT_EQ(model.getRandomChocolateType(true), expected) << seed;
    // The call above has used up a number; without seeding again, this one would draw the next
    // number and t would no longer be the prediction.
    model.seedRandom(seed);
    EXPECT_EQ(model.getRandomChocolateType(false), t);
  }
}

TEST_F(IdentityTest, PredicatesOfAPiece) {
  loadPlainLevel();
  struct Case {
    const char* token;
    // The two strict fields hold the answers when true is passed; lockOrChain is the answer for
    // false.
    bool involvedStrict, canFall, canFallStrict, baseType, fruit, lollipop, canMove, lockOrChain;
  };
  // Canes, fruit, eating animal and up-animal fall in the loose sense but not in the strict one.
  // Chain 0x24 stops a piece from falling yet lets it move, and hasLockOrChain does not count it;
  // the shell is counted although its piece can move too. The cloud blocks everything but leaves
  // the base type intact.
  const Case cases[] = {
      {"1", true, true, true, true, false, false, true, false},
      {"1h", true, true, true, true, false, false, true, false},
      {"7", false, true, false, false, false, true, true, false},
      {"F", false, true, false, false, true, false, true, false},
      {"E", false, true, false, false, false, true, true, false},
      {"1u", true, true, false, false, false, false, true, false},
      {"1k", false, false, false, true, false, false, false, true},
      {"1x", true, false, false, true, false, false, false, true},
      {"1r", true, false, false, true, false, false, true, false},
      {"1s", false, false, false, true, false, false, true, true},
      {"1w", true, false, false, true, false, false, false, true},
  };
  for (const Case& k : cases) {
    // draw recycles whatever the previous case left on the board before it places the new token at
    // 0,0.
    draw({k.token + std::string(" . . . . . . . ."), ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
          ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
          ". . . . . . . . ."});
    const Chocolate* p = at(0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->isInvolved(true), k.involvedStrict) << k.token;
    EXPECT_EQ(p->canFallDown(false), k.canFall) << k.token;
    EXPECT_EQ(p->canFallDown(true), k.canFallStrict) << k.token;
    EXPECT_EQ(p->isBaseType(), k.baseType) << k.token;
    EXPECT_EQ(p->isFruit(), k.fruit) << k.token;
    EXPECT_EQ(p->isLollipop(), k.lollipop) << k.token;
    EXPECT_EQ(p->canMove(), k.canMove) << k.token;
    EXPECT_EQ(p->hasLockOrChain(false), k.lockOrChain) << k.token;
  }
}

TEST_F(IdentityTest, ScoresFollowTheKindOfPiece) {
  loadPlainLevel();
  struct Case {
    int id, n, combo, value, expected;
  };
  // The plain rows fit 10 * (n - 2) * combo: four pieces at combo 2 give 10 * 2 * 2 = 40. A value
  // other than 0 takes the place of the computed score, as in the last row, where 60 comes out
  // instead of 10.
  const Case cases[] = {
      {1, 3, 1, 0, 10},   {1, 4, 1, 0, 20},  {1, 4, 2, 0, 40},     {1, 6, 1, 0, 40},  {0x21, 3, 1, 0, 60},
      {0x101, 3, 1, 0, 60}, {9, 3, 1, 0, 1000}, {7, 3, 1, 0, 100},  {8, 3, 1, 0, 100}, {0x801, 3, 1, 0, 500},
      {0x1001, 3, 1, 0, 200}, {0x2001, 3, 1, 0, 250}, {26, 3, 1, 0, 400}, {1, 3, 1, 60, 60},
  };
  for (const Case& k : cases) {
    Chocolate* p = model.createChocolateAtRowColumn(0, 0, k.id, 0, 0, 0);
    EXPECT_EQ(p->calcScoreWithCountAndCombo(k.n, k.combo, k.value), k.expected) << std::hex << k.id;
  }
  // A fresh plain piece is worth a chain of five at combo 1; n < 3 keeps the score.
  Chocolate* p = model.createChocolateAtRowColumn(0, 0, 2, 0, 0, 0);
  EXPECT_EQ(p->getScore(), 30);
  EXPECT_EQ(p->calcScoreWithCountAndCombo(2, 1, 0), 30);
}

TEST_F(IdentityTest, SavedIdentityAndQueuedIdentities) {
  loadPlainLevel();
  Chocolate* p = model.createChocolateAtRowColumn(2, 2, 0x43, 0, 0, 0);
  // The temporary identity becomes the current one, hence the colour bomb's type index, while 0x43
  // is kept aside for the restore.
  p->setTempChocolateID(0x101);
  EXPECT_EQ(p->getTypeIndex(), 100000);
  p->restoreTempChocolateID();
  EXPECT_EQ(p->getChocolateID(), 0x43);
  // Unlike the restore before it, this one goes back to the base: 0x43 loses its stripe and
  // becomes 3.
  p->restoreChocolateID();
  EXPECT_EQ(p->getChocolateID(), 3);
  p->pushChocolateID(0x23);
  p->pushChocolateID(0x83);
  // Queued identities come out in the order they were pushed, each read removes one, and an empty
  // queue gives 0.
  EXPECT_EQ(p->getIDInfo().getNextChocolateID(), 0x23);
  EXPECT_EQ(p->getIDInfo().getNextChocolateID(), 0x83);
  EXPECT_EQ(p->getIDInfo().getNextChocolateID(), 0);
  p->setChocolateID(0x1002, true);
  EXPECT_TRUE(p->isSelfActing());
  p->setChocolateID(2, true);
  EXPECT_FALSE(p->isSelfActing());
  EXPECT_EQ(p->getFontColor(), Color3B(10, 200, 20));
  p->setChocolateID(0x4001);
  EXPECT_EQ(p->getFontColor(), Color3B::white());
}

TEST_F(IdentityTest, DistanceIsAlongTheRowOrTheColumn) {
  loadPlainLevel();
  Chocolate* a = model.createChocolateAtRowColumn(4, 4, 1, 0, 0, 0);
  struct Case {
    int r, c, expected;
  };
  // Seen from 4,4 the cell 6,1 is 2 away: that is the row difference, neither the column
  // difference 3 nor the sum 5.
  for (const Case& k : {Case{4, 8, 4}, Case{4, 0, 4}, Case{1, 4, 3}, Case{6, 1, 2}, Case{4, 5, 1}}) {
    Chocolate* b = model.createChocolateAtRowColumn(k.r, k.c, 2, 0, 0, 0);
    EXPECT_EQ(a->distance(b), k.expected) << k.r << "," << k.c;
    EXPECT_EQ(b->distance(a), k.expected) << k.r << "," << k.c;
    // Takes b off the board but keeps the object, so it can still be asked for its distance; it is
    // recycled only after that check.
    model.setChocolateEmpty(k.r, k.c, -1, -1);
    EXPECT_EQ(a->distance(b), 0) << "off the board";
    model.recycleChocolateNew(b);
  }
  EXPECT_EQ(a->distance(nullptr), 0);
}

TEST_F(IdentityTest, LayerPredicatesAndBoosterTargets) {
  loadPlainLevel();
  struct Case {
    int id, lock, chain, cloud;
    bool waffle, iron, boss, hardChainOnly, hammer, swapper, striper;
  };
  // Boosters: 1001 needs a plain piece that can fall, 1002 anything not static, 1003 a piece that can fall.
  const Case cases[] = {
      {1, 0, 0, 0, false, false, false, false, true, true, true},
      {0x101, 0, 0, 0, false, false, false, false, false, false, true},
      {1, 0x10, 0, 0, true, false, false, false, false, true, false},
      {0, 0x14, 0, 0, false, true, false, false, false, false, false},
      {0, 0x40, 0, 0, false, false, true, false, false, true, false},
      {1, 0, 0x10, 0, false, false, false, true, false, true, false},
      {1, 0, 0x24, 0, false, false, false, false, false, true, false},
      {1, 0, 0, 0x20, false, false, false, false, false, false, false},
      {9, 0, 0, 0, false, false, false, false, false, false, false},
      {7, 0, 0, 0, false, false, false, false, false, true, false},
      {0x801, 0, 0, 0, false, false, false, false, false, true, false},
  };
  for (const Case& k : cases) {
    const Chocolate* p = model.createChocolateAtRowColumn(0, 0, k.id, k.lock, k.chain, k.cloud);
    // The checks below carry no message of their own, so this trace is what names the failing row.
    SCOPED_TRACE(testing::Message() << std::hex << k.id << " lock " << k.lock << " chain " << k.chain << " cloud "
                                    << k.cloud);
    EXPECT_EQ(p->isWaffle(), k.waffle);
    EXPECT_EQ(p->isIron(), k.iron);
    EXPECT_EQ(p->isBoss(), k.boss);
    // Passing true leaves the lock layer out: the rows with only a lock expect false, chain 0x10
    // and the cloud expect true, and chain 0x24 still does not count.
    EXPECT_EQ(p->hasLockOrChain(true), k.hardChainOnly || k.cloud != 0);
    EXPECT_EQ(p->checkPropWithID(1001), k.hammer);
    EXPECT_EQ(p->checkPropWithID(1002), k.swapper);
    EXPECT_EQ(p->checkPropWithID(1003), k.striper);
    EXPECT_TRUE(p->checkPropWithID(1005));
  }
  // All three layers hold the same value 0x10, so a getter that read the wrong layer would return
  // another sprite's name.
  const Chocolate* boxed = model.createChocolateAtRowColumn(0, 0, 1, 0x10, 0x10, 0x10);
  EXPECT_EQ(boxed->lockSpriteName(), "box.png");
  EXPECT_EQ(boxed->lockBgSpriteName(), "box_bg.png");
  EXPECT_EQ(boxed->chainSpriteName(), "chain.png");
  EXPECT_EQ(boxed->cloudSpriteName(), "cloud.png");
  EXPECT_EQ(boxed->cloudSpriteBelowName(), "cloud_below.png");
  EXPECT_EQ(boxed->spriteName(), "red.png");
  EXPECT_EQ(boxed->getFirstLockID(), 0x10);
  Chocolate* plain = model.createChocolateAtRowColumn(0, 1, 1, 0, 0, 0);
  EXPECT_TRUE(plain->checkSwap(nullptr));
  EXPECT_FALSE(plain->checkSwap(boxed)) << "same identity";
  // Only the identity changes here, which shows that the refusal above came from the equal
  // identities and not from the box.
  plain->setChocolateID(2);
  EXPECT_TRUE(plain->checkSwap(boxed));
  // The check depends on which piece is asked: the caller has to be able to fall, the partner's
  // box does not matter.
  EXPECT_FALSE(boxed->checkSwap(plain)) << "a boxed piece cannot fall";
}

}  // namespace
