// Skeletons in the pack: each file is checked by the player's own reader and against the packed sheets,
// gets its atlas, and the manifest of lengths is taken from the files; the packed game holds every
// skeleton and animation the screens play, and every picture they show.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "managers/AnimationPool.h"
#include "pack/PackSupport.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using packtest::lines;
using packtest::parseJson;
using packtest::read;
using packtest::tool;
using packtest::write;

namespace {

// Runs the pack tool on a small source folder, then checks the packed game itself. The first test
// writes good, damaged and incomplete skeletons, packs them and compares the error lines, the
// copied file, its atlas and the manifest. The other two load the game's skeletons through the
// PackedAnimations fixture, which points the search path at the assets and collects log lines of
// warning level and above. The manifest, the skeleton cache, the pictures and the sprite frames
// are shared by the whole process, so they are cleared between tests.
const std::string kSpark =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" viewBox=\"0 0 8 8\"><circle cx=\"4\" cy=\"4\" r=\"3\"/></svg>";

// Joins fixed JSON around the two arguments: a skeleton with one bone, one slot and one 8 by 8
// attachment. The animations text is put between braces as it stands, so it must be a list of
// members such as "pop": {"duration": 1} without outer braces. The first test searches the result
// for "a": {"picture" exactly as spaced here; if that spacing changes, its find gives npos and the
// replace throws.
std::string skeleton(const std::string& picture, const std::string& animations) {
  return R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "a"}],
             "skins": {"default": {"s": {"a": {"picture": ")" + picture + R"(", "width": 8, "height": 8}}}},
             "animations": {)" + animations + "}}";
}

TEST(AnimationPack, EachSkeletonGetsItsAtlasAndTheManifestIsTakenFromTheFiles) {
  TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
  write(src / "art/fx/spark.svg", kSpark);
  // pop states no duration, so its length is the time of its last key, 0.4, while idle states 1.5
  // and has no keys at all.
  write(src / "animations/good.json",
        skeleton("spark.png", R"("pop": {"slots": {"s": {"alpha": [{"time": 0}, {"time": 0.4, "alpha": 0}]}},
                                         "events": [{"time": 0.25, "name": "boom"}]},
                                 "idle": {"duration": 1.5})"));
  write(src / "animations/damaged.json", skeleton("spark.png", R"("pop": {"duration": -2})"));
  write(src / "animations/lost.json", skeleton("nowhere.png", R"("pop": {"duration": 1})"));
  std::string twice = skeleton("nowhere.png", R"("pop": {"duration": 1})");
  // Replacing zero characters inserts: a second attachment b goes in ahead of a, so this file
  // lacks two pictures, gone.png and nowhere.png, and both have to share one error line.
  twice.replace(twice.find(R"("a": {"picture")"), 0, R"("b": {"picture": "gone.png", "width": 8, "height": 8}, )");
  write(src / "animations/lost2.json", twice);
  write(src / "animations/README.md", "notes");
  // An old manifest among the sources must be neither copied nor merged; stale.json is looked up
  // further down to prove it.
  write(src / "animations/manifest.json", R"({"skeletons": [{"json": "stale.json", "animations": {"x": 9}}]})");
  const auto r = tool({"pack", src.string(), out.string()});
  EXPECT_EQ(r.rc, 1);
  const auto errors = lines(r.err);
  ASSERT_EQ(errors.size(), 3u) << r.err;
  // rfind with position 0 can match only at the start, so the line has to begin with the path of
  // the file.
  EXPECT_EQ(errors[0].rfind((src / "animations/damaged.json").string() + ": ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("\"duration\""), std::string::npos) << errors[0];
  EXPECT_EQ(errors[1], (src / "animations/lost.json").string() +
                           ": picture 'nowhere.png' is in no sheet (add art/<sheet>/nowhere.svg)");
  EXPECT_EQ(errors[2], (src / "animations/lost2.json").string() +
                           ": pictures 'gone.png', 'nowhere.png' are in no sheet (add art/<sheet>/gone.svg, "
                           "art/<sheet>/nowhere.svg)")
      << "a file's problems on its one line";
  EXPECT_NE(r.out.find("1 skeletons of 2 animations"), std::string::npos) << r.out;
  // The good file as it is, its atlas naming the sheet of its picture; nothing for the others.
  EXPECT_EQ(read(out / "animations/good.json"), read(src / "animations/good.json"));
  rapidjson::Document atlas;
  ASSERT_TRUE(parseJson(read(out / "animations/good.atlas"), atlas));
  ASSERT_TRUE(atlas["sheets"].IsArray());
  ASSERT_EQ(atlas["sheets"].Size(), 1u);
  EXPECT_STREQ(atlas["sheets"][0].GetString(), "fx.plist");
  for (const char* gone : {"damaged.json", "lost.json", "lost.atlas", "lost2.json", "README.md"}) EXPECT_FALSE(fs::exists(out / "animations" / gone)) << gone;
  // The manifest: the lengths and events of the files, and nothing of a stale source manifest.
  auto* m = SkeletonManifest::getInstance();
  ASSERT_TRUE(m->loadFromText(read(out / "animations/manifest.json"), "packed manifest"));
  EXPECT_EQ(m->size(), 1u);
  EXPECT_FLOAT_EQ(m->getAnimationDuration("good.json", "pop"), 0.4f);
  EXPECT_FLOAT_EQ(m->getAnimationDuration("good.json", "idle"), 1.5f);
  ASSERT_NE(m->find("good.json"), nullptr);
  EXPECT_EQ(m->find("good.json")->atlas, "good.atlas");
  ASSERT_EQ(m->find("good.json")->events.at("pop").size(), 1u);
  EXPECT_FLOAT_EQ(m->find("good.json")->events.at("pop")[0].time, 0.25f);
  EXPECT_EQ(m->find("stale.json"), nullptr);
  m->clear();
  // Packed again after the good file was damaged and another one removed: nothing of theirs is left.
  write(src / "animations/other.json", skeleton("spark.png", R"("pop": {"duration": 1})"));
  // Still 1, because the three bad files remain in the source folder. What matters is that
  // other.json was packed, so that its later absence means it was deleted.
  ASSERT_EQ(tool({"pack", src.string(), out.string()}).rc, 1);
  ASSERT_TRUE(fs::exists(out / "animations/other.json"));
  write(src / "animations/good.json", "{");
  fs::remove(src / "animations/other.json");
  // This run writes to the same out folder, so what earlier runs left there must be deleted, both
  // for a source that is now damaged and for one that is gone. The manifest is written even with
  // no good skeleton left.
  EXPECT_EQ(tool({"pack", src.string(), out.string()}).rc, 1);
  for (const char* gone : {"good.json", "good.atlas", "other.json", "other.atlas"})
    EXPECT_FALSE(fs::exists(out / "animations" / gone)) << gone;
  EXPECT_TRUE(fs::exists(out / "animations/manifest.json"));
}

// The packed game's skeletons, read through the search paths as the game reads them.
class PackedAnimations : public ::testing::Test {
 protected:
  // The caches are emptied along with the change of search path, so that nothing an earlier test
  // loaded from another folder is taken for a packed file.
  void SetUp() override {
    FileUtils::getInstance()->setSearchPaths({SORVELLE_ASSETS});
    SkeletonAnimation::clearCache();
    Pictures::reset();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    Log::setSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warn) problems.push_back(line);
    });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it is taken out before the fixture is
    // destroyed.
    Log::setSink(nullptr);
    SkeletonAnimation::clearCache();
    SkeletonManifest::getInstance()->clear();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    Pictures::reset();
    FileUtils::getInstance()->setSearchPaths({});
  }
  std::vector<std::string> problems;
};

// What the screens play: file stem -> animations (and the skins the up-animal is given).
const std::map<std::string, std::vector<std::string>> kPlayed = {
    {"jibenxiaochu", {"jibenxiaochu"}},
    {"hengxiangxiaochu", {"hengxiangxiaochu"}},
    {"baozha", {"baozha"}},
    {"shengcheng", {"shengcheng"}},
    {"dianliu", {"7", "3"}},
    {"jizhong01", {"jizhong01"}},
    {"chuizi", {"chuizi"}},
    {"mofabang", {"mofabang"}},
    {"liuxing", {"liuxing"}},
    {"ingdutiao", {"star1", "star2", "star3", "jingdutiaotishi"}},
    {"tiantianquanduixiao", {"tiantianquanduixiao"}},
    {"chocolatetime", {"chocolatetime"}},
    {"tiantianquan_guangqiu", {"tiantianquan_guangqiu"}},
    {"tiantianquan", {"tiantianquan2"}},
    {"bangbangtang_caise", {"bangbangtang_caise"}},
    {"bangbangtang_fense", {"bangbangtang_fense"}},
    {"huafubing", {"huafubing_yintao", "huafubing_naiyou", "huafubing_huafubing"}},
    {"zhishi", {"zhishi", "naiyouzhishi"}},
    {"q1", {"daiji1", "daiji2", "pa01", "pa02", "shouji"}},
    {"qi2", {"shengli"}},
    {"guaishou", {"daiji", "daiji2", "daiji3", "tiaochi1", "tiaochi2", "tiaochi3", "chi", "shouji"}},
    {"zhadanbaozha", {"dianhuo", "yan", "guang"}},
    {"gesila", {"daiji100", "daiji3060", "30daiji01", "30daiji03", "houjiao", "daijibikong", "shouji01", "shouji02",
                "change30", "30shouji", "siwang", "huixue"}},
    {"suolian", {"suolian00", "suolian01"}},
    {"zbj", {"daiji", "daiji2"}},
    {"baozha_suipian", {"suipian"}},
    {"bingshang", {"xia", "shang", "you", "zuo"}},
    {"dicengbing", {"xia", "shang", "you", "zuo"}},
    {"wuqi", {"wuqi"}},
    {"xuanzekuang", {"xuanzekuang"}},
    {"paopao", {"qiqiu", "baozha"}},
    {"chulukou", {"lukou", "chukou"}},
    {"bushu", {"bushutixing"}},
    {"guangbo", {"guangbo"}},
    {"daojupaopao", {"daojupaopao"}},
    {"suo", {"suo"}},
    {"pengquanchi", {"penquanchi"}},
    {"fengche", {"fengche"}},
    {"shuiche", {"shuiche"}},
    {"shandianqiu", {"shandianqiu_daqiu", "shandianqiu_xiaoqiu"}},
    {"shuijingqiu", {"shuijingqiu_xiatian", "shuijingqiu_qiutian", "shuijingqiu_dongtian", "shuijingqiu_chuntian"}},
    {"fangzi", {"fangzi"}},
    {"diaoluo", {"diaoluo"}},
    {"kaiqiguanka", {"kaiqiguanka"}},
    {"tiaodonglibao", {"JUMP"}},
    {"libao", {"JUMP"}},
    {"libaoUI", {"libaoui"}},
    {"zuihoutongguan", {"zuihoutongguan2"}},
    {"jiemianxipai", {"xipai"}},
    {"dakaibaoxiang", {"baoxiang01", "baoxiang2"}},
    {"xiangzi", {"xiangzi"}},
    {"qiandai", {"qiandai", "qiandai2"}},
    {"goumaitishi", {"goumaitishi"}},
    {"loading", {"animation"}},
    {"skeleton", {"02reqiqiu2"}},
};

TEST_F(PackedAnimations, EverySkeletonTheScreensPlayIsPackedWithItsAnimationsAndPictures) {
  std::map<std::string, std::vector<std::string>> wanted = kPlayed;
  // operator[] adds a missing name with an empty list and leaves an existing one alone, so pool
  // skeletons that kPlayed does not name are still loaded and have their pictures checked. wanted
  // is a copy for this reason, as kPlayed is const.
  for (const auto& e : AnimationPool::fixedTable()) wanted[e.name];  // every pool of the fixed table too
  for (const auto& [name, animations] : wanted) {
    SCOPED_TRACE(name);
    auto s = SkeletonAnimation::create(name + ".json", name + ".atlas");
    ASSERT_NE(s, nullptr);
    for (const auto& a : animations) {
      EXPECT_TRUE(s->hasAnimation(a)) << a;
      // Having the name is not enough: a length of 0.05 seconds or less fails too, which catches
      // an animation with nothing in it.
      EXPECT_GT(s->getAnimationDuration(a), 0.05f) << a;
    }
    for (const auto& p : s->getData().pictures()) EXPECT_TRUE(Pictures::exists(p)) << p;
  }
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
  // The up-animal's colours, and the moments the screens wait for.
  auto q1 = SkeletonAnimation::create("q1.json", "q1.atlas");
  for (const char* skin : {"purpoe", "pink", "blue", "brown", "green", "gold"}) EXPECT_TRUE(q1->setSkin(skin)) << skin;
  struct Moment {
    const char* file;
    const char* animation;
    const char* event;
    float share;  // of the length
  };
  // A share of -1 leaves the time unchecked. With 0.45 an animation of 2 seconds must have its
  // event at 0.9, so a length may change as long as the event moves with it.
  const Moment moments[] = {{"chuizi", "chuizi", "hit", 0.45f}, {"mofabang", "mofabang", "magic", 0.40f},
                            {"guaishou", "tiaochi1", "eat", -1}, {"guaishou", "tiaochi2", "eat", -1},
                            {"guaishou", "tiaochi3", "eat", -1}};
  for (const auto& m : moments) {
    auto s = SkeletonAnimation::create(std::string(m.file) + ".json", "");
    const SkeletonAnimationData* a = s->getData().findAnimation(m.animation);
    ASSERT_NE(a, nullptr);
    // Exactly one event is wanted, which also makes events[0] below valid.
    ASSERT_EQ(a->events.size(), 1u) << m.animation;
    EXPECT_EQ(a->events[0].name, m.event);
    if (m.share >= 0) {
      EXPECT_NEAR(a->events[0].time / a->duration, m.share, 1e-3) << m.animation;
    }
  }
}

TEST_F(PackedAnimations, TheManifestListsEveryPackedFileWithTheLengthsThePlayerReads) {
  auto* m = SkeletonManifest::getInstance();
  ASSERT_TRUE(m->load());
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(fs::path(SORVELLE_ASSETS) / "animations")) {
    // The folder also holds the atlases and the manifest itself, and neither counts as a skeleton.
    if (e.path().extension() != ".json" || e.path().filename() == "manifest.json") continue;
    ++files;
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    const SkeletonInfo* info = m->find(name);
    ASSERT_NE(info, nullptr);
    auto s = SkeletonAnimation::create(name, info->atlas);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(info->skins, s->getSkins());
    // Equal counts together with a lookup of each name mean that both sides hold the same
    // animations; at() throws for a name the manifest lacks.
    ASSERT_EQ(info->animations.size(), s->getData().animations().size());
    for (const auto& a : s->getData().animations()) EXPECT_FLOAT_EQ(info->animations.at(a.name), a.duration) << a.name;
  }
  // Each file was found in the manifest above, so equal counts mean that the manifest lists
  // nothing without a file.
  EXPECT_EQ(files, m->size());
  EXPECT_GE(files, kPlayed.size());
}

}  // namespace
