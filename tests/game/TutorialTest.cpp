// The tutorial popup as a player meets it: only the step's swap reaches the board and it advances the tutorial,
// skipping records the level's key, and a step the popup cannot draw is passed by with one log line while the
// level stays playable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ImageCfg.h"
#include "config/LanguageCfg.h"
#include "config/PropCfg.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "layers/GuidePop.h"
#include "managers/LayerMgr.h"
#include "support/GameScene.h"
#include "utils/PieceID.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"

namespace {

class Tutorial : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    LanguageCfg::GetInstance()->init((std::string(SORVELLE_SOURCE_DIR) + "/assets/config/language.xml").c_str());
  }
  void TearDown() override {
    Log::setSink(nullptr);
    GameScene::TearDown();
  }
  // Warnings of the tutorial popup, as logged.
  std::vector<std::string> lines;
  void watchLog() {
    Log::setSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warn && line.find("GuidePop") != std::string::npos) lines.push_back(line);
    });
  }
};

HeadlessGame::Options asNewPlayer() {
  HeadlessGame::Options o = tracedGame();
  o.tutorials = true;
  return o;
}

// The blue run of blueRunBoard as the tutorial's swap: (4,5) onto (4,4); a purple run waits on row 7 for a move
// the tutorial does not teach: (7,5) onto (7,4).
LevelFixture taughtBoard() {
  LevelFixture s = blueRunBoard(30);
  s.guides[{7, 2}] = 6;
  s.guides[{7, 3}] = 6;
  s.guides[{7, 5}] = 6;
  s.guides[{4, 5}] = 5 | PieceID::kGuideSwap;
  s.guides[{4, 4}] = LevelFixture::fillerColour(4, 4) | PieceID::kGuideSwap;
  return s;
}

GuidePop* guidePop() { return dynamic_cast<GuidePop*>(LayerMgr::GetInstance()->getPopByState(LayerState::kGuidePop)); }

// A possible move that touches neither (4,4) nor (4,5).
GameMove moveAwayFromTheStep(const PlayedGame& g) {
  for (const GameMove& m : g->possibleMoves()) {
    const auto onStep = [](int r, int c) { return r == 4 && (c == 4 || c == 5); };
    if (!onStep(m.r1, m.c1) && !onStep(m.r2, m.c2)) return m;
  }
  return {-1, -1, -1, -1};
}

}  // namespace

TEST_F(Tutorial, AStepRefusesASwapOutsideItsCellsAndAdvancesOnItsOwn) {
  PlayedGame g = startGame(taughtBoard(), 1, asNewPlayer());
  g->app().runSeconds(1);  // the screen darkens, then the step is drawn
  ASSERT_TRUE(g.m().isTutorialRunning());
  ASSERT_EQ(g.m().getGuideStepCount(), 1);
  GuidePop* pop = guidePop();
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->getShownStep(), "swap");
  EXPECT_EQ(pop->getTipText(), "Swap these two pieces to make a row of three.");
  const GameMove away = moveAwayFromTheStep(g);
  ASSERT_GE(away.r1, 0);
  std::string reason;
  EXPECT_FALSE(g->play(away, &reason)) << "the popup keeps every touch off the step's cells";
  EXPECT_EQ(g.m().getGameValue(), 20);
  ASSERT_TRUE(g->play(kBlueRun, &reason)) << reason;
  EXPECT_EQ(g.m().getGameValue(), 19);
  EXPECT_EQ(guidePop(), nullptr);
  EXPECT_FALSE(g.m().isTutorialRunning());
  EXPECT_GT(g.m().getGuideIndex(), g.m().getGuideStepCount());
  // After it, every move is the player's.
  const GameMove next = moveAwayFromTheStep(g);
  ASSERT_GE(next.r1, 0);
  EXPECT_TRUE(g->play(next, &reason)) << reason;
  // The first level's tutorial counts as completed.
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::guideClosedKey(1), 0), 1);
}

TEST_F(Tutorial, SkippingEndsTheTutorialAndStoresTheLevelsKey) {
  PlayedGame g = startGame(taughtBoard(), 1, asNewPlayer());
  g->app().runSeconds(1);
  GuidePop* pop = guidePop();
  ASSERT_NE(pop, nullptr);
  pop->skipCallback();
  EXPECT_EQ(guidePop(), nullptr);
  EXPECT_FALSE(g.m().isTutorialRunning());
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::guideClosedKey(1), 0), 1);
  EXPECT_TRUE(g->play(moveAwayFromTheStep(g)));
}

TEST_F(Tutorial, AStepThePopupCannotDrawIsSkippedWithOneLineAndTheLevelStaysPlayable) {
  struct Case {
    const char* what;
    void (*spoil)(LevelFixture&);
  };
  const Case cases[] = {
      {"three swap cells", [](LevelFixture& s) { s.guides[{4, 3}] = 5 | PieceID::kGuideSwap; }},
      {"a swap cell on a hole",
       [](LevelFixture& s) {
         s.rows[4][4] = '#';
         s.guides[{4, 4}] = PieceID::kGuideSwap;
       }},
      {"swap cells apart",
       [](LevelFixture& s) {
         s.guides[{4, 4}] = LevelFixture::fillerColour(4, 4);
         s.guides[{7, 7}] = LevelFixture::fillerColour(7, 7) | PieceID::kGuideSwap;
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    AppDelegate::resetShell();
    lines.clear();
    watchLog();
    LevelFixture s = taughtBoard();
    k.spoil(s);
    PlayedGame g = startGame(s, 1, asNewPlayer());
    g->app().runSeconds(1);
    EXPECT_EQ(lines.size(), 1u) << (lines.empty() ? std::string("no line") : lines.back());
    EXPECT_EQ(guidePop(), nullptr);
    EXPECT_FALSE(g.m().isTutorialRunning());
    std::vector<GameMove> moves = g->possibleMoves();
    ASSERT_FALSE(moves.empty());
    std::string reason;
    EXPECT_TRUE(g->play(moves.front(), &reason)) << reason;
    Log::setSink(nullptr);
  }
}

// The boosters that open at a level are introduced once: their icons on their bar buttons, then the bubble.
TEST_F(Tutorial, TheBoostersThatOpenAtALevelAreIntroducedOnTheirButtons) {
  FileUtils::getInstance()->setSearchPaths({SORVELLE_ASSETS});
  loadSourceTables();
  PropCfg::GetInstance()->clear();
  ImageCfg::GetInstance()->clear();
  ASSERT_TRUE(PropCfg::GetInstance()->init() && ImageCfg::GetInstance()->init());
  PlayedGame g = startGame(blueRunBoard(30), 1, tracedGame(), 7);  // the shuffle (1005) opens at level 7
  Vec2 button;
  ASSERT_TRUE(g.layer().getPropButtonWorld(1005, button)) << "the bar shows the shuffle";
  g.layer().setPropIntroPolicy([](int id) { return id == 1005; });
  LayerMgr::GetInstance()->showLayerByState(LayerState::kGuidePop, DataMap{});
  GuidePop* pop = guidePop();
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->getIntroducedProps(), std::vector<int>{1005});
  g->app().runSeconds(1);
  EXPECT_EQ(pop->getShownStep(), "boosters");
  EXPECT_EQ(pop->getTipText(), LanguageCfg::GetInstance()->getLanguageStringForID(20071));
  EXPECT_FALSE(pop->getTipText().empty());
  pop->confirmCallback();
  EXPECT_EQ(guidePop(), nullptr);
  PropCfg::GetInstance()->clear();
  ImageCfg::GetInstance()->clear();
}
