// The headless clock's jump: a game whose clock jumps over the frames in which nothing acts goes exactly as the
// same game stepped frame by frame, step by step and to the same virtual times, and costs far fewer frames.
#include <gtest/gtest.h>

#include "support/GameScene.h"

namespace {

using FastForward = GameScene;

struct Played {
  std::string outcome;
  std::vector<std::string> trace;
  std::uint64_t frames = 0;
  std::uint64_t ticks = 0;
};

// Up to 30 moves, each a possible swap picked by its place in the list, then the game runs to its result.
Played play(const LevelFixture& level, std::int64_t seed, bool jump) {
  HeadlessGame::Options options;
  options.jump = jump;
  options.trace = true;
  PlayedGame g = startGame(level, seed, options);
  for (int i = 0; i < 30 && !g->isDecided(); ++i) {
    const std::vector<GameMove> moves = g->possibleMoves();
    if (moves.empty()) break;
    g->play(moves[static_cast<std::size_t>(i * 7) % moves.size()]);
  }
  g->settle();
  Played p{snapshot(g), g->traceLines(), g->app().getSteppedFrameCount(), 0};
  for (const Node* n = g.layer().getPieceLayer(); n != nullptr;) {
    // Where every sprite stands ends the comparison: the pictures as a player sees them.
    for (const NodePtr& child : const_cast<Node*>(n)->getChildren()) {
      char at[64];
      std::snprintf(at, sizeof at, " %g,%g", static_cast<double>(child->getPositionX()),
                    static_cast<double>(child->getPositionY()));
      p.outcome += at;
    }
    n = nullptr;
  }
  p.ticks = static_cast<std::uint64_t>(std::llround(Director::getInstance()->getTotalTime() * 60));
  return p;
}

TEST_F(FastForward, AJumpingClockPlaysTheGameFrameByFrameWouldPlay) {
  LevelFixture level = obstacleLevel();
  for (std::int64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    AppDelegate::resetShell();
    const Played stepped = play(level, seed, false);
    AppDelegate::resetShell();
    const Played jumped = play(level, seed, true);
    EXPECT_EQ(jumped.outcome, stepped.outcome);
    ASSERT_EQ(jumped.trace.size(), stepped.trace.size());
    for (std::size_t i = 0; i < stepped.trace.size(); ++i) ASSERT_EQ(jumped.trace[i], stepped.trace[i]) << i;
    EXPECT_EQ(jumped.ticks, stepped.ticks);
    // The pieces fall frame by frame; the swaps, blast waves and pauses between them are jumped.
    EXPECT_LT(jumped.frames * 10, stepped.frames * 8) << "the jumps leave out many frames";
  }
}

}  // namespace
