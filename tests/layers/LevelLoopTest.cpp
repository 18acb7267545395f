// The whole loop headless: start-up to the map, the pre-level popup, a level won by replaying its moves, the win
// popup, and back to the map with the life, the stars and the next level stored.

#include "layers/LevelFixture.h"

namespace {

// Level 1 dealt from seed 2027 and won in ten moves (found by a player taking a red piece whenever one could
// match): the goal is ten red pieces.
constexpr std::int64_t kSeed = 2027;
constexpr const char* kWinningMoves = "1,2,2,2;1,2,2,2;0,1,0,2;0,3,1,3;0,1,1,1;1,2,2,2;1,0,1,1;1,4,2,4;0,3,1,3;1,3,2,3";

class LevelLoopTest : public LevelTest {
 protected:
  void startAndPlayLevelOne() {
    launch();
    runUntilLoaded();
    // A player who has seen level 1's tutorial.
    Utils::setIntegerForKey(SettingKeys::guideClosedKey(1), 1);
    openPreLevel(1);
    EXPECT_FALSE(coinLife()->isVisible()) << "the bar hides behind the pre-level popup";
    model()->seedRandom(kSeed);
    pressReady();
    EXPECT_EQ(lives(), 4);
    std::vector<GameMove> moves;
    std::string error;
    ASSERT_TRUE(parseGameMoves(kWinningMoves, moves, error)) << error;
    for (std::size_t i = 0; i < moves.size(); ++i) ASSERT_TRUE(play(moves[i])) << "move " << i;
    ASSERT_TRUE(runUntil([] { return pop(LayerState::kGameCompletePop) != nullptr; }, 300)) << "not won";
  }

  static GameCompletePop* result() { return pop<GameCompletePop>(LayerState::kGameCompletePop); }
};

}  // namespace

TEST_F(LevelLoopTest, StartUpToTheMapAWonLevelAndBackToTheNextOnesPopup) {
  startAndPlayLevelOne();
  GameCompletePop* won = result();
  ASSERT_FALSE(won->isPreLevel());
  const int stars = model()->getGameStar();
  EXPECT_GE(stars, 1);
  EXPECT_EQ(lives(), 5) << "a won level gives its life back";
  EXPECT_EQ(model()->getStarForLevel(1), stars);
  EXPECT_EQ(model()->getScoreForLevel(1), model()->getGameScore());
  EXPECT_EQ(model()->getPlayMaxLevel(), 2);
  EXPECT_TRUE(SessionState::GetInstance()->isNextLevelAnimation());

  // The stars come one after another; then the buttons take touches.
  ui::Button* next = widget<ui::Button>(won->getPanel(), "next");
  EXPECT_FALSE(next->isEnabled());
  ASSERT_TRUE(runUntil([&] { return next->isEnabled(); }, 5));
  EXPECT_EQ(won->getStarsShown(), stars);

  // Next: the map plays the unlock of level 2 and then opens its pre-level popup.
  tap(next);
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kLevel);
  ASSERT_TRUE(runUntil([] { return pop(LayerState::kGameCompletePop) != nullptr; }, 10));
  EXPECT_TRUE(result()->isPreLevel());
  EXPECT_EQ(model()->getGameLevel(), 2);
  EXPECT_FALSE(SessionState::GetInstance()->isNextLevelAnimation());
  EXPECT_EQ(background()->getLevelButton(2)->getName(), "level_button");
}

TEST_F(LevelLoopTest, AReplayThatScoresLessKeepsTheBestAndItsStars) {
  launch();
  runUntilLoaded();
  Utils::setIntegerForKey(SettingKeys::levelScoreKey(1), 999999);
  Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, 2);
  resetEverything();
  startAndPlayLevelOne();
  EXPECT_LT(model()->getGameScore(), 999999);
  EXPECT_EQ(model()->getScoreForLevel(1), 999999);
  EXPECT_EQ(model()->getStarForLevel(1), 3);
  EXPECT_FALSE(SessionState::GetInstance()->isNextLevelAnimation()) << "no new level";
  EXPECT_EQ(lives(), 5);

  // Retry: the map, the same level, its pre-level popup.
  ui::Button* retry = widget<ui::Button>(result()->getPanel(), "retry");
  ASSERT_TRUE(runUntil([&] { return retry->isEnabled(); }, 5));
  tap(retry);
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kLevel);
  ASSERT_NE(result(), nullptr);
  EXPECT_TRUE(result()->isPreLevel());
  EXPECT_EQ(model()->getGameLevel(), 1);
}

namespace {

// The result form of a won level on the level screen, as the end of the level leaves it: the result stored, the
// popup shown.
class StageEndTest : public LevelTest {
 protected:
  GameCompletePop* winLevel(int level) {
    launch();
    runUntilLoaded();
    setProgress(level, (level + 49) / 50);
    model()->setGameLevel(level);
    EXPECT_TRUE(model()->loadDataFromFile());
    model()->startLevel(7);
    layers()->showLayerByState(LayerState::kGame);
    EXPECT_TRUE(runUntil([] { return game() && game()->isWaitingForMove(); }, 30));
    // Some of these levels open with a tutorial step (the first boss does); the win comes over it here.
    layers()->removeLayerByState(LayerState::kGuidePop);
    model()->addGameScore(1'000'000);
    if (model()->saveGameData()) SessionState::GetInstance()->setNextLevelAnimation(true);
    layers()->showLayerByState(LayerState::kGameCompletePop);
    auto* won = pop<GameCompletePop>(LayerState::kGameCompletePop);
    EXPECT_NE(won, nullptr);
    if (!won) return nullptr;
    EXPECT_FALSE(won->isPreLevel());
    EXPECT_TRUE(runUntil([&] { return widget<ui::Button>(won->getPanel(), "next")->isEnabled(); }, 5));
    return won;
  }
};

}  // namespace

TEST_F(StageEndTest, WinningTheLastLevelOfAStageFliesToTheNextAndOpensItsFirstLevel) {
  GameCompletePop* won = winLevel(50);
  ASSERT_NE(won, nullptr);
  EXPECT_EQ(model()->getPlayMaxLevel(), 51);
  tap(widget<ui::Button>(won->getPanel(), "next"));
  EXPECT_EQ(background()->getDisplayedStage(), 1) << "the win plays on the stage that was won";
  ASSERT_TRUE(runUntil([] { return pop(LayerState::kGameCompletePop) != nullptr; }, 20));
  EXPECT_TRUE(pop<GameCompletePop>(LayerState::kGameCompletePop)->isPreLevel());
  EXPECT_EQ(model()->getGameLevel(), 51);
  EXPECT_EQ(background()->getDisplayedStage(), 2);
}

TEST_F(StageEndTest, AfterTheLastLevelNextShowsTheMapAlone) {
  GameCompletePop* won = winLevel(150);
  ASSERT_NE(won, nullptr);
  EXPECT_EQ(model()->getPlayMaxLevel(), 151);
  tap(widget<ui::Button>(won->getPanel(), "next"));
  EXPECT_EQ(layers()->getCurrentState(), LayerState::kLevel);
  app.runSeconds(5);
  EXPECT_EQ(pop(LayerState::kGameCompletePop), nullptr);
  EXPECT_EQ(pop(LayerState::kGameClearedPop), nullptr);
}
