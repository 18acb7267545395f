#pragma once
// The device settings store "XmlDefault.crypto": progress while nobody is logged in, and the keys that belong
// to the device in every case.

#include <string>

#include "utils/SettingsStore.h"

class XmlDefault : public SettingsStore {
 public:
  static constexpr const char* kFileName = "XmlDefault.crypto";
  static constexpr const char* kRootName = "xmlDefaultRoot";

  // The store, opened on first use (the file is created when missing); null only if no document can be made.
  static XmlDefault* getInstance();
  // Drops the store; the next getInstance opens it afresh (tests, switching writable folders).
  static void destroyInstance();

  // Writes the current document as the player file of id ("fb" + id + ".crypto"), encrypted with the player
  // stores' key, when the flush switch is on. Nothing for an empty id, an id that may not form a file name, or a player file that exists already.
  void copyDataForID(const std::string& id);

 protected:
  std::string computePath() override;

 private:
  XmlDefault();
};
