// Creatures and obstacles that act between moves: countdown bombs, up-animals, eating animals, clouds.
#include <algorithm>

#include "managers/DataMgr.h"
#include "utils/Random.h"
#include "utils/GameType.h"
#include "utils/GoalCodes.h"
#include "utils/LayerCodes.h"

namespace {

// Animation times the screen uses; the model only reports the longest.
constexpr float kClimbTime = 0.3f;
constexpr float kEatTime = 0.5f;

// The order an eating animal looks at its neighbours (left, right, below, above), with the direction its display
// is given for a step to that side: 1 up, 2 down, 3 left, 4 right.
struct Side {
  int dr, dc, direction;
};
constexpr Side kEatSides[] = {{0, -1, 3}, {0, 1, 4}, {1, 0, 2}, {-1, 0, 1}};
constexpr int kEatUp = 1;

bool noLayer(const Chocolate* p) { return !p->hasLock() && !p->hasChain() && !p->hasCloud(); }

}  // namespace

void DataMgr::resetCreatures() { creatures_ = CreaturesState{}; }

// ---- countdown bombs ----

int DataMgr::runBombAnimalAI(Chocolate* piece) {
  if (!piece || !piece->isBomb()) return 0;
  if (piece->getBombCount() > 0) piece->setBombCount(piece->getBombCount() - 1);
  return piece->getBombCount() == 0 ? -1 : 4;
}

void DataMgr::runBombAI() {
  creatures_.tickedBombs.clear();
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* p = chocolateAtRowColumnNew(r, c);
      if (!p || !p->isBomb() || p->hasCloud() || p->hasLock()) continue;
      if (runBombAnimalAI(p) < 0) creatures_.bombExploded = true;
      creatures_.tickedBombs.push_back(p);
    }
}

void DataMgr::updateBombExploded() {
  if (!creatures_.bombExploded) return;
  creatures_.bombExploded = false;
  for (int i = 0; i < Board::kCells; ++i) {
    const Chocolate* p = board_.pieces[static_cast<std::size_t>(i)];
    if (p && p->isBomb() && p->getBombCount() == 0) {
      creatures_.bombExploded = true;
      return;
    }
  }
}

// ---- up-animals ----

bool DataMgr::runUpAnimalAI(const std::vector<Chocolate*>& animals) {
  for (const Chocolate* a : animals)
    if (a && a->isUpAnimal() && entranceAtRowColumn(a->getRow(), a->getColumn()) == 1)
      creatures_.animalEscaped = true;
  return creatures_.animalEscaped;
}

bool DataMgr::runUpAnimalAIForChocolate(Chocolate* animal) {
  if (!animal || !animal->isUpAnimal()) return false;
  const int c = animal->getColumn();
  Chocolate* above = nullptr;
  for (int r = animal->getRow() - 1; r >= 0 && !above; --r) above = chocolateAtRowColumn(r, c);
  if (!above || !above->canMove() || above->isAnimal()) return false;
  if (!performSwap(animal, above)) return false;
  animal->resetPathAtCell();
  above->resetPathAtCell();
  return true;
}

float DataMgr::playUpAnimalAnimation(const std::vector<Chocolate*>& animals) {
  float longest = 0.0f;
  for (Chocolate* a : animals)
    if (runUpAnimalAIForChocolate(a)) longest = kClimbTime;
  return longest;
}

Chocolate* DataMgr::getRandChocolate2Animal2() {
  // Six lists: plain, special or cane, bomb; first in columns without missing cells, then in the others.
  std::vector<Chocolate*> lists[6];
  for (int lift = 0; lift < 10; ++lift) {
    for (auto& l : lists) l.clear();
    for (int c = 0; c < Board::kColumns; ++c)
      for (int r = Board::kRows - 1; r >= 0; --r) {
        if (!isSpawnAtRowColumn(r, c)) continue;
        Chocolate* p = chocolateAtRowColumn(r - lift, c);
        if (!p) continue;
        // A countdown bomb also passes the plain-piece test; it has a list of its own.
        int kind = -1;
        if (p->isBomb())
          kind = 2;
        else if (p->isBaseChocolate(0))
          kind = 0;
        else if (p->isUpgradeChocolate() || p->isCandyCane())
          kind = 1;
        if (kind < 0) continue;
        if (getMissingCells(c) > 0) kind += 3;
        lists[kind].push_back(p);
      }
    for (const auto& l : lists)
      if (!l.empty()) return l[static_cast<std::size_t>(random_.below(static_cast<int>(l.size())))];
  }
  return nullptr;
}

Chocolate* DataMgr::runAnimalSchedule() {
  const int used = getGameMoves() - getGameValue();
  ScheduleTable& schedule = leveldata_.animalSchedule;
  auto entryWithAnimal = [&](int key) -> ScheduleTable::InfoMap* {
    ScheduleTable::InfoMap* entry = schedule.find(key);
    if (!entry) return nullptr;
    for (const auto& [id, n] : *entry)
      if (n > 0) return entry;
    return nullptr;
  };
  ScheduleTable::InfoMap* entry = nullptr;
  if (getGameType() != GameType::kAnimal || hasAnimal()) {
    entry = entryWithAnimal(used);
  } else {
    for (int key = used; key < getGameMoves() && !entry; ++key) entry = entryWithAnimal(key);
  }
  if (!entry) return nullptr;

  Chocolate* piece = getRandChocolate2Animal2();
  if (!piece) return nullptr;
  for (auto it = entry->begin(); it != entry->end(); ++it) {
    if (it->second <= 0) continue;
    if (--it->second == 0) entry->erase(it);
    break;
  }
  int base = piece->getBaseID();
  if (piece->isCandyCane()) {
    // A cane takes a random base colour; a level always lists one.
    base = 0;
    for (int tries = 0; tries < 64 && base == 0; ++tries) {
      const ChocolateInfo* info = getChocolateInfoForType(getRandomChocolateType(true));
      base = info ? info->id : 0;
    }
    if (base == 0) return nullptr;
  }
  piece->getIDInfo().clearQueuedIDs();  // an animal becomes no special
  piece->setChocolateID(base | PieceID::kUpAnimal);
  return piece;
}

void DataMgr::removeWinUpAnimal(std::vector<Chocolate*>& list) const {
  const int first = getBoardMinRow();
  const int half = (first + getBoardMaxRow()) / 2;
  for (int r = first; r < half; ++r)
    for (int c = 0; c < Board::kColumns; ++c)
      if (Chocolate* p = chocolateAtRowColumn(r, c); p && p->isUpAnimal()) list.push_back(p);
}

int DataMgr::returnWinUpAnimals() {
  std::vector<Chocolate*> list;
  removeWinUpAnimal(list);
  for (Chocolate* p : list) {
    const int score = p->getScore();
    p->restoreChocolateID();
    addGameScore(score);
    countGoal(GoalCode::kUpAnimal);
  }
  return static_cast<int>(list.size());
}

// ---- eating animals ----

int DataMgr::checkChocolateType(const Chocolate* piece) const {
  return piece ? checkChocolateTypeForID(piece->getChocolateID()) : -1;
}

bool DataMgr::isEaten(const Chocolate* piece) const {
  return std::find(creatures_.eaten.begin(), creatures_.eaten.end(), piece) != creatures_.eaten.end();
}

void DataMgr::buildEatTargets(std::vector<Chocolate*>& targets) const {
  targets.clear();
  for (int r = getBoardMinRow(); r <= getBoardMaxRow(); ++r)
    for (int c = getBoardMinColumn(); c <= getBoardMaxColumn(); ++c) {
      Chocolate* p = chocolateAtRowColumn(r, c);
      if (p && p->canMove() && noLayer(p) && !p->isAnimal() && !isEaten(p) && checkChocolateType(p) > 0)
        targets.push_back(p);
    }
}

int DataMgr::runEatAnimalAIForChocolate(Chocolate* animal, const std::vector<Chocolate*>& targets) {
  if (!animal || !animal->isEatAnimal() || !noLayer(animal)) return 0;
  if (animal->isSelfActing()) {
    // Created in this move: it acts from the next one.
    animal->setSelfActing(false);
    return 0;
  }
  // Neighbours by kind: 0 colour bombs, 1 bomb specials, 2 striped, 3 goal pieces, 4 others.
  std::vector<Chocolate*> kinds[5];
  bool any = false;
  for (const Side& s : kEatSides) {
    Chocolate* n = chocolateAtRowColumn(animal->getRow() + s.dr, animal->getColumn() + s.dc);
    if (!n || !n->canMove() || !noLayer(n) || n->isAnimal() || isEaten(n)) continue;
    const int t = checkChocolateType(n);
    kinds[t >= 1 && t <= 4 ? t - 1 : 4].push_back(n);
    any = true;
  }
  if (!any) return 0;

  int best = 100000;
  Chocolate* firstStep = nullptr;
  for (const Chocolate* target : targets)
    if (Chocolate* step = calcToward(animal, target, best)) firstStep = step;

  // The path's first step among the given neighbours, trying them cyclically from a random one.
  auto onPath = [&](const std::vector<Chocolate*>& list) -> Chocolate* {
    if (list.empty() || !firstStep) return nullptr;
    const std::size_t start = static_cast<std::size_t>(random_.below(static_cast<int>(list.size())));
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[(start + i) % list.size()] == firstStep) return firstStep;
    return nullptr;
  };
  auto anyOf = [this](const std::vector<Chocolate*>& list) {
    return list[static_cast<std::size_t>(random_.below(static_cast<int>(list.size())))];
  };

  // The most valuable kind present decides; within it the neighbour on the path is preferred. (Looking for the
  // path's step across all kinds first would let a nearer goal piece win over a striped piece beside it.)
  Chocolate* prey = nullptr;
  for (int k = 0; k < 4 && !prey; ++k)
    if (!kinds[k].empty()) {
      prey = onPath(kinds[k]);
      if (!prey) prey = anyOf(kinds[k]);
    }
  Chocolate* mover = prey;
  if (!mover) {
    mover = onPath(kinds[4]);
    if (!mover) mover = anyOf(kinds[4]);
  }

  int direction = 0;
  for (const Side& s : kEatSides)
    if (mover->getRow() == animal->getRow() + s.dr && mover->getColumn() == animal->getColumn() + s.dc)
      direction = s.direction;
  if (!performSwap(animal, mover)) return 0;
  animal->resetPathAtCell();
  mover->resetPathAtCell();
  if (prey) creatures_.eaten.push_back(prey);
  creatures_.eatSteps.push_back({animal, prey, direction});
  return direction == kEatUp ? 3 : 1;
}

float DataMgr::runEatAnimalAI(const std::vector<Chocolate*>& animals) {
  creatures_.eaten.clear();
  creatures_.eatSteps.clear();
  float longest = 0.0f;
  for (Chocolate* a : animals) {
    // Eaten pieces leave the target list of the animals after it.
    buildEatTargets(creatures_.targets);
    if (runEatAnimalAIForChocolate(a, creatures_.targets) != 0) longest = kEatTime;
  }
  return longest;
}

void DataMgr::collectCreatures(std::vector<Chocolate*>& eaters, std::vector<Chocolate*>& climbers,
                               std::vector<Chocolate*>* bombs) const {
  eaters.clear();
  climbers.clear();
  if (bombs) bombs->clear();
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* p = chocolateAtRowColumnNew(r, c);
      if (!p) continue;
      const bool free = !p->hasLock() && !p->hasChain();
      if (p->isEatAnimal() && free) eaters.push_back(p);
      if (p->isUpAnimal() && free) climbers.push_back(p);
      if (bombs && p->isBomb() && !p->hasCloud() && !p->hasLock()) bombs->push_back(p);
    }
}

// ---- clouds ----

void DataMgr::setCloudIDAtRowColumn(int r, int c, int id) {
  if (id == 0) return;
  if (Chocolate* p = chocolateAtRowColumn(r, c)) p->setCloudID(id);
}

void DataMgr::refreshCloudCount() { creatures_.lastCloudCount = getCloudCount(); }

void DataMgr::countStaticClouds(const std::vector<Chocolate*>& pieces) {
  for (Chocolate* p : pieces)
    if (p && p->hasCloud() && p->isCloudStatic()) {
      p->setChocolateID(0);
      ++creatures_.staticCloudCount;
    }
}

Chocolate* DataMgr::getNewCloud(int& direction, int& fromRow, int& fromColumn) {
  const int clouds = getCloudCount();
  if (clouds == 0 || clouds != creatures_.lastCloudCount) return nullptr;

  bool onlyMachines = true;
  for (int i = 0; i < Board::kCells && onlyMachines; ++i) {
    const Chocolate* p = board_.pieces[static_cast<std::size_t>(i)];
    if (p && p->hasCloud() && !p->isCloudStatic()) onlyMachines = false;
  }
  if (onlyMachines) {
    // Cloud machines alone spread every second move.
    creatures_.spreadToggle = !creatures_.spreadToggle;
    if (creatures_.spreadToggle) return nullptr;
  }

  // Sources beside a candidate, as (direction, piece): above 1, below 2, left 4, right 3.
  struct Source {
    int dr, dc, direction;
  };
  constexpr Source kSources[] = {{-1, 0, 1}, {1, 0, 2}, {0, -1, 4}, {0, 1, 3}};
  std::vector<Chocolate*> candidates;
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* p = chocolateAtRowColumnNew(r, c);
      if (!p || p->hasLock() || (p->getChainID() & LayerBits::kKindA) || p->hasCloud()) continue;
      bool besideCloud = false;
      for (const Source& s : kSources)
        if (cloudAtRowColumn(r + s.dr, c + s.dc)) besideCloud = true;
      if (besideCloud) candidates.push_back(p);
    }
  if (candidates.empty()) return nullptr;

  Chocolate* chosen = candidates[static_cast<std::size_t>(random_.below(static_cast<int>(candidates.size())))];
  std::vector<const Source*> sources;
  for (const Source& s : kSources)
    if (cloudAtRowColumn(chosen->getRow() + s.dr, chosen->getColumn() + s.dc)) sources.push_back(&s);
  const Source* from = sources[static_cast<std::size_t>(random_.below(static_cast<int>(sources.size())))];
  direction = from->direction;
  fromRow = chosen->getRow() + from->dr;
  fromColumn = chosen->getColumn() + from->dc;
  chosen->setCloudID(LayerBits::kKindA);
  return chosen;
}

void DataMgr::removeEatenChocolates() {
  // The display takes each prey off the board while the animal eats it: no hit, so nothing goes off, scores or
  // counts for a goal. An eaten fruit comes back through the refill.
  for (Chocolate* p : creatures_.eaten) {
    if (!p->isInUse() || chocolateAtRowColumn(p->getRow(), p->getColumn()) != p) continue;
    if (p->isFruit()) board_.forcedRefill.push_back(p->getChocolateID());
    recycleChocolateAll(p, false);
  }
  // The records are back in the pool; a mark on them would follow whatever piece reuses them.
  creatures_.eaten.clear();
}

// ---- per-move state ----

void DataMgr::addRatioDelta() {
  for (ChocolateInfo& entry : getLevelPieceList()) {
    if (entry.spawnMode == 1)
      entry.spawnCounter += entry.spawnValue;
    else if (entry.spawnMode == 2)
      entry.spawnCounter += 1.0f;
  }
}

void DataMgr::chargeMove() {
  setGameValue(getGameValue() - 1);
  addRatioDelta();
  runBombAI();
}
