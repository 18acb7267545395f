// Hurrying the end bonus: a tap on the board while it plays makes the real-time loop run more ticks per frame
// until the level-complete popup opens, and the bonus comes to the same board, score and stars at the same virtual
// times as without the tap; the hint shows while it may be hurried. A tap beside the board, or one during play,
// hurries nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Director.h"
#include "support/GameScene.h"

namespace {

using EndBonusHurry = GameScene;

// Won on the first move with 19 moves left, on a board that refills from four colours: a long bonus, with
// cascades that make new specials.
LevelFixture longBonusLevel() {
  LevelFixture s = blueRunBoard(3, 20);
  s.chocolates = {1, 2, 3, 5};
  return s;
}

Vec2 cellPoint(const PlayedGame& g, int row, int column) {
  return g.layer().getPieceLayer()->convertToWorldSpace(DataMgr::pointForRowColumn(row, column));
}

bool traced(const PlayedGame& g, const std::string& step) {
  return std::any_of(g->traceLines().begin(), g->traceLines().end(),
                     [&](const std::string& l) { return l.find(step) != std::string::npos; });
}

struct Played {
  std::string outcome;
  std::vector<std::string> trace;
  std::vector<int> popups;
  int stars = 0;
};

enum class Tap { None, OnBoard, BesideBoard };

Played play(Tap tap) {
  PlayedGame g = startGame(longBonusLevel(), 11, tracedGame());
  // A tap on the board during play selects a piece, as ever, and hurries nothing.
  g->app().tap(cellPoint(g, 0, 0));
  EXPECT_EQ(Director::getInstance()->getTicksPerFrame(), 1);
  EXPECT_EQ(g.layer().getEndBonusHint(), nullptr);
  g->app().swipe(cellPoint(g, kBlueRun.r1, kBlueRun.c1), cellPoint(g, kBlueRun.r2, kBlueRun.c2));
  // Into the bonus: its third left-over move.
  for (int i = 0; i < 60 * 60 && std::count_if(g->traceLines().begin(), g->traceLines().end(), [](const std::string& l) {
                                    return l.find("leftOverMove") != std::string::npos;
                                  }) < 3;
       ++i)
    g->app().step();
  EXPECT_TRUE(traced(g, "leftOverMove")) << "the bonus is playing";
  const Node* hint = g.layer().getEndBonusHint();
  EXPECT_NE(hint, nullptr) << "the hint shows while the bonus plays";
  if (hint != nullptr) {
    EXPECT_TRUE(hint->isVisible());
  }
  if (tap == Tap::OnBoard) g->app().tap(cellPoint(g, 4, 4));
  // The info bar at the top of the screen.
  if (tap == Tap::BesideBoard) g->app().tap(VisibleRect::top() - Vec2(0, 20));
  EXPECT_EQ(g.layer().isEndBonusHurried(), tap == Tap::OnBoard);
  EXPECT_EQ(Director::getInstance()->getTicksPerFrame(), tap == Tap::OnBoard ? GameLayer::kHurryTicksPerFrame : 1);
  g->settle();
  EXPECT_EQ(g->status(), GameStatus::Won);
  EXPECT_EQ(Director::getInstance()->getTicksPerFrame(), 1) << "the popup is shown at the normal pace";
  EXPECT_FALSE(g.layer().isEndBonusHurried());
  EXPECT_EQ(g.layer().getEndBonusHint(), nullptr) << "the hint leaves with the bonus";
  Played p{snapshot(g), {}, {}, g->stars()};
  // The tap is the only step the hurried game adds.
  for (const std::string& line : g->traceLines())
    if (line.find("hurryEndBonus") == std::string::npos) p.trace.push_back(line);
  for (const auto& [state, data] : g.layer().getRequestedPopups()) p.popups.push_back(state);
  return p;
}

TEST_F(EndBonusHurry, ATapOnTheBoardHurriesTheBonusToTheSameEnd) {
  const Played plain = play(Tap::None);
  AppDelegate::resetShell();
  const Played hurried = play(Tap::OnBoard);
  AppDelegate::resetShell();
  const Played beside = play(Tap::BesideBoard);
  EXPECT_GT(std::count_if(plain.trace.begin(), plain.trace.end(),
                          [](const std::string& l) { return l.find("startChocolateTime") != std::string::npos; }),
            1)
      << "the bonus took more than one pass";
  EXPECT_EQ(plain.popups, (std::vector<int>{LayerState::kGameCompletePop}));
  EXPECT_GE(plain.stars, 1);
  for (const Played* other : {&hurried, &beside}) {
    EXPECT_EQ(other->outcome, plain.outcome) << "the same board, score, stars and moves";
    EXPECT_EQ(other->stars, plain.stars);
    EXPECT_EQ(other->popups, plain.popups);
    ASSERT_EQ(other->trace.size(), plain.trace.size());
    for (std::size_t i = 0; i < plain.trace.size(); ++i)
      ASSERT_EQ(other->trace[i], plain.trace[i]) << "step " << i << ", at the same virtual time";
  }
}

}  // namespace
