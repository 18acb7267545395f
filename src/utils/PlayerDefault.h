#pragma once
// The player settings store: one file "fb" + player id + ".crypto" per player. The same pattern with an
// empty id, "fb.crypto", is the guest file, which holds only "PID", the id of the last player.

#include <string>

#include "utils/SettingsStore.h"

class PlayerDefault : public SettingsStore {
 public:
  static constexpr const char* kRootName = "XmlDefaultRoot";

  // The store, on the file of the player id current at its first use.
  static PlayerDefault* getInstance();
  static void destroyInstance();

  // Full path of the store file of id; empty when id may not form a file name (one log line).
  static std::string pathForID(const std::string& id);

  using SettingsStore::setStringForKey;
  // flush false leaves the change in memory only.
  void setStringForKey(const char* key, const char* value, bool flush);

  // Switches the store to the file of id: the loaded document of the current player (never the guest
  // file) is written first, and a missing player file is created holding "PID" = id. Nothing for
  // "DefaultID". Returns whether the store now uses id's file. Every switch counts (getSwitchCount): what
  // was worked out from the store before it is to be worked out again.
  bool jumpToFileForID(const std::string& id);
  static long getSwitchCount();

  // Read or write one key of the guest file through a document of their own; the write reaches the file at
  // once, whatever the flush switch.
  static void setPlayerID(const char* key, const char* value);
  static std::string getPlayerID(const char* key, const char* defaultValue);

  const std::string& getPreviousPath() const { return previousPath_; }

 protected:
  std::string computePath() override;
  // Never the guest file: it is written only through setPlayerID, and the cached document may hold an older
  // "PID" than the file.
  bool mayWriteTo(const std::string& path) const override;

 private:
  PlayerDefault();
  std::string previousPath_;
};
