// Fuzzes the engine's key-value store: the bytes are its file; the store reads it, every value is read as every
// type, one is set and the store is written and read again. What was set must read back; a violation is a crash.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::silenceLogs();
  static const std::string folder = FuzzSupport::scratchFolder();
  static const bool ready = [] {
    FileUtils::getInstance()->setWritablePath(folder);
    return true;
  }();
  (void)ready;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(folder + KeyValueStore::kFileName, std::ios::binary | std::ios::trunc) << bytes;
  KeyValueStore* kv = KeyValueStore::getInstance();
  kv->reset();
  long sum = 0;
  for (const char* key : {"OPEN_MUSIC", "OPEN_EFFECT", "OPEN_NOTIFI", "a", ""}) {
    sum += kv->getBoolForKey(key, true) + kv->getIntegerForKey(key, 3) + FuzzSupport::fold(kv->getDoubleForKey(key, 1.5)) +
           static_cast<long>(kv->getStringForKey(key, "d").size()) + kv->hasKey(key);
  }
  FuzzSupport::consume(sum);
  // A key and a value from the input itself, any bytes (the key apart from the number's).
  const std::string key = "s" + bytes.substr(0, bytes.size() / 2), value = bytes.substr(bytes.size() / 2);
  kv->setStringForKey(key, value);
  kv->setDoubleForKey("d", static_cast<double>(size) / 7.0);
  if (!kv->flush()) __builtin_trap();
  kv->reset();
  if (kv->getStringForKey(key, "<none>") != value) __builtin_trap();
  if (kv->getDoubleForKey("d", -1) != static_cast<double>(size) / 7.0) __builtin_trap();
  return 0;
}
