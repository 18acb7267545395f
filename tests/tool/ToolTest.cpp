// sorvelle-tool end to end: the data commands run as a separate program on real files.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "support/TempDir.h"
#include "support/ToolProcess.h"
#include "utils/BoardGeometry.h"
#include "utils/CryptoFile.h"
#include "utils/Keys.h"
#include "utils/levelparser.h"

namespace {

// What one run through the shell left behind. The exit code stays -1 unless the shell itself ended
// normally, so it matches none of the codes the tests expect.
struct Result {
  int rc = -1;
  std::string out, err;
};

// Independent AES-128-ECB: whole blocks encrypted or decrypted one by one, the tail left plain.
std::string referenceCipher(const std::string& in, const std::string& keyText, bool encrypt) {
  // Starting from a copy is what leaves the tail plain: of 37 bytes, the blocks at 0 and 16 are
  // overwritten and bytes 32 to 36 stay as they came in.
  std::string out = in;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // Only a pointer is handed over, and AES-128 reads 16 bytes through it, so the key text must
  // hold at least that many.
  const auto* key = reinterpret_cast<const unsigned char*>(keyText.data());
  if (encrypt)
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
  else
    EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
  // With padding on, decryption would hold back the latest block until a final call, which this
  // function does not make. With it off, each 16-byte update writes its 16 bytes at once, to the
  // place dst points at.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  // The bound admits whole blocks only; input shorter than 16 bytes skips the loop and is returned
  // unchanged.
  for (std::size_t off = 0; off + 16 <= in.size(); off += 16) {
    int len = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data() + off);
    const auto* src = reinterpret_cast<const unsigned char*>(in.data() + off);
    if (encrypt)
      EVP_EncryptUpdate(ctx, dst, &len, src, 16);
    else
      EVP_DecryptUpdate(ctx, dst, &len, src, 16);
  }
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// is written by closing, adding an escaped quote and opening again: a'b becomes 'a'\''b'.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class ToolTest : public ::testing::Test {
 protected:
  // The test process needs the keys too, for key(), CryptoFile and the level parser. The setting
  // is shared by the whole process, so TearDown sets it again after each test.
  void SetUp() override { Keys::setFile(keysFile()); }
  void TearDown() override { Keys::setFile(""); }

  static std::string keysFile() { return std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf"; }
  // The first 16 characters of the configured key, the length AES-128 takes. A missing key is
  // recorded as a failure but still yields 16 bytes, so that referenceCipher has a full key to
  // read.
  static std::string key(KeyKind kind) {
    const auto k = Keys::get(kind);
    EXPECT_TRUE(k.has_value());
    return k ? k->substr(0, 16) : std::string(16, '\0');
  }

  // Runs the tool through the shell with the packaged assets and this test's folder as its data
  // folder. It sets no deadline and no extra environment; tests that need either, or other assets,
  // call runToolProcess instead.
  Result run(const std::vector<std::string>& args) const {
    std::string cmd = quote(SORVELLE_TOOL) + " --assets " + quote(SORVELLE_ASSETS) + " --data " + quote(dir.path());
    for (const auto& a : args) cmd += " " + quote(a);
    // Both streams go to fixed names in the test folder, so each run overwrites the output of the
    // one before; the Result holds its own copy.
    cmd += " > " + quote(dir.file(".out")) + " 2> " + quote(dir.file(".err"));
    const int status = std::system(cmd.c_str());
    Result r;
    // The status describes the shell, which passes on the tool's exit code. If the shell could not
    // be started, system returns -1, which does not count as a normal exit either.
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = dir.read(".out");
    r.err = dir.read(".err");
    return r;
  }

  TempDir dir;
};

TEST_F(ToolTest, HelpListsTheDataCommands) {
  const Result r = run({"--help"});
  EXPECT_EQ(r.rc, 0);
  // The usage texts are looked up as substrings, so the help may say more around them, but
  // rewording one of these four must be matched here.
  for (const char* usage : {"encrypt KIND IN [OUT]", "decrypt KIND IN [OUT]", "check level|table FILE", "pack [SRC] [OUT]"})
    EXPECT_NE(r.out.find(usage), std::string::npos) << usage;
}

TEST_F(ToolTest, EveryKindRoundTripsBinarySafelyWithItsOwnKey) {
  struct Case {
    const char* kind;
    KeyKind key;
  };
  // The command words and the key names do not line up: "config" goes with Cfg, while "stars" goes
  // with Config. Matching them by name would test the wrong key.
  const Case cases[] = {{"level", KeyKind::Level},     {"config", KeyKind::Cfg},      {"stars", KeyKind::Config},
                        {"friends", KeyKind::Friends}, {"emails", KeyKind::Emails}, {"settings", KeyKind::Xml}};
  std::string plain;
  // The largest value is 36 * 7 = 252, so nothing wraps and all 37 bytes differ; a block written
  // to the wrong place would show.
  for (int i = 0; i < 37; ++i) plain += static_cast<char>(i * 7);  // zero bytes included, 5-byte tail
  dir.write("plain.bin", plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_EQ(run({"encrypt", c.kind, dir.file("plain.bin"), dir.file("enc.bin")}).rc, 0);
    const std::string enc = dir.read("enc.bin");
    // A round trip alone would also pass if the tool used one wrong key both ways. Comparing with
    // the independent cipher pins the key and the layout of the file.
    EXPECT_EQ(enc, referenceCipher(plain, key(c.key), true));
    // Without an output path the result goes to standard output, and it must be the same bytes as
    // the file, zero bytes included.
    const Result toStdout = run({"encrypt", c.kind, dir.file("plain.bin")});
    EXPECT_EQ(toStdout.rc, 0);
    EXPECT_EQ(toStdout.out, enc);
    const Result back = run({"decrypt", c.kind, dir.file("enc.bin")});
    EXPECT_EQ(back.rc, 0);
    EXPECT_EQ(back.out, plain);
  }
}

TEST_F(ToolTest, BadArgumentsAreRefusedWithAMessage) {
  dir.write("x", "data");
  struct Case {
    std::vector<std::string> args;
    int rc;
  };
  // Exit code 2 stands for a command line that makes no sense: an unknown command or kind, or a
  // missing argument. Code 1 stands for a well-formed command whose file cannot be read or
  // written.
  const Case cases[] = {
      {{"encrypt", "secret", dir.file("x")}, 2},
      {{"decrypt", "level"}, 2},
      {{"decrypt", "level", dir.file("missing"), dir.file("out")}, 1},
      {{"encrypt", "level", dir.file("x"), dir.file("no/such/folder/out")}, 1},
      {{"check", "thing", dir.file("x")}, 2},
      {{"check", "level", dir.file("missing")}, 1},
      {{"pack", dir.file("missing"), dir.file("out")}, 1},
      {{"nonsense"}, 2},
  };
  for (const Case& c : cases) {
    // The "nonsense" case has a single argument, so the second one is read only when it is there.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const Result r = run(c.args);
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_FALSE(r.err.empty());
  }
}

TEST_F(ToolTest, ALevelEncryptedIndependentlyIsReadByTheGameAndTheTool) {
  const std::string doc = R"({"tiles":[[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],)"
                          R"([1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],)"
                          R"([1,1,1,1,1,1,1,1,1],[17,17,17,17,17,17,17,17,17]],"chocolates":[1,2,3,4],)"
                          R"("targets":[[1,12]],"score":[[800,1600,2400]],"type":1,"value":125})";
  ASSERT_NE(doc.size() % 16, 0u);  // a plain tail is part of the case
  const std::string enc = referenceCipher(doc, key(KeyKind::Level), true);
  // The parser is asked for level 77 by number and looks for this file name on the search path, so
  // the two must agree.
  dir.write("Level_77.crypto", enc);

  // The game reads it.
  FileUtils* fu = FileUtils::getInstance();
  // FileUtils is one object for the whole process. Its search paths are saved here so that later
  // tests find their files again.
  const auto saved = fu->getSearchPaths();
  fu->setSearchPaths({dir.path()});
  levelparser parser;
  const bool loaded = parser.loadJsonForLevel(77);
  // The paths go back before the result is asserted, because a failing ASSERT leaves the test at
  // once and would skip the restore.
  fu->setSearchPaths(saved);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(parser.getLevelValue(), 125);
  EXPECT_TRUE(parser.hasEntrance());

  // The tool decrypts it to the same bytes and validates it.
  const Result dec = run({"decrypt", "level", dir.file("Level_77.crypto")});
  ASSERT_EQ(dec.rc, 0);
  EXPECT_EQ(dec.out, doc);
  const Result check = run({"check", "level", dir.file("Level_77.crypto")});
  EXPECT_EQ(check.rc, 0) << check.err;

  // The tool's own output decrypts with the independent implementation.
  dir.write("plain.json", doc);
  // The opposite direction: here the tool encrypts and the reference decrypts, so neither side is
  // checked only against itself.
  ASSERT_EQ(run({"encrypt", "level", dir.file("plain.json"), dir.file("tool.crypto")}).rc, 0);
  EXPECT_EQ(referenceCipher(dir.read("tool.crypto"), key(KeyKind::Level), false), doc);
}

TEST_F(ToolTest, CheckReportsEachProblemOnOneLine) {
  struct Case {
    const char* name;
    const char* kind;
    std::string bytes;
    int rc;
    std::vector<std::string> messages;
  };
  // Each case lists parts of the messages it must cause. bad.json holds five faults and expects
  // all five from one run, so a check that stopped at its first problem would fail here. In
  // table.xml the second item has a non-numeric id, the third has none and the fourth repeats 1.
  const Case cases[] = {
      {"short.json", "level", R"({"tiles":[[1]],"chocolates":[1,2,3],"score":[[1,2,3]],"value":5})", 1,
       {"\"tiles\" is not a grid of valid cells"}},
      {"bad.json", "level", R"({"tiles":5,"chocolates":[9],"score":[[3,2,1]],"value":0})", 1,
       {"\"tiles\" is not an array", "no \"tiles\" grid", "\"value\"", "\"score\" must hold three increasing",
        "\"chocolates\" lists no base colour"}},
      {"unknown.json", "level", R"({"tiles":[],"chocolates":[1,4242],"score":[[1,2,3]],"value":5})", 1,
       {"piece 4242 of \"chocolates\" is not in the chocolate table"}},
      {"fruit.json", "level", R"({"tiles":[],"chocolates":[1,2,9,10],"score":[[1,2,3]],"value":5})", 1,
       {"piece 9 of \"chocolates\" is not a kind a level lists", "piece 10 of \"chocolates\" is not a kind a level lists"}},
      {"text.json", "level", "hello", 1, {"not JSON"}},
      {"empty.json", "level", "", 1, {"empty file"}},
      {"table.xml", "table", R"(<config><images><i id="1" name="a"/><i id="x1"/><i name="b"/><i id="1"/></images></config>)", 1,
       {"\"id\" is not an integer", "no \"id\"", "identity 1 appears twice"}},
      {"colour.xml", "table", R"(<config><chocolates><c id="1" color="1|2"/></chocolates></config>)", 1,
       {"\"color\" must be three numbers"}},
      {"other.xml", "table", "<config><nothing/></config>", 1, {"no known table section"}},
      {"broken.xml", "table", "<config><images>", 1, {"not XML"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(c.name, c.bytes);
    const Result r = run({"check", c.kind, dir.file(c.name)});
    EXPECT_EQ(r.rc, c.rc);
    // The messages may come in any order and with more text around them.
    for (const auto& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << "missing: " << m << "\n" << r.err;
    // One line per problem, each naming the file.
    std::size_t start = 0, lines = 0;
    while (start < r.err.size()) {
      const std::size_t end = r.err.find('\n', start);
      // On a last line without a newline, end is npos and the length becomes a huge number; substr
      // then simply takes the rest of the text.
      const std::string line = r.err.substr(start, end - start);
      // Only lines that begin with the file's path count, so a message broken over two lines gains
      // nothing from its second half.
      if (line.find(dir.file(c.name) + ": ") == 0) ++lines;
      start = end == std::string::npos ? r.err.size() : end + 1;
    }
    // At least one line for each expected message; further problems found in the same file are
    // allowed.
    EXPECT_GE(lines, c.messages.size());
  }
}

TEST_F(ToolTest, CheckRefusesLevelsThatCannotPlayWell) {
  // A full board of plain cells; each case changes a few cells or the piece list.
  struct Cell {
    int r, c, tile, guide, bomb;
  };
  // Builds a level text in which nothing but the given cells and the piece list differs from a
  // sound level.
  const auto level = [](const std::vector<Cell>& cells, const char* chocolates) {
    // The pointer to member picks which value of a Cell is written, so one loop makes all three
    // grids. For {4, 2, 1, 0x1001, 3}, row 4, column 2 becomes 1 in tiles, 4097 in guides and 3 in
    // bombs; the other cells keep 1, 0 and 0.
    auto grid = [&](int Cell::*field, int plain) {
      std::string g = "[";
      for (int r = 0; r < 9; ++r) {
        g += r ? ",[" : "[";
        for (int c = 0; c < 9; ++c) {
          int v = plain;
          for (const Cell& k : cells)
            if (k.r == r && k.c == c) v = k.*field;
          g += (c ? "," : "") + std::to_string(v);
        }
        g += "]";
      }
      return g + "]";
    };
    return std::string(R"({"tiles":)") + grid(&Cell::tile, 1) + R"(,"guides":)" + grid(&Cell::guide, 0) +
           R"(,"bombs":)" + grid(&Cell::bomb, 0) + R"(,"chocolates":)" + chocolates +
           R"(,"score":[[10,20,30]],"value":20})";
  };
  struct Case {
    const char* name;
    std::string json;
    const char* message;  // null: the level is sound
  };
  // The cases set a refused level beside a close sound one: countdown 0 against 3, piece 7 before
  // base colour 2 against 8 and 7 after the colours, and tile 0x81 with a piece on it against the
  // same tile without one. This shows that the check objects to the fault and not to the feature.
  const Case cases[] = {
      {"bomb0.json", level({{4, 2, 1, 0x1001, 0}}, "[1,2,3]"), "cell [4][2]: a countdown bomb with countdown 0"},
      {"bomb3.json", level({{4, 2, 1, 0x1001, 3}}, "[1,2,3]"), nullptr},
      {"order.json", level({}, "[1,7,2,3]"), "\"chocolates\" lists piece 7 before base colour 2"},
      {"canes-last.json", level({}, "[1,2,3,8,7]"), nullptr},
      {"blocked.json", level({{6, 1, 0x81, 3, 0}}, "[1,2,3]"), "cell [6][1]: a piece on a blocked cell"},
      {"blocked-empty.json", level({{6, 1, 0x81, 0, 0}}, "[1,2,3]"), nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    dir.write(k.name, k.json);
    const Result r = run({"check", "level", dir.file(k.name)});
    if (!k.message) {
      EXPECT_EQ(r.rc, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.rc, 1);
    // The message must stand at the very start of the error text. Together with the single newline
    // counted below, this means the planted fault is the only problem reported.
    EXPECT_EQ(r.err.find(dir.file(k.name) + ": " + k.message), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
  }
}

TEST_F(ToolTest, CheckAcceptsEveryPackedFile) {
  // Starts the tool once for each level number from 1 to the level count, so a gap in the packed
  // numbering fails as well as a bad level.
  for (int level = 1; level <= Board::kLevelCount; ++level) {
    const std::string path = std::string(SORVELLE_ASSETS) + "/Level_" + std::to_string(level) + ".crypto";
    const Result r = run({"check", "level", path});
    EXPECT_EQ(r.rc, 0) << path << "\n" << r.err;
  }
  for (const char* t : {"chocolate", "image", "language", "level", "prop", "resource", "tile"}) {
    const std::string path = std::string(SORVELLE_ASSETS) + "/config/" + t + ".xml";
    const Result r = run({"check", "table", path});
    EXPECT_EQ(r.rc, 0) << path << "\n" << r.err;
    // The tool names the kind of table it recognised, such as "(tile)". Looking for it shows that
    // the file was checked as the table its name promises.
    EXPECT_NE(r.out.find(std::string("(") + t + ")"), std::string::npos) << r.out;
  }
}

TEST_F(ToolTest, PackEncryptsTheSourcesAndRefusesBadOnes) {
  namespace fs = std::filesystem;
  // A small source tree in the layout the pack command expects. The output folder is not made
  // here; the command has to create it.
  const fs::path src = fs::path(dir.path()) / "src";
  const fs::path out = fs::path(dir.path()) / "out";
  fs::create_directories(src / "config");
  fs::create_directories(src / "levels");
  fs::copy_file(keysFile(), src / "keys.conf");
  // The table knows pieces 1 and 2 only. Level_3 lists just these and passes, while Level_4
  // further down lists 77 and must be refused.
  const std::string table = R"(<config><chocolates><c id="1" type="1"/><c id="2" type="1"/></chocolates></config>)";
  const std::string language = R"(<config><languages><l id="1" string="Hi"/></languages></config>)";
  const std::string level = "{\n  \"tiles\": [[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],"
                            "[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],"
                            "[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1]],\n  \"chocolates\": [1, 2],\n"
                            "  \"score\": [[10, 20, 30]],\n  \"value\": 9\n}\n";
  // Writes a source file into a folder that must already exist. ASSERT needs a function returning
  // void, and a failure leaves only this lambda, not the whole test.
  auto put = [](const fs::path& p, const std::string& bytes) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  put(src / "config" / "chocolate.xml", table);
  put(src / "config" / "language.xml", language);
  put(src / "levels" / "Level_3.json", level);
  // A file in the levels folder that is not a level must be left out without failing the pack.
  put(src / "levels" / "notes.txt", "not a level");
  fs::create_directories(src / "layouts" / "popups");
  put(src / "layouts" / "popups" / "ExitPop.json", "{\"name\":\"ExitPop\"}");
  put(src / "layouts" / "README.md", "notes");

  const Result r = run({"pack", src.string(), out.string()});
  ASSERT_EQ(r.rc, 0) << r.err;
  auto get = [](const fs::path& p) {
    std::string bytes;
    FileUtils::getInstance()->readFile(p.string(), bytes);
    return bytes;
  };
  // The packed table must decrypt to exactly the source text, so tables, unlike levels, are not
  // rewritten.
  EXPECT_EQ(referenceCipher(get(out / "config" / "chocolate.xml"), key(KeyKind::Cfg), false), table);
  EXPECT_EQ(get(out / "config" / "language.xml"), language);  // the language table stays plain
  EXPECT_EQ(get(out / "keys.conf"), get(keysFile()));
  const std::string packedLevel = referenceCipher(get(out / "Level_3.crypto"), key(KeyKind::Level), false);
  EXPECT_EQ(packedLevel.find('\n'), std::string::npos);  // compact
  // The source has a space after the colon; finding the value without it shows that the level was
  // written anew and not copied.
  EXPECT_NE(packedLevel.find("\"value\":9"), std::string::npos);
  EXPECT_FALSE(fs::exists(out / "notes.txt"));
  // Other folders are copied as they are, without their notes.
  EXPECT_EQ(get(out / "layouts" / "popups" / "ExitPop.json"), "{\"name\":\"ExitPop\"}");
  EXPECT_FALSE(fs::exists(out / "layouts" / "README.md"));

  // A level with an unknown piece fails the pack and is not written.
  put(src / "levels" / "Level_4.json", "{\"tiles\":[],\"chocolates\":[1,77],\"score\":[[1,2,3]],\"value\":5}");
  // Packs again into the same output folder. The first run had no Level_4, so a Level_4.crypto
  // found now could only come from this run.
  const Result bad = run({"pack", src.string(), out.string()});
  EXPECT_NE(bad.rc, 0);
  EXPECT_NE(bad.err.find("Level_4.json"), std::string::npos);
  EXPECT_FALSE(fs::exists(out / "Level_4.crypto"));
}

// A full 9 x 9 grid of one cell value.
std::string tilesOf(int value) {
  // The row is built once and repeated nine times: tilesOf(1) gives nine rows of nine ones.
  std::string row = "[";
  for (int c = 0; c < 9; ++c) row += (c ? "," : "") + std::to_string(value);
  row += "]";
  std::string grid = "[";
  for (int r = 0; r < 9; ++r) grid += (r ? "," : "") + row;
  return grid + "]";
}

// Puts both arguments into the level as raw JSON text, so they must already be valid arrays. Score
// and value are fixed and sound, which leaves the tiles and the pieces as the only possible
// faults.
std::string levelWith(const std::string& tiles, const std::string& chocolates) {
  return R"({"tiles":)" + tiles + R"(,"chocolates":)" + chocolates + R"(,"score":[[10,20,30]],"value":9})";
}

TEST_F(ToolTest, EachFailureIsOneLineWithItsTrueCause) {
  // The expected offset 20 follows from this text. The array opens at 10 and is not closed, so "x"
  // at 17 to 19 is read as its third element, and the colon at 20 stands where a comma or a
  // bracket should be. Changing a character before it moves the offset.
  const std::string badJson = "{\"tiles\": [1,2,\n \"x\": }";
  dir.write("bad.json", badJson);
  dir.write("bad.level", badJson);  // readable, though not named .json: its own error, not a decryption's
  std::string cut = levelWith(tilesOf(1), "[1,2,3]");
  // CryptoFile::encrypt replaces the text by its encrypted form in place.
  ASSERT_TRUE(CryptoFile::encrypt(cut, KeyKind::Level));
  // 64 bytes are four whole cipher blocks, so the remainder still decrypts correctly and the text
  // breaks off inside the third row of tiles.
  dir.write("cut.crypto", cut.substr(0, 64));
  std::string binary;
  // A fixed pattern, the same in each run: 7, 138, 13 and so on. It is readable neither as it
  // stands nor after decryption, which leads to the "neither readable" message.
  for (int i = 0; i < 300; ++i) binary += static_cast<char>((i * 131 + 7) & 0xFF);
  dir.write("binary.bin", binary);
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "<a>";
  for (int i = 0; i < 200; ++i) deep += "</a>";
  dir.write("deep.xml", deep);
  // Encrypted from a copy, as the plain text is a case of its own. Both must give the same reason,
  // so an error inside a decrypted table may not be passed off as a wrong key.
  std::string deepEncrypted = deep;
  ASSERT_TRUE(CryptoFile::encrypt(deepEncrypted, KeyKind::Cfg));
  dir.write("deep-encrypted.xml", deepEncrypted);
  dir.write("mismatch.xml", "<config>\n<images></config>");
  dir.write("empty-level.json", "{}");
  dir.write("holes.json", levelWith(tilesOf(0), "[1,2,3]"));
  dir.write("colourless.json", levelWith(tilesOf(1), "[9,10]"));

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  };
  const std::string d = dir.path();
  // The same fault is worded by command: for the board of holes, check states the problem alone,
  // while replay puts "cannot be played" before it. A level given by number is named by that
  // number and its file name. In the last case the input is not valid JSON, yet the output path is
  // blamed, because encryption takes any bytes.
  const Case cases[] = {
      {{"check", "level", d + "bad.json"},
       {d + "bad.json: not JSON (Missing a comma or ']' after an array element, at offset 20)"}},
      {{"check", "level", d + "bad.level"},
       {d + "bad.level: not JSON (Missing a comma or ']' after an array element, at offset 20)"}},
      {{"check", "level", d + "binary.bin"}, {d + "binary.bin: neither readable JSON nor a level encrypted with the level key"}},
      {{"board", d + "binary.bin", "--seed", "1"},
       {d + "binary.bin: neither readable JSON nor a level encrypted with the level key"}},
      {{"check", "table", d + "deep.xml"},
       {d + "deep.xml: not XML (elements nested too deeply (more than 100 levels), line 1)"}},
      {{"check", "table", d + "deep-encrypted.xml"},
       {d + "deep-encrypted.xml: not XML (elements nested too deeply (more than 100 levels), line 1)"}},
      {{"check", "table", d + "mismatch.xml"}, {d + "mismatch.xml: not XML (an end tag that does not match, line 2)"}},
      {{"check", "table", d + "binary.bin"}, {d + "binary.bin: neither readable XML nor a table encrypted with the table key"}},
      {{"board", "999", "--seed", "1"}, {"level 999 (Level_999.crypto): no such file"}},
      {{"board", d + "empty-level.json", "--seed", "1"},
       {d + "empty-level.json: cannot be played: the \"tiles\" grid has no board cell"}},
      {{"replay", d + "holes.json", "--seed", "1", "--moves", "4,4,4,5"},
       {d + "holes.json: cannot be played: the \"tiles\" grid has no board cell"}},
      {{"board", d + "colourless.json", "--seed", "1"},
       {d + "colourless.json: cannot be played: \"chocolates\" lists no base colour"}},
      {{"check", "level", d + "holes.json"}, {d + "holes.json: the \"tiles\" grid has no board cell"}},
      {{"decrypt", "level", d + "missing.crypto"}, {d + "missing.crypto: no such file"}},
      {{"encrypt", "level", d + "bad.json", d + "no/such/folder/out"},
       {d + "no/such/folder/out: cannot be written: No such file or directory"}},
  };
  for (const Case& c : cases) {
    // Reads three arguments, so each case in the table must have at least three.
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    const Result r = run(c.args);
    EXPECT_EQ(r.rc, 1);
    // Compares the whole error text, not a part of it, so an extra line, a repeated cause or a
    // missing final newline fails the case.
    EXPECT_EQ(r.err, [&] {
      std::string all;
      for (const auto& l : c.lines) all += l + "\n";
      return all;
    }());
  }
  // A truncated encrypted level decrypts to the start of a level: the fault is in its text.
  const Result truncated = run({"check", "level", d + "cut.crypto"});
  EXPECT_EQ(truncated.rc, 1);
  // rfind with position 0 tests only the start of the text. The parser's own wording and offset
  // for the cut level are left open.
  EXPECT_EQ(truncated.err.rfind(d + "cut.crypto: not JSON (", 0), 0u) << truncated.err;
  EXPECT_EQ(std::count(truncated.err.begin(), truncated.err.end(), '\n'), 1);
  // Two tables missing are two problems, one line each.
  TempDir noAssets;
  // run() passes the packaged assets each time, so the empty asset folder has to go through
  // runToolProcess.
  const ToolRun bare = runToolProcess({"--assets", noAssets.path(), "--data", d, "board", "1", "--seed", "1"});
  EXPECT_EQ(bare.rc, 1);
  EXPECT_EQ(bare.err, "chocolate.xml: not found on the asset paths (see --assets)\n"
                      "tile.xml: not found on the asset paths (see --assets)\n");
}

TEST_F(ToolTest, AKeySettingsFileThatCannotBeReadIsTheCauseNamedOnce) {
  // This FIFO has no writer, so a plain open for reading would wait without end. The runs below go
  // through runToolProcess, whose deadline turns such a wait into a failed exit code.
  ASSERT_EQ(::mkfifo(dir.file("keys-fifo").c_str(), 0600), 0);
  std::string store = "<?xml version=\"1.0\"?>\n<xmlDefaultRoot><GC>1</GC></xmlDefaultRoot>\n";
  // The store is properly encrypted with the real keys and carries the name the store command
  // accepts, which leaves the key settings file as the only cause of failure.
  ASSERT_TRUE(CryptoFile::encrypt(store, KeyKind::Xml));
  dir.write("XmlDefault.crypto", store);
  const std::string level = std::string(SORVELLE_ASSETS) + "/Level_3.crypto";
  struct Case {
    std::string keys;
    std::vector<std::string> args;
    std::string line;
  };
  const std::string missing = dir.file("no-keys.conf"), fifo = dir.file("keys-fifo");
  // The cause is worded alike, but what stands before it depends on the command: decrypt gives its
  // own name, check and store give the file they were reading, and board with a level number gives
  // nothing.
  const Case cases[] = {
      {missing, {"decrypt", "level", level}, "decrypt: key settings file " + missing + ": no such file"},
      {fifo, {"check", "level", level}, level + ": key settings file " + fifo + ": not a regular file (a FIFO)"},
      {fifo, {"store", dir.file("XmlDefault.crypto")},
       dir.file("XmlDefault.crypto") + ": key settings file " + fifo + ": not a regular file (a FIFO)"},
      {missing, {"board", "3", "--seed", "1"}, "key settings file " + missing + ": no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args{"--assets", SORVELLE_ASSETS, "--data", dir.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // runToolProcess puts this setting ahead of the inherited environment, so it wins over a
    // SORVELLE_KEYS already set where the tests run.
    const ToolRun r = runToolProcess(args, {}, {"SORVELLE_KEYS=" + c.keys});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, c.line + "\n");
    EXPECT_TRUE(r.out.empty());
  }
}

TEST_F(ToolTest, AByteOrderMarkIsAcceptedByEveryReader) {
  // The three bytes of the UTF-8 mark, which some editors write at the start of a text file.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string level = levelWith(tilesOf(1), "[1,2,3,4]");
  const std::string table = R"(<config><chocolates><c id="1" type="1"/><c id="2" type="1"/><c id="3" type="1"/>)"
                            R"(<c id="4" type="1"/></chocolates></config>)";
  dir.write("level.json", bom + level);
  dir.write("Level_5.json", bom + level);
  dir.write("table.xml", bom + table);
  // The mark is encrypted along with the text, so it comes to light only after decryption and a
  // reader has to skip it at that point too.
  std::string encryptedLevel = bom + level;
  ASSERT_TRUE(CryptoFile::encrypt(encryptedLevel, KeyKind::Level));
  dir.write("Level_5.crypto", encryptedLevel);
  EXPECT_EQ(run({"check", "level", dir.file("level.json")}).rc, 0);
  EXPECT_EQ(run({"check", "level", dir.file("Level_5.crypto")}).rc, 0);
  EXPECT_EQ(run({"check", "table", dir.file("table.xml")}).rc, 0);
  const Result board = run({"board", dir.file("Level_5.json"), "--seed", "2"});
  EXPECT_EQ(board.rc, 0) << board.err;
  // The same level and the same seed must draw the same board, whether the level comes from the
  // plain or the encrypted file.
  EXPECT_EQ(board.out, run({"board", dir.file("Level_5.crypto"), "--seed", "2"}).out);

  // Packed, the level loses its mark with the rest of its layout; the table is packed as it is.
  namespace fs = std::filesystem;
  fs::create_directories(dir.file("src/levels"));
  fs::create_directories(dir.file("src/config"));
  // The pack takes a level's number from its file name, so the copy is renamed from level.json to
  // Level_2.json.
  fs::copy_file(dir.file("level.json"), dir.file("src/levels/Level_2.json"));
  fs::copy_file(dir.file("table.xml"), dir.file("src/config/chocolate.xml"));
  fs::copy_file(keysFile(), dir.file("src/keys.conf"));
  const Result pack = run({"pack", dir.file("src"), dir.file("out")});
  ASSERT_EQ(pack.rc, 0) << pack.err;
  const std::string packed = referenceCipher(dir.read("out/Level_2.crypto"), key(KeyKind::Level), false);
  // The packed text must begin with the brace itself; a mark left in front would move it to
  // position 3.
  EXPECT_EQ(packed.rfind("{\"tiles\":", 0), 0u) << packed;

  // The key settings file too.
  dir.write("keys-with-mark.conf", bom + dir.read("src/keys.conf"));
  // Needs its own key settings file, hence runToolProcess. The level was encrypted under the
  // normal settings, so it decrypts only if the mark does not disturb the reading of the keys.
  const ToolRun withMark = runToolProcess({"--data", dir.path(), "decrypt", "level", dir.file("Level_5.crypto")}, {},
                                          {"SORVELLE_KEYS=" + dir.file("keys-with-mark.conf")});
  EXPECT_EQ(withMark.rc, 0) << withMark.err;
  // decrypt gives back the bytes as they were encrypted, mark included; only readers that
  // interpret the text skip it.
  EXPECT_EQ(withMark.out, bom + level);
}

}  // namespace
