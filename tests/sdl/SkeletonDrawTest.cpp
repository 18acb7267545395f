// Skeletons on screen: each slot's picture lands where its bone's world transform puts it, with the slot's
// and the node's colour and alpha, in draw order (keyed orders too), additive slots add light, a missing
// picture shows the marked box, and a skeleton drawn from one atlas goes out in one draw call.
#include "SdlFixture.h"

#include "engine/Skeleton.h"

namespace {

class SkeletonDrawTest : public SdlTest {
 protected:
  void SetUp() override {
    SdlTest::SetUp();
    SkeletonAnimation::clearCache();
    writeSolid("red.png", 16, 16, {255, 0, 0, 255});
    writeSolid("blue.png", 16, 16, {0, 0, 255, 255});
    writeSolid("white.png", 16, 16, {255, 255, 255, 255});
    writeSolid("grey.png", 16, 16, {80, 80, 80, 255});
    tmp.write("figure.json", R"({
      "bones": [{"name": "root"}, {"name": "left", "parent": "root", "x": -40},
                {"name": "right", "parent": "root", "x": 40, "rotation": 90},
                {"name": "up", "parent": "root", "y": 100}, {"name": "down", "parent": "root", "y": -100},
                {"name": "far", "parent": "root", "x": -150, "y": -200}, {"name": "lost", "parent": "root", "x": 150, "y": -200}],
      "slots": [
        {"name": "red", "bone": "left", "attachment": "r"},
        {"name": "blue", "bone": "right", "attachment": "b"},
        {"name": "tinted", "bone": "up", "attachment": "w", "color": "ffff0080"},
        {"name": "under", "bone": "down", "attachment": "r"},
        {"name": "over", "bone": "down", "attachment": "b"},
        {"name": "base", "bone": "far", "attachment": "g"},
        {"name": "light", "bone": "far", "attachment": "w", "color": "404040ff", "blend": "additive"},
        {"name": "ghost", "bone": "lost", "attachment": "m"}],
      "skins": {"default": {
        "red": {"r": {"picture": "red.png", "width": 40, "height": 20}},
        "blue": {"b": {"picture": "blue.png", "width": 40, "height": 20}},
        "tinted": {"w": {"picture": "white.png", "width": 30, "height": 30}},
        "under": {"r": {"picture": "red.png", "width": 30, "height": 30}},
        "over": {"b": {"picture": "blue.png", "width": 30, "height": 30}},
        "base": {"g": {"picture": "grey.png", "width": 30, "height": 30}},
        "light": {"w": {"picture": "white.png", "width": 30, "height": 30}},
        "ghost": {"m": {"picture": "nowhere.png", "width": 30, "height": 30}}}},
      "animations": {
        "swap": {"duration": 1, "drawOrder": [{"time": 0, "order": ["red", "blue", "tinted", "over", "under", "base", "light", "ghost"]}]},
        "fade": {"duration": 1, "slots": {"red": {"alpha": [{"time": 0, "alpha": 1}, {"time": 1, "alpha": 0}]}},
                 "bones": {"left": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 100}]}}}}
    })");
  }
  void TearDown() override {
    SkeletonAnimation::clearCache();
    SdlTest::TearDown();
  }
  std::shared_ptr<SkeletonAnimation> figure() {
    auto s = SkeletonAnimation::create("figure.json", "figure.atlas");
    if (s) {
      s->setPosition(320, 480);
      scene->addChild(s);
    }
    return s;
  }
};

TEST_F(SkeletonDrawTest, SlotsLandWhereTheirBonesPutThemWithTheirColours) {
  auto s = figure();
  ASSERT_NE(s, nullptr);
  draw();
  // A 40 x 20 red box centred 40 to the left; the blue one turned upright 40 to the right.
  EXPECT_TRUE(isNear(atDesign({280, 480}), 255, 0, 0));
  EXPECT_TRUE(isNear(atDesign({262, 472}), 255, 0, 0));
  EXPECT_TRUE(dark(atDesign({280, 494}))) << "the red box is 20 high";
  EXPECT_TRUE(dark(atDesign({304, 480}))) << "and ends 20 right of its bone";
  EXPECT_TRUE(isNear(atDesign({360, 496}), 0, 0, 255)) << "turned: 40 high";
  EXPECT_TRUE(dark(atDesign({374, 480}))) << "turned: 20 wide";
  // White tinted yellow at half alpha, over black.
  EXPECT_TRUE(isNear(atDesign({320, 580}), 128, 128, 0, 4));
  // The later slot is on top; an additive slot adds its light to what is below (80 + 64).
  EXPECT_TRUE(isNear(atDesign({320, 380}), 0, 0, 255));
  EXPECT_TRUE(isNear(atDesign({170, 280}), 144, 144, 144, 4));
  // A picture found nowhere: the marked box, hot pink, at the attachment's place.
  const Rgba ghost = atDesign({464, 284});
  EXPECT_GT(ghost.r, 200);
  EXPECT_LT(ghost.g, 40);
  EXPECT_GT(ghost.b, 120);
  // The node's own opacity and tint cascade onto every slot; a horizontal flip mirrors the bones.
  s->setOpacity(128);
  s->setColor({255, 255, 0});
  s->setFlippedX(true);
  draw();
  EXPECT_TRUE(isNear(atDesign({360, 480}), 128, 0, 0, 4)) << "red, mirrored to the right, at half opacity";
  EXPECT_TRUE(dark(atDesign({280, 480})));
  EXPECT_TRUE(isNear(atDesign({280, 496}), 0, 0, 0, 4)) << "blue times a yellow tint is black";
}

TEST_F(SkeletonDrawTest, KeyedDrawOrderAlphaAndBonesShowAsTheyPlay) {
  auto s = figure();
  ASSERT_NE(s, nullptr);
  s->setAnimation(0, "swap", true);
  draw();
  EXPECT_TRUE(isNear(atDesign({320, 380}), 255, 0, 0)) << "the keyed order puts red over blue";
  s->setAnimation(0, "fade", false);
  s->update(0.5f);
  draw();
  EXPECT_TRUE(dark(atDesign({280, 480}))) << "moved up by half of 100";
  EXPECT_TRUE(isNear(atDesign({280, 530}), 128, 0, 0, 4)) << "at half its alpha";
  s->update(0.6f);
  draw();
  EXPECT_TRUE(dark(atDesign({280, 580}))) << "faded out at the end, and the last frame stays";
}

TEST_F(SkeletonDrawTest, ASkeletonDrawnFromOneAtlasIsOneDrawCall) {
  writePicture("parts.png", 32, 16, [](int x, int) { return x < 16 ? Rgba{255, 200, 0, 255} : Rgba{0, 200, 255, 255}; });
  tmp.write("parts.json", R"({"texture": "parts.png", "frames": {"p1.png": {"frame": [0, 0, 16, 16]}, "p2.png": {"frame": [16, 0, 16, 16]}}})");
  tmp.write("crowd.atlas", R"({"sheets": ["parts.plist"]})");
  std::string bones = R"({"name": "root"})", slots, skin;
  for (int i = 0; i < 12; ++i) {
    const std::string n = "b" + std::to_string(i);
    bones += R"(, {"name": ")" + n + R"(", "parent": "root", "x": )" + std::to_string(-220 + i * 40) + R"(, "rotation": )" +
             std::to_string(i * 15) + "}";
    slots += std::string(i ? ", " : "") + R"({"name": ")" + n + R"(", "bone": ")" + n + R"(", "attachment": "a"})";
    skin += std::string(i ? ", " : "") + "\"" + n + R"(": {"a": {"picture": "p)" + std::to_string(1 + i % 2) +
            R"(.png", "width": 30, "height": 30}})";
  }
  tmp.write("crowd.json", "{\"bones\": [" + bones + "], \"slots\": [" + slots + "], \"skins\": {\"default\": {" + skin + "}}}");
  auto s = SkeletonAnimation::create("crowd.json", "crowd.atlas");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("parts.plist")) << "the atlas loads its sheet";
  s->setPosition(320, 480);
  scene->addChild(s);
  draw();
  EXPECT_EQ(sdl->getRenderer().getStats().drawCalls, 1);
  EXPECT_EQ(sdl->getRenderer().getStats().quads, 12);
  EXPECT_TRUE(isNear(atDesign({100, 480}), 255, 200, 0));
  EXPECT_TRUE(isNear(atDesign({140, 480}), 0, 200, 255));
}

}  // namespace
