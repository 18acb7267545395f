// Pools of skeletal animations: taken free ones first, grown when all are busy, given back in their setup
// pose, and a kind whose files are missing tried once.
#include "support/ShellFixture.h"

#include "managers/AnimationPool.h"

namespace {

class AnimationPoolTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(SkeletonManifest::getInstance()->loadFromText(
        R"({"skeletons":[{"json":"baozha.json","atlas":"baozha.atlas","animations":{"baozha":0.6}}]})", "test"));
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
  EXPECT_EQ(pool()->getSkeletonAnimationForNameNew("baozha", false, 1.f), b);
  pool()->recycleSkeletonAnimationForNameNew(nullptr, "baozha");

  // Filling adds free animations.
  pool()->getSkeletonAnimationForNameNew("baozha", true, 1.f);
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
  EXPECT_EQ(countWarnings("nothing_here"), 1);
}
