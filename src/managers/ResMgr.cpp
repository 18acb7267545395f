#include "managers/ResMgr.h"

#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "config/LanguageCfg.h"
#include "config/LevelCfg.h"
#include "config/PropCfg.h"
#include "config/ResourceCfg.h"
#include "config/TileCfg.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "managers/ProxyManager.h"

namespace {

// The packaged folders after the writable folder, in order; the language folder comes after "audio/".
const char* const kFoldersBeforeLanguage[] = {"audio/"};
const char* const kFoldersAfterLanguage[] = {
    "image/",   "image/specialres/", "image/backgrounds/", "image/spine/", "image/text_number/",
    "config/",  "particle/",         "animate/",           "animate/resource", "level/",
};

bool isChinese(const std::string& language) { return language == "zh" || language.rfind("zh-", 0) == 0 || language.rfind("zh_", 0) == 0; }

}  // namespace

void ResMgr::init() {
  if (started_) return;
  started_ = true;
  setSearchFolders();
  loadTables();
}

void ResMgr::reset() {
  started_ = false;
  notChinese_ = true;
  languageFolder_.clear();
  searchOrder_.clear();
}

void ResMgr::setSearchFolders() {
  const bool chinese = isChinese(Director::getInstance()->getLanguageCode());
  notChinese_ = !chinese;
  if (!chinese)
    languageFolder_ = "image/text_en/";
  else
    languageFolder_ = ProxyManager::GetInstance()->isTradictionalChinese() ? "image/text_tw/" : "image/text_cn/";

  std::string root = root_;
  if (!root.empty() && root.back() != '/') root.push_back('/');
  std::vector<std::string> packaged;
  for (const char* f : kFoldersBeforeLanguage) packaged.push_back(root + f);
  packaged.push_back(root + languageFolder_);
  for (const char* f : kFoldersAfterLanguage) packaged.push_back(root + f);
  // The root itself, as the engine searches its resource root after every folder it is given.
  packaged.push_back(root.empty() ? std::string("./") : root);

  FileUtils* fu = FileUtils::getInstance();
  const std::string cache = ProxyManager::GetInstance()->getCahcePath();
  // The cache and the writable folder are looked up first by the engine itself, for every plain name; the
  // packaged folders are the search paths, so that what must come from the package (the key settings)
  // never comes from a folder the player or the host can write.
  fu->setCachePath(cache);  // a separator is added to it
  fu->setSearchPaths(packaged);

  searchOrder_.clear();
  if (!fu->getCachePath().empty()) searchOrder_.push_back(fu->getCachePath());
  searchOrder_.push_back(fu->getWritablePath());
  for (const std::string& p : fu->getSearchPaths()) searchOrder_.push_back(p);
}

void ResMgr::loadTables() {
  // Each table is read afresh, in this order: the model is built from them next.
  struct Table {
    const char* file;
    bool (*load)(const char*);
  };
  const Table tables[] = {
      {"tile.xml", [](const char* f) { TileCfg::GetInstance()->clear(); return TileCfg::GetInstance()->init(f); }},
      {"prop.xml", [](const char* f) { PropCfg::GetInstance()->clear(); return PropCfg::GetInstance()->init(f); }},
      {"image.xml", [](const char* f) { ImageCfg::GetInstance()->clear(); return ImageCfg::GetInstance()->init(f); }},
      {"level.xml", [](const char* f) { LevelCfg::GetInstance()->clear(); return LevelCfg::GetInstance()->init(f); }},
      {"language.xml", [](const char* f) { LanguageCfg::GetInstance()->clear(); return LanguageCfg::GetInstance()->init(f); }},
      {"resource.xml", [](const char* f) { ResourceCfg::GetInstance()->clear(); return ResourceCfg::GetInstance()->init(f); }},
      {"chocolate.xml", [](const char* f) { ChocolateCfg::GetInstance()->clear(); return ChocolateCfg::GetInstance()->init(f); }},
  };
  for (const Table& t : tables)
    if (!t.load(t.file)) SV_LOGE("ResMgr: table %s could not be loaded", t.file);
}
