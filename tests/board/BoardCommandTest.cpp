// sorvelle-tool board, run as a separate program on the board fixtures.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "board/BoardTestSupport.h"
#include "support/TempDir.h"
#include "utils/CryptoFile.h"
#include "utils/Keys.h"
#include "utils/Random.h"

namespace {

// rc stays -1 when the tool does not end by a normal exit, so a crash matches neither 0 nor the
// failure codes 1 and 2 expected below.
struct Result {
  int rc = -1;
  std::string out, err;
};

// Single quotes keep the shell from splitting or expanding s, so a path with blanks reaches the
// tool as one argument; s itself must not contain a single quote.
std::string quote(const std::string& s) { return "'" + s + "'"; }

class BoardCommandTest : public BoardTest {
 protected:
  // Runs the tool through the shell and waits for it to end. Both output streams go to files in
  // the test's own temporary directory, which also serves as --data. The next call overwrites
  // these files, so their text is copied into the Result before returning.
  Result run(const std::vector<std::string>& args, const std::string& assets = fixture("")) const {
    std::string cmd = "SORVELLE_KEYS=" + quote(std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf") + " " +
                      quote(SORVELLE_TOOL) + " --assets " + quote(assets) + " --data " + quote(out.path()) + " board";
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += " > " + quote(out.file(".out")) + " 2> " + quote(out.file(".err"));
    const int status = std::system(cmd.c_str());
    Result r;
    // std::system returns a wait status, not the exit code, and WEXITSTATUS has a meaning only
    // once WIFEXITED holds.
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readText(out.file(".out"));
    r.err = readText(out.file(".err"));
    return r;
  }
  TempDir out;
};

TEST_F(BoardCommandTest, JsonShowsTheFirstBoardOfTheModel) {
  const Result r = run({fixture("layers.json"), "--seed", "5", "--json"});
  ASSERT_EQ(r.rc, 0) << r.err;
  rapidjson::Document doc;
  ASSERT_FALSE(doc.Parse(r.out.c_str()).HasParseError()) << r.out;
  EXPECT_EQ(doc["level"].GetInt(), 0);
  EXPECT_EQ(doc["type"].GetInt(), 5);
  EXPECT_EQ(doc["moves"].GetInt(), 25);
  EXPECT_EQ(doc["seed"].GetInt(), 5);

  // The tool takes the model's one level start: in this process it gives the same board.
  ASSERT_TRUE(loadLevel(readText(fixture("layers.json"))));
  // The seed must equal the --seed value above, or the random pieces would differ from the printed
  // ones.
  model.startLevel(5);

  const auto& cells = doc["cells"];
  ASSERT_EQ(cells.Size(), 9u);
  for (int r = 0; r < 9; ++r) {
    ASSERT_EQ(cells[r].Size(), 9u);
    for (int c = 0; c < 9; ++c) {
      const auto& cell = cells[r][c];
      const CTile* tile = model.tileAtRowColumn(r, c);
      // A hole is printed as null instead of being left out, which keeps nine entries in a row and
      // makes the index equal to the column.
      if (!tile) {
        EXPECT_TRUE(cell.IsNull()) << r << "," << c;
        continue;
      }
      ASSERT_TRUE(cell.IsObject()) << r << "," << c;
      const Chocolate* p = at(r, c);
      EXPECT_EQ(cell["tile"].GetInt(), tile->getTileID());
      // A tile without a piece is still an object, with 0 for the piece and its three layers.
      EXPECT_EQ(cell["piece"].GetInt(), p ? p->getChocolateID() : 0) << r << "," << c;
      EXPECT_EQ(cell["lock"].GetInt(), p ? p->getLockID() : 0);
      EXPECT_EQ(cell["chain"].GetInt(), p ? p->getChainID() : 0);
      EXPECT_EQ(cell["cloud"].GetInt(), p ? p->getCloudID() : 0);
      // Ice belongs to the tile, so it is compared even where p is null.
      EXPECT_EQ(cell["ice"].GetInt(), tile->getIDInfo().getLockID());
    }
  }
  // The loop only proves that tool and model agree; these fixed cells also catch a change that
  // moves both in the same way.
  EXPECT_EQ(cells[6][6]["tile"].GetInt(), 0x81);
  EXPECT_EQ(cells[6][6]["piece"].GetInt(), 0);
  EXPECT_EQ(cells[4][4]["piece"].GetInt(), 0x23);
  EXPECT_EQ(cells[8][6]["ice"].GetInt(), 0x11);

  const auto& swaps = doc["swaps"];
  ASSERT_EQ(swaps.Size(), model.getPossibleSwaps().size());
  // Without this check an empty list on both sides would pass and the loop would compare nothing.
  ASSERT_GT(swaps.Size(), 0u);
  for (rapidjson::SizeType i = 0; i < swaps.Size(); ++i) {
    const Swap* s = model.getPossibleSwaps()[i];
    EXPECT_EQ(swaps[i][0].GetInt(), s->getChocolateA()->getRow());
    EXPECT_EQ(swaps[i][1].GetInt(), s->getChocolateA()->getColumn());
    EXPECT_EQ(swaps[i][2].GetInt(), s->getChocolateB()->getRow());
    EXPECT_EQ(swaps[i][3].GetInt(), s->getChocolateB()->getColumn());
  }
}

TEST_F(BoardCommandTest, TheSeedDecidesTheBoard) {
  const Result a = run({fixture("layers.json"), "--seed", "11"});
  const Result b = run({fixture("layers.json"), "--seed", "11"});
  const Result c = run({fixture("layers.json"), "--seed", "12"});
  ASSERT_EQ(a.rc, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, c.out);
}

TEST_F(BoardCommandTest, TextShowsOneLinePerRow) {
  const Result r = run({fixture("layers.json"), "--seed", "2"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "level 0  type 5  moves 25  seed 2");
  // k is tested before getline, so after the ninth row no further line is consumed and the swaps
  // line is left for the check at the end.
  for (int k = 0; k < 9 && std::getline(lines, line); ++k) {
    std::istringstream tokens(line);
    std::vector<std::string> row;
    for (std::string t; tokens >> t;) row.push_back(t);
    rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), 9u);
  for (const auto& row : rows) ASSERT_EQ(row.size(), 9u);
  EXPECT_EQ(rows[0], std::vector<std::string>(9, "--"));
  EXPECT_EQ(rows[6][6], "##");
  EXPECT_EQ(rows[7][7], ".");
  // Piece identities are printed in hex without a prefix: this is the 0x23 that the JSON test
  // finds in the same cell.
  EXPECT_EQ(rows[4][4], "23");
  EXPECT_EQ(rows[8][2], "0L");
  EXPECT_EQ(rows[8][4].back(), 'C');
  EXPECT_EQ(rows[8][5], "0K");
  EXPECT_EQ(rows[8][6].back(), 'I');
  EXPECT_EQ(rows[7][8], "1002");
  ASSERT_TRUE(std::getline(lines, line));
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(line.rfind("swaps ", 0), 0u) << line;
}

TEST_F(BoardCommandTest, ALevelNumberReadsTheEncryptedFile) {
  TempDir assets;
  for (const char* table : {"chocolate.xml", "tile.xml", "image.xml"})
    std::filesystem::copy_file(fixture(table), assets.file(table));
  // Encrypting here needs the same key file that run() names to the tool in SORVELLE_KEYS,
  // otherwise the tool could not read the level back.
  Keys::setFile(std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf");
  std::string doc = readText(fixture("entrances.json"));
  ASSERT_TRUE(CryptoFile::encrypt(doc, KeyKind::Level));
  Keys::setFile("");
  assets.write("Level_4.crypto", doc);
  const Result r = run({"4", "--json", "--seed", "1"}, assets.path());
  ASSERT_EQ(r.rc, 0) << r.err;
  rapidjson::Document json;
  ASSERT_FALSE(json.Parse(r.out.c_str()).HasParseError());
  EXPECT_EQ(json["level"].GetInt(), 4);
  EXPECT_EQ(json["moves"].GetInt(), 10);
  EXPECT_EQ(json["cells"][4][4]["tile"].GetInt(), 0x21);

  // The whole output is compared, including the level field, so the number 4 has to come from the
  // file name this time.
  const Result byPath = run({assets.file("Level_4.crypto"), "--json", "--seed", "1"}, assets.path());
  ASSERT_EQ(byPath.rc, 0) << byPath.err;
  EXPECT_EQ(byPath.out, r.out) << "a path named Level_4 is level 4";
}

TEST_F(BoardCommandTest, BadArgumentsFailWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    int rc;
  };
  // Exit code 2 stands for a command line the tool rejects, 1 for a well-formed call whose level
  // cannot be loaded.
  const Case cases[] = {
      {{}, 2},
      {{"1", "--seed", "abc"}, 2},
      {{"1", "--bogus"}, 2},
      {{"77"}, 1},                                  // no such level file
      {{fixture("missing.json")}, 1},               // no such file
      {{fixture("chocolate.xml")}, 1},              // not a level file
  };
  for (const Case& k : cases) {
    const Result r = run(k.args);
    // The first case has no arguments, so args[0] may be read only after the empty check.
    EXPECT_EQ(r.rc, k.rc) << (k.args.empty() ? "" : k.args[0]);
    EXPECT_FALSE(r.err.empty());
    EXPECT_TRUE(r.out.empty());
  }
}

}  // namespace
