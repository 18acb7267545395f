// Level start: loading a level record into the board, creating the first pieces, the start of play, and the
// reset when the level is left.

#include <algorithm>
#include <map>
#include <utility>

#include "config/ChocolateCfg.h"
#include "config/LevelCheck.h"
#include "config/ResourceCfg.h"
#include "config/TileCfg.h"
#include "engine/Log.h"
#include "managers/DataMgr.h"
#include "utils/GameType.h"
#include "utils/LayerCodes.h"
#include "utils/ResourceCodes.h"
#include "utils/StoneCategory.h"
#include "utils/levelparser.h"

// ---------------------------------------------------------------------------------------------------------------
// Loading a level

void DataMgr::resetLevelState() {
  resetScoreState();
  resetBetweenMovesState();
  setGameStar(getStarForLevel(board_.gameLevel));
  board_.bombNum = 0;
  board_.gameType = 1;
  board_.guideIndex = 1;  // every level load starts its tutorial at the first step
  // The bounds start inverted, the minimum past the last cell and the maximum at 0, so the first
  // cell readCells finds sets the minimums. A level without cells would keep them inverted.
  board_.minRow = Board::kRows;
  board_.minColumn = Board::kColumns;
  board_.maxRow = 0;
  board_.maxColumn = 0;
  board_.endBonusCount = 0;
  board_.numBaseTypes = 0;
  board_.pieceList.entries.clear();
  board_.numPieceTypes = 0;  // follows the cleared list until the new one is read
  board_.baseColours.clear();
  board_.stoneTable.clear();
  board_.stoneCategories.clear();
  for (auto& queue : board_.refillQueues) queue.clear();
  board_.destroyedCounts.clear();
  board_.resourceTypes.clear();
  board_.levelEffects.clear();
  board_.forcedRefill.clear();
}

bool DataMgr::loadDataFromFile() {
  // Resetting before the read means a failed read leaves no piece list, refill queue or resource
  // type of the previous level. loadLevel repeats the reset for the record it is given.
  resetLevelState();
  levelparser parser;
  // The reader has said why in its one log line.
  if (!parser.loadJsonForLevel(board_.gameLevel)) return false;
  return loadLevel(parser.getLevelData());
}

void DataMgr::clearBoardCells() {
  board_.entrances.fill(0);
  board_.exits.fill(0);
  board_.spawns.fill(0);
  board_.blocked.fill(0);
  board_.fallDownCount.fill(0);
  board_.missingCells.fill(0);
  board_.pendingArrivals.fill(0);
  // Clearing the whole grid also empties rows 9 and 10 above the board, which readRefillQueues
  // fills and readCells does not touch.
  board_.levelGrids[kGridGuides] = {};
  board_.levelGrids[kGridGuides2] = {};
  recycleBoardRecords();
}

void DataMgr::recycleBoardRecords() {
  // Records taken off the board but still in use (a fruit on its way out, a tile set aside) go back too.
  for (CTile& tile : board_.tilePool)
    if (tile.isInUse()) recycleTile(&tile);
  for (Chocolate& piece : board_.chocolatePool)
    if (piece.isInUse()) recycleChocolateAll(&piece);
  // The cell arrays point at records that have just been recycled, so they are emptied in the same
  // step. The colour board goes with them, because detectRuns reads colours there and then fetches
  // the pieces at the same cells.
  board_.tiles.fill(nullptr);
  board_.pieces.fill(nullptr);
  board_.colours.clear();
  clearPossibleSwaps();
  board_.tipChocolates.clear();
}

bool DataMgr::readPieceList(const LevelData& level) {
  // Spawn rules of listed pieces; a rule counts only with a positive mode and value.
  std::map<int, std::pair<int, float>> spawnRules;
  // When two valid rules name the same ID, the later one replaces the earlier. The resource types
  // are added even if the ID is not among the level's pieces.
  for (const LevelData::SpawnRule& rule : level.itemRatio) {
    if (rule.mode <= 0 || rule.value <= 0) continue;
    spawnRules[rule.id] = {rule.mode, static_cast<float>(rule.value)};
    addResourceTypesForID(rule.id);
  }

  bool needsSpecialEffects = false;
  for (const int id : level.chocolates) {
    if (id == PieceID::kEatAnimal || id == PieceID::kBombEntry || id == PieceID::kStoneEntry) needsSpecialEffects = true;
    addResourceTypesForID(id);
    const ChocolateInfo* info = ChocolateCfg::GetInstance()->getChocolateInfoForOriginID(id);
    if (!info) continue;  // the table does not know it
    // The entry is a copy, so this level's spawn mode and value never reach the shared
    // configuration table. Without a rule for the ID, all three spawn fields stay 0.
    ChocolateInfo entry = *info;
    entry.spawnMode = 0;
    entry.spawnValue = 0.0f;
    entry.spawnCounter = 0.0f;
    if (const auto rule = spawnRules.find(id); rule != spawnRules.end()) {
      entry.spawnMode = rule->second.first;
      entry.spawnValue = rule->second.second;
    }
    if (entry.hasType(kChocolateTypeBase)) ++board_.numBaseTypes;
    board_.pieceList.entries.push_back(entry);
  }
  board_.numPieceTypes = static_cast<int>(board_.pieceList.entries.size());
  // Takes the first numBaseTypes entries without testing their type, so the base pieces must stand
  // at the front of the level's list. With three base pieces followed by two others, entries 0 to
  // 2 become the colours.
  for (int i = 0; i < board_.numBaseTypes; ++i)
    board_.baseColours.push_back(board_.pieceList.entries[static_cast<std::size_t>(i)].id);
  return needsSpecialEffects;
}

void DataMgr::readStoneList(const LevelData& level) {
  // Each entry holds a category followed by its IDs, so fewer than two numbers name no stone.
  // Entries of the same category are joined and repeated IDs dropped: IDs 5, 7 and then 7, 9 give
  // 5, 7, 9.
  for (const std::vector<int>& entry : level.stoneList) {
    if (entry.size() < 2) continue;
    const int category = entry[0];
    std::vector<int>& ids = board_.stoneTable[category];
    for (std::size_t k = 1; k < entry.size(); ++k) {
      const int id = entry[k];
      if (category == StoneCategory::kPiece) addResourceTypesForID(id);
      if (category == StoneCategory::kBox) addResourceType(ResourceCode::kBox);
      if (category == StoneCategory::kChain) addResourceType(ResourceCode::kChain);
      if (category == StoneCategory::kCloud) addResourceType(ResourceCode::kCloud);
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
  }
  // Filled from the finished table, so a category named by several entries is still listed once.
  for (const auto& [category, ids] : board_.stoneTable) board_.stoneCategories.push_back(category);
}

namespace {
// The values of one cell from every grid of the level (0 where a grid is missing).
MapInfo cellValues(const LevelData& level, int r, int c) {
  const auto at = [r, c](const LevelData::Grid& grid) {
    return grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  };
  MapInfo info;
  info.tiles = at(level.tiles);
  info.paths = at(level.paths);
  info.tracks = at(level.tracks);
  info.bombs = at(level.bombs);
  info.monsters = at(level.monsters);
  info.locks = at(level.locks);
  info.ice = at(level.ice);
  info.boxes = at(level.boxes);
  info.clouds = at(level.clouds);
  info.chains = at(level.chains);
  info.guides = at(level.guides);
  info.guides2 = at(level.guides2);
  // A path value is a cell number counted from 1, row by row. On a board nine columns wide, 12
  // gives row 11 / 9 = 1 and column 11 % 9 = 2. Values outside the board leave the target fields
  // at their defaults.
  if (info.paths >= 1 && info.paths <= Board::kCells) {
    info.portalTargetRow = (info.paths - 1) / Board::kColumns;
    info.portalTargetColumn = (info.paths - 1) % Board::kColumns;
  }
  return info;
}
}  // namespace

void DataMgr::addCellResourceTypes(const MapInfo& info) {
  addResourceTypesForID(info.tiles);
  if (info.monsters) addResourceType(ResourceCode::kMonster);
  if (info.ice) addResourceType(ResourceCode::kIce);
  if (info.boxes) addResourceType(ResourceCode::kBox);
  if (info.chains) addResourceType(ResourceCode::kChain);
  // Locks register the same resource code as ice.
  if (info.locks) addResourceType(ResourceCode::kIce);
  if (info.clouds) {
    addResourceType(ResourceCode::kCloud);
    // A static cloud needs its own resource as well as the common cloud one. An ID the tile table
    // does not know gets just the common one.
    if (const TileInfo* cloud = getTileInfoForID(info.clouds, CellLayer::kCloud); cloud && cloud->isStatic())
      addResourceType(ResourceCode::kStaticCloud);
  }
  if (info.guides) addResourceTypesForID(info.guides);
}

bool DataMgr::readCells(const LevelData& level) {
  board_.hasEntrances = level.hasEntrance;
  board_.hasTracks = level.hasTracks;
  board_.hasGuides = level.hasGuides;
  bool needsSpecialEffects = false;
  bool seenCell = false;  // an earlier row holds a cell: no more implicit entrances
  for (int r = 0; r < Board::kRows; ++r) {
    bool rowHasCell = false;
    for (int c = 0; c < Board::kColumns; ++c) {
      const std::size_t at = static_cast<std::size_t>(Board::index(r, c));
      const MapInfo info = cellValues(level, r, c);
      // A level that marks its entrances uses those marks alone, and the first kind wins if a cell
      // carries both flags. Otherwise the entrances are derived from the shape of the board.
      if (board_.hasEntrances) {
        if (info.tiles & TileFlag::kEntrance1)
          board_.entrances[at] = 1;
        else if (info.tiles & TileFlag::kEntrance2)
          board_.entrances[at] = 2;
      } else if (!seenCell && info.tiles != 0) {
        // seenCell changes only after a whole row is read, so every cell in the topmost row that
        // has any becomes an entrance, not just the first one.
        board_.entrances[at] = 1;
      }
      board_.exits[at] = (info.tiles & TileFlag::kExit) ? 1 : 0;
      board_.spawns[at] = (info.tiles & TileFlag::kAnimalSpawn) ? 1 : 0;
      board_.blocked[at] = (info.tiles & TileFlag::kBlocked) ? 1 : 0;
      // The guide grids count rows from the bottom: level row 0 is stored in grid row 8 and level
      // row 8 in grid row 0. Rows 9 and 10 therefore lie directly above the board, where
      // readRefillQueues puts its values. buildGuideSteps must use the same flip.
      setLevelGridValue(kGridGuides, 8 - r, c, info.guides);
      setLevelGridValue(kGridGuides2, 8 - r, c, info.guides2);
      if ((info.guides | info.guides2) & (PieceID::kCountdownBomb | PieceID::kStone)) needsSpecialEffects = true;

      // A hole is counted for its column and leaves the loop body early, so it neither widens the
      // board's bounds nor registers resources.
      if (info.tiles == 0) {  // a hole
        ++board_.missingCells[static_cast<std::size_t>(c)];
        recycleTile(board_.tiles[at]);
        board_.tiles[at] = nullptr;
        recycleChocolateAll(board_.pieces[at]);
        setPieceAt(static_cast<int>(at), nullptr);
        continue;
      }
      rowHasCell = true;
      board_.minRow = std::min(board_.minRow, r);
      board_.maxRow = std::max(board_.maxRow, r);
      board_.minColumn = std::min(board_.minColumn, c);
      board_.maxColumn = std::max(board_.maxColumn, c);
      addCellResourceTypes(info);
      CTile* tile = board_.tiles[at];
      if (tile)
        tile->resetTile();
      else
        tile = getEmptyTile();
      tile->setTileID(info, r, c);
      board_.tiles[at] = tile;
    }
    if (rowHasCell) seenCell = true;
  }

  // Portal targets know their source.
  for (CTile* tile : board_.tiles) {
    // This needs a second pass, because a target may come later in reading order than its source
    // and would have no tile yet during the first. A target that is a hole is skipped.
    if (!tile || !tile->hasPortal()) continue;
    if (CTile* target = tileAtRowColumn(tile->getPortalTargetRow(), tile->getPortalTargetColumn()))
      target->setPortalSource(tile->getRow(), tile->getColumn());
  }

  // Only the differences between columns are kept: counts of 3, 1 and 1 become 2, 0 and 0, so the
  // fullest column ends at 0.
  const int fewestMissing = *std::min_element(board_.missingCells.begin(), board_.missingCells.end());
  for (int& missing : board_.missingCells) missing -= fewestMissing;
  return needsSpecialEffects;
}

void DataMgr::readRefillQueues(const LevelData& level) {
  // "guidesext": the first row is the higher one; the row just above the board comes out first.
  for (int c = 0; c < Board::kColumns; ++c) {
    const int higher = level.guidesExt[0][static_cast<std::size_t>(c)];
    const int lower = level.guidesExt[1][static_cast<std::size_t>(c)];
    setLevelGridValue(kGridGuides, 10, c, higher);
    setLevelGridValue(kGridGuides, 9, c, lower);
    // A zero stays in the queue when the other value is set, which keeps the positions: lower 0
    // and higher 5 give {0, 5}. If both are zero, the column's queue stays empty.
    if (higher != 0 || lower != 0) board_.refillQueues[static_cast<std::size_t>(c)] = {lower, higher};
  }
}

bool DataMgr::loadLevel(const LevelData& level) {
  resetLevelState();
  if (const std::string why = LevelCheck::unplayableReason(level, *ChocolateCfg::GetInstance()); !why.empty()) {
    SV_LOGE("level %d cannot be played: %s", board_.gameLevel, why.c_str());
    clearBoardCells();  // no board of an earlier level stays behind the refused one
    return false;
  }
  // The schedules are read before needsAnimalEffects is worked out below, since that test looks at
  // the animal list filled here.
  readSchedules(level);
  bool needsSpecialEffects = readPieceList(level);
  readStoneList(level);
  // Must run before readCells and readRefillQueues, because it would wipe the cell arrays, tiles
  // and guide rows they write.
  clearBoardCells();
  // readCells stands on the left of the || so that it runs even when the piece list has already
  // asked for the effects. The other way round, the short circuit would leave the board unread.
  needsSpecialEffects = readCells(level) || needsSpecialEffects;
  readRefillQueues(level);

  std::size_t goalIndex = 0;
  for (const auto& [id, count] : level.targets) {
    setGoal(goalIndex++, id, count);
    addResourceTypesForID(id);
  }

  board_.gameType = level.type;
  board_.gameValue = level.moves;
  board_.gameMoves = board_.gameValue;
  board_.bombNum = level.bombNum;

  board_.needsAnimalEffects = board_.gameType == GameType::kAnimal || !getAnimalList().empty() || needsSpecialEffects;
  if (board_.needsAnimalEffects) addResourceType(ResourceCode::kUpAnimal);
  const ResourceCfg& resources = *ResourceCfg::GetInstance();
  // The effects are gathered from the complete set of resource types, so every addResourceType
  // call, including those for goals and animals, has to come before this loop.
  for (int code : board_.resourceTypes) resources.getLevelAnimationInfoForTypeID(code, board_.levelEffects);

  setStarScores(level.stars[0], level.stars[1], level.stars[2]);

  clearPossibleSwaps();
  resetBlastQueue();
  return true;
}

void DataMgr::readSchedules(const LevelData& level) {
  leveldata_.fruitSchedule = level.fruits;
  leveldata_.animalSchedule = level.animals;
  // The animal list counts every animal the schedule names, except in an animal level.
  clearAnimalList();
  // A repeated ID raises the counts of its entry instead of adding another: 7, 7, 9 gives two
  // entries, 7 with a count of 2 and 9 with a count of 1. An animal level is left with an empty
  // list.
  if (level.type != GameType::kAnimal)
    for (const int id : level.scheduledAnimals) addAnimalToList(id);
}

// ---------------------------------------------------------------------------------------------------------------
// The first pieces

void DataMgr::buildGuideSteps() {
  for (GuideStep& step : board_.guideSteps) step = GuideStep{};
  bool marked = false;
  // Each grid describes one tutorial step, the first from guides and the second from guides2.
  const LevelGrid grids[2] = {kGridGuides, kGridGuides2};
  for (int s = 0; s < 2; ++s) {
    GuideStep& step = board_.guideSteps[static_cast<std::size_t>(s)];
    for (int r = 0; r < Board::kRows; ++r) {
      for (int c = 0; c < Board::kColumns; ++c) {
        const int value = getLevelGridValue(grids[s], 8 - r, c);
        // A swap cell is lit as well, so it goes into both lists. When a value carries both flags,
        // the swap flag decides and the cell is still listed once.
        if (value & PieceID::kGuideSwap) {
          step.swapCells.emplace_back(r, c);
          step.lightCells.emplace_back(r, c);
          marked = true;
        } else if (value & PieceID::kGuideLight) {
          step.lightCells.emplace_back(r, c);
          marked = true;
        }
      }
    }
  }
  // Replaces the flag taken from the level record: a level that announces guides but marks no swap
  // or light cell ends up without any.
  board_.hasGuides = marked;
}

int DataMgr::getGuideStepCount() const {
  // A step that only lights cells has no swap to wait for and is not counted.
  int count = 0;
  for (const GuideStep& step : board_.guideSteps)
    if (!step.swapCells.empty()) ++count;
  return count;
}

void DataMgr::createGuideChocolate(std::vector<Chocolate*>& list) {
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      const CTile* tile = tileAtRowColumnNew(r, c);
      // A blocked cell gets a tile but never a piece, whatever was drawn on it: a piece there could be swapped
      // and matched on a cell the board shows as closed.
      if (!tile || tile->isBlocked()) continue;
      const bool designed = tile->getGuideID() != 0 || tile->getBoxID() != 0 || tile->getChainID() != 0 ||
                            tile->getGuideMarks() != 0 || tile->getGuide2Marks() != 0;
      // A base ID in the guide value is required. A cell with only a box, a chain or guide marks
      // gets no piece here.
      if (!designed || PieceID::base(tile->getGuideID()) == 0) continue;
      Chocolate* piece = createChocolateAtRowColumn(r, c, tile->getGuideID(), tile->getBoxID(), tile->getChainID(),
                                                    tile->getCloudID());
      if (piece) list.push_back(piece);
    }
  }
  if (board_.hasGuides) buildGuideSteps();
}

int DataMgr::drawInitialColour(int r, int c) {
  // Refuses a type that would complete three in a row with the two cells to the left or the two
  // above. createInitialChocolate goes row by row from the left, so these are cells it has already
  // passed. With type 3 in columns 0 and 1, type 3 is refused in column 2.
  auto refused = [&](int t) {
    if (getChocolateInfoForType(t)->id == 0) return true;
    const Chocolate* l1 = c >= 2 ? chocolateAtRowColumnNew(r, c - 1) : nullptr;
    const Chocolate* l2 = c >= 2 ? chocolateAtRowColumnNew(r, c - 2) : nullptr;
    if (l1 && l2 && l1->getTypeIndex() == t && l2->getTypeIndex() == t) return true;
    const Chocolate* u1 = r >= 2 ? chocolateAtRowColumnNew(r - 1, c) : nullptr;
    const Chocolate* u2 = r >= 2 ? chocolateAtRowColumnNew(r - 2, c) : nullptr;
    return u1 && u2 && u1->getTypeIndex() == t && u2->getTypeIndex() == t;
  };
  bool anyAllowed = false;
  // Tests every type before drawing, so the redraw loop below runs only when at least one type can
  // end it. With a single colour and a pair of it to the left, anyAllowed stays false.
  for (int t = 1; t <= board_.numBaseTypes && !anyAllowed; ++t) anyAllowed = !refused(t);
  // Types count from 1, and the caller makes sure there is at least one base type. Redraws take
  // further numbers from random_, so changing the refusal rule also changes the later draws from
  // the same seed.
  int t = random_.below(board_.numBaseTypes) + 1;
  // With one or two colours every draw can be refused; then the first draw stands rather than looping forever.
  while (anyAllowed && refused(t)) t = random_.below(board_.numBaseTypes) + 1;
  return getChocolateInfoForType(t)->id;
}

void DataMgr::createInitialChocolate(std::vector<Chocolate*>& list) {
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      CTile* tile = tileAtRowColumnNew(r, c);
      if (!tile || tile->isBlocked()) continue;
      const int initial = tile->getGuideID();
      // The bomb flag counts only with a positive bomb count. Without one, and without an animal
      // or stone flag, the cell is skipped below like any other designed cell.
      const bool countdownBomb = PieceID::has(initial, PieceID::kCountdownBomb) && tile->getBombCount() > 0;
      if (initial != 0 && !PieceID::has(initial, PieceID::kUpAnimal) && !countdownBomb &&
          !PieceID::has(initial, PieceID::kStone))
        continue;  // made by createGuideChocolate

      // One special at most is carried over, in the order animal, bomb, stone.
      int special = 0;
      if (PieceID::has(initial, PieceID::kUpAnimal))
        special = PieceID::kUpAnimal;
      else if (countdownBomb)
        special = PieceID::kCountdownBomb;
      else if (PieceID::has(initial, PieceID::kStone))
        special = PieceID::kStone;
      // The special is taken out of the tile's guide ID while the piece is created, then put back
      // into the piece's ID once a colour is known. The tile gets its full value back further
      // down.
      tile->setGuideID(initial & ~special);

      Chocolate* piece = createChocolateAtRowColumn(r, c, PieceID::base(tile->getGuideID()), tile->getBoxID(),
                                                    tile->getChainID(), tile->getCloudID());
      const bool staticCloud = piece->hasCloud() && piece->isCloudStatic();
      // A piece under a static cloud keeps the ID it was created with: it gets neither a drawn
      // colour nor the special.
      if (!staticCloud) {
        int id = piece->getChocolateID();
        // A colour is drawn only for a piece that has none, in a cell whose box is of neither of
        // these two kinds. The check on numBaseTypes keeps drawInitialColour from drawing out of
        // zero colours.
        if (id == 0 && (tile->getBoxID() & (LayerBits::kKindA | LayerBits::kKindC)) == 0 && board_.numBaseTypes > 0) id = drawInitialColour(r, c);
        piece->setChocolateID(id | special);
      }
      // Restores the designer's value, including the special flag, for whatever reads the tile
      // after this.
      tile->setGuideID(initial);

      // A monster's second argument is the last three digits of its ID: 2015 gives 15. A piece
      // that is a bomb takes its count instead, even if its box is of the monster kind.
      if (piece->isBomb())
        piece->setBombCount(tile->getBombCount());
      else if (tile->getBoxID() & LayerBits::kKindC)
        piece->setMonster(tile->getMonsterID(), tile->getMonsterID() % 1000);
      addChocolateForVector(list, piece, false, false);
    }
  }
}

void DataMgr::startLevel(std::int64_t seed) {
  // Seeding comes before shuffle, so draws made from random_ while the board is set up follow from
  // the seed.
  seedRandom(seed);
  resetBetweenMovesState();
  std::vector<Chocolate*>& pieces = board_.initialChocolates;
  pieces.clear();
  shuffle(pieces, true);
  // The pieces are shown: cloud machines are counted, the cloud count is stored, the tracks are laid out.
  countStaticClouds(pieces);
  refreshCloudCount();
  buildTracks();
  // No move has been made yet: the per-move events are not due, nothing is decided, no booster is chosen.
  board_.cloudSpreadAllowed = false;
  setCreaturesDue(false);
  board_.endBonusRunning = false;
  board_.gameFinished = false;
  board_.freeAction = false;
  board_.selectedProp = 0;
  board_.animationsAllowed = true;
  board_.chocolateTime = 0;
  // Comes last, when the pieces are in place and the flags of an earlier game are reset.
  detectPossibleSwaps();
}

// ---------------------------------------------------------------------------------------------------------------
// Leaving a level

void DataMgr::resetBetweenMovesState() {
  resetCreatures();
  // startLevel calls buildTracks only after this reset, since the lists laid out there would
  // otherwise be lost.
  tracks_.lists.clear();
}

void DataMgr::resetAllData() {
  board_.gameValue = 0;
  resetBetweenMovesState();
  resetScoreState();
  board_.gameType = 1;
  board_.guideIndex = 1;
  board_.levelCount = Board::kLevelCount;
  board_.minRow = Board::kRows;
  board_.minColumn = Board::kColumns;
  board_.maxRow = 0;
  board_.maxColumn = 0;
  board_.pieceList.entries.clear();
  board_.numPieceTypes = 1;
  board_.baseColours.clear();
  board_.numBaseTypes = 0;
  clearGoals();
  clearAnimalList();
  board_.stoneTable.clear();
  board_.stoneCategories.clear();
  for (auto& queue : board_.refillQueues) queue.clear();
  // Has to run before recycleBoardRecords, because it finds the marked pieces through the cell
  // array which that call empties.
  clearMainChocolate();
  resetComboMultiplier();
  recycleBoardRecords();
  // These pointers refer to pieces recycled just above, so the list must not outlive them.
  board_.initialChocolates.clear();
  // Entrances, exits, spawns, blocked cells and the guide grids are not cleared here. They keep
  // the old level's values until clearBoardCells runs in the next loadLevel.
  board_.fallDownCount.fill(0);
  board_.pendingArrivals.fill(0);
}

