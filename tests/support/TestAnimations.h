#pragma once
// The packed game's skeletal animations for scene tests and benchmarks, read as the game reads them: the packed
// folder of this build on the search path, the manifest the pack took from the files, and the fixed pools filled
// as the loading screen fills them. A view of the packed folder can leave skeleton files out (a kind whose files
// are missing) or put other text in their place (a damaged file, a file naming a picture no sheet has).

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Picture.h"
#include "engine/Skeleton.h"
#include "managers/AnimationPool.h"
#include "TempDir.h"

// Pool name -> the animations the board's effects play from it (the packed files must hold them all).
inline const std::vector<std::pair<std::string, std::vector<std::string>>>& effectAnimationFiles() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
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
      {"zhishi", {"zhishi", "naiyouzhishi"}},
      {"suipian", {"suipian"}},
      {"huafubing", {"huafubing_yintao", "huafubing_naiyou", "huafubing_huafubing"}},
      {"suolian", {"suolian00", "suolian01"}},
      {"bangbangtang_caise", {"bangbangtang_caise"}},
      {"bangbangtang_fense", {"bangbangtang_fense"}},
      {"bingshang", {"xia", "shang", "you", "zuo"}},
      {"dicengbing", {"xia", "shang", "you", "zuo"}},
      {"wuqi", {"wuqi"}},
      {"baozha_suipian", {"suipian"}},
      {"q1", {"pa01", "pa02", "daiji1", "daiji2", "shouji"}},
      {"zbj", {"daiji", "daiji2"}},
  };
  return files;
}

// Length in seconds (time scale 1) of an animation of a packed skeleton, from the packed manifest; negative
// when unknown.
inline float packedLength(const std::string& pool, const std::string& animation) {
  return SkeletonManifest::getInstance()->getAnimationDuration(pool + ".json", animation);
}

// The packed folder seen through links, with some skeleton files (by stem) left out and others replaced by text.
class PackedView {
 public:
  PackedView(const std::set<std::string>& without, const std::map<std::string, std::string>& replaced) {
    namespace fs = std::filesystem;
    const fs::path packed = fs::path(SORVELLE_ASSETS);
    for (const fs::directory_entry& e : fs::directory_iterator(packed))
      if (e.path().filename() != "animations") fs::create_symlink(e.path(), fs::path(dir_.path()) / e.path().filename());
    const fs::path animations = fs::path(dir_.path()) / "animations";
    fs::create_directory(animations);
    for (const fs::directory_entry& e : fs::directory_iterator(packed / "animations")) {
      const std::string stem = e.path().stem().string();
      if (without.count(stem) || (e.path().extension() == ".json" && replaced.count(stem))) continue;
      fs::create_symlink(e.path(), animations / e.path().filename());
    }
    for (const auto& [stem, text] : replaced) dir_.write("animations/" + stem + ".json", text);
  }
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

// Puts the packed game (or a view of it) on the search path (call after the shell was reset), loads its
// manifest and fills the fixed pools as the loading screen does.
inline void usePackedAnimations(const std::string& root = SORVELLE_ASSETS) {
  FileUtils::getInstance()->setSearchPaths({root});
  Pictures::reset();
  SkeletonManifest::getInstance()->load();
  AnimationPool* pools = AnimationPool::GetInstance();
  pools->initAnimation();
  for (const AnimationPoolEntry& e : pools->getAnimationTable()) pools->warmUp(e);
}
