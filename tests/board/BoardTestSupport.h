#pragma once
// Shared fixture of the board tests: the small tables of tests/fixtures/board, a fresh model with its pools, and
// boards drawn as text.
//
// A board picture is 9 rows of 9 space-separated tokens. '.' is a cell without a piece, '-' a hole (no tile).
// A piece token starts with its base: 1-6 colours, 7/8 canes, F fruit (9), E eating animal (26); then flags:
// h/v striped, b bomb special, * colour bomb, u up-animal, t countdown bomb, o stone; m moved piece, p its partner;
// k cloud 0x10, K static cloud 0x20, x chain 0x10, r chain 0x24 (no bit 0x10), w box 0x10, i iron box 0x14,
// s shell 0x20.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "config/TileCfg.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "managers/DataMgr.h"
#include "utils/levelparser.h"

// The whole content of a file.
inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A picture with the given rows drawn and every other row empty.
inline std::vector<std::string> picture(const std::map<int, std::string>& rows) {
  std::vector<std::string> out(9, ". . . . . . . . .");
  for (const auto& [r, text] : rows) out[static_cast<std::size_t>(r)] = text;
  return out;
}

class BoardTest : public ::testing::Test {
 protected:
  static std::string fixture(const std::string& name) { return std::string(SORVELLE_FIXTURES) + "/board/" + name; }

  void SetUp() override {
    FileUtils* fu = FileUtils::getInstance();
    savedPaths_ = fu->getSearchPaths();
    fu->setSearchPaths({std::string(SORVELLE_FIXTURES) + "/board/"});
    ChocolateCfg::GetInstance()->clear();
    TileCfg::GetInstance()->clear();
    ImageCfg::GetInstance()->clear();
    ASSERT_TRUE(ChocolateCfg::GetInstance()->init("chocolate.xml"));
    ASSERT_TRUE(TileCfg::GetInstance()->init("tile.xml"));
    ASSERT_TRUE(ImageCfg::GetInstance()->init("image.xml"));
    Log::setSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warn) logs.push_back(line);
    });
    model.init();
  }

  void TearDown() override {
    Log::setSink(nullptr);
    FileUtils::getInstance()->setSearchPaths(savedPaths_);
  }

  // A 9 x 9 JSON grid from a function of (row, column).
  template <typename F>
  static std::string grid(F f) {
    std::string s = "[";
    for (int r = 0; r < 9; ++r) {
      s += r ? ",[" : "[";
      for (int c = 0; c < 9; ++c) s += (c ? "," : "") + std::to_string(f(r, c));
      s += "]";
    }
    return s + "]";
  }
  static std::string fullTiles() {
    return grid([](int, int) { return 1; });
  }

  // Loads a readable level document into the model (level start without the piece creation).
  bool loadLevel(const std::string& json) {
    levelparser parser;
    if (!parser.loadJsonText(json, "test level")) return false;
    return model.loadLevel(parser.getLevelData());
  }

  // A full board with the six colours, the canes, the fruit and the eating animal listed.
  void loadPlainLevel() {
    ASSERT_TRUE(loadLevel(R"({"tiles":)" + fullTiles() + R"(,"chocolates":[1,2,3,4,5,6,7,8,9,26],"value":20})"));
  }

  static int parseToken(const std::string& token, int& lock, int& chain, int& cloud, int& mark) {
    lock = chain = cloud = mark = 0;
    int id = 0;
    for (char ch : token) {
      if (ch >= '1' && ch <= '8') id |= ch - '0';
      switch (ch) {
        case 'F': id |= 9; break;
        case 'E': id |= 26; break;
        case 'h': id |= 0x20; break;
        case 'v': id |= 0x40; break;
        case 'b': id |= 0x80; break;
        case '*': id |= 0x100; break;
        case 'u': id |= 0x800; break;
        case 't': id |= 0x1000; break;
        case 'o': id |= 0x2000; break;
        case 'm': mark = 1; break;
        case 'p': mark = 2; break;
        case 'k': cloud = 0x10; break;
        case 'K': cloud = 0x20; break;
        case 'x': chain = 0x10; break;
        case 'r': chain = 0x24; break;
        case 'w': lock = 0x10; break;
        case 'i': lock = 0x14; break;
        case 's': lock = 0x20; break;
        default: break;
      }
    }
    return id;
  }

  // Places the pieces of a picture on a loaded full board ('.' and '-' leave the cell empty).
  void draw(const std::vector<std::string>& rows) {
    ASSERT_EQ(rows.size(), 9u);
    for (int r = 0; r < 9; ++r) {
      std::vector<std::string> tokens;
      std::string token;
      for (char ch : rows[static_cast<std::size_t>(r)] + " ") {
        if (ch == ' ') {
          if (!token.empty()) tokens.push_back(token);
          token.clear();
        } else {
          token += ch;
        }
      }
      ASSERT_EQ(tokens.size(), 9u) << "row " << r;
      for (int c = 0; c < 9; ++c) {
        if (Chocolate* old = model.chocolateAtRowColumn(r, c)) model.recycleChocolateNew(old);
        const std::string& t = tokens[static_cast<std::size_t>(c)];
        if (t == "." || t == "-") continue;
        int lock, chain, cloud, mark;
        const int id = parseToken(t, lock, chain, cloud, mark);
        Chocolate* piece = model.createChocolateAtRowColumn(r, c, id, lock, chain, cloud);
        piece->setMainMark(mark);
      }
    }
  }

  Chocolate* at(int r, int c) const { return model.chocolateAtRowColumn(r, c); }

  DataMgr model;
  std::vector<std::string> logs;

 private:
  std::vector<std::string> savedPaths_;
};
