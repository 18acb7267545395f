// The turn cycle on the level-play screen, driven by touches: refused swaps cost nothing, combinations that may
// not be played are refused, a free action lets no cloud spread, the level start's matches count no combo, the
// praise voice follows the cascade steps, sounds are throttled, and timed blasts keep their times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "managers/SoundNames.h"
#include "objects/ChocolateSprite.h"
#include "support/GameScene.h"
#include "utils/EffectCodes.h"

namespace {

using Turn = GameScene;

const Node* spriteAt(const PlayedGame& g, int r, int c) {
  return static_cast<const Node*>(g.m().chocolateAtRowColumn(r, c)->getSprite());
}

int countOf(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<int>(std::count(list.begin(), list.end(), item));
}

// The virtual times of the trace lines that contain step.
std::vector<double> timesOf(const PlayedGame& g, const std::string& step) {
  std::vector<double> out;
  for (const std::string& line : g->traceLines())
    if (line.find(step) != std::string::npos) out.push_back(std::stod(line));
  return out;
}

HeadlessGame::Options traced() { return tracedGame(); }
LevelFixture plainBoard() { return blueRunBoard(); }

TEST_F(Turn, AnInvalidSwapAndANudgeCostNoMove) {
  LevelFixture s = plainBoard();
  s.boxes[{2, 2}] = 0x12;
  PlayedGame g = startGame(s, 1, traced());
  HeadlessApp& app = g->app();
  GameLayer& layer = g.layer();
  // Two plain pieces whose exchange makes no run: they trade places and come back.
  int r = -1, c = -1;
  for (int rr = 5; rr < 9 && r < 0; ++rr)
    for (int cc = 0; cc + 1 < 9 && r < 0; ++cc) {
      Chocolate* a = g.m().chocolateAtRowColumn(rr, cc);
      Chocolate* b = g.m().chocolateAtRowColumn(rr, cc + 1);
      if (a && b && !g.m().isPossibleSwap(a, b) && a->getBaseID() != b->getBaseID()) r = rr, c = cc;
    }
  ASSERT_GE(r, 0);
  const Node* first = spriteAt(g, r, c);
  const Node* second = spriteAt(g, r, c + 1);
  app.swipe(layer.cellToWorld(r, c), layer.cellToWorld(r, c + 1));
  EXPECT_EQ(layer.getSwapResponse(), GameLayer::SwapResponse::Invalid);
  app.runFrames(8);
  EXPECT_EQ(first->getPosition(), DataMgr::pointForRowColumn(r, c + 1)) << "there";
  EXPECT_EQ(second->getPosition(), DataMgr::pointForRowColumn(r, c));
  app.runFrames(8);
  EXPECT_EQ(first->getPosition(), DataMgr::pointForRowColumn(r, c)) << "and back";
  EXPECT_EQ(second->getPosition(), DataMgr::pointForRowColumn(r, c + 1));
  g->settle();
  EXPECT_TRUE(g->isWaiting());
  EXPECT_EQ(g.m().getGameValue(), 20);
  EXPECT_EQ(countOf(layer.getPlayedSounds(), Sound::kMatchInvalid), 1);

  // Towards a boxed piece, which cannot move: only the mover nudges a fifth of the way and back.
  const Node* mover = spriteAt(g, 2, 3);
  const Node* boxed = spriteAt(g, 2, 2);
  app.swipe(layer.cellToWorld(2, 3), layer.cellToWorld(2, 2));
  EXPECT_EQ(layer.getSwapResponse(), GameLayer::SwapResponse::Nudge);
  app.runFrames(4);
  EXPECT_NEAR(mover->getPositionX(), DataMgr::pointForRowColumn(2, 3).x - Board::kCellWidth / 5, 0.01);
  EXPECT_EQ(boxed->getPosition(), DataMgr::pointForRowColumn(2, 2));
  app.runFrames(4);
  EXPECT_EQ(mover->getPosition(), DataMgr::pointForRowColumn(2, 3));
  g->settle();
  EXPECT_EQ(g.m().getGameValue(), 20);
  EXPECT_EQ(g.m().chocolateAtRowColumn(2, 2)->getLockID(), 0x12) << "nothing was hit";
}

TEST_F(Turn, AColourBombWithACandyCaneOrAFruitIsRefused) {
  for (const bool fruit : {false, true}) {
    SCOPED_TRACE(fruit ? "fruit" : "candy cane");
    AppDelegate::resetShell();
    LevelFixture s = plainBoard();
    s.guides[{6, 4}] = 0x101;
    if (fruit) {
      s.type = 3;
      s.guides[{6, 5}] = 9;
      s.targets = {{9, 1}};
      s.tiles[{8, 8}] = 0x41;
    } else {
      s.rows[6][5] = 'C';
    }
    PlayedGame g = startGame(s, 1, traced());
    std::string why;
    EXPECT_FALSE(g->play({6, 4, 6, 5}, &why));
    EXPECT_EQ(why, "refused-combination");
    EXPECT_EQ(g.m().getGameValue(), 20);
    EXPECT_TRUE(g.m().chocolateAtRowColumn(6, 4)->isSpecialSameChocolate()) << "the bomb stays where it was";
    EXPECT_FALSE(timesOf(g, "animateInvalidSwap").empty()) << "the swap went there and back";
  }
}

TEST_F(Turn, AFreeActionLetsNoCloudSpread) {
  for (const bool free : {false, true}) {
    SCOPED_TRACE(free ? "free switch" : "player move");
    AppDelegate::resetShell();
    LevelFixture s = plainBoard();
    s.clouds[{0, 8}] = 0x10;
    PlayedGame g = startGame(s, 1, traced());
    DataMgr& m = g.m();
    const int clouds = m.getCloudCount();
    if (free) {
      // The free switch: the pieces change places in the model, then swap on screen without a move.
      Chocolate* a = m.chocolateAtRowColumn(4, 5);
      Chocolate* b = m.chocolateAtRowColumn(4, 4);
      m.setCloudSpreadAllowed(true);
      ASSERT_TRUE(m.performSwap(a, b));
      g.layer().animateSwap(a, b, true);
      g->settle();
    } else {
      ASSERT_TRUE(g->play({4, 5, 4, 4}));
    }
    EXPECT_EQ(m.getCloudCount(), clouds + (free ? 0 : 1));
    EXPECT_EQ(m.getGameValue(), free ? 20 : 19) << "a free action uses no move";
    EXPECT_FALSE(m.isFreeAction()) << "cleared when the next move may begin";
    EXPECT_TRUE(g->isWaiting());
  }
}

TEST_F(Turn, ACloudSpreadsOnceAMoveThoughTheMoveEndsItsCascadeTwice) {
  // The last move meets the goal; a striped piece far from the cloud then goes off and its cascade ends the turn
  // a second time. The cloud spread when the move's cascade ended, and not again.
  LevelFixture s = blueRunBoard(3, 1);
  s.clouds[{0, 0}] = 0x10;
  s.guides[{8, 8}] = 0x40 | LevelFixture::fillerColour(8, 8);
  PlayedGame g = startGame(s, 1, traced());
  const int clouds = g.m().getCloudCount();
  ASSERT_TRUE(g->play(kBlueRun));
  ASSERT_EQ(g->status(), GameStatus::Won);
  ASSERT_EQ(timesOf(g, "startChocolateBlastTime 8,8").size(), 1u) << "the striped piece went off";
  EXPECT_EQ(timesOf(g, "cloud ").size(), 1u);
  EXPECT_EQ(g.m().getCloudCount(), clouds + 1);
}

TEST_F(Turn, MatchesOnTheFirstBoardAreRemovedWithoutComboOrPraise) {
  // A run of three blues on the board the screen shows first; in the second case the fall it causes brings two
  // purples next to a third, so the level start cascades. Neither is a move: no combo, no praise, no move.
  for (const bool cascade : {false, true}) {
    SCOPED_TRACE(cascade ? "a cascade" : "one run");
    AppDelegate::resetShell();
    loadSourceTables();
    LevelFixture s = plainBoard();
    auto model = loadLevel(s);
    ASSERT_TRUE(model);
    model->startLevel(3);
    for (int c = 2; c <= 4; ++c) model->chocolateAtRowColumn(6, c)->setChocolateID(5);
    if (cascade) {
      model->chocolateAtRowColumn(5, 3)->setChocolateID(6);
      model->chocolateAtRowColumn(5, 4)->setChocolateID(6);
      model->chocolateAtRowColumn(6, 5)->setChocolateID(6);
    }
    HeadlessGame game(traced(), model.get());
    game.resume();
    ASSERT_TRUE(game.isWaiting());
    EXPECT_EQ(model->getGameScore(), cascade ? 60 : 30) << "every run of three at combo 1";
    EXPECT_EQ(model->getGameValue(), 20) << "no move was charged";
    EXPECT_TRUE(game.layer()->getShownVoices().empty());
    int turns = 0;
    for (const std::string& line : game.traceLines()) {
      if (line.find("beginNextTurn") == std::string::npos) continue;
      ++turns;
      EXPECT_NE(line.find("beginNextTurn 1 1 0 combo 1"), std::string::npos) << line;
    }
    EXPECT_EQ(turns, 1);
  }
}

TEST_F(Turn, ThePraiseVoiceFollowsTheCascadeSteps) {
  // Three colours cascade often. Every turn of a player's move that was no combination: one or two steps say
  // nothing, three or four (combo 4 or 5 at the next turn) "Great" or "Amazing", five or more "Fantastic" or
  // "Superb".
  LevelFixture s;
  s.rows = std::vector<std::string>(9, ".........");
  s.fillRandom = true;
  s.chocolates = {1, 2, 3};
  s.moves = 200;
  s.targets = {{1, 100000}};
  std::map<std::string, int> seen;
  for (std::int64_t seed = 1; seed <= 6 && seen.size() < 3; ++seed) {
    AppDelegate::resetShell();
    PlayedGame g = startGame(s, seed, traced());
    for (int i = 0; i < 40 && !g->isDecided(); ++i) {
      const std::vector<GameMove> options = g->possibleMoves();
      ASSERT_FALSE(options.empty());
      // Swaps of plain pieces only: a combination forces a voice of its own.
      const auto plain = std::find_if(options.begin(), options.end(), [&](const GameMove& mv) {
        return g.m().chocolateAtRowColumn(mv.r1, mv.c1)->isBaseType() && g.m().chocolateAtRowColumn(mv.r2, mv.c2)->isBaseType();
      });
      if (plain == options.end()) break;
      const std::size_t before = g->traceLines().size();
      ASSERT_TRUE(g->play(*plain));
      int combo = 0;
      std::string voice;
      for (std::size_t k = before; k < g->traceLines().size(); ++k) {
        const std::string& line = g->traceLines()[k];
        if (line.find("beginNextTurn 0") != std::string::npos && combo == 0)
          combo = std::stoi(line.substr(line.find("combo ") + 6));
        if (line.find("praise ") != std::string::npos) voice = line.substr(line.find("praise ") + 7);
        if (line.find("animateSpecialSwap") != std::string::npos) combo = -1;
      }
      if (combo < 0) continue;
      if (combo <= 3) {
        EXPECT_EQ(voice, "") << "combo " << combo;
        seen["none"]++;
      } else if (combo <= 5) {
        EXPECT_TRUE(voice == "ui_ff_7.png" || voice == "ui_ff_8.png") << "combo " << combo << ": " << voice;
        seen["great"]++;
      } else {
        EXPECT_TRUE(voice == "ui_ff_9.png" || voice == "ui_ff_6.png") << "combo " << combo << ": " << voice;
        seen["fantastic"]++;
      }
    }
  }
  EXPECT_EQ(seen.size(), 3u) << "every kind of turn was played";
}

TEST_F(Turn, AMoveEndsItsTurnOnceWhenItsCascadeIsOver) {
  // Four colours cascade often, and groups of pieces land a few frames apart. However the last pieces land, the
  // turn ends once a move, after the last blast: never while a cascade still blasts (input would come back and
  // the praise voice would judge half the cascade).
  LevelFixture s;
  s.rows = std::vector<std::string>(9, ".........");
  s.fillRandom = true;
  s.chocolates = {1, 2, 3, 4};
  s.moves = 200;
  s.targets = {{1, 100000}};
  int moves = 0;
  for (std::int64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    AppDelegate::resetShell();
    PlayedGame g = startGame(s, seed, traced());
    for (int i = 0; i < 40 && !g->isDecided(); ++i) {
      const std::vector<GameMove> options = g->possibleMoves();
      ASSERT_FALSE(options.empty());
      const std::size_t before = g->traceLines().size();
      ASSERT_TRUE(g->play(options[static_cast<std::size_t>(i * 5) % options.size()]));
      int turns = 0, blastsAfter = 0;
      bool shuffled = false;
      for (std::size_t k = before; k < g->traceLines().size(); ++k) {
        const std::string& line = g->traceLines()[k];
        if (line.find("beginNextTurn") != std::string::npos) ++turns;
        if (line.find("shuffleTip") != std::string::npos) shuffled = true;
        if (turns > 0 && line.find("blastItemList") != std::string::npos) ++blastsAfter;
      }
      if (shuffled) continue;  // the shuffle's own matches end the turn again
      ++moves;
      EXPECT_EQ(turns, 1) << "move " << i;
      EXPECT_EQ(blastsAfter, 0) << "move " << i;
    }
  }
  EXPECT_GT(moves, 180);
}

TEST_F(Turn, OneEffectSoundsOncePerFifteenthOfASecond) {
  // A run of three between boxes: six boxes lose a layer in the same wave, one sound.
  LevelFixture s = plainBoard();
  for (const int c : {2, 3, 4}) {
    s.boxes[{3, c}] = 0x12;
    s.boxes[{5, c}] = 0x12;
  }
  PlayedGame g = startGame(s, 1, traced());
  ASSERT_TRUE(g->play({4, 5, 4, 4}));
  const GameLayer& layer = g.layer();
  EXPECT_EQ(std::count(layer.getPlayedEffects().begin(), layer.getPlayedEffects().end(), 14), 6);
  EXPECT_EQ(countOf(layer.getPlayedSounds(), Sound::kWaffleDisappear), 1);

  // The same name again in the same tick sounds once; after 1/15 s it sounds again.
  GameLayer& l = *g->layer();
  const std::size_t before = l.getPlayedSounds().size();
  l.playEffect(Sound::kHammer);
  l.playEffect(Sound::kHammer);
  l.playEffect(Sound::kMagicWand);
  g->app().runFrames(2);
  l.playEffect(Sound::kHammer);
  g->app().runFrames(2);
  EXPECT_EQ(l.getPlayedSounds().size(), before + 2);
  g->app().runFrames(2);
  l.playEffect(Sound::kHammer);
  g->app().runFrames(2);
  EXPECT_EQ(countOf(l.getPlayedSounds(), Sound::kHammer), 2);
}

TEST_F(Turn, EveryScoreChangeIsShownSoNoStarGoesUnannounced) {
  // The run of three scores 10 a piece in one wave and so crosses all three star scores at once. Each change
  // asks for its refresh, and each refresh announces at most one star: the three changes announce the three stars
  // (nothing scores after this move, so a star left out would never be announced).
  LevelFixture s = plainBoard();
  s.s1 = 10, s.s2 = 20, s.s3 = 30;
  PlayedGame g = startGame(s, 1, traced());
  ASSERT_TRUE(g->play(kBlueRun));
  ASSERT_EQ(g.m().getGameScore(), 30);
  const std::vector<int>& effects = g.layer().getPlayedEffects();
  EXPECT_EQ(std::count(effects.begin(), effects.end(), EffectCode::kStarReached), 3);
}

TEST_F(Turn, TimedBlastsAndThePendingSpecialsKeepTheirTimes) {
  // A colour bomb and a striped piece of blue: the blue pieces become specials and go off one every 4/15 s; a
  // colour bomb and a plain piece: the pieces of its colour go 0.8 s after the swap.
  for (const bool striped : {true, false}) {
    SCOPED_TRACE(striped ? "colour bomb and striped" : "colour bomb and plain");
    AppDelegate::resetShell();
    LevelFixture s = plainBoard();
    s.guides[{6, 4}] = 0x101;
    s.guides[{6, 5}] = striped ? 0x25 : 5;
    PlayedGame g = startGame(s, 1, traced());
    ASSERT_TRUE(g->play({6, 4, 6, 5}));
    const std::vector<double> swapped = timesOf(g, "animateSpecialSwapCompletion");
    ASSERT_EQ(swapped.size(), 1u);
    if (striped) {
      const std::vector<double> off = timesOf(g, "startChocolateBlastTime ");
      // Four blue pieces were made specials; one may take another's ray before its turn.
      ASSERT_GE(off.size(), 3u);
      for (std::size_t i = 1; i < off.size(); ++i) {
        const double gap = off[i] - off[i - 1];
        EXPECT_TRUE(std::fabs(gap - 0.2667) < 0.01 || gap > 0.5) << "gap " << gap;
      }
    } else {
      const std::vector<double> due = timesOf(g, "timedBlast");
      ASSERT_EQ(due.size(), 1u);
      EXPECT_NEAR(due[0] - swapped[0], 0.8, 0.01);
    }
    EXPECT_TRUE(g->isWaiting() || g->isDecided());
    EXPECT_TRUE(g.m().getPendingSpecials().empty());
  }
}

}  // namespace
