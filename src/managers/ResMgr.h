#pragma once
// Runs once at start-up: sets the order of the folders every asset file is searched in (files the host
// downloaded into its cache first, then the writable folder, then the packaged folders, with the text
// pictures of the device's language) and loads the seven configuration tables in their fixed order.

#include <string>
#include <vector>

#include "utils/Singleton.h"

class ResMgr : public Singleton<ResMgr> {
 public:
  ResMgr() = default;
  virtual ~ResMgr() = default;

  // The folder the packaged folders ("audio/", "image/", ...) are found in; it is searched last itself
  // (the level files and the packaged keys lie at its top). Set before init; empty: the current folder.
  void setResourceRoot(const std::string& path) { root_ = path; }
  const std::string& getResourceRoot() const { return root_; }

  // Once per process.
  virtual void init();
  bool isStarted() const { return started_; }
  // True unless the device language is Chinese (text placement differs a little).
  bool isNotChinese() const { return notChinese_; }
  // The folder of the language's text pictures ("image/text_en/", "image/text_tw/", "image/text_cn/").
  const std::string& getLanguageFolder() const { return languageFolder_; }
  // Every folder a plain file name is looked up in, in order (the cache folder only when the host has
  // one).
  const std::vector<std::string>& getSearchOrder() const { return searchOrder_; }

  // Back to a fresh process (tests); the root stays.
  void reset();

 private:
  void setSearchFolders();
  static void loadTables();

  std::string root_;
  bool started_ = false;
  bool notChinese_ = true;
  std::string languageFolder_;
  std::vector<std::string> searchOrder_;
};
