// Skeletal animation timing from the manifest: end, complete and named events under time scales.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"

namespace {

class SkeletonTest : public EngineAssetTest {
 protected:
  int frame() const { return static_cast<int>(app.getFrameCount()); }
  std::shared_ptr<SkeletonAnimation> hammer() {
    auto s = SkeletonAnimation::create("spine/chuizi.json", "spine/chuizi.atlas");
    if (s) scene->addChild(s);
    return s;
  }
};

TEST_F(SkeletonTest, EndEventComesAfterTheManifestLengthOverTheTimeScale) {
  struct Case {
    float timeScale;
    int expectedFrame;  // length 1.0 s at 60 frames per second
  };
  const std::vector<Case> cases = {{1.0f, 60}, {2.0f, 30}, {1.5f, 40}, {0.5f, 120}, {1.25f, 48}};
  for (const auto& c : cases) {
    auto s = hammer();
    ASSERT_NE(s, nullptr);
    int endedAt = -1, completes = 0;
    const int start = frame();
    s->setEndListener([&](TrackEntry* e) {
      EXPECT_EQ(e->animation, "chuizi");
      endedAt = frame() - start;
    });
    s->setCompleteListener([&](TrackEntry*) { ++completes; });
    s->setTimeScale(c.timeScale);
    ASSERT_NE(s->setAnimation(0, "chuizi", false), nullptr);
    app.runFrames(c.expectedFrame + 10);
    EXPECT_EQ(endedAt, c.expectedFrame) << "time scale " << c.timeScale;
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(s->getCurrent(), nullptr) << "a once-played animation leaves its track";
    s->removeFromParent();
  }
}

TEST_F(SkeletonTest, LoopsCompleteEveryLengthAndNeverEnd) {
  auto s = hammer();
  ASSERT_NE(s, nullptr);
  std::vector<int> completes;
  int ends = 0;
  s->setCompleteListener([&](TrackEntry* e) { completes.push_back(e->completedLoops * 1000 + frame()); });
  s->setEndListener([&](TrackEntry*) { ++ends; });
  s->setAnimation(0, "idle", true);  // 0.5 s
  app.runFrames(95);
  EXPECT_EQ(completes, (std::vector<int>{1030, 2060, 3090}));
  EXPECT_EQ(ends, 0);
}

TEST_F(SkeletonTest, QueuedAnimationsEventsAndReplacementFromAListener) {
  auto s = hammer();
  ASSERT_NE(s, nullptr);
  std::vector<std::string> log;
  s->setStartListener([&](TrackEntry* e) { log.push_back("start " + e->animation + "@" + std::to_string(frame())); });
  s->setEventListener([&](TrackEntry*, const std::string& ev) { log.push_back(ev + "@" + std::to_string(frame())); });
  s->setAnimation(0, "chuizi", false);
  s->addAnimation(0, "idle", false, 0.25f);
  app.runFrames(120);
  EXPECT_EQ(log, (std::vector<std::string>{"start chuizi@0", "hit@27", "start idle@75"}));

  // An end listener that starts the next animation on the same track.
  log.clear();
  s->setEndListener([&](TrackEntry* e) {
    if (e->animation == "idle") s->setAnimation(0, "chuizi", false);
  });
  s->setAnimation(0, "idle", false);
  app.runFrames(31);
  ASSERT_NE(s->getCurrent(), nullptr);
  EXPECT_EQ(s->getCurrent()->animation, "chuizi");
}

TEST_F(SkeletonTest, SkinsSetupPoseAndPausing) {
  auto s = SkeletonAnimation::create("paopao002.json", "paopao002.atlas");  // found by file name alone
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->setSkin("green"));
  EXPECT_FALSE(s->setSkin("purple"));
  EXPECT_EQ(s->getSkin(), "green");
  EXPECT_FLOAT_EQ(s->getAnimationDuration("daiji2"), 0.75f);
  EXPECT_LT(s->getAnimationDuration("nope"), 0);
  EXPECT_EQ(s->setAnimation(0, "nope", true), nullptr);
  scene->addChild(s);
  s->setAnimation(0, "daiji", true);
  app.runFrames(2);
  EXPECT_FALSE(s->isInSetupPose());
  s->setToSetupPose();
  EXPECT_TRUE(s->isInSetupPose());
  s->pause();
  app.runFrames(30);
  EXPECT_NEAR(s->getCurrent()->time, 2.0 / 60, 1e-4) << "time holds while paused";
  s->setFlippedX(true);
  EXPECT_TRUE(s->isFlippedX());
}

TEST_F(SkeletonTest, UnknownPairsAndDamagedManifests) {
  std::vector<std::string> errors;
  Log::setSink([&](LogLevel level, const std::string& line) {
    if (level >= LogLevel::Warn) errors.push_back(line);
  });
  EXPECT_EQ(SkeletonAnimation::create("spine/missing.json", "spine/missing.atlas"), nullptr);
  auto* m = SkeletonManifest::getInstance();
  EXPECT_FALSE(m->loadFromText("[1,2]", "array"));
  EXPECT_FALSE(m->loadFromText(R"({"skeletons": 3})", "not a list"));
  EXPECT_TRUE(m->loadFromText(R"({"skeletons": [{"json": "a.json", "animations": {"x": -1, "y": "z", "w": 0.2}}, {}]})",
                              "partly bad"));
  Log::setSink(nullptr);
  EXPECT_EQ(errors.size(), 6u);
  EXPECT_FLOAT_EQ(m->getAnimationDuration("a.json", "w"), 0.2f);
  EXPECT_LT(m->getAnimationDuration("a.json", "x"), 0);
  EXPECT_EQ(m->size(), 1u);
}

}  // namespace
