// Score, stars, best scores and goals of the running level.
#include <algorithm>

#include "managers/BlastState.h"
#include "managers/DataMgr.h"
#include "utils/PieceID.h"
#include "utils/Random.h"

namespace {

// Keeps the running level's score, stars and goals in score_, and the best scores behind a
// replaceable store. Score gains pass through addGameScore(), which brings the stars up to date
// before it tells the game layer. The end bonus turns left-over moves into striped pieces, queues
// them for blasting and finally lifts a low score to the first star. Each step of it relies on the
// piece ids the step before has left behind.
constexpr int kEndBonusPieceScore = 300;

}  // namespace

void DataMgr::resetScoreState() {
  score_.gameScore = 0;
  score_.gameStar = 0;
  score_.comboMultiplier = 1;
  score_.starScores = {0, 0, 0};
  score_.scoreBarMax = 0;
  score_.goals.clear();
}

void DataMgr::addGameScore(int amount) {
  // Zero and negative amounts are dropped without a callback, so the score cannot fall through
  // this method.
  if (amount <= 0) return;
  score_.gameScore += amount;
  calcStars();
  callbackGameLayerFunction(GameLayerCallback::kUpdateScore);
}

void DataMgr::setStarScores(int s1, int s2, int s3) {
  score_.starScores = {s1, s2, s3};
  // The bar is full a fifth beyond the three-star score: s3 = 1000 gives 1200, so three stars show
  // at about 83 percent.
  score_.scoreBarMax = static_cast<int>(static_cast<double>(s3) * 1.2);
}

void DataMgr::calcStars() {
  const int s = score_.gameScore;
  const auto& t = score_.starScores;
  score_.gameStar = s >= t[2] ? 3 : s >= t[1] ? 2 : s >= t[0] ? 1 : 0;
}

float DataMgr::getScorePercetage() const {
  // A level without thresholds has an empty bar rather than a division by zero.
  if (score_.scoreBarMax <= 0) return score_.gameScore > 0 ? 1.0f : 0.0f;
  return std::min(1.0f, static_cast<float>(score_.gameScore) / static_cast<float>(score_.scoreBarMax));
}

void DataMgr::setBestScoreStore(std::unique_ptr<BestScoreStore> store) {
  // A null store is replaced by one in memory, because getScoreForLevel() and
  // updateScoreForLevel() use bestScores_ without a check.
  bestScores_ = store ? std::move(store) : std::make_unique<MemoryBestScoreStore>();
}

int DataMgr::getScoreForLevel(int level) const { return bestScores_->getBestScore(level); }

int DataMgr::updateScoreForLevel(int level, int score) {
  const int best = getScoreForLevel(level);
  if (score <= best) return 0;
  bestScores_->setBestScore(level, score);
  // The gain over the old best, not the score itself: 1200 after a best of 1000 returns 200, while
  // an equal or lower score returns 0 and writes nothing.
  return score - best;
}

int DataMgr::getStarForLevel(int level) const {
  const int best = getScoreForLevel(level);
  const std::vector<int>* entry = getStarDataForLevel(level);
  // Exactly four values are required, since entries 1 to 3 are read below as the star thresholds.
  if (best == 0 || !entry || entry->size() != 4) return 0;
  if (best >= (*entry)[3]) return 3;
  if (best >= (*entry)[2]) return 2;
  if (best >= (*entry)[1]) return 1;
  return 0;
}

void DataMgr::setGoal(std::size_t index, int id, int count) {
  if (index < score_.goals.size()) {
    GoalEntry& g = score_.goals[index];
    g.id = id;
    // A goal that already has a count keeps both its count and its progress; only its id changes.
    if (g.count == 0) g.count = g.remaining = count;
    return;
  }
  // An index past the end appends, whatever its value: index 5 on an empty list becomes goal 0.
  score_.goals.push_back({id, count, count});
}

const GoalEntry* DataMgr::getGoal(int id) const {
  for (const auto& g : score_.goals)
    if (g.id == id) return &g;
  return nullptr;
}

bool DataMgr::countGoal(int code) {
  for (auto& g : score_.goals) {
    if (g.id != code) continue;
    // The first goal with this id decides. Once it is used up further pieces count for nothing,
    // which keeps remaining from going below zero.
    if (g.remaining <= 0) return false;
    --g.remaining;
    return true;
  }
  return false;
}

bool DataMgr::isGoalsComplete() const {
  // An empty goal list counts as complete, because no entry has anything remaining.
  return std::none_of(score_.goals.begin(), score_.goals.end(), [](const GoalEntry& g) { return g.remaining > 0; });
}

bool DataMgr::isGoalIdentity(int baseId) const {
  for (const auto& g : score_.goals)
    if (g.id == baseId || (baseId == PieceID::kCandyCane2 && g.id == PieceID::kCandyCane1)) return true;
  return false;
}

int DataMgr::checkChocolateTypeForID(int id) const {
  // The order of the tests is the priority: an id with several of these flags gets the lowest
  // matching number, and a goal colour matters only when no flag is set.
  if (id & PieceID::kColourBomb) return 1;
  if (id & PieceID::kBombSpecial) return 2;
  if (id & PieceID::kStripes) return 3;
  const int base = PieceID::base(id);
  return base != 0 && isGoalIdentity(base) ? 4 : 0;
}

int DataMgr::countGoals(const BlastReport& report) {
  int changed = 0;
  for (const BlastHit& hit : report.hits)
    for (int code : hit.goals) changed += countGoal(code) ? 1 : 0;
  for (int code : report.goals) changed += countGoal(code) ? 1 : 0;
  return changed;
}

// ---- end bonus ----

int DataMgr::getRandomPropID() { return random_.below(3) != 0 ? 1 : 0; }

int DataMgr::randomEndBonusStripe() { return getRandomPropID() != 0 ? PieceID::kStripeV : PieceID::kStripeH; }

int DataMgr::getEndBonusStripe(const std::vector<Chocolate*>& chosen, std::size_t i) {
  const Chocolate* piece = chosen[i];
  for (std::size_t j = 0; j < i; ++j) {
    const Chocolate* earlier = chosen[j];
    // A new stripe is turned across an earlier one that already runs along the shared row or
    // column, so the two do not sweep the same line.
    if (earlier->getRow() == piece->getRow() && PieceID::has(earlier->getChocolateID(), PieceID::kStripeH))
      return PieceID::kStripeV;
    if (earlier->getColumn() == piece->getColumn() && PieceID::has(earlier->getChocolateID(), PieceID::kStripeV))
      return PieceID::kStripeH;
  }
  return randomEndBonusStripe();
}

void DataMgr::chooseEndBonusStripes(const std::vector<Chocolate*>& chosen, std::vector<int>& stripes) {
  stripes.assign(chosen.size(), 0);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    stripes[i] = getEndBonusStripe(chosen, i);
    // The first piece turns at once; the others turn later, one every 1/3 s, so they are still plain while the
    // stripes after them are decided.
    if (i == 0) convertLeftOverMove(chosen[0], stripes[0]);
  }
}

void DataMgr::convertLeftOverMove(Chocolate* piece, int stripe) {
  // A piece that has gone out of use returns here, before a move is spent or any score is added.
  if (!piece || !piece->isInUse()) return;
  setGameValue(getGameValue() - 1);
  addRatioDelta();
  if (stripe == 0) stripe = randomEndBonusStripe();
  // The stripe is added to the id by OR, which keeps the colour bits.
  piece->setChocolateID(piece->getChocolateID() | stripe);
  addGameScore(kEndBonusPieceScore);
  if (getChocolateTime() > 0) setChocolateTime(getChocolateTime() - 1);
}

void DataMgr::addEndBonusBlastTime(const std::vector<Chocolate*>& pieces) {
  for (Chocolate* p : pieces) addPendingSpecial(p);
  // Unlike a colour-bomb combination, the end bonus lets its whole list go off in the first batch.
  blast_.pendingSpecialCount = static_cast<int>(blast_.pendingSpecials.size());
}

void DataMgr::finishEndBonus() {
  // Going through addGameScore() also refreshes stars and display: 800 points against a first
  // threshold of 1000 adds 200.
  if (score_.gameScore < score_.starScores[0]) addGameScore(score_.starScores[0] - score_.gameScore);
  setChocolateTime(0);
  setChocolateTimeType(1);
}

void DataMgr::collectFruit(Chocolate* fruit) {
  if (!fruit || !fruit->isFruit()) return;
  // Score and goal are read from the fruit first, because recycling gives the piece up.
  addGameScore(fruit->getScore());
  countGoal(fruit->getChocolateID());
  recycleFruitNew(fruit);
}
