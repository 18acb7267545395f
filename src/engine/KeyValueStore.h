#pragma once
// The engine's small key-value store (the sound and reminder switches live here), kept as a JSON
// object in "KeyValueStore.json" in the writable folder. Setters change memory; flush writes the file
// (atomically). The store follows the writable folder: a new folder means the store is read again.

#include <cstddef>
#include <map>
#include <string>
#include <variant>

class KeyValueStore {
 public:
  static KeyValueStore* getInstance();
  static constexpr const char* kFileName = "KeyValueStore.json";
  // A larger file is not read (its keys read as their defaults).
  static constexpr std::size_t kMaxFileSize = 1024u * 1024u;

  bool getBoolForKey(const std::string& key, bool fallback = false);
  int getIntegerForKey(const std::string& key, int fallback = 0);
  double getDoubleForKey(const std::string& key, double fallback = 0);
  std::string getStringForKey(const std::string& key, const std::string& fallback = {});
  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setDoubleForKey(const std::string& key, double value);
  void setStringForKey(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key);
  void deleteValueForKey(const std::string& key);
  // Writes the file; false (one log line) when it cannot.
  bool flush();
  // Drops memory; the next access reads the file again.
  void reset();
  std::string getFilePath();

 private:
  using Value = std::variant<bool, long long, double, std::string>;
  KeyValueStore() = default;
  // The values of a store file's text; false with the reason for a text that is no JSON object.
  static bool read(const std::string& text, std::map<std::string, Value>& values, std::string& error);
  void ensureLoaded();
  std::map<std::string, Value> values_;
  std::string loadedFrom_;
  bool loaded_ = false;
};
