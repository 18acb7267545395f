#pragma once
// Builds a small level in memory and loads it into a fresh model, for tests of board rules.
//
// The board is drawn as 9 strings of 9 characters:
//   '1'..'6' a piece of that colour, 'C' candy cane (two hits), 'c' candy cane (one hit), 'E' eating animal,
//   '.' filler colour ((row + 2 * column) % 4 + 1: never three in a line), '#' no cell, 'x' blocked cell.
// Layers and creature bits are given per cell in the maps; every cell holds a designer piece, so the board is
// exactly what is drawn (no random colour is drawn at creation).

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "config/TileCfg.h"
#include "engine/FileUtils.h"
#include "managers/DataMgr.h"
#include "utils/levelparser.h"

struct LevelFixture {
  using Cells = std::map<std::pair<int, int>, int>;
  std::vector<std::string> rows;
  Cells guides;  // identity overrides, e.g. 0x1001 for a red countdown bomb
  Cells tiles;   // tile flags (default 1)
  Cells boxes, chains, clouds, bombs, ice, tracks, monsters;
  std::vector<int> chocolates{1, 2, 3, 4, 5, 6};
  std::vector<std::pair<int, int>> targets;
  std::vector<std::pair<int, std::vector<std::pair<int, int>>>> animals;  // [move, [[id, n], ...]]
  int type = 1;
  int moves = 20;
  int bombnum = 0;
  int s1 = 1000, s2 = 2000, s3 = 3000;
  bool fillRandom = false;  // '.' cells get a random colour instead of the filler

  static int fillerColour(int r, int c) { return (r + 2 * c) % 4 + 1; }

  std::string json() const {
    auto grid = [&](const char* key, auto value) {
      std::ostringstream o;
      o << '"' << key << "\":[";
      for (int r = 0; r < 9; ++r) {
        o << (r ? ",[" : "[");
        for (int c = 0; c < 9; ++c) o << (c ? "," : "") << value(r, c);
        o << ']';
      }
      o << ']';
      return o.str();
    };
    auto at = [](const Cells& m, int r, int c, int dflt) {
      const auto it = m.find({r, c});
      return it == m.end() ? dflt : it->second;
    };
    auto ch = [&](int r, int c) { return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
    auto tile = [&](int r, int c) {
      if (ch(r, c) == '#') return 0;
      return at(tiles, r, c, 1) | (ch(r, c) == 'x' ? 0x80 : 0);
    };
    auto guide = [&](int r, int c) {
      if (const auto it = guides.find({r, c}); it != guides.end()) return it->second;
      const char k = ch(r, c);
      if (k >= '1' && k <= '6') return k - '0';
      if (k == 'C') return 8;
      if (k == 'c') return 7;
      if (k == 'E') return 26;
      if (k == '.') return fillRandom ? 0 : fillerColour(r, c);
      return 0;
    };
    std::ostringstream o;
    o << '{' << grid("tiles", tile) << ',' << grid("guides", guide);
    const std::pair<const char*, const Cells*> layers[] = {{"boxes", &boxes}, {"chains", &chains},
                                                           {"clouds", &clouds}, {"bombs", &bombs},
                                                           {"ice", &ice},       {"tracks", &tracks},
                                                           {"monsters", &monsters}};
    for (const auto& [key, cells] : layers)
      if (!cells->empty()) o << ',' << grid(key, [&](int r, int c) { return at(*cells, r, c, 0); });
    o << ",\"chocolates\":[";
    for (std::size_t i = 0; i < chocolates.size(); ++i) o << (i ? "," : "") << chocolates[i];
    o << "],\"targets\":[";
    for (std::size_t i = 0; i < targets.size(); ++i)
      o << (i ? "," : "") << '[' << targets[i].first << ',' << targets[i].second << ']';
    o << "]";
    if (!animals.empty()) {
      o << ",\"animals\":[";
      for (std::size_t i = 0; i < animals.size(); ++i) {
        o << (i ? "," : "") << '[' << animals[i].first;
        for (const auto& [id, n] : animals[i].second) o << ",[" << id << ',' << n << ']';
        o << ']';
      }
      o << ']';
    }
    o << ",\"score\":[[" << s1 << ',' << s2 << ',' << s3 << "]],\"type\":" << type << ",\"value\":" << moves
      << ",\"bombnum\":" << bombnum << '}';
    return o.str();
  }
};

// A level with obstacles and creatures, its first board drawn at random: boxes, chains, double and single ice,
// a cloud beside a cloud machine, a countdown bomb, an eating animal, an up-animal, a candy cane and a four-cell
// track loop. Used by the replay tests and benchmark.
inline LevelFixture obstacleLevel() {
  LevelFixture s;
  s.rows = std::vector<std::string>(9, ".........");
  s.rows[0] = "#.......#";
  s.fillRandom = true;
  s.boxes[{2, 2}] = 0x12;
  s.boxes[{2, 6}] = 0x11;
  s.chains[{5, 6}] = 0x10;
  s.chains[{5, 2}] = 0x11;
  for (int c = 1; c < 8; ++c) s.ice[{7, c}] = c % 2 ? 0x11 : 0x10;
  s.clouds[{1, 4}] = 0x10;
  s.clouds[{0, 4}] = 0x20;
  s.guides[{6, 4}] = 0x1003;
  s.bombs[{6, 4}] = 40;
  s.rows[4][0] = 'E';
  s.guides[{8, 8}] = 0x802;
  s.rows[3][8] = 'C';
  s.tracks[{3, 6}] = 3 * 9 + 7 + 1;
  s.tracks[{3, 7}] = 4 * 9 + 7 + 1;
  s.tracks[{4, 7}] = 4 * 9 + 6 + 1;
  s.tracks[{4, 6}] = 3 * 9 + 6 + 1;
  s.targets = {{1, 500}, {10, 2}, {13, 7}};
  s.moves = 30;
  return s;
}

// The tables as readable sources from the repository (loaded once per test program).
inline void loadSourceTables() {
  static bool loaded = false;
  if (loaded) return;
  FileUtils::getInstance()->addSearchPath(std::string(SORVELLE_SOURCE_DIR) + "/assets/config");
  ChocolateCfg::GetInstance()->init("chocolate.xml");
  TileCfg::GetInstance()->init("tile.xml");
  // The picture names of pieces and layers (the level-play screen's sprites show them).
  ImageCfg::GetInstance()->init("image.xml");
  loaded = true;
}

// A fresh model with the level loaded and no piece created yet; null when the level does not load.
inline std::unique_ptr<DataMgr> loadLevel(const LevelFixture& level) {
  loadSourceTables();
  auto m = std::make_unique<DataMgr>();
  m->init();
  levelparser parser;
  if (!parser.loadJsonText(level.json(), "test level")) return nullptr;
  m->setGameLevel(1);
  if (!m->loadLevel(parser.getLevelData())) return nullptr;
  return m;
}

// The pieces are shown: cloud machines are counted, the cloud count stored, the tracks laid out.
inline void showPieces(DataMgr& m, const std::vector<Chocolate*>& pieces) {
  m.countStaticClouds(pieces);
  m.refreshCloudCount();
  m.buildTracks();
}

// A fresh model holding the level's first board exactly as drawn (the two creation steps, no shuffle).
inline std::unique_ptr<DataMgr> loadBoard(const LevelFixture& level) {
  auto m = loadLevel(level);
  if (!m) return nullptr;
  std::vector<Chocolate*> pieces;
  m->createGuideChocolate(pieces);
  m->createInitialChocolate(pieces);
  showPieces(*m, pieces);
  return m;
}
