// Touches on the level-play screen: which slides become swap requests, when touches are ignored, the hint after
// the player has been idle, and the pause entries.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "layers/BasePop.h"
#include "managers/LayerMgr.h"
#include "objects/ChocolateSprite.h"
#include "support/GameScene.h"

namespace {

using Input = GameScene;

LevelFixture board() { return blueRunBoard(); }

// The swaps the game started, as "r,c r,c" of the two pieces before the swap.
std::vector<std::string> swapsStarted(const PlayedGame& g) {
  std::vector<std::string> out;
  for (const std::string& line : g->traceLines()) {
    const std::size_t at = line.find("startSwap ");
    if (at != std::string::npos) out.push_back(line.substr(at + 10));
  }
  return out;
}

PlayedGame traced(const LevelFixture& level) { return startGame(level, 1, tracedGame()); }

TEST_F(Input, TheFirstCellEnteredDecidesOneSwapWithTheNeighbourInItsDirection) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> path;  // cells the finger passes after pressing (4,4)
    const char* swap;                       // the swap asked for, "" for none
  };
  const Case cases[] = {
      {"right", {{4, 5}}, "4,4 4,5"},
      {"up", {{3, 4}}, "4,4 3,4"},
      {"diagonally up and right counts as right", {{3, 5}}, "4,4 4,5"},
      {"diagonally down and left counts as left", {{5, 3}}, "4,4 4,3"},
      {"two cells at once: the neighbour", {{4, 6}}, "4,4 4,5"},
      {"two cells down: the neighbour below", {{6, 4}}, "4,4 5,4"},
      {"sliding on after the request asks for nothing more", {{4, 5}, {4, 6}, {3, 6}}, "4,4 4,5"},
      {"staying in the cell asks for nothing", {{4, 4}}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AppDelegate::resetShell();
    PlayedGame g = traced(board());
    ASSERT_TRUE(g->isWaiting());
    GameLayer& layer = g.layer();
    HeadlessApp& app = g->app();
    app.touchDown(layer.cellToWorld(4, 4));
    for (const auto& [r, c] : k.path) app.touchMove(layer.cellToWorld(r, c) + Vec2(3, -2));
    app.touchUp(layer.cellToWorld(k.path.back().first, k.path.back().second));
    const std::vector<std::string> swaps = swapsStarted(g);
    if (*k.swap == '\0') {
      EXPECT_TRUE(swaps.empty());
    } else {
      ASSERT_EQ(swaps.size(), 1u);
      EXPECT_EQ(swaps[0], k.swap);
    }
    EXPECT_EQ(layer.getSelectedCell(), Vec2(-1, -1)) << "the touch is over";
  }
}

TEST_F(Input, TouchesThatCannotMoveAPieceAreNotTaken) {
  LevelFixture s = board();
  s.rows[0] = "#........";
  s.chains[{6, 6}] = 0x10;
  PlayedGame g = traced(s);
  GameLayer& layer = g.layer();
  HeadlessApp& app = g->app();
  const struct {
    const char* name;
    Vec2 at;
  } cases[] = {{"a hole", layer.cellToWorld(0, 0)},
               {"a chained piece", layer.cellToWorld(6, 6)},
               {"outside the board", layer.cellToWorld(4, 4) + Vec2(0, 800)}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    layer.clearSwapResponse();
    app.touchDown(k.at);
    EXPECT_EQ(layer.getSwapResponse(), GameLayer::SwapResponse::NotTaken);
    app.touchMove(k.at + Vec2(Board::kCellWidth, 0));
    app.touchUp(k.at + Vec2(Board::kCellWidth, 0));
    EXPECT_TRUE(swapsStarted(g).empty());
  }
  EXPECT_EQ(g.m().getGameValue(), 20);
}

TEST_F(Input, WithABoosterChosenOrTheLevelDecidedSlidingNeverSwaps) {
  for (const bool booster : {true, false}) {
    SCOPED_TRACE(booster ? "booster chosen" : "level decided");
    AppDelegate::resetShell();
    PlayedGame g = traced(board());
    if (booster)
      g.m().setSelectedProp(1002);
    else
      g.m().setGameFinished(true);
    HeadlessApp& app = g->app();
    app.swipe(g.layer().cellToWorld(4, 5), g.layer().cellToWorld(4, 4));
    EXPECT_TRUE(swapsStarted(g).empty());
    EXPECT_EQ(g.m().getGameValue(), 20);
  }
}

TEST_F(Input, DuringATutorialStepOnlyItsSwapCellsCanBeMoved) {
  LevelFixture s = board();
  PlayedGame g = traced(s);
  // The level's first step asks for the blue run: (4,5) onto (4,4).
  DataMgr& m = g.m();
  m.setTutorialRunning(true);
  m.setGuideIndex(1);
  m.getBoardState().guideSteps[0].swapCells = {{4, 5}, {4, 4}};
  HeadlessApp& app = g->app();
  app.swipe(g.layer().cellToWorld(6, 6), g.layer().cellToWorld(6, 7));
  EXPECT_TRUE(swapsStarted(g).empty()) << "a piece outside the step's cells";
  app.swipe(g.layer().cellToWorld(4, 5), g.layer().cellToWorld(4, 4));
  ASSERT_EQ(swapsStarted(g).size(), 1u);
  EXPECT_EQ(swapsStarted(g)[0], "4,5 4,4");
}

// A tutorial popup that lets every touch through to the board (the real one lets those on its swap cells).
class OpenGuidePop : public BasePop {
 public:
  void onEnter() override {
    BasePop::onEnter();
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
  }
};

// A level that teaches the blue run: its tutorial holds the board to the shown swap while its step is shown, and
// ends when its popup cannot open, rather than hold the board to swaps the player is never shown.
TEST_F(Input, ATutorialHoldsTheBoardToItsSwapOnlyWhileItsStepIsShown) {
  LevelFixture s = board();
  s.guides[{4, 5}] = 5 | PieceID::kGuideSwap;
  s.guides[{4, 4}] = LevelFixture::fillerColour(4, 4) | PieceID::kGuideSwap;
  HeadlessGame::Options options = tracedGame();
  options.tutorials = true;
  for (const bool popup : {false, true}) {
    SCOPED_TRACE(popup ? "the tutorial popup opens" : "no tutorial popup");
    AppDelegate::resetShell();
    // Without the popup's class the popup cannot open.
    if (popup)
      LayerMgr::registerPop(LayerState::kGuidePop, [] { return createInitialised<OpenGuidePop>(); });
    else
      LayerMgr::registerPop(LayerState::kGuidePop, nullptr);
    // Not level 1, whose tutorial goes on to introduce the goals.
    PlayedGame g = startGame(s, 1, options, 2);
    EXPECT_EQ(g.m().isTutorialRunning(), popup);
    std::string why;
    const bool elsewhere = g->play({6, 6, 6, 7}, &why);
    EXPECT_EQ(elsewhere, !popup && g.m().isPossibleSwap(g.m().chocolateAtRowColumn(6, 6), g.m().chocolateAtRowColumn(6, 7)));
    if (popup) {
      EXPECT_EQ(why, "tutorial") << "slides outside the step's cells do nothing while it is shown";
      EXPECT_TRUE(g->play(kBlueRun)) << "the shown swap is taken";
      EXPECT_FALSE(g.m().isTutorialRunning()) << "its last step made, the tutorial is over";
    }
  }
}

TEST_F(Input, TheHintStartsSixSecondsAfterTheBoardSettlesAndStopsWithInput) {
  PlayedGame g = traced(board());
  HeadlessApp& app = g->app();
  const auto highlighted = [&] {
    int n = 0;
    for (const NodePtr& child : g.layer().getPieceLayer()->getChildren())
      if (const auto* s = dynamic_cast<const ChocolateSprite*>(child.get()); s && s->isHighlighted()) ++n;
    return n;
  };
  app.runSeconds(5.9);
  EXPECT_EQ(highlighted(), 0);
  app.runSeconds(0.2);
  const int shown = highlighted();
  EXPECT_GE(shown, 2);
  EXPECT_LE(shown, 3);
  EXPECT_EQ(static_cast<int>(g.m().getTipChocolates().size()), shown);
  // The hinted pieces nudge towards each other and come back.
  const Sprite* picture = static_cast<ChocolateSprite*>(g.m().getTipChocolates().front()->getSprite())->getPicture();
  app.runFrames(3);
  EXPECT_NE(picture->getPosition(), Vec2(0, 0));
  // Input switched off (as a swap does): the hint stops and every picture is back in place.
  g.layer().showButton(false, true);
  EXPECT_EQ(highlighted(), 0);
  EXPECT_TRUE(g.m().getTipChocolates().empty());
  EXPECT_EQ(picture->getPosition(), Vec2(0, 0));
  g.layer().showButton(true, true);
  ASSERT_TRUE(g->play({4, 5, 4, 4}));
  // No hint while a tutorial runs or the level is decided.
  for (const bool tutorial : {true, false}) {
    if (tutorial)
      g.m().setTutorialRunning(true);
    else
      g.m().setGameFinished(true);
    g.layer().showButton(true, true);
    app.runSeconds(7);
    EXPECT_EQ(highlighted(), 0) << (tutorial ? "tutorial" : "decided");
    g.m().setTutorialRunning(false);
  }
}

TEST_F(Input, TheBackKeyPausesOnlyWhileTheSceneTakesInput) {
  PlayedGame g = traced(board());
  const auto pauses = [&] {
    const auto& p = g.layer().getRequestedPopups();
    return std::count_if(p.begin(), p.end(), [](const auto& r) { return r.first == LayerState::kPausePop; });
  };
  g.layer().goBack();
  EXPECT_EQ(pauses(), 1);
  g.layer().showButton(false, true);
  g.layer().goBack();
  EXPECT_EQ(pauses(), 1) << "not during a swap or a cascade";
}

}  // namespace
