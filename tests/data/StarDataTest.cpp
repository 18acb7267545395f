/*
 * Checks how levelparser reads, rebuilds and stores the star table, a map from a level number to a
 * row that holds that number and then its scores. A test first puts encrypted level files or a
 * Stars.crypto into the test folder, then calls the parser and compares both the table in memory
 * and the decrypted file. initStarData takes a stars file it can read and otherwise builds the
 * table from the level files and writes it out, so the files must be in place before the call.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/DataTestSupport.h"
#include "utils/levelparser.h"

namespace {

class StarDataTest : public DataTest {
 protected:
  // An empty score leaves the key out altogether, while "[[400]]" gives
  // {"value":20,"score":[[400]]}. The score text goes in unquoted, so it must be valid JSON
  // itself.
  void writeLevel(int level, const std::string& score) {
    writeEncrypted(levelparser::levelFileName(level), "{\"value\":20" + (score.empty() ? "" : ",\"score\":" + score) + "}");
  }
  const StarTable& table() const { return stars; }

  levelparser parser;
  StarTable stars;
};

TEST_F(StarDataTest, RebuildsFromTheLevelFilesWhenThereIsNoStarsFile) {
  writeLevel(1, "[[100,200,300]]");
  writeLevel(2, "[[150,250]]");  // two scores: the second is also the three-star score
  writeLevel(3, "[[400]]");
  writeLevel(5, "");  // no score at all
  writeLevel(150, "[[7,8,9]]");
  dir.write(levelparser::levelFileName(6), "not a level");  // does not load: skipped
  stars = parser.initStarData();
  const std::map<int, std::vector<int>> expected = {
      {1, {1, 100, 200, 300}}, {2, {2, 150, 250, 250}}, {3, {3, 400, 400, 400}},
      {5, {5, 0, 0, 0}},       {150, {150, 7, 8, 9}},
  };
  EXPECT_EQ(table(), expected);
  ASSERT_TRUE(exists("Stars.crypto"));
  // Rows come out in ascending level order with no spaces, so the whole text can be compared.
  EXPECT_EQ(decryptFile("Stars.crypto", KeyKind::Config),
            R"({"stars":[[1,100,200,300],[2,150,250,250],[3,400,400,400],[5,0,0,0],[150,7,8,9]]})");
}

TEST_F(StarDataTest, AReadableStarsFileIsNeverRebuilt) {
  writeLevel(1, "[[100,200,300]]");
  // The scores differ from those in the level file and level 4 has no file, so a rebuild would
  // show in the table.
  writeEncrypted("Stars.crypto", R"({"stars":[[1,10,20,30],[4,1,2,3]]})", KeyKind::Config);
  // Comparing the raw encrypted bytes also catches a rewrite that would decrypt to the same text.
  const std::string before = dir.read("Stars.crypto");
  stars = parser.initStarData();
  EXPECT_EQ(table(), (std::map<int, std::vector<int>>{{1, {1, 10, 20, 30}}, {4, {4, 1, 2, 3}}}));
  EXPECT_EQ(dir.read("Stars.crypto"), before);
}

TEST_F(StarDataTest, AnUnreadableStarsFileIsRebuiltAndOverwritten) {
  writeLevel(1, "[[100,200,300]]");
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<KeyKind> key;  // none: written as it is
  };
  const Case cases[] = {
      {"empty", "", std::nullopt},
      {"not JSON", "garbage that is long enough to be a block", KeyKind::Config},
      {"wrong key", R"({"stars":[[1,10,20,30]]})", KeyKind::Emails},
      {"no stars array", R"({"stars":{"1":[1,10,20,30]}})", KeyKind::Config},
      {"truncated", R"({"stars":[[1,10,20,30],[2,)", KeyKind::Config},
      {"deeply nested", R"({"stars":)" + std::string(5000, '[') + std::string(5000, ']') + "}", KeyKind::Config},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.key)
      writeEncrypted("Stars.crypto", c.bytes, *c.key);
    else
      dir.write("Stars.crypto", c.bytes);
    // The previous round left a readable file behind, so the bad bytes have to be written again
    // before this call.
    stars = parser.initStarData();
    EXPECT_EQ(table(), (std::map<int, std::vector<int>>{{1, {1, 100, 200, 300}}}));
    EXPECT_EQ(decryptFile("Stars.crypto", KeyKind::Config), R"({"stars":[[1,100,200,300]]})");
  }
}

TEST_F(StarDataTest, ReaderSkipsElementsWithoutIntegersAndWriterKeepsOnlyFourNumberLists) {
  // The string in the last row is dropped, which turns [1,"1",1,2,3] into 1,1,2,3, and the first
  // integer left is the level.
  writeEncrypted("Stars.crypto", R"({"stars":[[2,5,6,7,8],["a"],[],{"x":1},[3,9],[1,"1",1,2,3]]})", KeyKind::Config);
  ASSERT_TRUE(parser.loadStarData(stars));
  const std::map<int, std::vector<int>> expected = {{1, {1, 1, 2, 3}}, {2, {2, 5, 6, 7, 8}}, {3, {3, 9}}};
  EXPECT_EQ(table(), expected);
  ASSERT_TRUE(parser.saveStarData(stars));
  // [2,5,6,7,8] and [3,9] are not four-number lists.
  EXPECT_EQ(decryptFile("Stars.crypto", KeyKind::Config), R"({"stars":[[1,1,2,3]]})");
}

TEST_F(StarDataTest, RebuildingKeepsTheLevelBeingPlayed) {
  writeLevel(1, "[[100,200,300]]");
  writeLevel(2, "[[1,2,3]]");
  // The level files hold the value 20, so 17 shows that reading them did not replace the loaded
  // level.
  ASSERT_TRUE(parser.loadJsonText(R"({"type":3,"value":17,"fruits":[[2,[9,1]]]})"));
  stars = parser.initStarData();
  EXPECT_EQ(parser.getLevelType(), 3);
  EXPECT_EQ(parser.getLevelValue(), 17);
  EXPECT_EQ(table().size(), 2u);
}

TEST_F(StarDataTest, AFailedWriteKeepsTheOldStarsFile) {
  writeEncrypted("Stars.crypto", R"({"stars":[[1,10,20,30]]})", KeyKind::Config);
  const std::string before = dir.read("Stars.crypto");
  ASSERT_TRUE(parser.loadStarData(stars));
  // A writable folder that cannot be written (a file stands where the folder should be).
  dir.write("blocker", "x");
  FileUtils::getInstance()->setWritablePath(dir.file("blocker"));
  EXPECT_FALSE(parser.saveStarData(stars));
  // The real folder has to be back before the fixture is used any further.
  FileUtils::getInstance()->setWritablePath(dir.path());
  EXPECT_EQ(dir.read("Stars.crypto"), before);
}

}  // namespace
