// The packed game content: the tables and levels the build packs must agree with the identity rules of
// the game (which identities are colours, canes, fruit, creatures, boxes, goals).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "config/LanguageCfg.h"
#include "config/LevelCfg.h"
#include "config/PropCfg.h"
#include "config/ResourceCfg.h"
#include "config/TileCfg.h"
#include "data/DataTestSupport.h"
#include "managers/DataMgr.h"
#include "utils/BoardGeometry.h"
#include "utils/PieceID.h"
#include "utils/levelparser.h"

namespace {

// Goal codes that are not piece identities.
const std::set<int> kGoalOnlyCodes = {10, 11, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 29};

// Each test runs on a fresh fixture, so the seven tables are loaded anew every time and no test
// sees what another did to them.
class AssetContentTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // The paths are set before any init(), so the tables are looked up under the asset root and
    // its config folder. A failed ASSERT in SetUp makes gtest skip the test body, so the tests can
    // use the tables without checking that they loaded.
    FileUtils::getInstance()->setSearchPaths({SORVELLE_ASSETS, std::string(SORVELLE_ASSETS) + "/config"});
    ASSERT_TRUE(chocolates.init());
    ASSERT_TRUE(tiles.init());
    ASSERT_TRUE(images.init());
    ASSERT_TRUE(texts.init());
    ASSERT_TRUE(map.init());
    ASSERT_TRUE(props.init());
    ASSERT_TRUE(resources.init());
  }
  // Layer value -> table identity (kind bit, style bits, one extra-layer bit).
  static int layerIdentity(int v) {
    // The lowest kind bit wins when several are set, so 0x30 counts as kind 0x10.
    const int kind = (v & 0x10) ? 0x10 : (v & 0x20) ? 0x20 : (v & 0x40) ? 0x40 : 0;
    // Without a kind bit the value has no identity, whatever its other bits say: 0x05 gives 0.
    if (!kind) return 0;
    // At most one extra-layer bit survives and 0x01 beats 0x02: 0x13 becomes 0x11, while 0x12 and
    // 0x1A stay as they are.
    return kind | (v & 0x0C) | ((v & 0x01) ? 0x01 : (v & 0x02));
  }

  ChocolateCfg chocolates;
  TileCfg tiles;
  ImageCfg images;
  LanguageCfg texts;
  LevelCfg map;
  PropCfg props;
  ResourceCfg resources;
};

TEST_F(AssetContentTest, PieceIdentitiesFollowTheFixedNumbering) {
  struct Case {
    int id;
    int typeBit;
  };
  for (const Case c : {Case{1, 0x01}, Case{2, 0x01}, Case{3, 0x01}, Case{4, 0x01}, Case{5, 0x01}, Case{6, 0x01},
                       Case{7, 0x10}, Case{8, 0x10}, Case{26, 0x10}, Case{25, 0x40}, Case{27, 0x40}, Case{28, 0x40}}) {
    // The null check is an ASSERT because the next line dereferences the entry.
    const ChocolateInfo* e = chocolates.getChocolateInfoForOriginID(c.id);
    ASSERT_NE(e, nullptr) << c.id;
    EXPECT_TRUE(e->hasType(c.typeBit)) << c.id;
  }
  std::vector<const ChocolateInfo*> base, fruit;
  chocolates.getChocolateInfoList(base, kChocolateTypeBase);
  chocolates.getChocolateInfoList(fruit, kChocolateTypeFruit);
  // The number of colours is exact, while fruit only has a lower bound, so further fruit can be
  // added without touching this test.
  EXPECT_EQ(base.size(), 6u);
  EXPECT_GE(fruit.size(), 4u);
  for (const auto& [id, e] : chocolates.getAll()) {
    SCOPED_TRACE(id);
    // The mask covers bits 5 to 13, so an id such as 29 (0x1D) passes and 33 (0x21) fails.
    EXPECT_EQ(id & 0x3FE0, 0) << "a table identity must be a base identity";
    // A goal code may have a table entry, but only with type 0. Codes without an entry are not
    // required here.
    if (kGoalOnlyCodes.count(id)) {
      EXPECT_EQ(e.type, 0) << "goal icons are never pieces";
    }
    if (e.hasType(kChocolateTypeFruit)) {
      EXPECT_FALSE(e.hasType(kChocolateTypeBase));
    }
    // An image id of 0 means the entry has no such picture and is skipped; every other id must
    // exist in the image table.
    for (int image : {e.png, e.light, e.mge4h, e.mge4v, e.mge5, e.animal, e.bomb, e.stone})
      if (image) {
        EXPECT_NE(images.getImageInfoForID(image), nullptr) << "image " << image;
      }
  }
  // For the colours 0 is no longer accepted. The light picture is missing from this list, so a
  // colour may go without one.
  for (const auto* e : base) {
    // Colours need their special-form and creature pictures.
    for (int image : {e->png, e->mge4h, e->mge4v, e->mge5, e->animal, e->bomb, e->stone}) EXPECT_NE(image, 0) << e->id;
  }
}

TEST_F(AssetContentTest, LayerTablesHoldEveryKindTheRulesName) {
  for (const char* section : {"tiles", "ice", "boxes", "chains", "clouds", "upgrades"}) {
    for (const auto& [id, e] : tiles.getSection(section)) {
      // Ids in the upgrades section do not have to be layer identities, but their pictures are
      // checked like the others.
      if (std::string(section) != "upgrades") {
        // An id must come through layerIdentity unchanged, because level values are folded by it
        // before the lookup. An entry 0x13 could never be found that way, as it folds to 0x11.
        EXPECT_EQ(layerIdentity(id), id) << section << " " << id;
      }
      if (e.png) {
        EXPECT_NE(images.getImageInfoForID(e.png), nullptr) << section << " " << id;
      }
      if (e.pngbg) {
        EXPECT_NE(images.getImageInfoForID(e.pngbg), nullptr) << section << " " << id;
      }
    }
  }
  // 64 is 0x40, the box value that readContent reports as a boss.
  ASSERT_NE(tiles.getBoxInfoForID(64), nullptr);
  EXPECT_EQ(tiles.getBoxInfoForID(64)->getGoalID(), 29);
  ASSERT_NE(tiles.getIceInfoForID(0x10), nullptr);
  EXPECT_EQ(tiles.getIceInfoForID(0x10)->getGoalID(), 13);
  ASSERT_NE(tiles.getIceInfoForID(0x11), nullptr);
  ASSERT_NE(tiles.getChainInfoForID(0x10), nullptr);
  ASSERT_NE(tiles.getChainInfoForID(0x11), nullptr);
  ASSERT_NE(tiles.getCloudInfoForID(0x10), nullptr);
  EXPECT_FALSE(tiles.getCloudInfoForID(0x10)->isStatic());
  // These flags and the goal set only ask that some entry of the kind exists, so the ids behind
  // them can change freely.
  bool ironBox = false, cloudMachine = false, shell = false;
  std::set<int> boxGoals;
  for (const auto& [id, e] : tiles.getBoxes()) {
    // The static flag separates an iron box from the ordinary boxes, which share the kind bit
    // 0x10.
    if ((id & 0x10) && e.isStatic()) ironBox = true;
    if (id & 0x20) shell = true;
    boxGoals.insert(e.getGoalID());
  }
  for (const auto& [id, e] : tiles.getSection("clouds"))
    if (e.isStatic()) cloudMachine = true;
  EXPECT_TRUE(ironBox);
  EXPECT_TRUE(cloudMachine);
  EXPECT_TRUE(shell);
  EXPECT_TRUE(boxGoals.count(10));
  EXPECT_TRUE(boxGoals.count(11));
  // The layered boxes 0x10 -> 0x11 -> 0x12 all exist, so every hit finds its entry.
  for (int id : {0x10, 0x11, 0x12}) EXPECT_NE(tiles.getBoxInfoForID(id), nullptr) << id;
}

TEST_F(AssetContentTest, BoostersTextsAndMap) {
  for (int id = 1001; id <= 1012; ++id) {
    SCOPED_TRACE(id);
    const PropInfo* p = props.getPropInfoForID(id);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->getIcon1PngName().empty());
    // A single space is the answer these tests take for a missing text. Each booster needs two
    // texts, the second at its desc number plus 10.
    EXPECT_NE(texts.getLanguageStringForID(p->desc), " ");
    EXPECT_NE(texts.getLanguageStringForID(p->desc + 10), " ");
  }
  std::vector<const PropInfo*> bar, before;
  props.getPropInfoList(bar, 1);
  props.getPropInfoList(before, 2);
  // Ids and names are compared as whole vectors, so an added, removed or reordered booster fails
  // here as well.
  std::vector<int> barIDs;
  for (const auto* p : bar) barIDs.push_back(p->id);
  // The four boosters used on the board, then the three more moves, which the bar also offers.
  EXPECT_EQ(barIDs, (std::vector<int>{1001, 1002, 1003, 1005, 1010}));
  std::vector<std::string> names;
  for (const auto* p : before) names.push_back(p->name);
  EXPECT_EQ(names, (std::vector<std::string>{"choc4h", "choc4v", "choc5b", "choc5s", "add5move"}));
  for (int id : {1012, 10131, 1130, 1132}) EXPECT_NE(texts.getLanguageStringForID(id), " ") << id;
  // The six level types use texts 11400 to 11405; PackagedLevelsUseKnownPiecesAndGoals holds the
  // levels to the same types 1 to 6.
  for (int type = 1; type <= 6; ++type) EXPECT_NE(texts.getLanguageStringForID(11399 + type), " ") << type;

  // Every level has its place on the map, and so has the game-cleared button after the last one.
  EXPECT_EQ(map.getLevelCount(), 151u);
  // The numbers here are written out, not derived from Board::kLevelCount, so a change in the
  // number of map entries has to be repeated in these lines.
  for (int level = 1; level <= 151; ++level) EXPECT_NE(map.getLevelInfoForID(level), nullptr) << level;
  EXPECT_EQ(map.getLevelInfoForID(151)->type, 4);
  std::vector<const LevelInfo*> decorations;
  map.getLevelYuanInfoList(decorations, 1);
  EXPECT_FALSE(decorations.empty());
  EXPECT_GT(resources.getLevelInfoCount(kResourceAudio), 0);
  std::vector<int> animations;
  resources.getLevelAnimationInfoForTypeID(29, animations);
  EXPECT_FALSE(animations.empty());
}

TEST_F(AssetContentTest, PackagedLevelsUseKnownPiecesAndGoals) {
  levelparser parser;
  std::set<int> types;
  for (int level = 1; level <= Board::kLevelCount; ++level) {
    SCOPED_TRACE(level);
    // The getters below read what this call loaded, so a level that fails to load ends the whole
    // test instead of only this round.
    ASSERT_TRUE(parser.loadJsonForLevel(level));
    types.insert(parser.getLevelType());
    // Only kinds the level writer lists (fruit come from the schedule, never from the list), and the base
    // colours first: the first (number of base colours) entries are the level's colour list.
    bool base = false, otherSeen = false;
    // Once another kind has been seen, a later colour is an error: 1, 2, 3, 7 passes, while 1, 7,
    // 2 fails at the 2.
    for (const auto& v : parser.getLevelChocolates().GetArray()) {
      const ChocolateInfo* e = chocolates.getChocolateInfoForOriginID(v.GetInt());
      ASSERT_NE(e, nullptr) << "piece " << v.GetInt();
      EXPECT_TRUE(e->hasType(kChocolateTypeBase | kChocolateTypeCane | kChocolateTypeListed | kChocolateTypeExtra))
          << "piece " << v.GetInt() << " is not a listable kind";
      if (e->hasType(kChocolateTypeBase)) {
        EXPECT_FALSE(otherSeen) << "base colour " << v.GetInt() << " after another kind";
        base = true;
      } else {
        otherSeen = true;
      }
    }
    EXPECT_TRUE(base);
    ASSERT_FALSE(parser.getLevelTargets().Empty());
    for (const auto& t : parser.getLevelTargets().GetArray()) {
      const int id = t[0].GetInt();
      // A target is a pair of goal id and amount. The id is valid either as one of the goal-only
      // codes or as a piece the table knows.
      EXPECT_TRUE(kGoalOnlyCodes.count(id) || chocolates.getChocolateInfoForID(id)) << "goal " << id;
      EXPECT_GT(t[1].GetInt(), 0);
    }
    // Every layer value of the level has a table entry.
    struct Layer {
      // Pairing a grid with a member function pointer lets one loop check all four layers. The
      // grid is a reference into the parser, so it must be used before the next level is loaded.
      const rapidjson::Value& grid;
      const TileInfo* (TileCfg::*lookup)(int) const;
    };
    for (const Layer& l : {Layer{parser.getLevelIce(), &TileCfg::getIceInfoForID},
                           Layer{parser.getLevelBoxes(), &TileCfg::getBoxInfoForID},
                           Layer{parser.getLevelChains(), &TileCfg::getChainInfoForID},
                           Layer{parser.getLevelClouds(), &TileCfg::getCloudInfoForID}}) {
      for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
          if (const int v = levelparser::gridValue(l.grid, r, c)) {
            // The folding lets a value with both extra-layer bits, such as 0x13, find the entry of
            // 0x11; the raw value is printed on failure.
            EXPECT_NE((tiles.*l.lookup)(layerIdentity(v)), nullptr) << "value " << v << " at " << r << "," << c;
          }
    }
    // Designer pieces stand on cells that take pieces, and a designer bomb counts down from above 0.
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        // Tutorial marks share the number with the designer piece. With them removed, a cell that
        // is only marked reads as 0 and is skipped below.
        const int guide = levelparser::gridValue(parser.getLevelGuide(), r, c) & ~PieceID::kGuideMarks;
        const int tile = levelparser::gridValue(parser.getLevelTiles(), r, c);
        if (guide == 0) continue;
        // A tile of 0 is a hole and bit 0x80 marks a blocked cell; neither can hold a piece.
        EXPECT_TRUE(tile != 0 && (tile & 0x80) == 0) << "designer piece on no cell at " << r << "," << c;
        if (guide & PieceID::kCountdownBomb) {
          EXPECT_GT(levelparser::gridValue(parser.getLevelBombs(), r, c), 0) << "bomb at " << r << "," << c;
        }
      }
  }
  // Comparing sets demands both that each of the six types is used by some level and that no level
  // has another type.
  EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6}));
  // Level 1 is a gentle plain level: few colours and nothing on the board but its tutorial.
  ASSERT_TRUE(parser.loadJsonForLevel(1));
  EXPECT_EQ(parser.getLevelType(), 1);
  EXPECT_LE(parser.getLevelChocolates().Size(), 4u);
  EXPECT_FALSE(parser.hasIce() || parser.hasBoxes() || parser.hasChains() || parser.hasClouds());
}

// What a level uses, read from its file.
struct LevelContent {
  // The names are keys: the mechanics test looks them up by exact spelling, so renaming one in
  // readContent means renaming it in that test's lists too.
  std::set<std::string> uses;
  bool marked = false;        // tutorial marks in either step
  // Starts as true and is cleared by the first hole or blocked cell.
  bool fullRectangle = true;  // every cell of the 9 x 9 board is a plain board cell
};

// Expects a parser that has already loaded a level. Names go into a set, so a mechanic found in
// many cells is still recorded once.
LevelContent readContent(const levelparser& p) {
  LevelContent k;
  auto add = [&](bool yes, const char* what) {
    if (yes) k.uses.insert(what);
  };
  bool ownEntrances = false;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      const int tile = levelparser::gridValue(p.getLevelTiles(), r, c);
      const int ice = levelparser::gridValue(p.getLevelIce(), r, c);
      const int box = levelparser::gridValue(p.getLevelBoxes(), r, c);
      const int chain = levelparser::gridValue(p.getLevelChains(), r, c);
      const int cloud = levelparser::gridValue(p.getLevelClouds(), r, c);
      const int guide = levelparser::gridValue(p.getLevelGuide(), r, c);
      const int base = PieceID::base(guide);
      if (tile == 0 || (tile & 0x80)) k.fullRectangle = false;
      // The marks of both tutorial steps are joined first, so a mark in either grid is enough.
      if ((guide | levelparser::gridValue(p.getLevelGuide2(), r, c)) & PieceID::kGuideMarks) k.marked = true;
      add(tile & 0x80, "blocked cells");
      add(tile == 0, "holes");
      add(tile & 0x40, "exits");
      add(tile & 0x100, "spawn cells");
      add(tile & 0x20, "entrances without refill");
      // A top cell of a run of cells that is no entrance and no portal's end: the level has its own entrances.
      const bool top =
          tile != 0 && (tile & 0x80) == 0 && (r == 0 || levelparser::gridValue(p.getLevelTiles(), r - 1, c) == 0);
      // The paths grid stores a portal's end as row * 9 + column + 1, which leaves 0 free for no
      // portal. The cell in row 2, column 3 is an end if some entry holds 22.
      bool portalEnd = false;
      for (int pr = 0; pr < 9; ++pr)
        for (int pc = 0; pc < 9; ++pc)
          portalEnd |= levelparser::gridValue(p.getLevelPaths(), pr, pc) == r * 9 + c + 1;
      // One such cell is enough for the whole level. A blocked cell above does not make a top
      // cell, since only a tile of exactly 0 ends a run.
      ownEntrances |= top && (tile & 0x10) == 0 && !portalEnd;
      add(ice == 0x10, "ice");
      add(ice == 0x11, "thick ice");
      add(box >= 0x10 && box <= 0x12, "boxes");
      // The names overlap on purpose of the ranges: 0x12 is recorded both as a box and as a box of
      // three layers.
      add(box == 0x12, "boxes of three layers");
      add(box >= 0x18 && box <= 0x1A, "frozen boxes");
      add(box == 0x14, "iron boxes");
      add(box == 0x20, "jelly");
      add(box == 0x24, "iron jelly");
      add(box == 0x40, "bosses");
      add(chain == 0x10, "chains");
      add(chain == 0x11, "double chains");
      add(chain == 0x14 || chain == 0x15, "ropes");
      add(cloud == 0x10, "clouds");
      add(cloud == 0x20, "cloud machines");
      add(base == 7 || base == 8, "candy canes");
      add(base == 26, "beavers");
      add(guide & PieceID::kCountdownBomb, "countdown bombs");
      add(guide & PieceID::kStone, "stones");
      add(guide & PieceID::kUpAnimal, "penguins");
      add(levelparser::gridValue(p.getLevelPaths(), r, c) != 0, "portals");
      add(levelparser::gridValue(p.getLevelTracks(), r, c) != 0, "tracks");
      const int monster = levelparser::gridValue(p.getLevelMonsters(), r, c);
      // The last three digits and the size are read separately, so 5150 counts as healing (150)
      // and as mirrored (above 4999).
      add(monster % 1000 >= 100 && monster % 1000 <= 199, "healing bosses");
      add(monster > 4999, "mirrored bosses");
    }
  add(ownEntrances, "entrances of the level's own");
  add(p.hasFruit(), "fruit");
  add(p.hasAnimal(), "penguin schedules");
  add(p.hasGuidesExt(), "refill queues");
  add(p.hasStoneList(), "stone lists");
  for (const auto& rule : p.getLevelItemRatio().GetArray()) {
    add(rule[1].GetInt() == 1, "spawn rules by rate");
    add(rule[1].GetInt() == 2, "spawn rules by return");
    // This looks at the piece of the rule, whatever its mode in rule[1] is.
    add(rule[0].GetInt() == 27, "falling bombs");
  }
  for (const auto& t : p.getLevelTargets().GetArray()) {
    const int id = t[0].GetInt();
    add(id >= 19 && id <= 24, "combination goals");
    add(id >= 16 && id <= 18, "special goals");
  }
  return k;
}

TEST_F(AssetContentTest, LevelsUseEveryMechanicAndTeachEachWhereItFirstAppears) {
  levelparser parser;
  std::map<std::string, int> first;
  int fullBoards = 0;
  for (int level = 1; level <= Board::kLevelCount; ++level) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(parser.loadJsonForLevel(level));
    const LevelContent k = readContent(parser);
    // emplace keeps an existing entry, and levels are visited in ascending order, so the map holds
    // the lowest level for each mechanic.
    for (const auto& what : k.uses) first.emplace(what, level);
    fullBoards += k.fullRectangle;
    // The first levels teach, with few colours and their own tutorial.
    if (level <= 5) {
      EXPECT_TRUE(k.marked);
      EXPECT_LE(parser.getLevelChocolates().Size(), 4u);
    }
    // Where a booster opens, its introduction takes the tutorial's place.
    std::vector<int> opening;
    // Such a level must carry no marks, so no mechanic from the taught list can make its first
    // appearance there, nor can a booster open on levels 1 to 5.
    PropCfg::getFirstPropIDs(level, opening);
    if (!opening.empty()) {
      EXPECT_FALSE(k.marked);
    }
    // Each stage ends with a boss.
    if (level % 50 == 0) {
      EXPECT_EQ(parser.getLevelType(), 6);
    }
  }
  // Every mechanic is on some board, and the ones a player must understand are taught where they first come.
  const char* taught[] = {"ice", "boxes", "chains", "thick ice", "candy canes", "double chains", "fruit",
                          "portals", "penguins", "countdown bombs", "bosses", "beavers", "clouds",
                          "cloud machines", "stones", "frozen boxes", "iron boxes", "jelly", "ropes", "tracks",
                          "entrances of the level's own"};
  const char* others[] = {"blocked cells", "holes", "exits", "spawn cells", "entrances without refill",
                          "boxes of three layers", "iron jelly", "healing bosses", "mirrored bosses",
                          "penguin schedules", "refill queues", "stone lists", "spawn rules by rate",
                          "spawn rules by return", "falling bombs", "combination goals", "special goals"};
  for (const char* what : taught) {
    // The check has to come before first[what], which would otherwise insert a level 0 for a
    // missing name.
    ASSERT_TRUE(first.count(what)) << what << " is on no board";
    // Only the level number was kept in the first pass, so the level is loaded again to see its
    // marks.
    ASSERT_TRUE(parser.loadJsonForLevel(first[what]));
    EXPECT_TRUE(readContent(parser).marked) << what << " first appears on level " << first[what]
                                           << ", which has no tutorial";
  }
  // These mechanics only have to occur somewhere; their first level needs no tutorial.
  for (const char* what : others) EXPECT_TRUE(first.count(what)) << what << " is on no board";
  // Boards are designed shapes: few are the plain 9 x 9 square.
  EXPECT_LE(fullBoards, Board::kLevelCount / 5);
}

TEST_F(AssetContentTest, EveryTutorialStepIsDrawableAndHasItsText) {
  levelparser parser;
  for (int level = 1; level <= Board::kLevelCount; ++level) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(parser.loadJsonForLevel(level));
    for (int step = 1; step <= 2; ++step) {
      const rapidjson::Value& grid = step == 1 ? parser.getLevelGuide() : parser.getLevelGuide2();
      std::vector<std::pair<int, int>> swaps;
      bool lit = false;
      for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
          const int v = levelparser::gridValue(grid, r, c);
          if (v & PieceID::kGuideSwap) swaps.emplace_back(r, c);
          lit |= (v & PieceID::kGuideLight) != 0;
        }
      // A swap step shows exactly two neighbouring cells; any drawn step has its text (level 5's help panel
      // is its text of step 2).
      if (!swaps.empty()) {
        // An ASSERT, because the next line indexes both cells.
        ASSERT_EQ(swaps.size(), 2u) << "step " << step;
        // The row and column distances must add up to 1: (4,3) and (4,4) pass, while diagonal
        // neighbours give 2.
        EXPECT_EQ(std::abs(swaps[0].first - swaps[1].first) + std::abs(swaps[0].second - swaps[1].second), 1);
      }
      // Each level owns a block of ten text ids: level 12, step 2 uses 20122. Level 5 uses 20052
      // for both steps.
      const int text = 20000 + 10 * level + (level == 5 ? 2 : step);
      // A step with neither swap nor light marks draws nothing and needs no text.
      if (!swaps.empty() || lit) {
        EXPECT_NE(texts.getLanguageStringForID(text), " ") << "text " << text;
      }
    }
  }
  // This is slot 3 of level 1's block, which the loop over steps 1 and 2 never reaches.
  EXPECT_NE(texts.getLanguageStringForID(20013), " ") << "the goals introduction of level 1";
}

}  // namespace
