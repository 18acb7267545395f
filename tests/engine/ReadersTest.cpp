// The engine's readable files (layouts, sprite sheets, the animation manifest, bitmap fonts, the key-value
// store) all read the same way: a byte-order mark at the start is accepted, nesting without bound and folders
// where a file belongs are refused with one log line, never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "EngineFixture.h"
#include "engine/JsonUtil.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"

namespace {

class ReadersTest : public EngineAssetTest {
 protected:
  void SetUp() override {
    EngineAssetTest::SetUp();
    FileUtils::getInstance()->addSearchPath(assets.path(), true);
    std::filesystem::create_directories(assets.file("layouts"));
    std::filesystem::create_directories(assets.file("sheets"));
    std::filesystem::create_directories(assets.file("animations"));
    std::filesystem::create_directories(assets.file("fonts"));
    Log::setSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warn) logs.push_back(line);
    });
  }
  void TearDown() override {
    Log::setSink(nullptr);
    EngineAssetTest::TearDown();
  }

  struct Reader {
    const char* name;
    const char* file;  // where the reader looks, under the asset folder (or the writable folder)
    std::string sound;  // a document the reader takes
    std::function<bool()> read;
  };

  std::vector<Reader> readers() {
    return {
        {"layout", "layouts/Pop.json", R"({"root":{"type":"Node","name":"Pop"}})",
         [] { return LayoutLoader::createNode("Pop.csb") != nullptr; }},
        {"sheet", "sheets/s.json", R"({"texture":"s.png","frames":{"a.png":{"frame":[0,0,4,4]}}})",
         [] {
           SpriteFrameCache::getInstance()->removeSpriteFrames();
           return SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/s.plist") &&
                  SpriteFrameCache::getInstance()->getSpriteFrameByName("a.png") != nullptr;
         }},
        {"manifest", "animations/m.json", R"({"skeletons":[{"json":"a.json","animations":{"idle":1.5}}]})",
         [] {
           return SkeletonManifest::getInstance()->load("animations/m.json") &&
                  SkeletonManifest::getInstance()->getAnimationDuration("a.json", "idle") == 1.5f;
         }},
        {"font", "fonts/f.fnt", "info face=\"f\"\ncommon lineHeight=40\nchar id=48 xadvance=22\n",
         [] {
           auto font = BitmapFontInfo::load("fonts/f.fnt");
           return font && font->lineHeight == 40 && font->advances.at(48) == 22;
         }},
        {"key-value store", nullptr, R"({"OPEN_MUSIC":false})",
         [] {
           KeyValueStore::getInstance()->reset();
           return !KeyValueStore::getInstance()->getBoolForKey("OPEN_MUSIC", true);
         }},
    };
  }

  std::string pathOf(const Reader& r) const {
    return r.file ? assets.file(r.file) : tmp.file(KeyValueStore::kFileName);
  }

  TempDir assets;
  std::vector<std::string> logs;
};

TEST_F(ReadersTest, AByteOrderMarkIsAcceptedEverywhere) {
  for (const Reader& r : readers()) {
    SCOPED_TRACE(r.name);
    std::ofstream(pathOf(r), std::ios::binary) << "\xEF\xBB\xBF" << r.sound;
    EXPECT_TRUE(r.read());
    EXPECT_TRUE(logs.empty()) << logs.front();
    logs.clear();
  }
}

TEST_F(ReadersTest, EndlessNestingAndFoldersAreRefusedWithOneLine) {
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  for (const Reader& r : readers()) {
    SCOPED_TRACE(r.name);
    if (std::string(r.name) == "font") continue;  // lines, not nesting
    std::ofstream(pathOf(r), std::ios::binary) << "{\"root\":" << deep << "}";
    EXPECT_FALSE(r.read());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("nested too deeply"), std::string::npos) << logs[0];
    logs.clear();
  }
  for (const Reader& r : readers()) {
    SCOPED_TRACE(r.name);
    std::filesystem::remove(pathOf(r));
    std::filesystem::create_directory(pathOf(r));
    EXPECT_FALSE(r.read());
    // A folder is no file to a lookup by name ("no such file"); the key-value store reads its own path and says
    // what is there.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(r.file ? "no such file" : "not a regular file (a directory)"), std::string::npos) << logs[0];
    logs.clear();
  }
}

TEST_F(ReadersTest, ParseErrorsGiveTheOffsetInTheFile) {
  rapidjson::Document doc;
  std::string error;
  EXPECT_FALSE(JsonUtil::parseDocument("\xEF\xBB\xBF{\"a\": tru}", doc, error));
  EXPECT_EQ(error, "not JSON (Invalid value, at offset 12)");  // the '}' after "tru", the mark counted
  EXPECT_FALSE(JsonUtil::parseDocument("[[[1]]]", doc, error, 2));
  EXPECT_EQ(error, "nested too deeply (more than 2 levels)");
  EXPECT_TRUE(JsonUtil::parseDocument("[[1]]", doc, error, 2));
  EXPECT_EQ(JsonUtil::nestingDepth(R"({"a":"[[[[","b":[{}]})"), 3) << "brackets in strings do not count";
}

TEST_F(ReadersTest, NumbersBeyondFloatRangeReadAsTheirDefaults) {
  // Every number of a layout, sheet or manifest ends up in a float, where 1e300 would be infinite.
  NodePtr node = LayoutLoader::createNodeFromText(
      R"({"root":{"type":"Node","size":[1e300,5],"position":[1e39,2],"scale":-1e40,"rotation":1e300,"tag":7}})", "t");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getContentSize(), Size(0, 0));
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));
  EXPECT_FLOAT_EQ(node->getScaleX(), 1);
  EXPECT_FLOAT_EQ(node->getRotation(), 0);
  EXPECT_EQ(node->getTag(), 7);
  ASSERT_TRUE(SkeletonManifest::getInstance()->loadFromText(
      R"({"skeletons":[{"json":"a.json","animations":{"long":1e300,"fine":2}}]})", "t"));
  EXPECT_LT(SkeletonManifest::getInstance()->getAnimationDuration("a.json", "long"), 0) << "refused, not infinite";
  EXPECT_FLOAT_EQ(SkeletonManifest::getInstance()->getAnimationDuration("a.json", "fine"), 2);
  logs.clear();
}

TEST_F(ReadersTest, KeyValueStoreNumbersReadBackExactly) {
  // rapidjson's quick number reading is off by a unit in the last place for some numbers its writer prints
  // (79 / 7 is one): a value saved and read again must not drift.
  std::vector<double> values = {79.0 / 7.0, 1.0 / 3.0, 0.1, 1e300, 5e-324, -2.5e-10, 123456789.123456789};
  std::mt19937_64 rng(7);
  for (int i = 0; i < 500; ++i) {
    double d;
    const std::uint64_t bits = rng();
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
  }
  KeyValueStore* kv = KeyValueStore::getInstance();
  for (std::size_t i = 0; i < values.size(); ++i) kv->setDoubleForKey("d" + std::to_string(i), values[i]);
  ASSERT_TRUE(kv->flush());
  kv->reset();
  for (std::size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(kv->getDoubleForKey("d" + std::to_string(i), 0), values[i]) << i;
}

TEST_F(ReadersTest, KeyValueStoreKeysMayHoldAnyByte) {
  KeyValueStore* kv = KeyValueStore::getInstance();
  const std::string key("a\0b", 3);
  kv->setStringForKey(key, "v");
  kv->setStringForKey("a", "other");
  ASSERT_TRUE(kv->flush());
  kv->reset();
  EXPECT_EQ(kv->getStringForKey(key), "v");
  EXPECT_EQ(kv->getStringForKey("a"), "other");
}

}  // namespace
