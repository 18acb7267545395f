// Skeletal animations from their files: the reader (good and damaged files), keyed poses (linear, stepped
// and bezier keys, colours, attachments, draw order), bone world transforms worked out by hand, events and
// ends under time scales, loops, setup pose, reuse, flips and skins.

#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"

namespace {

class SkeletonTest : public EngineAssetTest {
 protected:
  void SetUp() override {
    EngineAssetTest::SetUp();
    SkeletonAnimation::clearCache();
  }
  void TearDown() override {
    Log::setSink(nullptr);
    SkeletonAnimation::clearCache();
    EngineAssetTest::TearDown();
  }
  int frame() const { return static_cast<int>(app.getFrameCount()); }
  std::shared_ptr<SkeletonAnimation> hammer(bool inScene = true) {
    auto s = SkeletonAnimation::create("spine/chuizi.json", "spine/chuizi.atlas");
    if (s && inScene) scene->addChild(s);
    return s;
  }
  // Collects warnings and errors (missing pictures of the fixtures are told too: tests look for their own).
  void captureLog() {
    Log::setSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warn) lines.push_back(line);
    });
  }
  int linesWith(const std::string& what) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(what) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;
};

void expectWorld(const AffineTransform& m, float a, float b, float c, float d, float tx, float ty, const char* what) {
  EXPECT_NEAR(m.a, a, 1e-4) << what;
  EXPECT_NEAR(m.b, b, 1e-4) << what;
  EXPECT_NEAR(m.c, c, 1e-4) << what;
  EXPECT_NEAR(m.d, d, 1e-4) << what;
  EXPECT_NEAR(m.tx, tx, 1e-4) << what;
  EXPECT_NEAR(m.ty, ty, 1e-4) << what;
}

// The bezier curve's value at time share t, solved here by bisection on the curve's own parameter.
float bezierAt(float cx1, float cy1, float cx2, float cy2, float t) {
  auto coord = [](float p1, float p2, float u) {
    const float v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
  };
  float lo = 0, hi = 1;
  for (int i = 0; i < 60; ++i) {
    const float mid = (lo + hi) / 2;
    (coord(cx1, cx2, mid) < t ? lo : hi) = mid;
  }
  return coord(cy1, cy2, (lo + hi) / 2);
}

TEST_F(SkeletonTest, TheReaderTakesAGoodFileWhole) {
  auto s = hammer(false);
  ASSERT_NE(s, nullptr);
  const SkeletonData& d = s->getData();
  ASSERT_EQ(d.bones().size(), 4u);
  EXPECT_EQ(d.bones()[2].parent, 1);
  EXPECT_EQ(d.slots().size(), 3u);
  EXPECT_EQ(d.slots()[2].blend, SkeletonBlend::Additive);
  EXPECT_NEAR(d.slots()[1].color.a, 128 / 255.f, 1e-4);
  EXPECT_EQ(s->getSkins(), (std::vector<std::string>{"default", "gold"}));
  EXPECT_FLOAT_EQ(s->getAnimationDuration("chuizi"), 1.0f);
  EXPECT_FLOAT_EQ(s->getAnimationDuration("idle"), 0.5f);
  EXPECT_LT(s->getAnimationDuration("nope"), 0);
  EXPECT_EQ(s->setAnimation(0, "nope", true), nullptr);
  EXPECT_EQ(d.pictures(), (std::vector<std::string>{"cracked.png", "glow.png", "gold_head.png", "head.png", "stick.png"}));
  // The length of an animation with no "duration" is its last key or event.
  std::string error;
  auto short_ = SkeletonData::parse(
      R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[{"time":0.2},{"time":0.7,"angle":5}]}},
          "events":[{"time":0.9,"name":"e"}]},"b":{"bones":{"root":{"scale":[{"time":0.3}]}}}}})",
      error);
  ASSERT_NE(short_, nullptr) << error;
  EXPECT_FLOAT_EQ(short_->findAnimation("a")->duration, 0.9f);
  EXPECT_FLOAT_EQ(short_->findAnimation("b")->duration, 0.3f);
}

TEST_F(SkeletonTest, DamagedFilesAreRefusedWithTheirReason) {
  struct Case {
    std::string text;
    const char* reason;
  };
  const std::string slotted = R"("bones":[{"name":"root"},{"name":"b","parent":"root"}],
      "slots":[{"name":"s","bone":"b","attachment":"a"}],"skins":{"default":{"s":{"a":{"width":2,"height":2}}}})";
  const std::vector<Case> cases = {
      {"{\"bones\": [", "not JSON"},
      {"[1, 2]", "not a JSON object"},
      {R"({"slots": []})", "no \"bones\""},
      {R"({"bones": [{"name": "root"}, {"name": "a", "parent": "nobody"}]})", "parent 'nobody'"},
      {R"({"bones": [{"name": "root"}, {"name": "other"}]})", "only the first bone"},
      {R"({"bones": [{"name": "root"}, {"name": "root", "parent": "root"}]})", "named twice"},
      {R"({"bones": [{"name": "root", "x": "far"}]})", "\"x\" is not a number"},
      {R"({"bones": [{"name": "root", "x": 1e300}]})", "\"x\" is not a number"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "nobody"}]})", "bone 'nobody'"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "red"}]})", "colour 'red'"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "blend": "multiply"}]})", "blend 'multiply'"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
          "skins": {"default": {"s": {"a": {"picture": "p.png"}}}}})", "positive \"width\""},
      {R"({"bones": [{"name": "root"}], "skins": {"default": {"ghost": {}}}})", "slot 'ghost' is unknown"},
      {(std::string("{") + slotted + R"(,"animations":{"x":{"bones":{"b":{"rotate":[{"time":0.5},{"time":0.2}]}}}}})"),
       "not in time order"},
      {(std::string("{") + slotted + R"(,"animations":{"x":{"bones":{"b":{"wobble":[{"time":0}]}}}}})"),
       "unknown bone timeline"},
      {(std::string("{") + slotted + R"(,"animations":{"x":{"bones":{"b":{"rotate":[]}}}}})"), "not a list of keys"},
      {(std::string("{") + slotted + R"(,"animations":{"x":{"bones":{"b":{"rotate":[{"time":0,"curve":[1,2]}]}}}}})"),
       "\"curve\""},
      {(std::string("{") + slotted + R"(,"animations":{"x":{"slots":{"s":{"attachment":[{"time":0,"name":"zz"}]}}}}})"),
       "no skin has an attachment 'zz'"},
      {(std::string("{") + slotted + R"(,"animations":{"x":{"drawOrder":[{"time":0,"order":[]}]}}})"),
       "must name every slot"},
      {(std::string("{") + slotted + R"(,"animations":{"x":{"duration":0.1,"events":[{"time":0.5,"name":"e"}]}}})"),
       "shorter than its last key"},
      {(std::string("{") + slotted + R"(,"animations":{"x":{"events":[{"time":0.5}]}}})"), "needs a name"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "glwo"}],
          "skins": {"default": {"s": {"glow": {"width": 2, "height": 2}}}}})",
       "no skin has its attachment 'glwo'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(SkeletonData::parse(c.text, error), nullptr) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "'" << error << "' for " << c.text;
  }
}

TEST_F(SkeletonTest, MissingAndDamagedFilesAreToldOnceAndMakeNothing) {
  tmp.write("broken.json", "{\"bones\": [{\"name\": 3}]}");
  FileUtils::getInstance()->addSearchPath(tmp.path());
  captureLog();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SkeletonAnimation::create("spine/missing.json", "spine/missing.atlas"), nullptr);
    EXPECT_EQ(SkeletonAnimation::create("broken.json", "broken.atlas"), nullptr);
  }
  EXPECT_EQ(linesWith("spine/missing.json"), 1);
  EXPECT_EQ(linesWith("broken.json"), 1);
  EXPECT_EQ(linesWith("damaged"), 1);
  // Pictures no sheet has are told once per file, when it is first read; the animation is still made.
  lines.clear();
  EXPECT_NE(hammer(false), nullptr);
  EXPECT_NE(hammer(false), nullptr);
  EXPECT_EQ(linesWith("'stick.png'"), 1);
  EXPECT_EQ(linesWith("placeholder"), 5);
  // A damaged or missing atlas is told once however many animations of a pool are made from it; they are made.
  tmp.write("damaged.atlas", "{\"sheets\": [");
  lines.clear();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(SkeletonAnimation::create("spine/chuizi.json", "damaged.atlas"), nullptr);
    EXPECT_NE(SkeletonAnimation::create("spine/chuizi.json", "nowhere.atlas"), nullptr);
  }
  EXPECT_EQ(linesWith("damaged.atlas"), 1);
  EXPECT_EQ(linesWith("nowhere.atlas"), 1);
}

TEST_F(SkeletonTest, SetupPoseWorldTransformsAsWorkedOutByHand) {
  auto s = hammer(false);
  ASSERT_NE(s, nullptr);
  // arm: T(10, 20) R(90); head: arm * T(30, 0) S(2, 1); tilt: T(5, 0) with its y axis at 90 + 30 degrees, twice as long.
  expectWorld(s->findBone("arm")->world, 0, 1, -1, 0, 10, 20, "arm");
  expectWorld(s->findBone("head")->world, 0, 2, -1, 0, 10, 50, "head");
  expectWorld(s->findBone("tilt")->world, 1, 0, -1, std::sqrt(3.f), 5, 0, "tilt");
  // The skeleton's scale and a horizontal flip apply at the root.
  auto small = SkeletonAnimation::create("spine/chuizi.json", "spine/chuizi.atlas", 0.5f);
  small->setFlippedX(true);
  expectWorld(small->findBone("arm")->world, 0, 0.5f, 0.5f, 0, -5, 10, "flipped arm");
  const Vec2 headAt = small->findBone("arm")->world.apply({30, 0});
  EXPECT_NEAR(headAt.x, -5, 1e-4);
  EXPECT_NEAR(headAt.y, 25, 1e-4);
  expectWorld(small->findBone("head")->world, 0, 1, 0.5f, 0, -5, 25, "flipped head");
  small->setFlippedY(true);
  expectWorld(small->findBone("arm")->world, 0, -0.5f, 0.5f, 0, -5, -10, "flipped both ways");
  // Setup slots: attachments, colours and draw order as written.
  EXPECT_EQ(s->getAttachmentName("handle"), "handle");
  EXPECT_EQ(s->getAttachmentName("glow"), "");
  EXPECT_EQ(s->getDrawOrder(), (std::vector<int>{0, 1, 2}));
}

TEST_F(SkeletonTest, KeysInterpolateLinearSteppedAndBezier) {
  auto s = hammer(false);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->setAnimation(0, "chuizi", false), nullptr);
  struct Case {
    float time;
    float armRotation, armX, armY;  // setup (90, 10, 20) plus the keys
    float headScaleX;
    float headAlpha;
    const char* headAttachment;
    const char* glowAttachment;
    float glowAlpha;
    std::vector<int> order;
  };
  // The head's setup scale (2) times its keyed one.
  const float eased = 2 * (1 + 2 * bezierAt(0.1f, 0.9f, 0.2f, 1.0f, 0.5f));
  const std::vector<Case> cases = {
      {0.0f, 90, 10, 20, 2, 1, "head", "", 0, {0, 1, 2}},
      {0.25f, 135, 10, 20, eased, 0.75f, "head", "glow", 0.25f, {0, 1, 2}},
      {0.5f, 180, 20, 24, 6, 0.5f, "head", "glow", 1, {0, 1, 2}},
      {0.65f, 180, 20, 24, 6, 0.35f, "cracked", "glow", 1, {0, 1, 2}},
      {0.8f, 180, 20, 24, 6, 0.2f, "cracked", "glow", 1, {1, 2, 0}},
  };
  float played = 0;
  for (const auto& c : cases) {
    s->update(c.time - played);
    played = c.time;
    const SkeletonBonePose* arm = s->findBone("arm");
    EXPECT_NEAR(arm->rotation, c.armRotation, 1e-3) << "at " << c.time;
    EXPECT_NEAR(arm->x, c.armX, 1e-4) << "at " << c.time;
    EXPECT_NEAR(arm->y, c.armY, 1e-4) << "at " << c.time;
    EXPECT_NEAR(s->findBone("head")->scaleX, c.headScaleX, 0.02) << "at " << c.time;
    EXPECT_NEAR(s->findSlot("head")->color.a, c.headAlpha, 1e-3) << "at " << c.time;
    EXPECT_NEAR(s->findSlot("head")->color.r, c.headAlpha, 1e-3) << "colour keys replace the setup colour";
    EXPECT_EQ(s->getAttachmentName("head"), c.headAttachment) << "at " << c.time;
    EXPECT_EQ(s->getAttachmentName("glow"), c.glowAttachment) << "at " << c.time;
    if (*c.glowAttachment) {
      EXPECT_NEAR(s->findSlot("glow")->color.a, c.glowAlpha, 1e-3) << "at " << c.time;
    }
    EXPECT_EQ(s->getDrawOrder(), c.order) << "at " << c.time;
  }
  // Far from linear: an ease-out has covered most of its way at half its time.
  EXPECT_GT(eased, 4.8f);
  // World transforms follow the keyed pose: the arm turned to 180 degrees and moved to (20, 24).
  expectWorld(s->findBone("arm")->world, -1, 0, 0, -1, 20, 24, "arm at 0.8 s");
}

TEST_F(SkeletonTest, EventsAndEndsComeAtTheirTimesOverTheTimeScale) {
  struct Case {
    float timeScale;
    int hitFrame;  // "hit" at 0.45 s, at 60 frames a second
    int endFrame;  // length 1.0 s
  };
  const std::vector<Case> cases = {{1.0f, 27, 60}, {2.0f, 14, 30}, {1.5f, 18, 40}, {0.5f, 54, 120}, {1.25f, 22, 48}};
  for (const auto& c : cases) {
    auto s = hammer();
    ASSERT_NE(s, nullptr);
    int endedAt = -1, hitAt = -1, completes = 0;
    const int start = frame();
    s->setEndListener([&](TrackEntry* e) {
      EXPECT_EQ(e->animation, "chuizi");
      endedAt = frame() - start;
    });
    s->setEventListener([&](TrackEntry*, const std::string& ev) {
      EXPECT_EQ(ev, "hit");
      hitAt = frame() - start;
    });
    s->setCompleteListener([&](TrackEntry*) { ++completes; });
    s->setTimeScale(c.timeScale);
    ASSERT_NE(s->setAnimation(0, "chuizi", false), nullptr);
    app.runFrames(c.endFrame + 10);
    EXPECT_EQ(hitAt, c.hitFrame) << "time scale " << c.timeScale;
    EXPECT_EQ(endedAt, c.endFrame) << "time scale " << c.timeScale;
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(s->getCurrent(), nullptr) << "a once-played animation leaves its track";
    // Its last frame stays shown, and an idle skeleton is not posed again.
    EXPECT_NEAR(s->findSlot("head")->color.a, 0, 1e-4);
    const auto poses = s->getPoseCount();
    app.runFrames(5);
    EXPECT_EQ(s->getPoseCount(), poses);
    s->removeFromParent();
  }
}

TEST_F(SkeletonTest, TheLastFrameStaysAsKeyedAndALaterTrackOverridesAnEarlierOne) {
  auto s = hammer();
  ASSERT_NE(s, nullptr);
  s->setAnimation(0, "chuizi", false);
  app.runFrames(70);
  ASSERT_EQ(s->getCurrent(), nullptr);
  // Its last keys on the setup pose, once: arm 90 + 90, at (10 + 10, 20 + 4); head scale 2 x 3.
  EXPECT_NEAR(s->findBone("arm")->rotation, 180, 1e-3);
  EXPECT_NEAR(s->findBone("arm")->x, 20, 1e-3);
  EXPECT_NEAR(s->findBone("arm")->y, 24, 1e-3);
  EXPECT_NEAR(s->findBone("head")->scaleX, 6, 1e-3);
  // Two tracks keying the arm's turn: the later one's, on the setup pose; what only the first keys still applies.
  s->setAnimation(0, "chuizi", true);
  s->setAnimation(1, "idle", true);
  app.runFrames(15);  // 0.25 s into both
  EXPECT_NEAR(s->findBone("arm")->rotation, 90 + 15, 1e-2);
  EXPECT_NEAR(s->findBone("arm")->x, 10, 1e-3) << "held by the first track's stepped key";
  EXPECT_GT(s->findBone("head")->scaleX, 2.5f);
  s->clearTrack(1);
  app.runFrames(1);
  EXPECT_NEAR(s->findBone("arm")->rotation, 90 + 90 * (16.0f / 60) / 0.5f, 1e-2) << "the first track alone again";
}

TEST_F(SkeletonTest, LoopsCompleteEveryLengthTellTheirEventsEachTimeAndNeverEnd) {
  auto s = hammer();
  ASSERT_NE(s, nullptr);
  std::vector<std::string> log;
  int ends = 0;
  const int start = frame();
  s->setCompleteListener([&](TrackEntry* e) { log.push_back("complete" + std::to_string(e->completedLoops) + "@" + std::to_string(frame() - start)); });
  s->setEventListener([&](TrackEntry*, const std::string& ev) { log.push_back(ev + "@" + std::to_string(frame() - start)); });
  s->setEndListener([&](TrackEntry*) { ++ends; });
  s->setAnimation(0, "idle", true);  // 0.5 s, "begin" at 0, "half" at 0.25
  app.runFrames(61);
  EXPECT_EQ(log, (std::vector<std::string>{"begin@1", "half@15", "complete1@30", "begin@30", "half@45", "complete2@60",
                                           "begin@60"}));
  EXPECT_EQ(ends, 0);
  EXPECT_NEAR(s->findBone("arm")->rotation, 90 + 30 * (1.0f / 60 / 0.5f), 1e-2) << "one frame into the third loop";
}

TEST_F(SkeletonTest, QueuedAnimationsAndListenersThatReplaceTheirOwnEntry) {
  auto s = hammer();
  ASSERT_NE(s, nullptr);
  std::vector<std::string> log;
  const int start = frame();
  s->setStartListener([&](TrackEntry* e) { log.push_back("start " + e->animation + "@" + std::to_string(frame() - start)); });
  s->setAnimation(0, "chuizi", false);
  s->addAnimation(0, "idle", false, 0.25f);
  app.runFrames(120);
  EXPECT_EQ(log, (std::vector<std::string>{"start chuizi@0", "start idle@75"}));
  // An event listener that starts another animation stops the first one's later events.
  int halves = 0;
  s->setEventListener([&](TrackEntry*, const std::string& ev) {
    if (ev == "begin") s->setAnimation(0, "chuizi", false);
    if (ev == "half") ++halves;
  });
  s->setAnimation(0, "idle", false);
  app.runFrames(31);
  ASSERT_NE(s->getCurrent(), nullptr);
  EXPECT_EQ(s->getCurrent()->animation, "chuizi");
  EXPECT_EQ(halves, 0);
  EXPECT_EQ(s->setAnimation(7, "idle", false), nullptr) << "tracks 0 to 3 only";
}

TEST_F(SkeletonTest, SetupPoseSkinsAndReuse) {
  auto s = hammer();
  ASSERT_NE(s, nullptr);
  s->setAnimation(0, "chuizi", false);
  app.runFrames(45);
  EXPECT_FALSE(s->isInSetupPose());
  EXPECT_EQ(s->getAttachmentName("head"), "cracked");
  s->setToSetupPose();
  EXPECT_TRUE(s->isInSetupPose());
  EXPECT_NEAR(s->findBone("arm")->rotation, 90, 1e-4);
  expectWorld(s->findBone("head")->world, 0, 2, -1, 0, 10, 50, "head back in its setup pose");
  EXPECT_EQ(s->getAttachmentName("head"), "head");
  EXPECT_EQ(s->getAttachmentName("glow"), "");
  // Skins swap what a slot shows; attachments a skin lacks come from the default skin.
  EXPECT_TRUE(s->setSkin("gold"));
  EXPECT_FALSE(s->setSkin("purple"));
  EXPECT_EQ(s->getSkin(), "gold");
  const auto& regions = s->getData().regions();
  EXPECT_EQ(regions[static_cast<std::size_t>(s->findSlot("head")->region)].picture, "gold_head.png");
  EXPECT_EQ(regions[static_cast<std::size_t>(s->findSlot("handle")->region)].picture, "stick.png");
  // Paused, time holds.
  s->setAnimation(0, "idle", true);
  app.runFrames(2);
  s->pause();
  app.runFrames(30);
  EXPECT_NEAR(s->getCurrent()->time, 2.0 / 60, 1e-4);
  s->resume();
  // Ready for reuse: nothing of its last use is left to fire or show, not even a call or a fade it runs.
  int calls = 0;
  s->setEndListener([&](TrackEntry*) { ++calls; });
  s->setEventListener([&](TrackEntry*, const std::string&) { ++calls; });
  s->runAction(Sequence::create(DelayTime::create(0.3), CallFunc::create([&calls] { ++calls; })));
  s->runAction(FadeTo::create(0.5, 0));
  s->scheduleOnce([&calls](float) { ++calls; }, 0.4f, "late");
  ASSERT_TRUE(s->setSkin("gold"));
  s->setRotation(90);
  s->setScale(3, 0.5f);
  s->setOpacity(10);
  s->setFlippedX(true);
  s->setTimeScale(2);
  s->resetForReuse();
  EXPECT_EQ(s->getCurrent(), nullptr);
  EXPECT_FLOAT_EQ(s->getRotation(), 0);
  EXPECT_FLOAT_EQ(s->getScaleX(), 1);
  EXPECT_FLOAT_EQ(s->getScaleY(), 1);
  EXPECT_EQ(s->getOpacity(), 255);
  EXPECT_FALSE(s->isFlippedX());
  EXPECT_FLOAT_EQ(s->getTimeScale(), 1);
  EXPECT_EQ(s->getSkin(), "default");
  EXPECT_EQ(regions[static_cast<std::size_t>(s->findSlot("head")->region)].picture, "head.png");
  expectWorld(s->findBone("arm")->world, 0, 1, -1, 0, 10, 20, "unflipped again");
  // Given back off the scene and taken again, as the pools do.
  s->removeFromParent(false);
  scene->addChild(s);
  s->setAnimation(0, "chuizi", false);
  app.runFrames(70);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(s->getOpacity(), 255);
}

TEST_F(SkeletonTest, OnlyAPlayingSkeletonIsSteppedSoTheClockJumpsPastIdleOnes) {
  auto s = hammer();
  ASSERT_NE(s, nullptr);
  scene->runAction(DelayTime::create(30));  // something to wait for
  EXPECT_GT(app.advance(600), 100) << "a skeleton playing nothing does not hold the clock";
  // Played, it is stepped frame by frame (at a time scale that ends it in a few frames), and each listener is
  // told once, on the frame frame-by-frame stepping tells it.
  int ends = 0, completes = 0, hits = 0;
  s->setEndListener([&](TrackEntry*) { ++ends; });
  s->setCompleteListener([&](TrackEntry*) { ++completes; });
  s->setEventListener([&](TrackEntry*, const std::string&) { ++hits; });
  s->setTimeScale(12.5f);
  const auto startPose = s->getPoseCount();
  s->setAnimation(0, "chuizi", false);  // 1.0 s: 4.8 frames at this speed
  long frames = 0;
  while (ends == 0 && frames < 100) {
    EXPECT_EQ(app.advance(600), 1) << "while it plays";
    ++frames;
  }
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(hits, 1);
  EXPECT_GT(s->getPoseCount(), startPose);
  EXPECT_GT(app.advance(600), 100) << "ended, it lets the clock jump again";
  EXPECT_EQ(ends + completes + hits, 3);
  // A queued entry keeps it stepping through its delay; a listener that starts the next one keeps it going.
  std::vector<std::string> ended;
  s->setEndListener([&](TrackEntry* e) {
    ended.push_back(e->animation);
    if (ended.size() == 2) s->setAnimation(0, "idle", false);
  });
  s->setAnimation(0, "chuizi", false);
  s->addAnimation(0, "chuizi", false, 1.0f);
  frames = 0;
  while (ended.size() < 3 && frames < 200) {
    EXPECT_EQ(app.advance(600), 1);
    ++frames;
  }
  EXPECT_EQ(ended, (std::vector<std::string>{"chuizi", "chuizi", "idle"}));
  // Taken off while it plays, stopped there and put back: one frame more at most, then the clock jumps again.
  s->setAnimation(0, "idle", true);
  app.runFrames(2);
  s->removeFromParent(false);
  s->clearTracks();
  scene->addChild(s);
  app.runFrames(1);
  EXPECT_GT(app.advance(600), 100);
  EXPECT_EQ(s->getCurrent(), nullptr);
}

TEST_F(SkeletonTest, SkinnedFilesAndTheLayoutLoader) {
  auto s = SkeletonAnimation::create("paopao002.json", "paopao002.atlas");  // found in the animations folder too
  ASSERT_EQ(s, nullptr) << "the fixture lives under spine/";
  s = SkeletonAnimation::create("spine/paopao002.json", "spine/paopao002.atlas");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getSkins(), (std::vector<std::string>{"default", "blue", "green", "red"}));
  EXPECT_TRUE(s->setSkin("green"));
  EXPECT_EQ(s->getData().regions()[static_cast<std::size_t>(s->findSlot("ball")->region)].picture, "ball_green.png");
  EXPECT_FLOAT_EQ(s->getAnimationDuration("daiji2"), 0.75f);
}

TEST_F(SkeletonTest, TheManifestStillReadsAndRefusesBadEntries) {
  std::vector<std::string> errors;
  Log::setSink([&](LogLevel level, const std::string& line) {
    if (level >= LogLevel::Warn) errors.push_back(line);
  });
  auto* m = SkeletonManifest::getInstance();
  EXPECT_FALSE(m->loadFromText("[1,2]", "array"));
  EXPECT_FALSE(m->loadFromText(R"({"skeletons": 3})", "not a list"));
  EXPECT_TRUE(m->loadFromText(R"({"skeletons": [{"json": "a.json", "animations": {"x": -1, "y": "z", "w": 0.2}}, {}]})",
                              "partly bad"));
  Log::setSink(nullptr);
  EXPECT_EQ(errors.size(), 5u);
  EXPECT_FLOAT_EQ(m->getAnimationDuration("a.json", "w"), 0.2f);
  EXPECT_LT(m->getAnimationDuration("a.json", "x"), 0);
  EXPECT_EQ(m->size(), 1u);
}

}  // namespace
