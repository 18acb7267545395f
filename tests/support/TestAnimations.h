#pragma once
// Skeletal animations for scene tests: every pool the board's effects draw from, with the named animations the
// effects play, each `length` seconds long. `without` leaves file pairs out (a kind whose files are missing).

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Skeleton.h"
#include "managers/AnimationPool.h"

// Pool name -> the animations its file has.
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

// Makes the animations known (call after the shell was reset) and fills the fixed pools as the loading
// screen does.
inline void provideEffectAnimations(float length = 0.3f, const std::set<std::string>& without = {}) {
  std::ostringstream o;
  o << "{\"skeletons\":[";
  bool first = true;
  for (const auto& [name, animations] : effectAnimationFiles()) {
    if (without.count(name)) continue;
    o << (first ? "" : ",") << "{\"json\":\"" << name << ".json\",\"atlas\":\"" << name << ".atlas\",\"animations\":{";
    for (std::size_t i = 0; i < animations.size(); ++i) o << (i ? "," : "") << '"' << animations[i] << "\":" << length;
    o << "}}";
    first = false;
  }
  o << "]}";
  SkeletonManifest::getInstance()->loadFromText(o.str(), "test animations");
  AnimationPool* pools = AnimationPool::GetInstance();
  pools->initAnimation();
  for (const AnimationPoolEntry& e : pools->getAnimationTable()) pools->warmUp(e);
}
