// Actions on the 60 frames-per-second clock: timing of sequences, tags, easings, pausing.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/Easing.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace {

class ActionTest : public EngineTest {
 protected:
  // The counter starts at 0 with the test's own app, so the first tick of a test is frame 1.
  int frame() const { return static_cast<int>(app.getFrameCount()); }
};

TEST_F(ActionTest, DelayThenCallFiresOnTheExpectedFrame) {
  // The tolerance shows at 0.26666668 s: that lies about 1e-8 s after tick 16, and without the
  // margin the call would wait for tick 17.
  struct Case {
    double delay;
    int expectedFrame;  // frames counted from 1 after the action was run
  };
  // The first tick at or after the delay (within 1e-6 s): 0.02 s waits for tick 2 and 0.04 s for tick 3, where
  // rounding d x 60 would give 1 and 2.
  const std::vector<Case> cases = {{0.0, 1},   {1.0 / 60, 1}, {2.0 / 60, 2}, {1.0 / 15, 4},  {0.25, 15},
                                   {0.5, 30},  {1.0, 60},     {0.3, 18},     {0.02, 2},      {0.04, 3},
                                   {0.26666668, 16}, {0.8, 48}};
  for (const auto& c : cases) {
    auto n = box(scene.get(), "n", {}, {});
    const int start = frame();
    int firedAt = -1;
    n->runAction(Sequence::create(DelayTime::create(c.delay), CallFunc::create([&] { firedAt = frame() - start; })));
    EXPECT_EQ(firedAt, -1) << "nothing runs inside runAction";
    // Five frames more than needed, so a late call is recorded with its real frame and not just as
    // missing.
    app.runFrames(c.expectedFrame + 5);
    EXPECT_EQ(firedAt, c.expectedFrame) << "delay " << c.delay;
    n->removeFromParent();
  }
}

TEST_F(ActionTest, SequenceCarriesCallsDelaysAndZeroDelaysAcrossFrames) {
  auto n = box(scene.get(), "n", {}, {});
  std::vector<std::pair<std::string, int>> log;
  // The text pointer is captured by value because the parameter is gone when the callback runs.
  // The log is captured by reference and outlives the action.
  auto mark = [&](const char* what) { return CallFunc::create([&log, this, what] { log.emplace_back(what, frame()); }); };
  // A call takes no time, so the delay of 0.1 s still ends on frame 6. The zero delay does not
  // cost a frame either: b, c and d share frame 6. The move of 0.05 s takes 3 more frames and e
  // follows on frame 9.
  n->runAction(Sequence::create(mark("a"), DelayTime::create(0.1), mark("b"), mark("c"), DelayTime::create(0),
                                mark("d"), MoveBy::create(0.05, {3, 0}), mark("e")));
  app.runFrames(20);
  const std::vector<std::pair<std::string, int>> expected = {{"a", 1}, {"b", 6}, {"c", 6}, {"d", 6}, {"e", 9}};
  EXPECT_EQ(log, expected);
  EXPECT_FLOAT_EQ(n->getPositionX(), 3);
}

TEST_F(ActionTest, ActionRunFromACallbackWaitsForTheNextTick) {
  auto n = box(scene.get(), "n", {}, {});
  std::vector<int> frames;
  // Both new actions are added during tick 1 and first run on tick 2. Running them at once would
  // let a callback that restarts itself loop within one tick.
  n->runAction(CallFunc::create([&] {
    frames.push_back(frame());
    n->runAction(Sequence::create(DelayTime::create(0), CallFunc::create([&] { frames.push_back(frame()); })));
    n->runAction(CallFunc::create([&] { frames.push_back(frame()); }));
  }));
  app.runFrames(4);
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 2}));
}

TEST_F(ActionTest, TagsFindStopAndCount) {
  auto n = box(scene.get(), "n", {}, {});
  int fired = 0;
  // The tag is set on the whole sequence, so stopping by tag also drops the call that is still to
  // come.
  auto tagged = [&](int tag) {
    auto a = Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++fired; }));
    a->setTag(tag);
    return a;
  };
  n->runAction(tagged(901));
  n->runAction(tagged(901));
  n->runAction(tagged(5));
  EXPECT_EQ(n->getNumberOfRunningActionsByTag(901), 2u);
  EXPECT_NE(n->getActionByTag(5), nullptr);
  n->stopActionByTag(901);
  EXPECT_EQ(n->getNumberOfRunningActionsByTag(901), 1u) << "stopActionByTag stops one";
  n->stopAllActionsByTag(901);
  EXPECT_EQ(n->getNumberOfRunningActionsByTag(901), 0u);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  // The delay ends on frame 6, so 10 frames are enough for any sequence left running to fire.
  app.runFrames(10);
  EXPECT_EQ(fired, 1) << "only the untagged-901 action fires";
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "finished actions are not counted";
}

TEST_F(ActionTest, StoppingFromInsideACallbackEndsTheSequence) {
  auto n = box(scene.get(), "n", {}, {});
  int after = 0;
  auto other = Sequence::create(DelayTime::create(0.5), CallFunc::create([&] { ++after; }));
  other->setTag(2);
  // The tag has to be set before the move, as the pointer is handed over here.
  n->runAction(std::move(other));
  // The first call stops the sequence it belongs to while that sequence is being stepped. The
  // second call must then not run, nor the one waiting behind the delay of 0.5 s, so the count
  // stays 0.
  n->runAction(Sequence::create(CallFunc::create([&] { n->stopAllActions(); }), CallFunc::create([&] { ++after; })));
  app.runFrames(60);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, EveryEasingHitsItsEndValues) {
  const EaseType all[] = {
      EaseType::Linear,         EaseType::In,           EaseType::Out,           EaseType::InOut,
      EaseType::SineIn,         EaseType::SineOut,      EaseType::SineInOut,     EaseType::QuadIn,
      EaseType::QuadOut,        EaseType::QuadInOut,    EaseType::CubicIn,       EaseType::CubicOut,
      EaseType::CubicInOut,     EaseType::QuartIn,      EaseType::QuartOut,      EaseType::QuartInOut,
      EaseType::QuintIn,        EaseType::QuintOut,     EaseType::QuintInOut,    EaseType::ExponentialIn,
      EaseType::ExponentialOut, EaseType::ExponentialInOut, EaseType::CircleIn,  EaseType::CircleOut,
      EaseType::CircleInOut,    EaseType::BackIn,       EaseType::BackOut,       EaseType::BackInOut,
      EaseType::ElasticIn,      EaseType::ElasticOut,   EaseType::ElasticInOut,  EaseType::BounceIn,
      EaseType::BounceOut,      EaseType::BounceInOut,
  };
  for (EaseType type : all) {
    const int id = static_cast<int>(type);
    // The end values have to be exact. A curve whose formula only comes near 0 or 1 would leave a
    // node slightly off its target.
    EXPECT_DOUBLE_EQ(Easing::apply(type, 0), 0) << "type " << id;
    EXPECT_DOUBLE_EQ(Easing::apply(type, 1), 1) << "type " << id;
    // Continuity near the ends: no jump at the first or last frame.
    EXPECT_NEAR(Easing::apply(type, 1e-7), 0, 1e-3) << "type " << id;
    EXPECT_NEAR(Easing::apply(type, 1 - 1e-7), 1, 1e-3) << "type " << id;

    auto n = box(scene.get(), "n", {10, 10}, {});
    n->runAction(EaseAction::create(MoveTo::create(0.5, {100, -40}), type));
    app.runFrames(30);
    // 0.5 s is 30 frames, and on the last one the position is compared without a tolerance.
    EXPECT_EQ(n->getPosition(), Vec2(100, -40)) << "type " << id;
    n->removeFromParent();
  }
}

TEST_F(ActionTest, EasingShapesOvershootAndMirror) {
  EXPECT_LT(Easing::apply(EaseType::BackIn, 0.2), 0) << "back in pulls back first";
  EXPECT_GT(Easing::apply(EaseType::BackOut, 0.8), 1) << "back out overshoots";
  EXPECT_LT(Easing::apply(EaseType::SineIn, 0.5), 0.5);
  EXPECT_GT(Easing::apply(EaseType::SineOut, 0.5), 0.5);
  EXPECT_NEAR(Easing::apply(EaseType::ExponentialInOut, 0.5), 0.5, 1e-9);
  // The third argument is the exponent: 0.5 to the power of 3 is 0.125.
  EXPECT_NEAR(Easing::apply(EaseType::In, 0.5, 3), 0.125, 1e-9);
  for (double t : {0.1, 0.3, 0.45}) {
    // The in-out curve is symmetric about its middle, so the values at t and 1 - t add up to 1
    // even where it overshoots.
    EXPECT_NEAR(Easing::apply(EaseType::BackInOut, t) + Easing::apply(EaseType::BackInOut, 1 - t), 1, 1e-9);
  }
}

TEST_F(ActionTest, IntervalActionsReachTheirTargets) {
  auto n = box(scene.get(), "n", {5, 5}, {});
  n->setRotation(350);
  n->setOpacity(0);
  // The parts have different lengths and run side by side. The spawn lasts as long as its longest
  // part, 0.3 s or 18 frames, while the fade is done after 6.
  n->runAction(Spawn::create(MoveBy::create(0.2, {10, -5}), ScaleTo::create(0.2, 2, 3), RotateTo::create(0.2, 10),
                             FadeIn::create(0.1), TintTo::create(0.3, {10, 20, 30})));
  app.runFrames(6);
  // Six frames are half of the 0.2 s: 350 + 20 / 2 = 360. The angle is not brought back into 0 to
  // 360, so it ends at 370.
  EXPECT_NEAR(n->getRotation(), 360, 0.01) << "rotate-to turns the short way (+20, not -340)";
  app.runFrames(30);
  EXPECT_EQ(n->getPosition(), Vec2(15, 0));
  EXPECT_FLOAT_EQ(n->getScaleX(), 2);
  EXPECT_FLOAT_EQ(n->getScaleY(), 3);
  EXPECT_NEAR(n->getRotation(), 370, 0.01);
  EXPECT_EQ(n->getOpacity(), 255);
  EXPECT_EQ(n->getColor(), Color3B(10, 20, 30));
  // In a sequence the three steps take 6 frames each, 18 in all. The by-actions start from the
  // current values: scale 2 x 0.5 = 1 and rotation 370 - 20 = 350.
  n->runAction(Sequence::create(ScaleBy::create(0.1, 0.5f), RotateBy::create(0.1, -20), FadeOut::create(0.1)));
  app.runFrames(20);
  EXPECT_FLOAT_EQ(n->getScaleX(), 1);
  EXPECT_NEAR(n->getRotation(), 350, 0.01);
  EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(ActionTest, ToActionsLandExactlyOnAwkwardTargets) {
  // Adding the float difference to the start can miss the target by a rounding error, most of all
  // between a large and a small number. The exact comparisons below therefore need the last step
  // to land on the target value itself.
  const std::vector<std::pair<Vec2, Vec2>> moves = {
      {{0.1f, 0.7f}, {0.3f, -0.9f}}, {{1e5f + 0.1f, 3}, {0.2f, 1e5f}}, {{-76.26316f, 69}, {345.5f, 686.36847f}}};
  for (const auto& [from, to] : moves) {
    auto n = box(scene.get(), "n", from, {});
    n->setScale(0.1f);
    n->runAction(Spawn::create(MoveTo::create(0.3, to), ScaleTo::create(0.3, 0.7f, 1.3f)));
    app.runFrames(20);
    EXPECT_EQ(n->getPosition(), to);
    EXPECT_EQ(n->getScaleX(), 0.7f);
    EXPECT_EQ(n->getScaleY(), 1.3f);
    n->removeFromParent();
  }
}

TEST_F(ActionTest, RepeatAndRepeatForever) {
  auto n = box(scene.get(), "n", {}, {});
  std::vector<int> frames;
  // The passes follow one another without a lost frame: 0.1 s is 6 frames, so the calls come on 6,
  // 12 and 18.
  n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { frames.push_back(frame()); })), 3));
  int perFrame = 0;
  // The inner action has no length. Repeating it until time is used up would never leave the tick,
  // hence one run per tick.
  auto forever = RepeatForever::create(CallFunc::create([&] { ++perFrame; }));
  forever->setTag(77);
  n->runAction(std::move(forever));
  app.runFrames(30);
  EXPECT_EQ(frames, (std::vector<int>{6, 12, 18}));
  EXPECT_EQ(perFrame, 30) << "an instant action repeated forever runs once per tick";
  EXPECT_EQ(n->getNumberOfRunningActionsByTag(77), 1u);
  n->stopActionByTag(77);
  app.runFrames(2);
  EXPECT_EQ(perFrame, 30);
}

TEST_F(ActionTest, ActionsPauseAndResumeWithTheirNode) {
  auto n = box(scene.get(), "n", {0, 0}, {});
  // 60 units in 60 frames is one unit per frame. The 100 paused frames add nothing, and 10 + 50
  // frames complete the way.
  n->runAction(MoveBy::create(1.0, {60, 0}));
  app.runFrames(10);
  n->pause();
  app.runFrames(100);
  EXPECT_NEAR(n->getPositionX(), 10, 0.01);
  n->resume();
  app.runFrames(50);
  EXPECT_NEAR(n->getPositionX(), 60, 0.01);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ProgressActionsMoveAProgressBar) {
  auto bar = ProgressTimer::create(Sprite::create());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
  bar->setType(ProgressTimer::Type::Bar);
  bar->setPercentage(20);
  scene->addChild(bar);
  // The bar goes from 20 to 80 in 24 frames, so after 12 it stands at 20 + 30 = 50.
  bar->runAction(ProgressTo::create(0.4, 80));
  app.runFrames(12);
  EXPECT_NEAR(bar->getPercentage(), 50, 0.01) << "from where it was";
  app.runFrames(12);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 80);
  // The first of 6 frames gives about 150 - 27 = 123, which is held at 100, and the end value of
  // -10 is held at 0.
  bar->runAction(ProgressFromTo::create(0.1, 150, -10));
  app.runFrames(1);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 100) << "clamped to 0..100";
  app.runFrames(6);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
}

TEST_F(ActionTest, PausedDirectorHoldsActionsButCountsFrames) {
  auto n = box(scene.get(), "n", {0, 0}, {});
  n->runAction(MoveBy::create(0.5, {30, 0}));
  Director::getInstance()->pause();
  app.runFrames(10);
  EXPECT_FLOAT_EQ(n->getPositionX(), 0);
  // The frame counter goes on while paused, so it cannot be used to measure how far an action has
  // come.
  EXPECT_EQ(Director::getInstance()->getTotalFrames(), 10u);
  Director::getInstance()->resume();
  // The full 30 frames are still needed, since the paused ones did not count towards the 0.5 s.
  app.runFrames(30);
  EXPECT_FLOAT_EQ(n->getPositionX(), 30);
}

TEST_F(ActionTest, RemoveSelfReleasesTheNodeAtTheEnd) {
  // The weak pointer watches the node without keeping it alive. The inner block drops the local
  // pointer, so the scene is left as the holder and removing the node there must free it.
  std::weak_ptr<Node> weak;
  {
    auto n = box(scene.get(), "n", {}, {});
    weak = n;
    n->runAction(Sequence::create(FadeOut::create(0.1), RemoveSelf::create()));
  }
  app.runFrames(5);
  EXPECT_FALSE(weak.expired());
  // The fade of 0.1 s ends on frame 6, and the removal runs in that same frame, while the node's
  // own action is being stepped.
  app.runFrames(1);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, NullAndZeroLengthCompositesAreHarmless) {
  auto n = box(scene.get(), "n", {}, {});
  int calls = 0;
  EXPECT_EQ(n->runAction(nullptr), nullptr);
  n->runAction(Sequence::create(std::vector<ActionPtr>{}));
  n->runAction(Spawn::create(CallFunc::create([&] { ++calls; }), CallFunc::create([&] { ++calls; })));
  n->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 3));
  n->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 0));
  // Two calls come from the spawn, three from the repeat and none from the repeat of 0. Two frames
  // suffice because a repeated call does not need a tick for each run, and the empty sequence ends
  // without staying in the count.
  app.runFrames(2);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

}  // namespace
