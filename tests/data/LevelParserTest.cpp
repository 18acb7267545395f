/*
 * Checks how levelparser turns the JSON text of a level into values the game can use, and what it
 * repairs, drops or refuses on the way. Tests that need only the JSON rules pass text straight to
 * the parser; the later ones put files in the fixture's folder and go through decryption and the
 * search paths. Results are read back through the getters, the presence tests and the LevelData
 * record, while getLoadIssues tells a repaired document from one taken as it stood. A repair still
 * counts as a successful load, so load returns true for badly shaped fields and false only where
 * the text yields no document. The last tests cover the writing side, where data is saved
 * encrypted with the configuration key.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "config/ChocolateCfg.h"
#include "data/DataTestSupport.h"
#include "managers/DataMgr.h"
#include "utils/levelparser.h"

namespace {

class LevelParserTest : public DataTest {
 protected:
  // A load replaces the parser's previous document, so a test can call this in a loop and the
  // getters answer for the latest text.
  bool load(const std::string& json) { return parser.loadJsonText(json, "test"); }

  // Built before SetUp runs, so before the search paths and the key file are set; a test may use
  // it for files because its body runs only after SetUp.
  levelparser parser;
};

// A missing key is not a defect: no issue is recorded and nothing is logged. The type defaults to
// 1, not 0, and a missing grid or list reads as an empty array, so callers can ask for its size
// without a presence test first.
TEST_F(LevelParserTest, MissingKeysReadAsDefaults) {
  ASSERT_TRUE(load("{}"));
  EXPECT_EQ(parser.getLevelType(), 1);
  EXPECT_EQ(parser.getLevelValue(), 0);
  EXPECT_EQ(parser.getBombNum(), 0);
  EXPECT_FALSE(parser.hasEntrance());
  EXPECT_FALSE(parser.hasExit());
  EXPECT_TRUE(parser.getLevelTiles().IsArray());
  EXPECT_TRUE(parser.getLevelTiles().Empty());
  EXPECT_TRUE(parser.getLevelTargets().Empty());
  // Reading a cell of an absent grid gives 0 instead of indexing into the empty array.
  EXPECT_EQ(levelparser::gridValue(parser.getLevelIce(), 4, 4), 0);
  EXPECT_EQ(parser.getStarScores(), (std::array<int, 3>{0, 0, 0}));
  EXPECT_TRUE(parser.getLoadIssues().empty());
  EXPECT_TRUE(logs.empty());
}

// Loads documents holding a single key and asks every presence test in the table about each one,
// so a test wired to a neighbouring key such as guides2 for guides fails.
TEST_F(LevelParserTest, EachPresenceTestAnswersForItsOwnKey) {
  using Has = bool (levelparser::*)() const;
  struct Case {
    const char* key;
    const char* value;
    Has has;
  };
  // Must outlive the table below, which keeps the pointers from c_str(). The values need a valid
  // shape too, because a malformed one may be dropped on loading and its key would then read as
  // absent.
  const std::string grid = gridJson(0, 0, 1);
  const Case cases[] = {
      {"guides", grid.c_str(), &levelparser::hasGuides},     {"guides2", grid.c_str(), &levelparser::hasGuides2},
      {"guidesext", "[[1,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0]]", &levelparser::hasGuidesExt},
      {"ice", grid.c_str(), &levelparser::hasIce},           {"boxes", grid.c_str(), &levelparser::hasBoxes},
      {"chains", grid.c_str(), &levelparser::hasChains},     {"clouds", grid.c_str(), &levelparser::hasClouds},
      {"paths", grid.c_str(), &levelparser::hasPaths},       {"tracks", grid.c_str(), &levelparser::hasTracks},
      {"bombs", grid.c_str(), &levelparser::hasBombs},       {"monsters", grid.c_str(), &levelparser::hasMonsters},
      {"locks", grid.c_str(), &levelparser::hasLocks},       {"fruits", "[[1,[9,1]]]", &levelparser::hasFruit},
      {"animals", "[[1,[25,1]]]", &levelparser::hasAnimal},  {"score", "[[1,2,3]]", &levelparser::hasScore},
      {"itemratio", "[[1,1,0.5]]", &levelparser::hasItemRatio}, {"stonelist", "[[2,8]]", &levelparser::hasStoneList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(load(std::string("{\"") + c.key + "\":" + c.value + "}"));
    // The addresses are equal only for the entry whose key was loaded, so each document expects
    // one true answer and false from the rest.
    for (const Case& other : cases) EXPECT_EQ((parser.*other.has)(), &other == &c) << "asked " << other.key;
  }
}

TEST_F(LevelParserTest, TheLevelRecordCarriesEveryGridAndListOfTheDocument) {
  // Each grid gets its own value in its own cell, so a grid read into the wrong field shows.
  struct GridCase {
    const char* key;
    LevelData::Grid LevelData::*field;
  };
  // The same rows build the document and check the record, so adding a grid here covers both
  // sides.
  const GridCase grids[] = {
      {"tiles", &LevelData::tiles},     {"paths", &LevelData::paths},   {"tracks", &LevelData::tracks},
      {"bombs", &LevelData::bombs},     {"monsters", &LevelData::monsters}, {"locks", &LevelData::locks},
      {"ice", &LevelData::ice},         {"boxes", &LevelData::boxes},   {"clouds", &LevelData::clouds},
      {"chains", &LevelData::chains},   {"guides", &LevelData::guides}, {"guides2", &LevelData::guides2},
  };
  std::string doc = "{";
  // Grid i holds i + 20 at row i % 9, column 8 - i % 9. Paths (i = 1) has 21 at (1,7) and guides
  // (i = 10) has 30 at that same cell, so from the tenth grid on it is the value that tells them
  // apart. The values 20 to 31 fit the range of each layer, paths included, so none is reset to 0.
  for (std::size_t i = 0; i < std::size(grids); ++i)
    doc += "\"" + std::string(grids[i].key) + "\":" + gridJson(static_cast<int>(i % 9), static_cast<int>(8 - i % 9), static_cast<int>(i) + 20) + ",";
  // Each grid above ends in a comma, so this tail must start with another key and close the
  // object.
  doc += R"("guidesext":[[5,0,0,0,0,0,0,0,0],[0,6,0,0,0,0,0,0,0]],"chocolates":[1,2,7],"targets":[[13,20],[2,5]],
            "type":3,"value":25,"bombnum":7,"score":[[100,200,300]],"itemratio":[[7,1,0.5],[2,2,3]],
            "stonelist":[[2,8,9],[5,16]],"fruits":[[3,[9,1]]],"animals":[[2,[25,1]],[4,[25,2],[26,1]]]})";
  ASSERT_TRUE(load(doc));
  const LevelData level = parser.getLevelData();
  for (std::size_t i = 0; i < std::size(grids); ++i) {
    SCOPED_TRACE(grids[i].key);
    const LevelData::Grid& g = level.*grids[i].field;
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        const bool marked = r == static_cast<int>(i % 9) && c == static_cast<int>(8 - i % 9);
        // The unmarked cells are compared as well, which catches a value that lands in a second
        // place.
        EXPECT_EQ(g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)], marked ? static_cast<int>(i) + 20 : 0);
      }
  }
  EXPECT_EQ(level.guidesExt[0][0], 5);
  EXPECT_EQ(level.guidesExt[1][1], 6);
  EXPECT_TRUE(level.hasGuides);
  EXPECT_TRUE(level.hasTracks);
  EXPECT_TRUE(level.hasEntrance);  // the tiles cell 20 (0x14) carries the entrance bit
  EXPECT_EQ(level.chocolates, (std::vector<int>{1, 2, 7}));
  EXPECT_EQ(level.targets, (std::vector<std::pair<int, int>>{{13, 20}, {2, 5}}));
  EXPECT_EQ(level.type, 3);
  EXPECT_EQ(level.moves, 25);
  EXPECT_EQ(level.bombNum, 7);
  EXPECT_EQ(level.stars, (std::array<int, 3>{100, 200, 300}));
  ASSERT_EQ(level.itemRatio.size(), 2u);
  EXPECT_EQ(level.itemRatio[0].id, 7);
  EXPECT_EQ(level.itemRatio[0].mode, 1);
  EXPECT_DOUBLE_EQ(level.itemRatio[0].value, 0.5);
  // The JSON holds the integer 3 here, which must still arrive as a floating-point value.
  EXPECT_DOUBLE_EQ(level.itemRatio[1].value, 3.0);
  EXPECT_EQ(level.stoneList, (std::vector<std::vector<int>>{{2, 8, 9}, {5, 16}}));
  EXPECT_EQ(level.fruits.list().at(3), (std::map<int, int>{{9, 1}}));
  EXPECT_EQ(level.animals.list().at(4), (std::map<int, int>{{25, 2}, {26, 1}}));
  // One id for each pair in the schedule, in move order and regardless of the pair's count: move 2
  // gives 25, move 4 gives 25 and 26. The count of 2 for animal 25 does not add another entry.
  EXPECT_EQ(level.scheduledAnimals, (std::vector<int>{25, 25, 26}));

  // Without a document the record is an empty level.
  ASSERT_FALSE(load("not json"));
  const LevelData empty = parser.getLevelData();
  EXPECT_EQ(empty.type, 1);
  EXPECT_TRUE(empty.chocolates.empty());
  EXPECT_EQ(empty.tiles[0][0], 0);
}

// Reads the document's own JSON values through the getters, without the copy into LevelData that
// the test above uses.
TEST_F(LevelParserTest, GettersReturnTheMembers) {
  ASSERT_TRUE(load(R"({"tiles":)" + gridJson(2, 3, 0x51, 1) + R"(,"chocolates":[1,2,3],"targets":[[13,20],[2,5]],
                     "type":3,"value":25,"bombnum":7,"score":[[100,200,300]],"monsters":)" + gridJson(1, 1, 1040) + "}"));
  EXPECT_EQ(levelparser::gridValue(parser.getLevelTiles(), 2, 3), 0x51);
  EXPECT_EQ(levelparser::gridValue(parser.getLevelTiles(), 0, 0), 1);
  EXPECT_EQ(levelparser::gridValue(parser.getLevelMonsters(), 1, 1), 1040);
  ASSERT_EQ(parser.getLevelChocolates().Size(), 3u);
  EXPECT_EQ(parser.getLevelChocolates()[2].GetInt(), 3);
  ASSERT_EQ(parser.getLevelTargets().Size(), 2u);
  EXPECT_EQ(parser.getLevelTargets()[0][0].GetInt(), 13);
  EXPECT_EQ(parser.getLevelTargets()[0][1].GetInt(), 20);
  EXPECT_EQ(parser.getLevelType(), 3);
  EXPECT_EQ(parser.getLevelValue(), 25);
  EXPECT_EQ(parser.getBombNum(), 7);
  EXPECT_EQ(parser.getStarScores(), (std::array<int, 3>{100, 200, 300}));
  EXPECT_TRUE(parser.hasEntrance());  // 0x51 has bit 0x10
  EXPECT_TRUE(parser.hasExit());      // and bit 0x40
}

// The marked cell is the last one of the board, so the search for a bit has to cover the whole
// grid. The tiles 0x21 and 0x181 carry the neighbouring bits 0x20, 0x80 and 0x100, which must
// count as neither entrance nor exit.
TEST_F(LevelParserTest, EntranceAndExitComeFromTheirOwnTileBits) {
  struct Case {
    int tile;
    bool entrance, exit;
  };
  for (const Case c : {Case{0x01, false, false}, Case{0x11, true, false}, Case{0x21, false, false},
                       Case{0x41, false, true}, Case{0x181, false, false}}) {
    SCOPED_TRACE(c.tile);
    ASSERT_TRUE(load(R"({"tiles":)" + gridJson(8, 8, c.tile, 1) + "}"));
    EXPECT_EQ(parser.hasEntrance(), c.entrance);
    EXPECT_EQ(parser.hasExit(), c.exit);
  }
}

TEST_F(LevelParserTest, TwoScoresLeaveTheThirdThresholdAtZero) {
  ASSERT_TRUE(load(R"({"score":[[500,900]]})"));
  EXPECT_EQ(parser.getStarScores(), (std::array<int, 3>{500, 900, 0}));
}

// Dropped entries close the gap: [27,1,0.5] moves from index 1 to 0, and [5,1,-2.5] from index 5
// to 3. The value may be negative or larger than an int, as 4294967295 is.
TEST_F(LevelParserTest, ItemRatioKeepsOnlyTriplesAndReadsEveryNumberForm) {
  ASSERT_TRUE(load(R"({"itemratio":[[27,1],[27,1,0.5],[8,2,3],[9,1,4294967295],[7,1,"x"],[5,1,-2.5]]})"));
  const auto& list = parser.getLevelItemRatio();
  ASSERT_EQ(list.Size(), 4u);  // the pair and the text value are dropped
  EXPECT_DOUBLE_EQ(levelparser::numberValue(list[0][2]), 0.5);
  EXPECT_DOUBLE_EQ(levelparser::numberValue(list[1][2]), 3.0);
  EXPECT_DOUBLE_EQ(levelparser::numberValue(list[2][2]), 4294967295.0);
  EXPECT_DOUBLE_EQ(levelparser::numberValue(list[3][2]), -2.5);
  EXPECT_FALSE(parser.getLoadIssues().empty());
}

// Uses a document parsed directly, so no repair has touched the values. Integers beyond the int
// range, up to the largest unsigned 64-bit one, must not be cut off, and text or null reads as 0,
// even the text "1".
TEST_F(LevelParserTest, NumberValueOfEveryJsonNumberForm) {
  rapidjson::Document d;
  d.Parse(R"([1, -7, 3000000000, -5000000000, 18446744073709551615, 0.25, "1", null])");
  const double expected[] = {1.0, -7.0, 3000000000.0, -5000000000.0, 18446744073709551615.0, 0.25, 0.0, 0.0};
  for (unsigned i = 0; i < d.Size(); ++i) EXPECT_DOUBLE_EQ(levelparser::numberValue(d[i]), expected[i]) << i;
}

TEST_F(LevelParserTest, MalformedGridsAreRepairedOrDropped) {
  struct Case {
    const char* name;
    std::string tiles;
    bool present;   // key still present after loading
    int at00, at88;  // cells (0,0) and (8,8) afterwards
  };
  // A grid that is no array loses its key, while an array is always brought to 9 x 9: missing
  // cells and rows are filled with 0, and a bad cell becomes 0 without harming its neighbours. The
  // text "1" is not converted and 1.5 is not rounded; both read as 0, while cell (8,8) keeps its
  // 1.
  const Case cases[] = {
      {"not an array", "5", false, 0, 0},
      {"object", "{\"a\":1}", false, 0, 0},
      {"short rows", "[[1,1],[1]]", true, 1, 0},
      {"text cells", gridWithFirstRow("[\"1\",-4,1,1,1,1,1,1,1]"), true, 0, 1},
      {"too large and fractional", gridWithFirstRow("[1.5,99999999,1,1,1,1,1,1,1]"), true, 0, 1},
      {"rows not arrays", "[1,2,3,4,5,6,7,8,9]", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(load("{\"tiles\":" + c.tiles + "}"));
    EXPECT_EQ(parser.getDocument().HasMember("tiles"), c.present);
    EXPECT_FALSE(parser.getLoadIssues().empty());
    const auto& tiles = parser.getLevelTiles();
    if (c.present) {
      // Every present grid is exactly 9 x 9 integers.
      ASSERT_EQ(tiles.Size(), 9u);
      for (const auto& row : tiles.GetArray()) {
        ASSERT_EQ(row.Size(), 9u);
        for (const auto& cell : row.GetArray()) EXPECT_TRUE(cell.IsInt());
      }
    }
    EXPECT_EQ(levelparser::gridValue(tiles, 0, 0), c.at00);
    EXPECT_EQ(levelparser::gridValue(tiles, 8, 8), c.at88);
  }
}

// A value outside its layer's range becomes 0 rather than the nearest allowed one, so paths 82
// reads as 0 and not 81. Tiles are the exception among these layers in accepting negative numbers.
TEST_F(LevelParserTest, CellRangesDependOnTheLayer) {
  struct Case {
    const char* key;
    int value;
    int read;  // what the cell reads as
  };
  const Case cases[] = {
      {"tiles", -1, -1},             // any non-zero flag set is a cell
      {"tiles", 0x100000, 0x100000},
      {"tiles", 0x1FF, 0x1FF},
      {"guides", 0x2003, 0x2003},
      {"guides", 0x4005 | 0x20, 0x4025},
      {"guides", 0x100000, 0},       // beyond every identity and flag
      {"guides", -3, 0},
      {"ice", -1, 0},
      {"monsters", 5040, 5040},
      {"paths", 81, 81},
      {"paths", 82, 0},
      {"paths", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
    ASSERT_TRUE(load(std::string("{\"") + c.key + "\":" + gridJson(3, 4, c.value) + "}"));
    const rapidjson::Value& grid = parser.getDocument()[c.key];
    EXPECT_EQ(levelparser::gridValue(grid, 3, 4), c.read);
    // An issue is expected exactly when the value was changed, so accepted values at the edge of a
    // range must load without a report.
    EXPECT_EQ(parser.getLoadIssues().empty(), c.read == c.value);
  }
  ASSERT_TRUE(load(R"({"tiles":)" + gridJson(0, 0, -1) + "}"));
  EXPECT_TRUE(parser.hasEntrance());  // every bit is set
}

TEST_F(LevelParserTest, ARepeatedKeyKeepsItsFirstValueOnly) {
  // The second value must not slip past the repairs made to the first.
  ASSERT_TRUE(load(R"({"score":3,"score":30,"tiles":)" + gridJson(0, 0, 1) + R"(,"tiles":"x","type":2,"type":"y"})"));
  // The first score, 3, is no array and is dropped. Removing only that member would bring the
  // second one, 30, into view for the next lookup, so the repeats have to go as well.
  EXPECT_FALSE(parser.hasScore());
  EXPECT_EQ(parser.getStarScores(), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(levelparser::gridValue(parser.getLevelTiles(), 0, 0), 1);
  EXPECT_EQ(parser.getLevelType(), 2);
  // Only tiles and type remain; the two scores and the later repeats are gone from the document
  // itself, not just hidden by the getters.
  EXPECT_EQ(parser.getDocument().MemberCount(), 2u);
  EXPECT_FALSE(parser.getLoadIssues().empty());
}

TEST_F(LevelParserTest, PortalValuesBeyondTheBoardReadAsNone) {
  std::string paths = gridJson(0, 0, 9);
  // The text starts with "[[9,0,", so the first ",0" is the cell right after the 9, and the 9
  // itself stays as it was.
  paths.replace(paths.find(",0"), 2, ",82");  // (0,1) = 82: no such cell
  ASSERT_TRUE(load("{\"paths\":" + paths + "}"));
  EXPECT_EQ(levelparser::gridValue(parser.getLevelPaths(), 0, 0), 9);
  EXPECT_EQ(levelparser::gridValue(parser.getLevelPaths(), 0, 1), 0);
}

// A value out of range falls back to the default instead of the nearest limit: 100000 for value
// reads as 0, although 99999 is accepted. Type allows 1 to 6 and falls back to 1. Numbers in text,
// fractions and null are treated the same way.
TEST_F(LevelParserTest, ScalarsOutOfRangeReadAsDefaults) {
  struct Case {
    const char* json;
    int type, value, bombnum;
    bool repaired;  // reported as a load issue
  };
  const Case cases[] = {
      {R"({"type":6,"value":999,"bombnum":0})", 6, 999, 0, false},
      {R"({"type":1,"value":1500,"bombnum":1000})", 1, 1500, 1000, false},  // long levels are levels too
      {R"({"type":2,"value":99999,"bombnum":99999})", 2, 99999, 99999, false},
      {R"({"type":0,"value":-1,"bombnum":-5})", 1, 0, 0, true},
      {R"({"type":7,"value":100000,"bombnum":2147483647})", 1, 0, 0, true},
      {R"({"type":"2","value":2.5,"bombnum":null})", 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ASSERT_TRUE(load(c.json));
    EXPECT_EQ(parser.getLevelType(), c.type);
    EXPECT_EQ(parser.getLevelValue(), c.value);
    EXPECT_EQ(parser.getBombNum(), c.bombnum);
    EXPECT_EQ(!parser.getLoadIssues().empty(), c.repaired);
  }
}

// Chocolates keep positive integers, so 1, 3 and 6 survive. Targets need exactly two integers,
// which rules out [4,5,6], whereas a stonelist entry needs at least two and may be longer, as
// [6,32,64] is.
TEST_F(LevelParserTest, ListsKeepOnlyWellFormedEntries) {
  ASSERT_TRUE(load(R"({"chocolates":[1,"2",3,0,-4,5.5,6],"targets":[[13,20],[2],[3,"x"],[4,5,6]],
                      "stonelist":[[2,8],[3],[4,"x"],[6,32,64]],"score":{"a":1}})"));
  const auto& ch = parser.getLevelChocolates();
  ASSERT_EQ(ch.Size(), 3u);
  EXPECT_EQ(ch[0].GetInt(), 1);
  EXPECT_EQ(ch[1].GetInt(), 3);
  EXPECT_EQ(ch[2].GetInt(), 6);
  ASSERT_EQ(parser.getLevelTargets().Size(), 1u);
  ASSERT_EQ(parser.getLevelStoneList().Size(), 2u);
  EXPECT_EQ(parser.getLevelStoneList()[1].Size(), 3u);
  EXPECT_FALSE(parser.hasScore());  // not an array: treated as missing
}

// Move 0 is skipped, and so is a pair whose id or count is 0, which leaves move 5 with 15 alone.
// Move 6 has only a triple, so it gets no entry at all instead of an empty one.
TEST_F(LevelParserTest, FruitScheduleSkipsZeroesAndWrongShapes) {
  ASSERT_TRUE(load(R"({"fruits":[[3,[9,1],[14,2]],[0,[9,1]],[5,[0,1],[9,0],[15,1]],[6,[9,1,1]],[7,[9,1],[9,4]]]})"));
  const ScheduleTable schedule = parser.getFruitSchedule();
  const auto& fruits = schedule.list();
  ASSERT_EQ(fruits.size(), 3u);  // keys 3, 5 and 7
  EXPECT_EQ(fruits.at(3), (std::map<int, int>{{9, 1}, {14, 2}}));
  EXPECT_EQ(fruits.at(5), (std::map<int, int>{{15, 1}}));
  EXPECT_EQ(fruits.at(7), (std::map<int, int>{{9, 4}}));  // a repeated pair takes the new count
  EXPECT_EQ(schedule.find(6), nullptr);
  EXPECT_EQ(parser.getLevelData().fruits.list(), fruits);

  ASSERT_TRUE(load(R"({"fruits":{"3":[9,1]}})"));  // wrong type: like a missing key
  EXPECT_TRUE(parser.getFruitSchedule().empty());
}

// A bad pair is skipped and the pairs after it are still read. Only when no good pair is left, or
// the move itself is not a number, does the move vanish, and then find returns null. Fruits and
// animals follow the same rules.
TEST_F(LevelParserTest, AMalformedScheduleElementCostsOnlyItself) {
  struct Case {
    const char* entry;
    std::map<int, int> atMove4;  // empty: no entry for move 4
  };
  const Case cases[] = {
      {R"([4,[9,1],[14],[15,2]])", {{9, 1}, {15, 2}}},
      {R"([4,"x",[9,1]])", {{9, 1}}},
      {R"([4,[9,"1"],[14,2,3],[15,1]])", {{15, 1}}},
      {R"([4,[9,1.5]])", {}},
      {R"(["4",[9,1]])", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    for (const char* key : {"fruits", "animals"}) {
      SCOPED_TRACE(key);
      ASSERT_TRUE(load(std::string("{\"") + key + "\":[" + c.entry + "]}"));
      const ScheduleTable schedule =
          std::string(key) == "fruits" ? parser.getFruitSchedule() : parser.getAnimalSchedule();
      const auto* found = schedule.find(4);
      if (c.atMove4.empty()) {
        EXPECT_EQ(found, nullptr);
      } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, c.atMove4);
      }
      EXPECT_FALSE(parser.getLoadIssues().empty());
    }
  }
}

TEST_F(LevelParserTest, AnimalScheduleFillsTheModelListExceptInAnimalLevels) {
  DataMgr model;
  model.init();
  // A level the model can deal: a board, and base colours the piece table knows.
  ChocolateCfg::GetInstance()->clear();
  ASSERT_TRUE(ChocolateCfg::GetInstance()->init(std::string(SORVELLE_FIXTURES) + "/board/chocolate.xml"));
  // Only the inside of the object: the loop puts the opening brace and the type in front, so the
  // cases differ in nothing but the type.
  const std::string animals =
      R"("tiles":)" + gridJson(-1, -1, 0, 1) + R"(,"chocolates":[1,2,3],"animals":[[2,[25,1]],[4,[25,2],[26,1]],[6,[25,1]]])";
  struct Case {
    int type;
    std::vector<AnimalListEntry> expected;
  };
  // The model's list counts pairs, not the amounts in them: animal 25 stands in moves 2, 4 and 6
  // and gets 3, although its amounts add up to 4. Type 4 leaves the list empty.
  const Case cases[] = {
      {1, {{25, 3, 3}, {26, 1, 1}}},
      {4, {}},
      {5, {{25, 3, 3}, {26, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Must not show up in the list after loadLevel; the size check fails if the model appends to
    // the old list instead of starting over.
    model.addAnimalToList(99);  // left over from an earlier level
    ASSERT_TRUE(load("{\"type\":" + std::to_string(c.type) + "," + animals + "}"));
    ASSERT_TRUE(model.loadLevel(parser.getLevelData()));
    const auto& list = model.getAnimalList();
    ASSERT_EQ(list.size(), c.expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].id, c.expected[i].id);
      EXPECT_EQ(list[i].count, c.expected[i].count);
      EXPECT_EQ(list[i].remaining, c.expected[i].remaining);
    }
    // The schedule is kept for type 4 too; only the list is left empty there.
    ASSERT_NE(model.getAnimalSchedule().find(4), nullptr);
    EXPECT_EQ(model.getAnimalSchedule().find(4)->at(25), 2);
  }
  // The configuration is a shared instance, so its table is emptied again for tests that run later
  // in the same process.
  ChocolateCfg::GetInstance()->clear();
}

// The level number becomes the file name Level_<number>.crypto, looked up in the fixture's folder.
// An empty file counts as not existing.
TEST_F(LevelParserTest, LevelFilesAreReadByNumberThroughTheSearchPaths) {
  writeEncrypted("Level_12.crypto", R"({"type":2,"value":30,"tiles":)" + gridJson(0, 0, 0, 1) + "}");
  dir.write("Level_13.crypto", "");
  EXPECT_TRUE(parser.isLevelFileExist(12));
  EXPECT_FALSE(parser.isLevelFileExist(13));  // empty
  EXPECT_FALSE(parser.isLevelFileExist(14));  // missing
  ASSERT_TRUE(parser.loadJsonForLevel(12, false));
  EXPECT_EQ(parser.getCurrentLevel(), 12);
  EXPECT_EQ(parser.getLevelType(), 2);
  EXPECT_EQ(parser.getLevelValue(), 30);
  EXPECT_FALSE(parser.loadJsonForLevel(13));
  // The current level changes even though the load failed, so it tells which level was asked for
  // last, not which one is loaded.
  EXPECT_EQ(parser.getCurrentLevel(), 13);
}

TEST_F(LevelParserTest, ADocumentEndsAtItsFirstZeroByteOrTrailingSpace) {
  // Encryptors that fill the last block with zeros (or editors that add a newline) still give a level.
  const std::string doc = R"({"type":2,"value":30})";
  // The second tail needs its explicit length of 22, because a string built from the bare literal
  // would stop at the leading zero byte and be empty.
  for (const std::string& tail : {std::string(11, '\0'), std::string("\0garbage after the end", 22), std::string("\n\n  \t")}) {
    SCOPED_TRACE(tail.size());
    writeEncrypted("Level_7.crypto", doc + tail);
    ASSERT_TRUE(parser.loadJsonForLevel(7));
    EXPECT_EQ(parser.getLevelType(), 2);
    EXPECT_EQ(parser.getLevelValue(), 30);
  }
  // Text after the document that is not behind a zero byte is damage.
  writeEncrypted("Level_7.crypto", doc + "}trailing");
  EXPECT_FALSE(parser.loadJsonForLevel(7));
}

TEST_F(LevelParserTest, BadFilesFailWithOneLogLineAndLeaveNoDocument) {
  const std::string good = R"({"type":2,"value":30})";
  // The forty spaces are permitted trailing space, so the text before encryption is a good level.
  // The truncated and wrong-key cases therefore fail because of the cut and the key, not because
  // of the JSON.
  std::string encrypted = good + std::string(40, ' ');
  ASSERT_TRUE(CryptoFile::encrypt(encrypted, KeyKind::Level));
  std::string wrongKey = good + std::string(40, ' ');
  ASSERT_TRUE(CryptoFile::encrypt(wrongKey, KeyKind::Friends));
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The outermost value is an object here, unlike in the case above, so only the nesting depth can
  // be the reason for refusing it.
  std::string deepObject = "{\"a\":" + std::string(50, '[') + std::string(50, ']') + "}";
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The huge case is 8 bytes over kMaxLevelSize, since the text around the run of letters takes
  // that many, and it would otherwise be valid JSON.
  const Case cases[] = {
      {"empty", ""},
      {"truncated", encrypted.substr(0, encrypted.size() - 20)},
      {"wrong key", wrongKey},
      {"not JSON", "tiles: 1, 2, 3 and more text"},
      {"JSON but not an object", "[1,2,3]"},
      {"deeply nested", deep},
      {"nested beyond the limit inside an object", deepObject},
      {"huge", "{\"x\":\"" + std::string(levelparser::kMaxLevelSize, 'a') + "\"}"},
      {"binary", std::string("\0\1\2\3\xff\xfe", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts a good level of type 2 in place first; without it the default values checked below
    // would prove nothing about the old document being dropped. The log is cleared afterwards so
    // that only the failing load is counted.
    ASSERT_TRUE(parser.loadJsonText(good));
    logs.clear();
    dir.write("Level_5.crypto", c.bytes);
    EXPECT_FALSE(parser.loadJsonForLevel(5));
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_EQ(parser.getLevelType(), 1);  // the old document is gone
    EXPECT_EQ(parser.getLevelValue(), 0);
  }
  logs.clear();
  EXPECT_FALSE(parser.loadJsonForLevel(6));  // missing
  EXPECT_EQ(logs.size(), 1u);
}

// Reads the levels shipped with the game, so they must load without a single repair. The star
// thresholds must rise strictly from above 0. TearDown puts the former search paths back.
TEST_F(LevelParserTest, PackagedLevelsLoad) {
  FileUtils::getInstance()->setSearchPaths({SORVELLE_ASSETS});
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(parser.loadJsonForLevel(level));
    EXPECT_TRUE(parser.getLoadIssues().empty());
    EXPECT_GT(parser.getLevelValue(), 0);
    const auto s = parser.getStarScores();
    EXPECT_TRUE(0 < s[0] && s[0] < s[1] && s[1] < s[2]);
  }
}

TEST_F(LevelParserTest, SaveDataToFileEncryptsWithTheConfigurationKey) {
  // Only whole cipher blocks are encrypted: of the 37 bytes the first 32 change and the last 5 are
  // written as they are, so the file keeps its length.
  const std::string doc(37, 'x');
  ASSERT_TRUE(parser.saveDataToFile("copy.xml", doc));
  const std::string onDisk = dir.read("copy.xml");
  ASSERT_EQ(onDisk.size(), 37u);
  EXPECT_NE(onDisk.substr(0, 32), doc.substr(0, 32));
  EXPECT_EQ(onDisk.substr(32), doc.substr(32));  // the tail stays plain
  EXPECT_EQ(decryptFile("copy.xml", KeyKind::Config), doc);

  struct Refused {
    const char* name;
    std::string bytes;
  };
  // Empty data is refused, and so is a name that is empty, is ".." or contains a folder separator,
  // which keeps the output directly inside the writable folder.
  for (const Refused& r : {Refused{"empty.xml", ""}, Refused{"../escape.xml", "x"}, Refused{"sub/dir.xml", "x"},
                           Refused{"", "x"}, Refused{"..", "x"}}) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(parser.saveDataToFile(r.name, r.bytes));
  }
  EXPECT_FALSE(exists("empty.xml"));
}

TEST_F(LevelParserTest, CipherConfigFileWritesEncryptedCopiesOfTheSixTables) {
  const char* tables[] = {"chocolate.xml", "image.xml", "level.xml", "prop.xml", "resource.xml", "tile.xml"};
  TempDir sources;
  for (const char* t : tables) sources.write(t, std::string("<config><t name=\"") + t + "\"/></config>");
  // The sources sit in their own folder, while the copies go to the writable folder under the same
  // names, so the plain tables are not overwritten.
  FileUtils::getInstance()->setSearchPaths({sources.path()});
  EXPECT_TRUE(parser.cipherConfigFile());
  for (const char* t : tables) {
    SCOPED_TRACE(t);
    EXPECT_NE(dir.read(t), sources.read(t));
    EXPECT_EQ(decryptFile(t, KeyKind::Config), sources.read(t));
  }
  // A second run finds the copies first (the writable folder shadows the sources) and keeps them intact.
  const std::string firstCopy = dir.read("chocolate.xml");
  // The tables found now are already encrypted; encrypting them again would change the bytes and a
  // single decryption would no longer give the source.
  EXPECT_TRUE(parser.cipherConfigFile());
  EXPECT_EQ(dir.read("chocolate.xml"), firstCopy);
  for (const char* t : tables) EXPECT_EQ(decryptFile(t, KeyKind::Config), sources.read(t)) << t;

  // A source that is no table is not written.
  std::remove(dir.file("image.xml").c_str());
  sources.write("image.xml", "not a table at all, just some text");
  EXPECT_FALSE(parser.cipherConfigFile());
  EXPECT_FALSE(exists("image.xml"));
  // Makes this table valid again, so that the missing tile.xml is the only reason for the failure
  // below.
  sources.write("image.xml", "<config/>");

  std::remove(sources.file("tile.xml").c_str());
  // The copy from the earlier runs would stand in for the removed source, so the table is missing
  // only once both are gone.
  std::remove(dir.file("tile.xml").c_str());
  EXPECT_FALSE(parser.cipherConfigFile());  // one table missing
}

}  // namespace
