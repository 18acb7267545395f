#pragma once
// State of the board concern of DataMgr: the running level's data, the level grids, the tile and piece boards,
// the per-cell and per-column work grids, the record pools and the swap and hint lists.
//
// The state copies as a value when the model is copied; every pointer into a pool is then mapped onto the copy's
// own records (DataMgr::relinkRecords), and a new pointer field must be mapped there too.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/ChocolateCfg.h"
#include "config/LevelPieceList.h"
#include "config/TileCfg.h"
#include "objects/ColourBoard.h"
#include "objects/CTile.h"
#include "objects/Chain.h"
#include "objects/Chocolate.h"
#include "objects/Swap.h"
#include "utils/BoardGeometry.h"


// The level grids, each kGridRows x 9; grid row k holds board row 8 - k.
enum LevelGrid {
  kGridTiles,
  kGridPaths,
  kGridTracks,
  kGridBombs,
  kGridMonsters,
  kGridIce,
  kGridBoxes,
  kGridChains,
  kGridClouds,
  kGridGuides,
  kGridGuides2,
  kGridLocks,
  kGridCount
};

using CellGrid = std::array<int, Board::kCells>;
using LevelGridData = std::array<std::array<int, Board::kColumns>, Board::kGridRows>;

// Cells a tutorial step names: swap cells (the player must move there) and highlighted cells.
struct GuideStep {
  std::vector<std::pair<int, int>> swapCells;
  std::vector<std::pair<int, int>> lightCells;
};

struct BoardState {
  // ---- level data ----
  int gameLevel = 0;
  int levelCount = Board::kLevelCount;
  int gameType = 1;
  int gameValue = 0;  // moves left
  int gameMoves = 0;  // moves of the level
  int bombNum = 0;
  int guideIndex = 1;
  int chocolateTime = 0;
  int chocolateTimeType = 0;
  int endBonusCount = 0;
  std::string backgroundName;
  std::string editScores;

  // Level piece list: copies of the chocolate table entries, carrying the level's spawn rules.
  LevelPieceList pieceList;
  int numPieceTypes = 1;  // the list length after loading; 1 after a reset, as the model starts
  int numBaseTypes = 0;
  std::vector<int> baseColours;

  // ---- grids ----
  std::array<LevelGridData, kGridCount> levelGrids{};
  std::array<CTile*, Board::kCells> tiles{};
  std::array<Chocolate*, Board::kCells> pieces{};
  // What the match and swap rules read of every cell's piece, as bit masks; follows pieces (DataMgr::setPieceAt
  // and the pieces' watcher).
  ColourBoard colours;
  CellGrid entrances{};  // 0, 1 or 2
  CellGrid exits{};
  CellGrid spawns{};
  CellGrid blocked{};
  CellGrid fallDownCount{};
  std::array<int, Board::kColumns> missingCells{};
  std::array<int, Board::kColumns> pendingArrivals{};
  int minRow = Board::kRows, minColumn = Board::kColumns, maxRow = 0, maxColumn = 0;

  std::array<std::deque<int>, Board::kColumns> refillQueues;
  std::deque<int> forcedRefill;
  std::map<int, std::map<int, int>> destroyedCounts;  // identity -> move number -> count
  std::map<int, std::vector<int>> stoneTable;         // category -> identities
  std::vector<int> stoneCategories;
  std::vector<int> resourceTypes;   // codes the level needs, each once
  std::vector<int> levelEffects;    // animation entries of the resource table for those codes

  bool hasGuides = false;
  bool hasTracks = false;
  bool hasEntrances = false;
  bool needsAnimalEffects = false;
  bool endBonusRunning = false;
  bool cloudSpreadAllowed = true;
  std::array<GuideStep, 2> guideSteps;

  // ---- play: what the level-play screen's turn cycle keeps in the model (cleared at every level start) ----
  bool gameFinished = false;       // the level is decided or its end bonus runs: no player input is taken
  bool freeAction = false;         // the last action used no move (a booster, the free switch)
  int selectedProp = 0;            // the booster chosen on the booster bar, 0 when none
  bool animationsAllowed = true;   // the pieces' own animations may start (off during the level intro)
  Vec2 boardPosition;              // where the screen put the board's bottom-left corner (popups, scores)

  // ---- pools (only grow) ----
  bool initialised = false;
  RecordPool<Swap> swapPool;
  RecordPool<Chain> chainPool;
  RecordPool<CTile> tilePool;
  RecordPool<Chocolate> chocolatePool;
  // Pieces placed so far: each placement stamps its record with the next number (Chocolate::getUseStamp), so
  // work that waits on a piece can tell it from a later piece in the same record.
  std::uint64_t piecesPlaced = 0;

  std::vector<Swap*> possibleSwaps;
  std::vector<Chocolate*> tipChocolates;
  std::vector<Chocolate*> initialChocolates;
  // Work lists of removeMatches, kept to avoid allocating on every pass.
  std::vector<Chain*> horizontalScratch;
  std::vector<Chain*> verticalScratch;
  std::vector<Chocolate*> columnGroupScratch;
  std::vector<Chocolate*> rowGroupScratch;
};
