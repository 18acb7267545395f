// Layout files: name resolution, the widget tree, lookups by name, nested layouts and bad input.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace {

class LayoutTest : public EngineAssetTest {
 protected:
  void SetUp() override {
    EngineAssetTest::SetUp();
    // The layouts refer to sprite frames by name, so the sheet has to be in the cache before one
    // is loaded. A fatal failure here keeps the test body from running.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/ui.plist"));
  }
  // Log lines at warning level or above while fn runs.
  template <class F>
  std::vector<std::string> captureLog(F fn) {
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warn) lines.push_back(line);
    });
    fn();
    // The sink refers to the local list by reference, so it has to be removed before this method
    // returns; a later log line would otherwise write to a list that is gone.
    Log::setSink(nullptr);
    return lines;
  }
};

// A name gets the layouts folder in front and .json in place of .csb or of no extension. Absolute
// names, empty names and names with a dot or double-dot part give an empty result, even ./x.csb,
// which would stay inside the folder.
TEST_F(LayoutTest, NamesResolveInsideTheLayoutsFolder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"HomeLayer.csb", "layouts/HomeLayer.json"}, {"ui/Shop.csb", "layouts/ui/Shop.json"},
      {"Plain", "layouts/Plain.json"},             {"Item.json", "layouts/Item.json"},
      {"../secret.csb", ""},                       {"a/../../b.csb", ""},
      {"/etc/passwd", ""},                         {"", ""},
      {"./x.csb", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(LayoutLoader::resolve(name), expected) << name;
}

TEST_F(LayoutTest, LoadsTheTreeAndFindsWidgetsByName) {
  NodePtr root = LayoutLoader::createNode("HomeLayer.csb");
  ASSERT_NE(root, nullptr);
  scene->addChild(root);
  EXPECT_EQ(root->getName(), "HomeLayer");

  // The typed lookup searches all levels and gives null for a node of another type too, so the
  // null check that follows also proves that the loader built a real button.
  auto* facebook = root->findChildByName<ui::Button>("Button_Facebook");
  ASSERT_NE(facebook, nullptr);
  EXPECT_EQ(facebook->getTag(), 11);
  EXPECT_EQ(facebook->getContentSize(), Size(120, 60)) << "size from the picture";
  EXPECT_EQ(facebook->getTitleText(), "Connect");
  EXPECT_FLOAT_EQ(facebook->getTitleFontSize(), 24);
  EXPECT_TRUE(facebook->isPressedActionEnabled());

  auto* play = root->findChildByName<ui::Button>("Button_Play");
  ASSERT_NE(play, nullptr);
  EXPECT_FALSE(play->isEnabled());
  EXPECT_EQ(play->getContentSize(), Size(32, 32)) << "size from the sprite frame";

  auto* panel = root->findChildByName<ui::Layout>("Panel_Main");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isClippingEnabled());
  EXPECT_EQ(panel->getBackGroundColorOpacity(), 128);

  EXPECT_EQ(root->findChildByName<ui::Text>("Text_Level")->getString(), "Level 7");
  // The width is the sum of three character advances, 14 + 22 + 22 = 58, and the height is 40.
  EXPECT_EQ(root->findChildByName<ui::TextBMFont>("Label_Score")->getContentSize(), Size(14 + 22 + 22, 40))
      << "measured from the font's advances";
  EXPECT_TRUE(root->findChildByName<ui::CheckBox>("CheckBox_Music")->isSelected());
  // This lookup sees direct children only, so it also proves that the background hangs right below
  // the root.
  EXPECT_EQ(root->getChildByName("Sprite_Bg")->getLocalZOrder(), -1);

  // A nested layout keeps the name given by its including node.
  Node* item = root->findChildByName("Item_0");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getPosition(), Vec2(600, 50));
  EXPECT_NE(item->getChildByName("Image_Icon"), nullptr);
  EXPECT_EQ(item->getChildByName("Atlas_Count")->getContentSize(), Size(20, 14));

  auto* list = root->findChildByName<ui::ListView>("ListView_Friends");
  ASSERT_NE(list, nullptr);
  // This check is fatal because the lines below index the second item.
  ASSERT_EQ(list->getItems().size(), 2u);
  EXPECT_EQ(list->getItem(1)->getName(), "Friend_1");
  // With y growing upwards, the first item needs the larger y to appear on top.
  EXPECT_GT(list->getItem(0)->getPositionY(), list->getItem(1)->getPositionY()) << "stacked from the top";
  EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY() - list->getItem(1)->getPositionY(), 50) << "40 high + margin 10";

  auto* hammer = root->findChildByName<SkeletonAnimation>("Anim_Hammer");
  ASSERT_NE(hammer, nullptr);
  ASSERT_NE(hammer->getCurrent(), nullptr);
  // The animation is already playing after loading; nothing in the test starts it.
  EXPECT_EQ(hammer->getCurrent()->animation, "idle");
  EXPECT_NE(root->getChildByName("Unknown_Widget"), nullptr) << "unknown types still give a named node";
}

TEST_F(LayoutTest, ButtonFromALayoutClicksThroughTheHarness) {
  NodePtr root = LayoutLoader::createNode("HomeLayer.csb");
  ASSERT_NE(root, nullptr);
  // The tap and the harness lookups work on the running scene, so the layout has to be attached
  // before either can reach the button.
  scene->addChild(root);
  auto* facebook = root->findChildByName<ui::Button>("Button_Facebook");
  int clicks = 0;
  facebook->addClickEventListener([&](Node* sender) {
    EXPECT_EQ(sender, facebook);
    ++clicks;
  });
  // The zero point relative to the anchor, converted to world space, is the button's anchor point,
  // so the tap follows the button wherever the layout puts it.
  app.tap(facebook->convertToWorldSpaceAR({}));
  EXPECT_EQ(clicks, 1);
  Node* found = app.findByName("Button_Facebook");
  EXPECT_EQ(found, facebook);
  EXPECT_EQ(app.findByTag(11), facebook);
  // Only this part of the dump is compared, so the test does not depend on the position and size
  // printed after it.
  EXPECT_NE(app.dumpTree().find("Button name=\"Button_Facebook\" tag=11"), std::string::npos);
}

// A layout that cannot be used gives null and exactly one line at warning level or above, whether
// its text is damaged, its file is missing or its name is refused.
TEST_F(LayoutTest, DamagedOrMissingLayoutsGiveNullAndOneLogLine) {
  struct Case {
    const char* label;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"not JSON", "{ this is not json"},
      {"no root", R"({"rooot": {}})"},
      {"root not an object", R"({"root": [1, 2]})"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    NodePtr n;
    // The label goes in as the source name of the text, and the node is assigned from inside the
    // capture so that both the result and the log lines can be checked.
    auto lines = captureLog([&] { n = LayoutLoader::createNodeFromText(c.text, c.label); });
    EXPECT_EQ(n, nullptr) << c.label;
    EXPECT_EQ(lines.size(), 1u) << c.label;
  }
  auto lines = captureLog([] { EXPECT_EQ(LayoutLoader::createNode("Missing.csb"), nullptr); });
  EXPECT_EQ(lines.size(), 1u);
  lines = captureLog([] { EXPECT_EQ(LayoutLoader::createNode("../HomeLayer.csb"), nullptr); });
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(LayoutTest, LayoutIncludingItselfIsRefused) {
  std::filesystem::create_directories(tmp.file("layouts"));
  // The file is written to the writable folder, which is searched along with the sample assets.
  // Its child names Loop.csb, which resolves to the same layouts/Loop.json and so closes the
  // circle.
  tmp.write("layouts/Loop.json", R"({"root": {"type": "Node", "children": [{"type": "Node", "file": "Loop.csb"}]}})");
  // The refusal fails the whole load, not just the inner child, and is still logged once rather
  // than at each level on the way out.
  std::vector<std::string> lines = captureLog([] { EXPECT_EQ(LayoutLoader::createNode("Loop.csb"), nullptr); });
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_NE(LayoutLoader::createNode("PropItem.csb"), nullptr) << "the include guard resets";
}

TEST_F(LayoutTest, WrongValueTypesFallBackAndDeepNestingIsRefused) {
  // Wrong values cost only themselves, not the layout: the numeric name becomes empty, the text
  // position becomes zero, opacity 9999 ends at 255, and the tag 1e40, too large for an int,
  // becomes the invalid tag. The children 7 and null are skipped, which leaves one of three.
  NodePtr n = LayoutLoader::createNodeFromText(
      R"({"root": {"type": "Node", "name": 5, "position": "left", "opacity": 9999, "scale": [1, "x"],
                   "children": [{"type": "Node", "name": "ok", "tag": 1e40}, 7, null]}})",
      "wrong types");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->getName(), "");
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
  EXPECT_EQ(n->getOpacity(), 255);
  EXPECT_EQ(n->getChildrenCount(), 1u);
  EXPECT_EQ(n->getChildByName("ok")->getTag(), Node::kInvalidTag);

  std::string deep = R"({"root": )";
  // The loop runs kMaxDepth + 2 times and each pass opens one more nested object, so the innermost
  // node lies beyond the limit whatever its value.
  for (int i = 0; i <= LayoutLoader::kMaxDepth + 1; ++i) deep += R"({"children": [)";
  deep += "{}";
  // The closing loop has to run as often as the opening one; otherwise the text would be refused
  // as broken JSON and the depth limit would go untested.
  for (int i = 0; i <= LayoutLoader::kMaxDepth + 1; ++i) deep += "]}";
  deep += "}";
  EXPECT_EQ(LayoutLoader::createNodeFromText(deep, "deep"), nullptr);
}

}  // namespace
