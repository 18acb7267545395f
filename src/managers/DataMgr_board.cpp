// Board concern: record pools, level start, board access and coordinates.

#include <algorithm>
#include <map>
#include <utility>

#include "config/ChocolateCfg.h"
#include "config/ResourceCfg.h"
#include "config/TileCfg.h"
#include "engine/Log.h"
#include "managers/DataMgr.h"
#include "utils/Random.h"
#include "utils/levelparser.h"
#include "utils/GameType.h"
#include "utils/LayerCodes.h"
#include "utils/ResourceCodes.h"
#include "utils/StoneCategory.h"

namespace {
constexpr int kInitialSwaps = 36;
constexpr int kInitialChains = 36;
constexpr int kInitialTiles = 81;
constexpr int kInitialChocolates = 162;

// Empties the board cell of record when the record is what stands there.
template <typename T>
void leaveCell(std::array<T*, Board::kCells>& board, const T* record) {
  const int r = record->getRow(), c = record->getColumn();
  if (Board::onBoard(r, c) && board[Board::index(r, c)] == record) board[Board::index(r, c)] = nullptr;
}

int docInt(const rapidjson::Value& v) { return v.IsInt() ? v.GetInt() : 0; }
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Pools

void DataMgr::init() {
  if (board_.initialised) return;
  board_.initialised = true;
  board_.swapPool.grow(kInitialSwaps);
  board_.chainPool.grow(kInitialChains);
  board_.tilePool.grow(kInitialTiles);
  board_.chocolatePool.grow(kInitialChocolates);
  for (Chocolate& piece : board_.chocolatePool) piece.setPieceList(&board_.pieceList);
  resetAllData();
}

Swap* DataMgr::getEmptySwap() { return board_.swapPool.take(); }

void DataMgr::recycleSwap(Swap* swap) {
  if (swap) swap->recycleSwap();
}

Chain* DataMgr::getEmptyChain() {
  return board_.chainPool.take();
}

void DataMgr::recycleChain(Chain* chain) {
  if (chain) chain->resetChainNew();
}

void DataMgr::recycleChainNew(Chain* chain) {
  if (chain) chain->resetChainNew();
}

CTile* DataMgr::getEmptyTile() { return board_.tilePool.take(); }

void DataMgr::recycleTile(CTile* tile) {
  if (!tile) return;
  leaveCell(board_.tiles, tile);
  tile->resetTile();
  tile->setInUse(false);
}

Chocolate* DataMgr::getEmptyChocolate() {
  // A fruit level keeps a fruit record that has left the board until the screen has finished with it.
  const bool fruitLevel = board_.gameType == GameType::kFruit;
  Chocolate* piece = board_.chocolatePool.take([fruitLevel](const Chocolate& p) { return fruitLevel && p.isFruit(); });
  piece->setPieceList(&board_.pieceList);
  return piece;
}

void DataMgr::recycleChocolateNew(Chocolate* piece) {
  if (!piece) return;
  leaveCell(board_.pieces, piece);
  piece->resetChocolate();
  piece->setInUse(false);
}

void DataMgr::recycleChocolateAll(Chocolate* piece, bool /*flag*/) {
  if (!piece) return;
  removePendingSpecial(piece);
  piece->setSprite(nullptr);
  recycleChocolateNew(piece);
}

// ---------------------------------------------------------------------------------------------------------------
// Level grids

int DataMgr::getLevelGridValue(LevelGrid grid, int gridRow, int column) const {
  if (grid < 0 || grid >= kGridCount || gridRow < 0 || gridRow >= Board::kGridRows || column < 0 ||
      column >= Board::kColumns)
    return 0;
  return board_.levelGrids[grid][static_cast<std::size_t>(gridRow)][static_cast<std::size_t>(column)];
}

void DataMgr::setLevelGridValue(LevelGrid grid, int gridRow, int column, int value) {
  if (grid < 0 || grid >= kGridCount || gridRow < 0 || gridRow >= Board::kGridRows || column < 0 ||
      column >= Board::kColumns)
    return;
  board_.levelGrids[grid][static_cast<std::size_t>(gridRow)][static_cast<std::size_t>(column)] = value;
}

// ---------------------------------------------------------------------------------------------------------------
// Level start

void DataMgr::resetLevelState() {
  resetScoreState();
  setGameStar(getStarForLevel(board_.gameLevel));
  board_.bombNum = 0;
  board_.gameType = 1;
  board_.guideIndex = 1;  // every level load starts its tutorial at the first step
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
  resetLevelState();
  levelparser* parser = levelparser::GetInstance();
  parser->setModel(this);
  if (!parser->loadJsonForLevel(board_.gameLevel)) {
    SV_LOGE("level %d: level file could not be loaded", board_.gameLevel);
    return false;
  }
  return loadLevelDocument();
}

bool DataMgr::loadDataFromDocument() {
  resetLevelState();
  return loadLevelDocument();
}

void DataMgr::clearBoardCells() {
  board_.entrances.fill(0);
  board_.exits.fill(0);
  board_.spawns.fill(0);
  board_.blocked.fill(0);
  board_.fallDownCount.fill(0);
  board_.missingCells.fill(0);
  board_.pendingArrivals.fill(0);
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
  board_.tiles.fill(nullptr);
  board_.pieces.fill(nullptr);
  clearPossibleSwaps();
  board_.tipChocolates.clear();
}

bool DataMgr::readPieceList() {
  const levelparser& parser = *levelparser::GetInstance();
  // Spawn rules of listed pieces; a rule counts only with a positive mode and value.
  std::map<int, std::pair<int, float>> spawnRules;
  for (const auto& entry : parser.getLevelItemRatio().GetArray()) {
    if (!entry.IsArray() || entry.Size() != 3) continue;
    const int id = docInt(entry[0]);
    const int mode = docInt(entry[1]);
    const double value = levelparser::numberValue(entry[2]);
    if (mode <= 0 || value <= 0) continue;
    spawnRules[id] = {mode, static_cast<float>(value)};
    addResourceTypesForID(id);
  }

  bool needsSpecialEffects = false;
  for (const auto& v : parser.getLevelChocolates().GetArray()) {
    const int id = docInt(v);
    if (id == PieceID::kEatAnimal || id == PieceID::kBombEntry || id == PieceID::kStoneEntry) needsSpecialEffects = true;
    addResourceTypesForID(id);
    const ChocolateInfo* info = ChocolateCfg::GetInstance()->getChocolateInfoForOriginID(id);
    if (!info) continue;  // the table does not know it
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
  for (int i = 0; i < board_.numBaseTypes; ++i)
    board_.baseColours.push_back(board_.pieceList.entries[static_cast<std::size_t>(i)].id);
  return needsSpecialEffects;
}

void DataMgr::readStoneList() {
  for (const auto& entry : levelparser::GetInstance()->getLevelStoneList().GetArray()) {
    if (!entry.IsArray() || entry.Size() < 2) continue;
    const int category = docInt(entry[0]);
    std::vector<int>& ids = board_.stoneTable[category];
    for (rapidjson::SizeType k = 1; k < entry.Size(); ++k) {
      const int id = docInt(entry[k]);
      if (category == StoneCategory::kPiece) addResourceTypesForID(id);
      if (category == StoneCategory::kBox) addResourceType(ResourceCode::kBox);
      if (category == StoneCategory::kChain) addResourceType(ResourceCode::kChain);
      if (category == StoneCategory::kCloud) addResourceType(ResourceCode::kCloud);
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
  }
  for (const auto& [category, ids] : board_.stoneTable) board_.stoneCategories.push_back(category);
}

namespace {
// The values of one cell from every grid of the level document (0 where a grid is missing).
MapInfo cellValues(const levelparser& parser, int r, int c) {
  MapInfo info;
  info.tiles = levelparser::gridValue(parser.getLevelTiles(), r, c);
  info.paths = levelparser::gridValue(parser.getLevelPaths(), r, c);
  info.tracks = levelparser::gridValue(parser.getLevelTracks(), r, c);
  info.bombs = levelparser::gridValue(parser.getLevelBombs(), r, c);
  info.monsters = levelparser::gridValue(parser.getLevelMonsters(), r, c);
  info.locks = levelparser::gridValue(parser.getLevelLocks(), r, c);
  info.ice = levelparser::gridValue(parser.getLevelIce(), r, c);
  info.boxes = levelparser::gridValue(parser.getLevelBoxes(), r, c);
  info.clouds = levelparser::gridValue(parser.getLevelClouds(), r, c);
  info.chains = levelparser::gridValue(parser.getLevelChains(), r, c);
  info.guides = levelparser::gridValue(parser.getLevelGuide(), r, c);
  info.guides2 = levelparser::gridValue(parser.getLevelGuide2(), r, c);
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
  if (info.locks) addResourceType(ResourceCode::kIce);
  if (info.clouds) {
    addResourceType(ResourceCode::kCloud);
    if (const TileInfo* cloud = getTileInfoForID(info.clouds, CellLayer::kCloud); cloud && cloud->isStatic())
      addResourceType(ResourceCode::kStaticCloud);
  }
  if (info.guides) addResourceTypesForID(info.guides);
}

bool DataMgr::readCells() {
  const levelparser& parser = *levelparser::GetInstance();
  board_.hasEntrances = parser.hasEntrance();
  board_.hasTracks = parser.hasTracks();
  board_.hasGuides = parser.hasGuides();
  bool needsSpecialEffects = false;
  bool seenCell = false;  // an earlier row holds a cell: no more implicit entrances
  for (int r = 0; r < Board::kRows; ++r) {
    bool rowHasCell = false;
    for (int c = 0; c < Board::kColumns; ++c) {
      const std::size_t at = static_cast<std::size_t>(Board::index(r, c));
      const MapInfo info = cellValues(parser, r, c);
      if (board_.hasEntrances) {
        if (info.tiles & TileFlag::kEntrance1)
          board_.entrances[at] = 1;
        else if (info.tiles & TileFlag::kEntrance2)
          board_.entrances[at] = 2;
      } else if (!seenCell && info.tiles != 0) {
        board_.entrances[at] = 1;
      }
      board_.exits[at] = (info.tiles & TileFlag::kExit) ? 1 : 0;
      board_.spawns[at] = (info.tiles & TileFlag::kAnimalSpawn) ? 1 : 0;
      board_.blocked[at] = (info.tiles & TileFlag::kBlocked) ? 1 : 0;
      setLevelGridValue(kGridGuides, 8 - r, c, info.guides);
      setLevelGridValue(kGridGuides2, 8 - r, c, info.guides2);
      if ((info.guides | info.guides2) & (PieceID::kCountdownBomb | PieceID::kStone)) needsSpecialEffects = true;

      if (info.tiles == 0) {  // a hole
        ++board_.missingCells[static_cast<std::size_t>(c)];
        recycleTile(board_.tiles[at]);
        board_.tiles[at] = nullptr;
        recycleChocolateAll(board_.pieces[at]);
        board_.pieces[at] = nullptr;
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
    if (!tile || !tile->hasPortal()) continue;
    if (CTile* target = tileAtRowColumn(tile->getPortalTargetRow(), tile->getPortalTargetColumn()))
      target->setPortalSource(tile->getRow(), tile->getColumn());
  }

  const int fewestMissing = *std::min_element(board_.missingCells.begin(), board_.missingCells.end());
  for (int& missing : board_.missingCells) missing -= fewestMissing;
  return needsSpecialEffects;
}

void DataMgr::readRefillQueues() {
  // "guidesext": the first row is the higher one; the row just above the board comes out first.
  const rapidjson::Value& ext = levelparser::GetInstance()->getLevelGuideExt();
  for (int c = 0; c < Board::kColumns; ++c) {
    const int higher = levelparser::gridValue(ext, 0, c);
    const int lower = levelparser::gridValue(ext, 1, c);
    setLevelGridValue(kGridGuides, 10, c, higher);
    setLevelGridValue(kGridGuides, 9, c, lower);
    if (higher != 0 || lower != 0) board_.refillQueues[static_cast<std::size_t>(c)] = {lower, higher};
  }
}

bool DataMgr::loadLevelDocument() {
  const levelparser& parser = *levelparser::GetInstance();
  bool needsSpecialEffects = readPieceList();
  readStoneList();
  clearBoardCells();
  needsSpecialEffects = readCells() || needsSpecialEffects;
  readRefillQueues();

  std::size_t goalIndex = 0;
  for (const auto& target : parser.getLevelTargets().GetArray()) {
    if (!target.IsArray() || target.Size() < 2) continue;
    const int id = docInt(target[0]);
    setGoal(goalIndex++, id, docInt(target[1]));
    addResourceTypesForID(id);
  }

  board_.gameType = parser.getLevelType();
  board_.gameValue = parser.getLevelValue();
  board_.gameMoves = board_.gameValue;
  board_.bombNum = parser.getBombNum();

  board_.needsAnimalEffects = board_.gameType == GameType::kAnimal || !getAnimalList().empty() || needsSpecialEffects;
  if (board_.needsAnimalEffects) addResourceType(ResourceCode::kUpAnimal);
  const ResourceCfg& resources = *ResourceCfg::GetInstance();
  for (int code : board_.resourceTypes) resources.getLevelAnimationInfoForTypeID(code, board_.levelEffects);

  const std::array<int, 3> stars = parser.getStarScores();
  setStarScores(stars[0], stars[1], stars[2]);

  clearPossibleSwaps();
  resetBlastQueue();
  return true;
}

void DataMgr::buildGuideSteps() {
  for (GuideStep& step : board_.guideSteps) step = GuideStep{};
  bool marked = false;
  const LevelGrid grids[2] = {kGridGuides, kGridGuides2};
  for (int s = 0; s < 2; ++s) {
    GuideStep& step = board_.guideSteps[static_cast<std::size_t>(s)];
    for (int r = 0; r < Board::kRows; ++r) {
      for (int c = 0; c < Board::kColumns; ++c) {
        const int value = getLevelGridValue(grids[s], 8 - r, c);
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
  board_.hasGuides = marked;
}

int DataMgr::getGuideStepCount() const {
  int count = 0;
  for (const GuideStep& step : board_.guideSteps)
    if (!step.swapCells.empty()) ++count;
  return count;
}

void DataMgr::createGuideChocolate(std::vector<Chocolate*>& list) {
  for (int r = 0; r < Board::kRows; ++r) {
    for (int c = 0; c < Board::kColumns; ++c) {
      const CTile* tile = tileAtRowColumnNew(r, c);
      if (!tile) continue;
      const bool designed = tile->getGuideID() != 0 || tile->getBoxID() != 0 || tile->getChainID() != 0 ||
                            tile->getGuideMarks() != 0 || tile->getGuide2Marks() != 0;
      if (!designed || PieceID::base(tile->getGuideID()) == 0) continue;
      Chocolate* piece = createChocolateAtRowColumn(r, c, tile->getGuideID(), tile->getBoxID(), tile->getChainID(),
                                                    tile->getCloudID());
      if (piece) list.push_back(piece);
    }
  }
  if (board_.hasGuides) buildGuideSteps();
}

int DataMgr::drawInitialColour(int r, int c) {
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
  for (int t = 1; t <= board_.numBaseTypes && !anyAllowed; ++t) anyAllowed = !refused(t);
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
      const bool countdownBomb = PieceID::has(initial, PieceID::kCountdownBomb) && tile->getBombCount() > 0;
      if (initial != 0 && !PieceID::has(initial, PieceID::kUpAnimal) && !countdownBomb &&
          !PieceID::has(initial, PieceID::kStone))
        continue;  // made by createGuideChocolate

      int special = 0;
      if (PieceID::has(initial, PieceID::kUpAnimal))
        special = PieceID::kUpAnimal;
      else if (countdownBomb)
        special = PieceID::kCountdownBomb;
      else if (PieceID::has(initial, PieceID::kStone))
        special = PieceID::kStone;
      tile->setGuideID(initial & ~special);

      Chocolate* piece = createChocolateAtRowColumn(r, c, PieceID::base(tile->getGuideID()), tile->getBoxID(),
                                                    tile->getChainID(), tile->getCloudID());
      const bool staticCloud = piece->hasCloud() && piece->isCloudStatic();
      if (!staticCloud) {
        int id = piece->getChocolateID();
        if (id == 0 && (tile->getBoxID() & (LayerBits::kKindA | LayerBits::kKindC)) == 0 && board_.numBaseTypes > 0) id = drawInitialColour(r, c);
        piece->setChocolateID(id | special);
      }
      tile->setGuideID(initial);

      if (piece->isBomb())
        piece->setBombCount(tile->getBombCount());
      else if (tile->getBoxID() & LayerBits::kKindC)
        piece->setMonster(tile->getMonsterID(), tile->getMonsterID() % 1000);
      addChocolateForVector(list, piece, false, false);
    }
  }
}

void DataMgr::resetAllData() {
  board_.gameValue = 0;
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
  clearMainChocolate();
  resetComboMultiplier();
  recycleBoardRecords();
  board_.initialChocolates.clear();
  board_.fallDownCount.fill(0);
  board_.pendingArrivals.fill(0);
}

// ---------------------------------------------------------------------------------------------------------------
// Board access

CTile* DataMgr::tileAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) ? board_.tiles[Board::index(r, c)] : nullptr;
}

Chocolate* DataMgr::chocolateAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) ? board_.pieces[Board::index(r, c)] : nullptr;
}

int DataMgr::entranceAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) ? board_.entrances[Board::index(r, c)] : 0;
}

bool DataMgr::isExitAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) && board_.exits[Board::index(r, c)] != 0;
}

bool DataMgr::isSpawnAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) && board_.spawns[Board::index(r, c)] != 0;
}

bool DataMgr::isBlockedAtRowColumn(int r, int c) const {
  return Board::onBoard(r, c) && board_.blocked[Board::index(r, c)] != 0;
}

Chocolate* DataMgr::cloudAtRowColumn(int r, int c) const {
  Chocolate* piece = chocolateAtRowColumn(r, c);
  return piece && piece->hasCloud() ? piece : nullptr;
}

Chocolate* DataMgr::filterChocolateWithRC(int r, int c) const {
  Chocolate* piece = chocolateAtRowColumn(r, c);
  return piece && piece->canFallDown(true) ? piece : nullptr;
}

Chocolate* DataMgr::shuffleChocolateAtRowColumn(int r, int c) const {
  const CTile* tile = tileAtRowColumn(r, c);
  if (!tile || tile->getGuideID() != 0 || tile->getBoxID() != 0 || tile->isBlocked()) return nullptr;
  return chocolateAtRowColumn(r, c);
}

Chocolate* DataMgr::baseChocolateAtRowColumn(int r, int c) const {
  Chocolate* piece = shuffleChocolateAtRowColumn(r, c);
  return piece && !piece->isAnimal() ? piece : nullptr;
}

bool DataMgr::swapChocolate(int r, int c, Chocolate* piece, bool resetPath) {
  if (!piece || !Board::onBoard(r, c)) return false;
  if (cloudAtRowColumn(r, c)) return false;
  leaveCell(board_.pieces, piece);
  board_.pieces[Board::index(r, c)] = piece;
  piece->setRowColumn(r, c);
  if (resetPath) piece->resetPathAtCell();
  return true;
}

bool DataMgr::swapTile(int r, int c, CTile* tile) {
  if (!tile || !Board::onBoard(r, c)) return false;
  leaveCell(board_.tiles, tile);
  board_.tiles[Board::index(r, c)] = tile;
  tile->setRow(r);
  tile->setColumn(c);
  return true;
}

void DataMgr::setChocolateEmpty(int r, int c, int nr, int nc) {
  Chocolate* piece = chocolateAtRowColumn(r, c);
  if (!piece) return;
  board_.pieces[Board::index(r, c)] = nullptr;
  piece->setRowColumn(nr, nc);
}

void DataMgr::setTileEmpty(int r, int c, int nr, int nc) {
  CTile* tile = tileAtRowColumn(r, c);
  if (!tile) return;
  board_.tiles[Board::index(r, c)] = nullptr;
  tile->setRow(nr);
  tile->setColumn(nc);
}

Chocolate* DataMgr::createChocolateAtRowColumn(int r, int c, int id, int lock, int chain, int cloud) {
  if (!Board::onBoard(r, c)) return nullptr;
  Chocolate* piece = board_.pieces[Board::index(r, c)];
  if (piece)
    piece->resetChocolate();
  else
    piece = getEmptyChocolate();
  piece->setLockID(lock);
  piece->setChainID(chain);
  piece->setCloudID(cloud);
  piece->setRowColumn(r, c);
  piece->setChocolateID(id);
  piece->resetPathAtCell();
  piece->setPlaced(1);
  board_.pieces[Board::index(r, c)] = piece;
  return piece;
}

namespace {
template <typename Pred>
Chocolate* firstPiece(const std::array<Chocolate*, Board::kCells>& pieces, Pred pred) {
  for (Chocolate* piece : pieces)
    if (piece && pred(*piece)) return piece;
  return nullptr;
}

template <typename Pred>
int countPieces(const std::array<Chocolate*, Board::kCells>& pieces, Pred pred) {
  return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [&](const Chocolate* p) { return p && pred(*p); }));
}
}  // namespace

Chocolate* DataMgr::hasFruit() const { return firstPiece(board_.pieces, [](const Chocolate& p) { return p.isFruit(); }); }
Chocolate* DataMgr::hasAnimal() const { return firstPiece(board_.pieces, [](const Chocolate& p) { return p.isAnimal(); }); }
Chocolate* DataMgr::hasUpAnimal() const {
  return firstPiece(board_.pieces, [](const Chocolate& p) { return p.isUpAnimal(); });
}
Chocolate* DataMgr::hasEatAnimal() const {
  return firstPiece(board_.pieces, [](const Chocolate& p) { return p.isEatAnimal(); });
}
int DataMgr::getBombCount() const { return countPieces(board_.pieces, [](const Chocolate& p) { return p.isBomb(); }); }
int DataMgr::getStoneCount() const { return countPieces(board_.pieces, [](const Chocolate& p) { return p.isStone(); }); }
int DataMgr::getEatAnimalCount() const {
  return countPieces(board_.pieces, [](const Chocolate& p) { return p.isEatAnimal(); });
}
int DataMgr::getCandy1Count() const {
  return countPieces(board_.pieces, [](const Chocolate& p) { return p.isCandyCane1(); });
}
int DataMgr::getCandy2Count() const {
  return countPieces(board_.pieces, [](const Chocolate& p) { return p.isCandyCane2(); });
}
int DataMgr::getCloudCount() const {
  return countPieces(board_.pieces, [](const Chocolate& p) { return p.hasCloud(); });
}

void DataMgr::filterChocolate(std::vector<Chocolate*>& list) const {
  list.clear();
  for (Chocolate* piece : board_.pieces)
    if (piece && piece->canFallDown(true) && piece->isBaseChocolate(0)) list.push_back(piece);
}

void DataMgr::getSpecialChocolate(std::vector<Chocolate*>& list) const {
  list.clear();
  for (Chocolate* piece : board_.pieces)
    if (piece && piece->isUpgradeChocolate()) list.push_back(piece);
}

Chocolate* DataMgr::getRandomChocolates(std::vector<Chocolate*>& list, int n) {
  std::vector<Chocolate*> candidates;
  for (Chocolate* piece : board_.pieces)
    if (piece && piece->canFallDown(true) && piece->isBaseChocolate(0) && piece->isStop()) candidates.push_back(piece);
  Chocolate* first = nullptr;
  while (static_cast<int>(list.size()) < n && !candidates.empty()) {
    const int k = random_.below(static_cast<int>(candidates.size()));
    Chocolate* drawn = candidates[static_cast<std::size_t>(k)];
    candidates.erase(candidates.begin() + k);
    if (std::find(list.begin(), list.end(), drawn) != list.end()) continue;
    list.push_back(drawn);
    if (!first) first = drawn;
  }
  return first;
}

bool DataMgr::addChocolateForVector(std::vector<Chocolate*>& list, Chocolate* piece, bool sameRow, bool sameColumn) {
  if (!piece || std::find(list.begin(), list.end(), piece) != list.end()) return false;
  for (const Chocolate* other : list) {
    if (sameRow && other->getRow() == piece->getRow()) return false;
    if (sameColumn && other->getColumn() == piece->getColumn()) return false;
  }
  list.push_back(piece);
  return true;
}

void DataMgr::addBombNum(int n) {
  for (Chocolate* piece : board_.pieces)
    if (piece && piece->isBomb()) piece->addBombNum(n);
}

// ---------------------------------------------------------------------------------------------------------------
// Coordinates

Vec2 DataMgr::pointForColumn(int c, int r) {
  return Vec2(static_cast<float>(c) * Board::kCellWidth, Board::kHeight - static_cast<float>(r) * Board::kCellHeight);
}

bool DataMgr::rowColumnForPoint(Vec2& p) {
  if (!(p.x >= 0.0f && p.x < Board::kWidth && p.y >= 0.0f && p.y < Board::kHeight)) return false;
  // min/max guard against float rounding at the far edges.
  const int column = std::min(static_cast<int>(p.x / Board::kCellWidth), Board::kColumns - 1);
  const int row = std::max(Board::kRows - 1 - static_cast<int>(p.y / Board::kCellHeight), 0);
  p = Vec2(static_cast<float>(column), static_cast<float>(row));
  return true;
}

Vec2 DataMgr::convertPoint(Vec2 p) {
  const float minX = 0.5f * Board::kCellWidth, maxX = Board::kWidth - minX;
  const float minY = 0.5f * Board::kCellHeight, maxY = Board::kHeight - minY;
  return Vec2(std::clamp(p.x, minX, maxX), std::clamp(p.y, minY, maxY));
}
