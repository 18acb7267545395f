// The creatures on the board as the turn cycle moves them: their own animations start when the intro ends, a
// climbing penguin and a beaver's step play their animations (what they push aside slides), and a countdown bomb
// at zero goes off before the level's result.

#include <algorithm>
#include <map>

#include "engine/Skeleton.h"
#include "layers/GameLayer.h"
#include "layers/MonsterSprite.h"
#include "managers/DataMgr.h"
#include "objects/ChocolateSprite.h"

namespace {

ChocolateSprite* spriteOf(const Chocolate* p) { return p ? static_cast<ChocolateSprite*>(p->getSprite()) : nullptr; }

}  // namespace

void GameLayer::startAllAnimation() {
  ChocolateSprite::setSoundPlayer([this](const std::string& name) { playEffect(name); });
  // A game nobody watches makes no creature or boss animation: their idle loops would step every frame.
  if (!effectsShown_) return;
  for (auto& [id, boss] : monsters_) boss->startAnimation();
  for (int r = Board::kRows - 1; r >= 0; --r)
    for (int c = Board::kColumns - 1; c >= 0; --c)
      if (ChocolateSprite* s = spriteOf(m_.chocolateAtRowColumn(r, c))) s->startAnimation();
}

float GameLayer::playClimbs(const std::vector<Chocolate*>& climbers) {
  float longest = 0;
  for (const Chocolate* animal : climbers) {
    ChocolateSprite* s = spriteOf(animal);
    if (s == nullptr || !animal->isInUse()) continue;
    const Vec2 centre = DataMgr::pointForRowColumn(animal->getRow(), animal->getColumn());
    if (s->getPosition() == centre) continue;
    longest = std::max(longest, s->playUpClimb(centre));
  }
  return longest;
}

float GameLayer::playEatSteps(const std::vector<EatStep>& steps, const std::map<const Chocolate*, ChocolateSprite*>& prey) {
  float longest = 0;
  for (const EatStep& step : steps) {
    ChocolateSprite* s = spriteOf(step.animal);
    if (s == nullptr || step.prey == nullptr) continue;
    const auto it = prey.find(step.prey);
    const Vec2 centre = DataMgr::pointForRowColumn(step.animal->getRow(), step.animal->getColumn());
    longest = std::max(longest, s->playEatStep(it == prey.end() ? nullptr : it->second, centre, step.direction));
  }
  return longest;
}

void GameLayer::explodeBombs() {
  // Every bomb at zero flashes and smokes; the pieces stay on the board for the result.
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      const Chocolate* p = m_.chocolateAtRowColumn(r, c);
      if (p == nullptr || !p->isBomb() || p->getBombCount() != 0) continue;
      ChocolateSprite* s = spriteOf(p);
      if (s == nullptr) continue;
      s->setLocalZOrder(ChocolateSprite::kMovedOrder);
      if (SkeletonAnimation* fuse = s->getOwnAnimation()) {
        fuse->setVisible(true);
        fuse->setAnimation(0, "guang", false);
        fuse->addAnimation(0, "yan", false);
      }
      if (Sprite* picture = s->getPicture())
        picture->runAction(Sequence::create(ScaleTo::create(0.15, 1.3f), ScaleTo::create(0.35, 1.0f)));
      trace("bombExplodes " + std::to_string(r) + "," + std::to_string(c));
    }
}
