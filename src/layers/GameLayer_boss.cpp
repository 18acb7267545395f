// The bosses on the board: one display per 2 x 2 group of boss cells, the hits of each blast wave shown together,
// the healing at the end of a move, and a death that holds the board until the boss's pieces have left it.

#include <map>
#include <vector>

#include "config/TileCfg.h"
#include "engine/Log.h"
#include "layers/GameLayer.h"
#include "layers/MonsterSprite.h"
#include "managers/DataMgr.h"
#include "objects/ChocolateSprite.h"
#include "utils/GoalCodes.h"
#include "utils/LayerCodes.h"

namespace {

// The box table's entry for a boss shell: its goal code and its score.
constexpr int kBossBoxEntry = LayerBits::kKindC;
constexpr int kBossCells = 4;

}  // namespace

void GameLayer::addMonsters() {
  if (!pieceLayer_) return;
  std::map<int, std::vector<Chocolate*>> groups;
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      Chocolate* piece = m_.chocolateAtRowColumn(r, c);
      if (piece == nullptr || !piece->isBoss() || piece->getMonsterID() == 0) continue;
      groups[piece->getMonsterID()].push_back(piece);
    }
  for (auto& [id, pieces] : groups) {
    if (monsters_.count(id) != 0) continue;
    if (pieces.size() != kBossCells) {
      // It cannot be drawn as one figure, so it cannot be beaten: said once, for the level designer.
      SV_LOGW("GameLayer: boss %d has %zu cells, not 4; it gets no display", id, pieces.size());
      continue;
    }
    Vec2 centre;
    for (const Chocolate* p : pieces) centre += DataMgr::pointForRowColumn(p->getRow(), p->getColumn());
    centre = centre * (1.0f / kBossCells);
    std::shared_ptr<MonsterSprite> boss = MonsterSprite::create();
    boss->setMonsterInfo(id, id);
    boss->addChocolate(pieces);
    boss->resumeHp(pieces.front()->getMonsterHP());
    boss->setPosition(centre);
    boss->setQuietWhen([this] { return m_.isTutorialRunning() || m_.isEndBonusRunning() || m_.getGameFinished(); });
    boss->setSoundPlayer([this](const std::string& name) { playEffect(name); });
    for (Chocolate* p : pieces) p->setMonsterHP(boss->getHp());
    pieceLayer_->addChild(boss, MonsterSprite::kBoardOrder);
    monsters_[id] = boss;
  }
}

MonsterSprite* GameLayer::getMonster(int id) const {
  const auto it = monsters_.find(id);
  return it == monsters_.end() ? nullptr : it->second.get();
}

double GameLayer::blastBossChocolate(Chocolate* piece) {
  if (piece == nullptr) return 0;
  const auto it = monsters_.find(piece->getMonsterID());
  // A boss already dead (or one without a display) counts nothing.
  if (it == monsters_.end() || !it->second->startAttackMonster()) return 0;
  std::shared_ptr<MonsterSprite> boss = it->second;
  const double t = boss->playDeathAnimation();
  monsters_.erase(it);
  waitingForBoss_ = true;
  trace("bossDead " + std::to_string(boss->getMonsterID()));
  const TileInfo* entry = TileCfg::GetInstance()->getBoxInfoForID(kBossBoxEntry);
  const int goal = entry && entry->getGoalID() != 0 ? entry->getGoalID() : GoalCode::kMonster;
  const int score = entry ? entry->value : 0;
  const Vec2 at = boss->getPosition();
  const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  if (score > 0) m_.addGameScore(score);
  callbackForID(GameLayerCallback::kPlayTarget, GameLayerCallback::targetText(goal, x, y));
  const Color3B colour = piece->getFontColor();
  if (score > 0)
    callbackForID(GameLayerCallback::kPlayScore, GameLayerCallback::scoreText(x, y, score, colour.r, colour.g, colour.b));
  MonsterSprite* shown = boss.get();
  runAfter(t, [this, boss, shown] {
    recycleMonster(shown);
    stopWaitFinished();
    blastItemList(true);
  });
  return t;
}

void GameLayer::showBossHits(bool endOfMove) {
  for (auto& [id, boss] : monsters_) {
    const int before = boss->getHp();
    boss->addHitNumber(endOfMove);
    if (boss->getHp() != before) trace("boss " + std::to_string(id) + " hp " + std::to_string(boss->getHp()));
  }
}

void GameLayer::recycleMonster(MonsterSprite* boss) {
  if (boss == nullptr) return;
  for (Chocolate* p : boss->getChocolates()) {
    // Only the pieces still standing as its cells go (a record reused by another piece is left alone).
    if (!p->isInUse() || m_.chocolateAtRowColumn(p->getRow(), p->getColumn()) != p || !p->isBoss()) continue;
    releaseSprite(p->getSprite(), 0);
    m_.recycleChocolateAll(p);
  }
  boss->clearChocolates();
}

void GameLayer::stopWaitFinished() { waitingForBoss_ = false; }
