/*
 * Sorts the records of one resource file into a map per kind, plus a list of level ranges for
 * backgrounds. The section name picks the kind through kKinds, and the queries then go by kind,
 * identity or type. Loading merges into the maps but appends to the background list, so clear() is
 * needed before a fresh load.
 */
#include "config/ResourceCfg.h"

#include <algorithm>

#include "config/CfgLoader.h"

namespace {

struct KindName {
  int kind;
  const char* section;
};
constexpr KindName kKinds[] = {{kResourceRgb565, "rgb565"}, {kResourceAudio, "audio"}, {kResourceAnimation, "animation"},
                               {kResourceCommon, "common"}, {kResourceHome, "home"},   {kResourceLevel, "level"},
                               {kResourceGame, "game"}};

// A section missing from kKinds gives 0, and its records would gather under that key; a new kind
// therefore needs a row there as well as its name in init's list.
int kindOf(const std::string& section) {
  for (const KindName& k : kKinds)
    if (section == k.section) return k.kind;
  return 0;
}

}  // namespace

const char* ResourceCfg::sectionName(int kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k.section;
  return nullptr;
}

bool ResourceCfg::init(const std::string& fileName) {
  using namespace XmlField;
  return CfgLoader::loadSections(
      fileName, true, {"common", "rgb565", "home", "level", "audio", "animation", "game", "background"},
      [this](const std::string& section, const XmlParser::Record& r) {
        if (section == "background") {
          backgrounds_.push_back({toInt(r, "id"), toText(r, "name"), toInt(r, "start"), toInt(r, "end")});
          return;
        }
        ResourceInfo& e = kinds_[kindOf(section)][toInt(r, "id")];
        e.id = toInt(r, "id");
        e.name = toText(r, "name");
        e.plist = toText(r, "plist");
        e.type = toInt(r, "type");
        // The entry may already exist from an earlier record with this identity; without the
        // clear, its audio numbers would pile up.
        e.audio.clear();
        std::vector<std::string> parts;
        XmlParser::parseField(toText(r, "audio"), '|', parts);
        for (const auto& p : parts) e.audio.push_back(parseInt(p));
      });
}

void ResourceCfg::clear() {
  kinds_.clear();
  backgrounds_.clear();
}

const std::map<int, ResourceInfo>* ResourceCfg::table(int kind) const {
  const auto it = kinds_.find(kind);
  return it == kinds_.end() ? nullptr : &it->second;
}

int ResourceCfg::getLevelInfoCount(int kind) const {
  const auto* t = table(kind);
  return t ? static_cast<int>(t->size()) : 0;
}

const ResourceInfo* ResourceCfg::getLevelInfoForID(int id, int kind) const {
  const auto* t = table(kind);
  if (!t) return nullptr;
  const auto it = t->find(id);
  return it == t->end() ? nullptr : &it->second;
}

// Type is compared as a whole number, not as a bit mask.
void ResourceCfg::getLevelInfoList(std::vector<const ResourceInfo*>& list, int kind, int type) const {
  if (const auto* t = table(kind))
    for (const auto& [id, e] : *t)
      if (e.type == type) list.push_back(&e);
}

// Identities already in the list are skipped, including those the caller put there, so one list
// can collect several codes without duplicates.
void ResourceCfg::getLevelAnimationInfoForTypeID(int code, std::vector<int>& list) const {
  if (const auto* t = table(kResourceAnimation))
    for (const auto& [id, e] : *t)
      if (e.type == code && std::find(list.begin(), list.end(), e.id) == list.end()) list.push_back(e.id);
}

// Both ends of a range count, and the first match in load order wins: with 1..20 before 20..40,
// level 20 gets the first. A level outside all ranges gets the fixed name.
std::string ResourceCfg::getBackgroundNameByLevel(int n) const {
  for (const auto& b : backgrounds_)
    if (b.start <= n && n <= b.end) return b.name;
  return "Begin background.jpg";
}
