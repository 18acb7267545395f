// The boss on screen (its monster value read, the hits of a wave shown as one, its looks by what it has left,
// healing, death and the win that follows), the goals list (what each count shows, an item counted once when it
// lands), the shuffle tip, the countdown bomb's number and fuse with its explosion ending the level, and the
// animals' steps.
#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "engine/Skeleton.h"
#include "layers/GoalPops.h"
#include "layers/MonsterSprite.h"
#include "layers/TargetListNode.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "objects/ChocolateSprite.h"
#include "support/GameScene.h"
#include "utils/BoardGeometry.h"
#include "utils/PieceID.h"

namespace {

class BossGoals : public GameScene {};

// The game's own animation files (the fuse, the figures), for a game already started (the shell's start sets
// the search paths).
void useGameAnimations() {
  FileUtils::getInstance()->addSearchPath(std::string(SORVELLE_ASSETS));
  FileUtils::getInstance()->addSearchPath(std::string(SORVELLE_ASSETS) + "/animations");
  SkeletonAnimation::clearCache();
}

std::shared_ptr<MonsterSprite> bossOf(int value) {
  auto boss = MonsterSprite::create();
  boss->setMonsterInfo(value, value);
  return boss;
}

// n hits in one wave, then the wave's end.
void wave(MonsterSprite& boss, int n) {
  for (int i = 0; i < n; ++i) boss.startAttackMonster();
  boss.addHitNumber(false);
}

// A boss of `value` on the 2 x 2 cells from (3, 3); moving the 1 at (6, 4) up makes 1 1 1 on row 5 under it,
// which strikes its two lower cells from the side.
LevelFixture bossBoard(int value) {
  LevelFixture s;
  s.rows = std::vector<std::string>(9, ".........");
  for (const auto& cell : {std::make_pair(3, 3), std::make_pair(3, 4), std::make_pair(4, 3), std::make_pair(4, 4)}) {
    s.boxes[cell] = 0x40;
    s.monsters[cell] = value;
    s.guides[cell] = 0;
  }
  s.guides[{5, 2}] = 1;
  s.guides[{5, 3}] = 1;
  s.guides[{6, 4}] = 1;
  s.guides[{6, 5}] = 4;
  s.targets = {{29, 1}};
  s.type = 6;
  return s;
}
const GameMove kUnderTheBoss{6, 4, 5, 4};

}  // namespace

TEST_F(BossGoals, TheMonsterValueGivesHitPointsMirroringAndHealing) {
  struct Case {
    int value, hp;
    bool mirrored, regenerates;
  };
  const Case cases[] = {{5150, 50, true, true}, {20, 20, false, false}, {1040, 40, false, false}, {199, 99, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    auto boss = bossOf(k.value);
    EXPECT_EQ(boss->getHp(), k.hp);
    EXPECT_EQ(boss->getMaxHp(), k.hp);
    EXPECT_EQ(boss->isMirrored(), k.mirrored);
    EXPECT_EQ(boss->isRegenerating(), k.regenerates);
  }
  // A mirrored boss's figure is drawn mirrored: the skeleton itself carries the flip.
  useGameAnimations();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    auto boss = bossOf(k.value);
    boss->startAnimation();
    ASSERT_NE(boss->getFigure(), nullptr);
    EXPECT_EQ(boss->getFigure()->isFlippedX(), k.mirrored);
  }
}

TEST_F(BossGoals, AWavesHitsAreShownAsOneReactionAndOneBarMovement) {
  auto boss = bossOf(20);
  wave(*boss, 3);
  EXPECT_EQ(boss->getHp(), 17);
  EXPECT_EQ(boss->getBarMoves(), 1);
  // The bar's stencil slides three points' worth to the left.
  const float pointWidth = -boss->getBarTarget() / 3;
  EXPECT_GT(pointWidth, 0.0f);
  EXPECT_EQ(boss->getPlayedAnimations().back(), "shouji02");
  wave(*boss, 1);
  EXPECT_EQ(boss->getPlayedAnimations().back(), "shouji01");
  EXPECT_FLOAT_EQ(boss->getBarTarget(), -4 * pointWidth);
  // A wave without hits shows nothing.
  const std::size_t shown = boss->getPlayedAnimations().size();
  boss->addHitNumber(false);
  EXPECT_EQ(boss->getPlayedAnimations().size(), shown);
  EXPECT_EQ(boss->getBarMoves(), 2);
}

TEST_F(BossGoals, BelowThirtyPercentTheBossHidesInItsShellAndDiesAtZero) {
  auto boss = bossOf(10);
  wave(*boss, 6);  // 40 %
  EXPECT_EQ(boss->getPlayedAnimations().back(), "shouji02");
  wave(*boss, 2);  // 20 %: the change
  EXPECT_EQ(boss->getPlayedAnimations().back(), "change30");
  wave(*boss, 1);  // 10 %
  EXPECT_EQ(boss->getPlayedAnimations().back(), "30shouji");
  EXPECT_TRUE(boss->startAttackMonster()) << "the last point";
  EXPECT_TRUE(boss->isDead());
  EXPECT_EQ(boss->getCurHp(), 0);
  // The death commits the pending hit; further hits count nothing.
  EXPECT_DOUBLE_EQ(boss->playDeathAnimation(), MonsterSprite::kDeathTime);
  EXPECT_EQ(boss->getHp(), 0);
  EXPECT_FALSE(boss->startAttackMonster());
  EXPECT_EQ(boss->getHp(), 0);
}

TEST_F(BossGoals, TheKillingHitSaysSoOnce) {
  auto boss = bossOf(2);
  EXPECT_FALSE(boss->startAttackMonster());
  EXPECT_TRUE(boss->startAttackMonster()) << "the second hit of the wave kills";
  EXPECT_FALSE(boss->startAttackMonster()) << "a third in the same wave finds it dead";
  EXPECT_EQ(boss->getCurHp(), 0);
}

TEST_F(BossGoals, ARegeneratingBossHealsFromTheThirdMoveWithoutAHitNeverAboveItsMaximum) {
  auto boss = bossOf(1105);  // 5 points, heals
  wave(*boss, 2);
  boss->addHitNumber(true);  // the end of the move it was hit in
  EXPECT_EQ(boss->getHp(), 3);
  boss->addHitNumber(true);  // one move without a hit
  EXPECT_EQ(boss->getHp(), 3);
  boss->addHitNumber(true);  // the third end of a move since the hit
  EXPECT_EQ(boss->getHp(), 4);
  EXPECT_EQ(boss->getPlayedAnimations().back(), "huixue");
  boss->addHitNumber(true);
  EXPECT_EQ(boss->getHp(), 5);
  boss->addHitNumber(true);
  EXPECT_EQ(boss->getHp(), 5) << "never above its maximum";
  // A hit starts the count again.
  wave(*boss, 1);
  boss->addHitNumber(true);
  boss->addHitNumber(true);
  EXPECT_EQ(boss->getHp(), 4);
  // One that does not regenerate never heals.
  auto plain = bossOf(1005);
  wave(*plain, 1);
  for (int i = 0; i < 6; ++i) plain->addHitNumber(true);
  EXPECT_EQ(plain->getHp(), 4);
}

TEST_F(BossGoals, TheBoardBuildsADisplayForFourCellsOnlyAndABossKilledWinsTheLevel) {
  {
    // Three cells of a value: no display, so it cannot be beaten.
    LevelFixture s = bossBoard(1030);
    s.boxes.erase({3, 3});
    s.monsters.erase({3, 3});
    PlayedGame g = startGame(s, 3, tracedGame());
    EXPECT_TRUE(g.layer().getMonsters().empty());
  }
  AppDelegate::resetShell();
  {
    // Two points: the two side hits of the move kill it; its cells refill and the level is won.
    PlayedGame g = startGame(bossBoard(1002), 3, tracedGame());
    ASSERT_EQ(g.layer().getMonsters().size(), 1u);
    ASSERT_NE(g.layer().getMonster(1002), nullptr);
    ASSERT_TRUE(g->play(kUnderTheBoss));
    g->settle();
    EXPECT_EQ(g->status(), GameStatus::Won) << snapshot(g);
    EXPECT_EQ(g.m().getGoal(29)->remaining, 0);
    EXPECT_TRUE(g.layer().getMonsters().empty());
    EXPECT_FALSE(g.layer().isWaitingForBoss());
    for (int r = 3; r <= 4; ++r)
      for (int c = 3; c <= 4; ++c) {
        const Chocolate* p = g.m().chocolateAtRowColumn(r, c);
        ASSERT_NE(p, nullptr) << r << "," << c;
        EXPECT_FALSE(p->isBoss()) << r << "," << c;
      }
    int deaths = 0;
    for (const std::string& line : g->traceLines()) deaths += line.find("bossDead 1002") != std::string::npos;
    EXPECT_EQ(deaths, 1);
  }
}

TEST_F(BossGoals, AGameResumedFromACopyOfItsModelKeepsTheBossesPointsAndAFreshLevelStartsWhole) {
  // Ten points (a healing boss carries 1xx in its cells before its display first shows it).
  for (const int value : {1010, 1110}) {
    PlayedGame g = startGame(bossBoard(value), 3, tracedGame());
    ASSERT_NE(g.layer().getMonster(value), nullptr);
    EXPECT_EQ(g.layer().getMonster(value)->getHp(), 10) << value;
    ASSERT_TRUE(g->play(kUnderTheBoss));
    g->settle();
    const int left = g.layer().getMonster(value)->getHp();
    ASSERT_LT(left, 10) << value << ": the move strikes the boss";
    DataMgr copy = g.m();
    g.game.reset();
    // What the bots' look-ahead does: the copy shown again on a new screen.
    HeadlessGame again(tracedGame(), &copy);
    again.resume();
    ASSERT_NE(again.layer()->getMonster(value), nullptr);
    EXPECT_EQ(again.layer()->getMonster(value)->getHp(), left) << value << ": the hits were lost";
    EXPECT_EQ(again.layer()->getMonster(value)->getMaxHp(), 10) << value;
    AppDelegate::resetShell();
  }
}

TEST_F(BossGoals, TheBoardIsNotSettledFromTheBossesDeathUntilItsPiecesHaveGone) {
  PlayedGame g = startGame(bossBoard(1002), 3, tracedGame());
  bool waitingAtDeath = false, settledAtDeath = true;
  GameLayer& layer = g.layer();
  layer.setTraceSink([&](double, const std::string& line) {
    if (line.rfind("bossDead", 0) != 0) return;
    waitingAtDeath = layer.isWaitingForBoss();
    settledAtDeath = layer.checkNoMoveAndFalldown();
  });
  ASSERT_TRUE(g->play(kUnderTheBoss));
  EXPECT_TRUE(waitingAtDeath);
  EXPECT_FALSE(settledAtDeath);
  // play() returns once the board waits again: by then the boss's cells hold new pieces.
  EXPECT_FALSE(layer.isWaitingForBoss());
  EXPECT_TRUE(layer.checkNoMoveAndFalldown());
}

// ---------------------------------------------------------------------------------------------------------------
// The goals list

TEST_F(BossGoals, OneGoalShowsDoneOfTotalAndATickWhenMet) {
  LevelFixture s = blueRunBoard(3);
  PlayedGame g = startGame(s, 1);
  TargetListNode* list = g.layer().getGoalsList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getListType(), TargetListNode::kInfoBar);
  ASSERT_NE(list->getBackground(), nullptr);
  EXPECT_EQ(list->getBackground()->getContentSize(), Size(102, 102));
  ASSERT_NE(list->getLabel(5), nullptr);
  EXPECT_EQ(list->getLabel(5)->getString(), "0/3");
  for (int i = 1; i <= 3; ++i) {
    g.layer().playTargetCallback(5, 100, 100);
    if (i < 3) {
      EXPECT_EQ(list->getLabel(5)->getString(), std::to_string(i) + "/3");
      EXPECT_FALSE(list->getTick(5)->isVisible());
    }
  }
  EXPECT_TRUE(list->getTick(5)->isVisible());
  EXPECT_FALSE(list->getLabel(5)->isVisible());
  // A goal already met stays met.
  g.layer().playTargetCallback(5, 100, 100);
  EXPECT_EQ(g.m().getGoal(5)->remaining, 0);
  EXPECT_TRUE(list->getTick(5)->isVisible());
}

TEST_F(BossGoals, ThreeGoalsShowWhatIsLeftOfEach) {
  LevelFixture s = blueRunBoard(30);
  s.targets = {{5, 4}, {1, 6}, {13, 2}};
  PlayedGame g = startGame(s, 1);
  TargetListNode* list = g.layer().getGoalsList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getLabel(5)->getString(), "4");
  EXPECT_EQ(list->getLabel(1)->getString(), "6");
  g.layer().playTargetCallback(1, 0, 0);
  g.layer().playTargetCallback(1, 0, 0);
  EXPECT_EQ(list->getLabel(1)->getString(), "4");
  EXPECT_EQ(list->getLabel(5)->getString(), "4");
  // Each notification rewrites from the model: repeated ones count nothing more.
  NotificationCenter::getInstance()->postNotification(Notification::kUpdateTarget, "1");
  NotificationCenter::getInstance()->postNotification(Notification::kUpdateTargetNum, "1");
  EXPECT_EQ(list->getLabel(1)->getString(), "4");
  // An identity with no goal changes nothing.
  NotificationCenter::getInstance()->postNotification(Notification::kUpdateTargetNum, "999");
  EXPECT_EQ(list->getLabel(5)->getString(), "4");
}

TEST_F(BossGoals, ABoxLayerIsCountedOnTheListOnceWhenItLands) {
  LevelFixture s = blueRunBoard(30);
  s.targets = {{5, 10}, {14, 3}};
  PlayedGame g = startGame(s, 1);
  TargetListNode* list = g.layer().getGoalsList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->getLabel(14), nullptr);
  EXPECT_EQ(list->getLabel(14)->getString(), "3");
  Vec2 icon;
  ASSERT_TRUE(g.layer().getGoalPosition(14, icon));
  g.layer().playTargetCallback(14, 300, 100);
  g.layer().playTargetCallback(14, 300, 200);
  // The model has counted both; the list waits for them to land.
  EXPECT_EQ(g.m().getGoal(14)->remaining, 1);
  EXPECT_EQ(list->getLabel(14)->getString(), "3");
  g->app().runSeconds(2);
  EXPECT_EQ(list->getLabel(14)->getString(), "1");
  // Nothing counts them again.
  g->app().runSeconds(2);
  EXPECT_EQ(list->getLabel(14)->getString(), "1");
  EXPECT_EQ(g.m().getGoal(14)->remaining, 1);
}

TEST_F(BossGoals, TheGoalsPopupShowsTheGoalCountsAndClosesByItself) {
  LevelFixture s = blueRunBoard(30);
  s.targets = {{5, 12}, {1, 7}};
  PlayedGame g = startGame(s, 1);
  LayerMgr::GetInstance()->showLayerByState(LayerState::kTargetListPop, DataMap{});
  auto* pop = dynamic_cast<TargetListPop*>(LayerMgr::GetInstance()->getPopByState(LayerState::kTargetListPop));
  ASSERT_NE(pop, nullptr);
  auto* list = dynamic_cast<TargetListNode*>(pop->getPanel() ? pop->getPanel()->getChildByName("goals") : nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getListType(), TargetListNode::kStartPanel);
  ASSERT_NE(list->getLabel(5), nullptr);
  EXPECT_EQ(list->getLabel(5)->getString(), "12");
  EXPECT_EQ(list->getLabel(1)->getString(), "7");
  // It closes by itself.
  g->app().runSeconds(3);
  EXPECT_EQ(LayerMgr::GetInstance()->getPopByState(LayerState::kTargetListPop), nullptr);
}

TEST_F(BossGoals, TheShuffleTipAsksForTheShuffleOnceAndTheBoardClosesIt) {
  LevelFixture s = blueRunBoard(30);
  PlayedGame g = startGame(s, 1);
  int asked = 0;
  NotificationCenter::getInstance()->addObserver(&asked, Notification::kShuffleChocolate, [&asked](const std::string&) { ++asked; });
  LayerMgr::GetInstance()->showLayerByState(LayerState::kShuffleTip, DataMap{});
  ASSERT_NE(LayerMgr::GetInstance()->getPopByState(LayerState::kShuffleTip), nullptr);
  g->app().runSeconds(0.5);
  EXPECT_EQ(asked, 0);
  g->app().runSeconds(1.0);
  // The board's own observer shuffled and closed the tip.
  EXPECT_GE(asked, 1);
  g->app().runSeconds(3);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(LayerMgr::GetInstance()->getPopByState(LayerState::kShuffleTip), nullptr);
  NotificationCenter::getInstance()->removeAllObservers(&asked);
}

// ---------------------------------------------------------------------------------------------------------------
// Countdown bombs

TEST_F(BossGoals, ABombShowsItsCountAndItsFuseFromFive) {
  struct Case {
    int count;
    bool cloud;
    const char* text;
    bool fuse;
  };
  const Case cases[] = {{6, false, "6", false}, {5, false, "5", true}, {5, true, "5", false}, {120, false, "99+", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.count);
    AppDelegate::resetShell();
    LevelFixture s = blueRunBoard(30);
    s.guides[{1, 0}] = 0x1002;
    s.bombs[{1, 0}] = k.count;
    if (k.cloud) s.clouds[{1, 0}] = 0x10;
    PlayedGame g = startGame(s, 1);
    useGameAnimations();
    auto* sprite = static_cast<ChocolateSprite*>(g.m().chocolateAtRowColumn(1, 0)->getSprite());
    ASSERT_NE(sprite, nullptr);
    sprite->updateChocolate(true);
    ASSERT_NE(sprite->getBombLabel(), nullptr);
    EXPECT_EQ(sprite->getBombLabel()->getString(), k.text);
    EXPECT_FLOAT_EQ(sprite->getBombLabel()->getScale(), k.count <= 9 ? 1.0f : 0.7f);
    SkeletonAnimation* fuse = sprite->getOwnAnimation();
    ASSERT_NE(fuse, nullptr) << "the fuse animation of the game's files";
    EXPECT_EQ(fuse->isVisible(), k.fuse);
  }
}

TEST_F(BossGoals, ABombAtZeroGoesOffAndEndsTheLevelThroughTheResult) {
  LevelFixture s = blueRunBoard(40, 10);
  s.guides[{1, 0}] = 0x1002;
  s.bombs[{1, 0}] = 2;
  PlayedGame g = startGame(s, 1, tracedGame());
  auto* sprite = static_cast<ChocolateSprite*>(g.m().chocolateAtRowColumn(1, 0)->getSprite());
  ASSERT_NE(sprite, nullptr);
  ASSERT_TRUE(g->play(kBlueRun));
  EXPECT_EQ(sprite->getBombLabel()->getString(), "1") << "the number follows each move";
  std::vector<GameMove> moves = g->possibleMoves();
  ASSERT_FALSE(moves.empty());
  g->play(moves.front());
  EXPECT_EQ(g->status(), GameStatus::LostBomb);
  // The player declines to go on: the bomb goes off, then the game-over popup.
  NotificationCenter::getInstance()->postNotification(Notification::kPlayBombAnim);
  g->app().runSeconds(2);
  std::string traced;
  bool exploded = false;
  for (const std::string& line : g->traceLines()) {
    exploded = exploded || line.find("bombExplodes 1,0") != std::string::npos;
    traced += line + "\n";
  }
  EXPECT_TRUE(exploded) << traced;
  bool over = false;
  for (const auto& [state, data] : g.layer().getRequestedPopups()) over = over || state == LayerState::kGameOverPop;
  EXPECT_TRUE(over);
}

// ---------------------------------------------------------------------------------------------------------------
// Animals

// A sprite of its own for a piece record of the test, standing in the game's piece layer at at.
std::shared_ptr<ChocolateSprite> standAlone(PlayedGame& g, Chocolate& piece, const Vec2& at) {
  auto s = ChocolateSprite::create();
  s->initChocolate(&piece);
  s->setPosition(at);
  g.layer().getPieceLayer()->addChild(s, ChocolateSprite::kBoardOrder);
  return s;
}

TEST_F(BossGoals, ABeaverSteppingRightIsMirroredAndItsPreyGoesAtTheBiteNotAtTheEnd) {
  PlayedGame g = startGame(blueRunBoard(30), 1);
  useGameAnimations();
  Chocolate beaver, prey;
  beaver.setChocolateID(PieceID::kEatAnimal);
  prey.setChocolateID(2);
  auto animal = standAlone(g, beaver, {100, 100});
  auto eaten = standAlone(g, prey, {169, 100});
  animal->startAnimation();
  ASSERT_NE(animal->getOwnAnimation(), nullptr) << "the beaver's animation of the game's files";
  const float counted = animal->playEatStep(eaten.get(), {169, 100}, 4);
  EXPECT_TRUE(animal->getOwnAnimation()->isFlippedX()) << "the left-facing step, mirrored";
  ASSERT_NE(animal->getOwnAnimation()->getCurrent(0), nullptr);
  EXPECT_EQ(animal->getOwnAnimation()->getCurrent(0)->animation, "tiaochi3");
  EXPECT_TRUE(eaten->isRemoving()) << "held for the bite";
  // The bite comes at the jump's event, before the jump ends; the animal lands on its new cell at the end.
  const float event = 0.44f / 0.9f;
  g->app().runSeconds(event - 0.05f);
  EXPECT_NE(eaten->getParent(), nullptr);
  g->app().runSeconds(0.1f);
  EXPECT_EQ(eaten->getParent(), nullptr);
  EXPECT_EQ(animal->getPosition(), Vec2(100, 100));
  EXPECT_GT(counted, event + 0.1f);
  g->app().runSeconds(counted);
  EXPECT_EQ(animal->getPosition(), Vec2(169, 100));
  // Stepping left takes the mirroring off.
  animal->playEatStep(nullptr, {100, 100}, 3);
  EXPECT_FALSE(animal->getOwnAnimation()->isFlippedX());
  animal->removeFromParent();
}

TEST_F(BossGoals, APenguinClimbsInOneAnimationFromWhereItStoodAndItCountsAThirdOfASecond) {
  PlayedGame g = startGame(blueRunBoard(30), 1);
  useGameAnimations();
  Chocolate penguin;
  penguin.setChocolateID(3 | PieceID::kUpAnimal);
  auto animal = standAlone(g, penguin, {100, 100});
  animal->startAnimation();
  SkeletonAnimation* a = animal->getOwnAnimation();
  ASSERT_NE(a, nullptr) << "the penguin's animation of the game's files";
  EXPECT_EQ(animal->getPicture()->getOpacity(), 0) << "the animation draws the penguin";
  // Two cells up, over an empty one: one climb.
  const Vec2 to(100, 100 + 2 * Board::kCellHeight);
  EXPECT_FLOAT_EQ(animal->playUpClimb(to), 0.3f);
  EXPECT_EQ(animal->getPosition(), to) << "the sprite stands on its new cell at once";
  ASSERT_NE(a->getCurrent(0), nullptr);
  EXPECT_EQ(a->getCurrent(0)->animation, "pa02");
  EXPECT_LT(a->getPosition().y, animal->getPicture()->getContentSize().height / 2) << "it starts below";
  g->app().runSeconds(1.0);
  ASSERT_NE(a->getCurrent(0), nullptr);
  EXPECT_EQ(a->getCurrent(0)->animation.rfind("daiji", 0), 0u) << "then idles on its cell";
  EXPECT_FLOAT_EQ(a->getPosition().y, animal->getPicture()->getContentSize().height / 2);
  animal->removeFromParent();
}
