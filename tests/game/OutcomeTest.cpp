// The end of a move and of the level on the level-play screen: the shuffle tip against a win, a win with no move
// left, the bomb's popup before the out-of-moves popup, the end bonus with fewer pieces than moves, the moves
// warning, and a fruit that reaches its exit by falling.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/NotificationCenter.h"
#include "engine/Label.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "objects/ChocolateSprite.h"
#include "support/GameScene.h"
#include "utils/GoalCodes.h"

namespace {

using Outcome = GameScene;

std::vector<int> popupsOf(const PlayedGame& g) {
  std::vector<int> out;
  for (const auto& [state, data] : g.layer().getRequestedPopups()) out.push_back(state);
  return out;
}

int stepsOf(const PlayedGame& g, const std::string& step) {
  return static_cast<int>(std::count_if(g->traceLines().begin(), g->traceLines().end(),
                                        [&](const std::string& l) { return l.find(step) != std::string::npos; }));
}

HeadlessGame::Options traced() { return tracedGame(); }

// One row of five cells at the bottom and no entrance that makes pieces: nothing is refilled. Moving (8,3) left
// makes a run of three reds; a yellow and an orange are left.
LevelFixture row(int redGoal, int moves) {
  LevelFixture s;
  s.rows = std::vector<std::string>(9, "#########");
  s.rows[8] = "11213####";
  // The level's only entrance is a blocked cell, which never takes a piece.
  s.rows[0] = "x########";
  s.tiles[{0, 0}] = 0x10;
  s.targets = {{1, redGoal}};
  s.moves = moves;
  s.s1 = 10, s.s2 = 20, s.s3 = 30;
  return s;
}

TEST_F(Outcome, NoMoveLeftShowsTheShuffleTipUnlessTheGoalsAreMet) {
  {
    SCOPED_TRACE("a goal still open");
    PlayedGame g = startGame(row(5, 10), 1, traced());
    ASSERT_TRUE(g->play({8, 3, 8, 2}));
    EXPECT_EQ(popupsOf(g), (std::vector<int>{LayerState::kShuffleTip, LayerState::kGameOverPop}));
    EXPECT_EQ(g->status(), GameStatus::LostNoArrangement) << "two pieces can never make a run";
    EXPECT_EQ(stepsOf(g, "animateRearrangeChocolate"), 1);
  }
  AppDelegate::resetShell();
  {
    SCOPED_TRACE("every goal met");
    PlayedGame g = startGame(row(3, 10), 1, traced());
    ASSERT_TRUE(g->play({8, 3, 8, 2}));
    EXPECT_EQ(popupsOf(g), (std::vector<int>{LayerState::kGameCompletePop}));
    EXPECT_EQ(g->status(), GameStatus::Won);
    EXPECT_EQ(stepsOf(g, "animateRearrangeChocolate"), 0);
  }
}

TEST_F(Outcome, AnEndBonusWithMoreMovesThanPlainPiecesConvertsThePiecesThereAre) {
  PlayedGame g = startGame(row(3, 10), 1, traced());
  ASSERT_TRUE(g->play({8, 3, 8, 2}));
  ASSERT_EQ(g->status(), GameStatus::Won);
  EXPECT_EQ(stepsOf(g, "leftOverMove"), 2) << "the yellow and the orange";
  EXPECT_EQ(g.m().getGameValue(), 9 - 2) << "the moves no piece could take are left";
  EXPECT_EQ(g.m().getGameScore(), 30 + 2 * 300 + 2 * 60) << "the run, two bonus pieces, and both going off";
  EXPECT_EQ(g.m().getChocolateTime(), 0);
  EXPECT_EQ(stepsOf(g, "animateChocolateTime"), 1) << "moves were left: the banner played";
}

TEST_F(Outcome, GoalsMetWithNoMoveLeftSetOffTheSpecialsWithoutTheBanner) {
  LevelFixture s = row(3, 1);
  s.guides[{8, 4}] = 0x23;  // the orange is striped
  PlayedGame g = startGame(s, 1, traced());
  ASSERT_TRUE(g->play({8, 3, 8, 2}));
  EXPECT_EQ(g->status(), GameStatus::Won);
  EXPECT_EQ(stepsOf(g, "animateChocolateTime"), 0);
  EXPECT_EQ(stepsOf(g, "startChocolateBlastTime 8,4"), 1) << "the striped piece went off";
  EXPECT_EQ(stepsOf(g, "leftOverMove"), 0);
  EXPECT_EQ(popupsOf(g), (std::vector<int>{LayerState::kGameCompletePop}));
}

TEST_F(Outcome, ABombAtZeroOnTheLastMoveAsksForTheBombPopupFirst) {
  LevelFixture s = blueRunBoard(40, 1);
  s.guides[{1, 0}] = 0x1002;
  s.bombs[{1, 0}] = 1;
  PlayedGame g = startGame(s, 1, traced());
  ASSERT_TRUE(g->play({4, 5, 4, 4}));
  EXPECT_EQ(g->status(), GameStatus::LostBomb);
  EXPECT_EQ(popupsOf(g), (std::vector<int>{LayerState::kNoMoreTime}));
  // The player pays to go on: the bombs get five more, the flag is cleared, the continue is announced. No move
  // is left, so now the out-of-moves popup follows.
  g.m().addBombNum(5);
  g.m().setBombExploded(false);
  NotificationCenter::getInstance()->postNotification(Notification::kUpdateMoves);
  NotificationCenter::getInstance()->postNotification(Notification::kExchangeFinished);
  g->app().runSeconds(1);
  EXPECT_EQ(popupsOf(g), (std::vector<int>{LayerState::kNoMoreTime, LayerState::kOutMovesPop}));
}

TEST_F(Outcome, AContinueAfterAnEscapeOnTheLastMoveTakesTheAnimalsBackBeforeDeciding) {
  // An up-animal stands on an entrance of the top row; the only move ends with it escaped and no move left. The
  // player pays to go on: the animals in the upper half are taken back, which saves the one the goal asks for,
  // so the level is won, and the out-of-moves offer never comes.
  LevelFixture s = blueRunBoard(40, 1);
  for (int c = 0; c < 9; ++c) s.tiles[{0, c}] = 0x11;
  s.guides[{0, 7}] = 0x800 | LevelFixture::fillerColour(0, 7);
  s.targets = {{GoalCode::kUpAnimal, 1}};
  PlayedGame g = startGame(s, 1, traced());
  ASSERT_TRUE(g->play(kBlueRun));
  ASSERT_EQ(g->status(), GameStatus::LostAnimal);
  // What the continue does: the flag is cleared, then the moves, the continue and the animals' return are told.
  g.m().setAnimalEscaped(false);
  NotificationCenter* nc = NotificationCenter::getInstance();
  nc->postNotification(Notification::kUpdateMoves);
  nc->postNotification(Notification::kExchangeFinished);
  nc->postNotification(Notification::kRemoveWinAnimate);
  g->app().runSeconds(3);
  EXPECT_EQ(g.m().getGoal(GoalCode::kUpAnimal)->remaining, 0);
  EXPECT_EQ(popupsOf(g), (std::vector<int>{LayerState::kNoMoreGrid, LayerState::kGameCompletePop}));
}

TEST_F(Outcome, AContinueAfterAnEscapeTakesTheAnimalsBackHoweverItIsAnnounced) {
  // An up-animal escapes on the first of five moves. The continue paid with coins announces itself as an
  // exchange, one bought in the shop as the animals' return, and either may come with the other, or follow the
  // model's own take-back: each way the animal is taken back once (its score, its goal item) and shows as a
  // plain piece again, the board waits for the next move only once it is back, and that move ends with no escape.
  const struct {
    const char* name;
    bool byModel, exchange, takeBack;
  } cases[] = {{"coins", false, true, false}, {"shop", false, false, true}, {"both", false, true, true},
               {"the model first", true, true, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    AppDelegate::resetShell();
    LevelFixture s = blueRunBoard(40, 5);
    for (int c = 0; c < 9; ++c) s.tiles[{0, c}] = 0x11;
    s.guides[{0, 7}] = 0x800 | LevelFixture::fillerColour(0, 7);
    s.targets = {{5, 40}, {GoalCode::kUpAnimal, 5}};
    PlayedGame g = startGame(s, 1, traced());
    ASSERT_TRUE(g->play(kBlueRun));
    ASSERT_EQ(g->status(), GameStatus::LostAnimal);
    const Chocolate* animal = g.m().chocolateAtRowColumn(0, 7);
    ASSERT_TRUE(animal && animal->isUpAnimal());
    const int score = g.m().getGameScore() + animal->getScore();
    // What the paid continue does: the escape is cleared and the offer closes at once.
    g.m().setAnimalEscaped(false);
    LayerMgr::GetInstance()->removeLayerByState(LayerState::kNoMoreGrid);
    if (k.byModel) {
      ASSERT_EQ(g.m().returnWinUpAnimals(), 1);
    }
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->postNotification(Notification::kUpdateMoves);
    if (k.exchange) nc->postNotification(Notification::kExchangeFinished);
    if (k.takeBack) nc->postNotification(Notification::kRemoveWinAnimate);
    EXPECT_FALSE(g->isWaiting()) << "no swap while the animal comes back";
    g->app().runSeconds(1);
    const Chocolate* back = g.m().chocolateAtRowColumn(0, 7);
    EXPECT_FALSE(back->isUpAnimal());
    EXPECT_EQ(static_cast<const ChocolateSprite*>(back->getSprite())->getPictureName(),
              back->spriteName());
    EXPECT_EQ(g.m().getGoal(GoalCode::kUpAnimal)->remaining, 4);
    EXPECT_EQ(g.m().getGameScore(), score);
    EXPECT_EQ(popupsOf(g), (std::vector<int>{LayerState::kNoMoreGrid}));
    ASSERT_TRUE(g->isWaiting());
    // The next move, touched in as a finger does (the headless game keeps the first result it saw).
    const std::vector<GameMove> next = g->possibleMoves();
    ASSERT_FALSE(next.empty());
    g->app().touchDown(g.layer().cellToWorld(next.front().r1, next.front().c1));
    g->app().touchMove(g.layer().cellToWorld(next.front().r2, next.front().c2));
    g->app().touchUp(g.layer().cellToWorld(next.front().r2, next.front().c2));
    g->app().runSeconds(20);
    EXPECT_EQ(g.m().getGameValue(), 3) << "the move was played";
    EXPECT_FALSE(g.m().isAnimalEscaped());
    EXPECT_EQ(popupsOf(g), (std::vector<int>{LayerState::kNoMoreGrid}));
    EXPECT_TRUE(g->isWaiting());
  }
}

TEST_F(Outcome, TheMovesWarningShowsWithFiveMovesOrFewer) {
  LevelFixture s = blueRunBoard(40, 6);
  PlayedGame g = startGame(s, 1, traced());
  const Node* warning = g.layer().getChildByName("MovesWaring");
  if (warning == nullptr) warning = g.layer().findChildByName("MovesWaring");
  ASSERT_NE(warning, nullptr);
  EXPECT_FALSE(warning->isVisible());
  ASSERT_TRUE(g->play({4, 5, 4, 4}));
  EXPECT_TRUE(warning->isVisible()) << "five left";
  EXPECT_EQ(g.layer().getMovesLabel()->getString(), "5");
  // Moves bought back above five hide it at the next update.
  g.m().setGameValue(10);
  NotificationCenter::getInstance()->postNotification(Notification::kUpdateMoves);
  EXPECT_FALSE(warning->isVisible());
  EXPECT_EQ(g.layer().getMovesLabel()->getString(), "10");
}

TEST_F(Outcome, AFruitThatSlidesOntoItsExitLeavesWhenItLands) {
  // A run on the bottom row under two chained pieces: the exit cell (8,4) below them is filled from the side, by
  // the fruit at (7,3), whose path turns from the slide into the way out.
  LevelFixture s;
  s.rows = std::vector<std::string>(9, ".........");
  s.guides[{8, 3}] = 5;  // moved right onto the exit cell
  s.guides[{8, 5}] = 5;
  s.guides[{8, 6}] = 5;
  s.guides[{7, 3}] = 9;
  s.chains[{7, 4}] = 0x10;
  s.chains[{7, 5}] = 0x10;
  s.tiles[{8, 4}] = 0x41;
  s.type = 3;
  s.targets = {{9, 1}};
  PlayedGame g = startGame(s, 1, traced());
  ASSERT_TRUE(g->play({8, 3, 8, 4}));
  EXPECT_EQ(stepsOf(g, "fruit 9"), 1);
  EXPECT_EQ(g.m().getGoal(9)->remaining, 0);
  EXPECT_EQ(g->status(), GameStatus::Won);
}

}  // namespace
