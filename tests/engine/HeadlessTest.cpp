// The headless harness: virtual clock, lookups and the text dump of the tree.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/Application.h"

namespace {

class HeadlessTest : public EngineTest {};

TEST_F(HeadlessTest, ClockAdvancesOnlyByFrames) {
  EXPECT_DOUBLE_EQ(app.getClock().now(), 0);
  app.runSeconds(0.5);
  // Half a second gives 30 frames, so a frame lasts 1/60 s until the interval is changed. At 1/30
  // s, one more second adds another 30 and the count reaches 60.
  EXPECT_EQ(app.getFrameCount(), 30u);
  EXPECT_NEAR(app.getClock().now(), 0.5, 1e-9);
  EXPECT_NEAR(Director::getInstance()->getTotalTime(), 0.5, 1e-9);
  Director::getInstance()->setAnimationInterval(1.0 / 30);
  app.runSeconds(1.0);
  EXPECT_EQ(app.getFrameCount(), 60u);
  // A negative interval is ignored and the last valid one stays in force.
  Director::getInstance()->setAnimationInterval(-1);  // refused
  EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 30);
}

TEST_F(HeadlessTest, DumpListsTheTreeInDrawOrder) {
  scene->setName("Main");
  auto panel = box(scene.get(), "Panel", {10, 20}, {100, 50}, 2);
  auto back = box(scene.get(), "Back", {0, 0}, {640, 960}, -1);
  back->setVisible(false);
  auto star = box(panel.get(), "", {1.5f, 2}, {8, 8});
  star->setTag(7);
  star->setOpacity(128);
  star->runAction(DelayTime::create(1));
  // Back was added after Panel but is listed first because its z is -1, and it appears although it
  // is hidden. Parts are printed only when they say something: the star has no name, so none is
  // shown, while its tag, its reduced opacity and its one running action are.
  const std::string expected =
      "Scene name=\"Main\" z=0 pos=(0,0) size=(640,960)\n"
      "  Node name=\"Back\" z=-1 pos=(0,0) size=(640,960) hidden\n"
      "  Node name=\"Panel\" z=2 pos=(10,20) size=(100,50)\n"
      "    Node tag=7 z=0 pos=(1.5,2) size=(8,8) opacity=128 actions=1\n";
  EXPECT_EQ(app.dumpTree(), expected);
  EXPECT_EQ(app.findByTag(7), star.get());
  // The search by name covers the running scene itself as well as the nodes below it.
  EXPECT_EQ(app.findByName("Main"), scene.get());
  EXPECT_EQ(app.findByName("Nobody"), nullptr);
  EXPECT_EQ(HeadlessApp::dumpTree(nullptr), "");
}

TEST_F(HeadlessTest, ScreenshotsReportOnTheNextTick) {
  TempDir dir;
  FileUtils::getInstance()->setWritablePath(dir.path());
  struct Case {
    const char* label;
    std::string name;
    bool withCapturer;
    bool capturerResult;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"headless has no picture", "Level_3.png", false, false, false},
      {"renderer succeeds", "Level_3.png", true, true, true},
      {"renderer fails", "Level_3.png", true, false, false},
      {"path in the name is refused", "../x.png", true, true, false},
  };
  for (const auto& c : cases) {
    std::string capturedTo;
    if (c.withCapturer) {
      // The capturer stands in for a renderer: it records the path it was given and returns the
      // result chosen by the row.
      Director::getInstance()->setScreenCapturer([&, r = c.capturerResult](const std::string& p) {
        capturedTo = p;
        return r;
      });
    } else {
      Director::getInstance()->setScreenCapturer(nullptr);
    }
    int calls = 0;
    // Starting from the opposite of the expected result means a callback that never runs cannot
    // pass the check by chance.
    bool outcome = !c.expected;
    Director::getInstance()->captureScreen(c.name, [&](bool ok, const std::string&) {
      ++calls;
      outcome = ok;
    });
    // The callback must not run inside captureScreen itself, even when the outcome is already
    // known; it arrives with the next step, exactly once.
    EXPECT_EQ(calls, 0) << c.label;
    app.step();
    EXPECT_EQ(calls, 1) << c.label;
    EXPECT_EQ(outcome, c.expected) << c.label;
    // The path is compared only for plain names. It is also checked when the renderer fails, since
    // the capturer is called before its result is known.
    if (c.withCapturer && c.name.find('/') == std::string::npos) {
      EXPECT_EQ(capturedTo, dir.file(c.name)) << c.label;
    }
  }
}

TEST_F(HeadlessTest, RunsTheAppsLifeAndEndsWhenTheGameAsksAfterTheFrame) {
  // The calls append to one string, so a single comparison at the end checks both their order and
  // that none came twice.
  struct Life : Application {
    bool applicationDidFinishLaunching() override {
      log += "launch ";
      return start;
    }
    void applicationDidEnterBackground() override { log += "background "; }
    void applicationWillEnterForeground() override { log += "foreground "; }
    void applicationWillTerminate() override { log += "end "; }
    std::string log;
    bool start = true;
  } life;
  ASSERT_TRUE(app.launch(life));
  app.enterBackground();
  app.enterForeground();
  EXPECT_TRUE(app.step());
  // The end is requested from a timer inside the frame. That frame completes, the step returns
  // false and the app gets its terminate call; later steps return false at once.
  scene->scheduleOnce([](float) { Director::getInstance()->end(); }, 0, "quit");
  EXPECT_FALSE(app.step());
  EXPECT_TRUE(app.isTerminated());
  EXPECT_FALSE(app.step());
  // After the end, neither a second terminate nor a move to the background reaches the app, so the
  // log stays as it was.
  app.terminate();
  app.enterBackground();
  EXPECT_EQ(life.log, "launch background foreground end ");
  Director::getInstance()->reset();
  EXPECT_FALSE(Director::getInstance()->isEndRequested());

  Life refusing;
  refusing.start = false;
  HeadlessApp other;
  // An app that returns false from its launch call makes the launch itself fail.
  EXPECT_FALSE(other.launch(refusing));
}

}  // namespace
