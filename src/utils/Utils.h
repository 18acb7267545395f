#pragma once
// The one way game code reads and writes settings: every call goes to the store of the current player
// (the device store while the player id is "DefaultID", else the player store), except "PID", which always
// lives in the guest file.

#include <string>

class SettingsStore;

class Utils {
 public:
  // The player id that routes the calls; the model hands it over whenever its current player changes
  // (DataMgr::routeSettingsToPlayer). Empty until then.
  static const std::string& getCurrentPlayerID();
  static void setCurrentPlayerID(const std::string& id);

  // The store routing picks now.
  static SettingsStore* currentStore();

  static bool getBoolForKey(const char* key, bool defaultValue = false);
  static int getIntegerForKey(const char* key, int defaultValue = 0);
  static double getDoubleForKey(const char* key, double defaultValue = 0.0);
  static float getFloatForKey(const char* key, float defaultValue = 0.0f);
  static std::string getStringForKey(const char* key, const char* defaultValue = "");
  static void setBoolForKey(const char* key, bool value);
  static void setIntegerForKey(const char* key, int value);
  static void setDoubleForKey(const char* key, double value);
  static void setFloatForKey(const char* key, float value);
  static void setStringForKey(const char* key, const char* value);

  // Composed keys ("L12", "INC_GC", ...) come as strings.
  static bool getBoolForKey(const std::string& key, bool d = false) { return getBoolForKey(key.c_str(), d); }
  static int getIntegerForKey(const std::string& key, int d = 0) { return getIntegerForKey(key.c_str(), d); }
  static double getDoubleForKey(const std::string& key, double d = 0.0) { return getDoubleForKey(key.c_str(), d); }
  static std::string getStringForKey(const std::string& key, const char* d = "") {
    return getStringForKey(key.c_str(), d);
  }
  static void setBoolForKey(const std::string& key, bool v) { setBoolForKey(key.c_str(), v); }
  static void setIntegerForKey(const std::string& key, int v) { setIntegerForKey(key.c_str(), v); }
  static void setDoubleForKey(const std::string& key, double v) { setDoubleForKey(key.c_str(), v); }
  static void setStringForKey(const std::string& key, const std::string& v) {
    setStringForKey(key.c_str(), v.c_str());
  }

  // Flush switch of the routed store.
  static bool getOpenFlush();
  static void setOpenFlush(bool on);
  // 0: write the routed store if its switch is on. 1: switch the routed store on and write it.
  // Any other mode: switch both stores on and write both.
  static void flush(int mode);

  // Batch mode for one step that changes several keys: the routed store's switch goes off for the step, and
  // at its end the same store is switched on and written once. Nested batches leave that to the outermost.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SettingsStore* store_;
    bool owner_;
  };
};
