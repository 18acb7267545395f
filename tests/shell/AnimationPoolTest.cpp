// Pools of skeletal animations: taken free ones first, grown when all are busy, given back in their setup
// pose, and a kind whose files are missing tried once.
#include "support/ShellFixture.h"

#include "managers/AnimationPool.h"

namespace {

// Works the shared pool through its singleton: a test asks for animations by kind name, hands them
// back by raw pointer and name, and follows the pool's size against its in-use count. SetUp writes
// the skeleton file for "baozha" before each test, so that kind can be made; the failure tests use
// a kind with no file and one whose file is broken.
class AnimationPoolTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    writeSkeleton("baozha", "baozha", 0.6f);
  }
  static AnimationPool* pool() { return AnimationPool::GetInstance(); }
};

}  // namespace

TEST_F(AnimationPoolTest, FreeAnimationsAreReusedAndThePoolGrowsOnlyWhenAllAreBusy) {
  ASSERT_TRUE(pool()->warmUp({"baozha", 2, 1.f}));
  EXPECT_EQ(pool()->getPoolSize("baozha"), 2u);
  auto a = pool()->getSkeletonAnimationForNameNew("baozha", false, 1.f);
  auto b = pool()->getSkeletonAnimationForNameNew("baozha", false, 1.f);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool()->getInUseCount("baozha"), 2u);
  // Both warmed animations are out, so this request has to make a third and the size goes from 2
  // to 3.
  auto c = pool()->getSkeletonAnimationForNameNew("baozha", false, 1.f);
  ASSERT_TRUE(c);
  EXPECT_EQ(pool()->getPoolSize("baozha"), 3u);

  // Given back: off its parent, in its setup pose, and the next one taken.
  auto parent = Node::create();
  parent->addChild(b);
  b->setAnimation(0, "baozha", false);
  pool()->recycleSkeletonAnimationForNameNew(b.get(), "baozha");
  EXPECT_EQ(b->getParent(), nullptr);
  EXPECT_TRUE(b->isInSetupPose());
  EXPECT_EQ(pool()->getInUseCount("baozha"), 2u);
  // With three in the pool and two in use, b is the only free one, so the pool must hand out that
  // same object instead of making a fourth.
  EXPECT_EQ(pool()->getSkeletonAnimationForNameNew("baozha", false, 1.f), b);
  // Giving back null changes nothing: the in-use count is still 3 below.
  pool()->recycleSkeletonAnimationForNameNew(nullptr, "baozha");

  // Filling adds free animations.
  pool()->getSkeletonAnimationForNameNew("baozha", true, 1.f);
  // The filling call makes one more even though nothing is asked to play: size goes from 3 to 4
  // while the in-use count stays at 3.
  EXPECT_EQ(pool()->getPoolSize("baozha"), 4u);
  EXPECT_EQ(pool()->getInUseCount("baozha"), 3u);
  pool()->destorySkeletonAnimationForNameNew("baozha");
  EXPECT_EQ(pool()->getPoolSize("baozha"), 0u);
}

TEST_F(AnimationPoolTest, AKindThatCannotBeMadeIsTriedOnce) {
  EXPECT_FALSE(pool()->warmUp({"nothing_here", 5, 1.f}));
  EXPECT_TRUE(pool()->isMissing("nothing_here"));
  EXPECT_EQ(pool()->getSkeletonAnimationForNameNew("nothing_here", false, 1.f), nullptr);
  EXPECT_EQ(pool()->getPoolSize("nothing_here"), 0u);
  // The warm-up and the later request both fail, yet only one warning is logged between them.
  EXPECT_EQ(countWarnings("nothing_here"), 1);
}

TEST_F(AnimationPoolTest, ADamagedFileIsToldOnceAndLeavesNoEntry) {
  // The outermost brace is never closed, so the text cannot be parsed as JSON.
  dir.write("suolian.json", "{\"bones\": [{\"name\": \"root\"}], \"animations\": {\"suolian00\": {\"duration\": -1}}");
  EXPECT_FALSE(pool()->warmUp({"suolian", 40, 1.f}));
  EXPECT_EQ(pool()->getSkeletonAnimationForNameNew("suolian", false, 1.f), nullptr);
  EXPECT_FALSE(pool()->warmUp({"suolian", 40, 1.f}));
  EXPECT_EQ(pool()->getPoolSize("suolian"), 0u);
  EXPECT_EQ(countWarnings("suolian.json"), 1);
}

TEST_F(AnimationPoolTest, GivenBackAnimationsCarryNothingOfTheirLastEffect) {
  launch();
  auto parent = Node::create();
  // The parent hangs in the running scene so that stepping the app reaches the animation's actions
  // and playback; launch() has to come first.
  Director::getInstance()->getRunningScene()->addChild(parent);
  auto a = pool()->getSkeletonAnimationForNameNew("baozha", false, 1.f);
  ASSERT_NE(a, nullptr);
  int ends = 0;
  a->setEndListener([&](TrackEntry*) { ++ends; });
  a->setRotation(90);
  a->setTimeScale(3);
  parent->addChild(a);
  a->setAnimation(0, "baozha", false);
  // Its effect meant to give it back itself, later; it is given back early instead (the screen closed).
  SkeletonAnimation* raw = a.get();
  a->runAction(Sequence::create(DelayTime::create(0.3), CallFunc::create([raw] {
    pool()->recycleSkeletonAnimationForNameNew(raw, "baozha");
  })));
  for (int i = 0; i < 5; ++i) app.step();
  pool()->recycleSkeletonAnimationForNameNew(a.get(), "baozha");
  auto again = pool()->getSkeletonAnimationForNameNew("baozha", false, 1.f);
  ASSERT_EQ(again, a);
  EXPECT_EQ(again->getCurrent(), nullptr);
  EXPECT_FLOAT_EQ(again->getRotation(), 0);
  EXPECT_FLOAT_EQ(again->getTimeScale(), 1);
  parent->addChild(again);
  again->setAnimation(0, "baozha", false);
  // These frames give the old delayed action time to fire. Had it survived the give-back, it would
  // recycle the animation under its new user, dropping the count to 0 and taking it off its
  // parent.
  for (int i = 0; i < 30; ++i) app.step();
  EXPECT_EQ(pool()->getInUseCount("baozha"), 1u) << "the last user's give-back does not take it from the next";
  EXPECT_EQ(again->getParent(), parent.get());
  for (int i = 0; i < 30; ++i) app.step();
  EXPECT_EQ(ends, 0) << "the last user's listener is gone";
}
