// Fuzzes the settings store reader and writer on documents in memory. The bytes are the plain text of a store
// file (encrypted first, as the file would be) and, as they are, a file of any bytes. Whatever the reader takes
// for a store must print back to a text that reads as the same entries, and a value it then accepts must read
// back exactly: a violation is a crash for the fuzzer.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "utils/CryptoFile.h"
#include "utils/SettingsStore.h"

namespace {

using Entries = std::multimap<std::string, std::string>;

Entries entriesOf(const tinyxml2::XMLDocument& doc) {
  Entries e;
  SettingsStore::forEachEntry(doc, [&](const std::string& k, const std::string& v) { e.emplace(k, v); });
  return e;
}

// What a later read of the printed document finds; traps when it is not a store with the same entries.
std::unique_ptr<tinyxml2::XMLDocument> readBack(const tinyxml2::XMLDocument& doc) {
  const std::string text = SettingsStore::printDocument(doc);
  std::string bytes = text;
  CryptoFile::encrypt(bytes, KeyKind::Xml);
  std::unique_ptr<tinyxml2::XMLDocument> back;
  if (text.size() <= SettingsStore::kMaxStoreSize &&
      (SettingsStore::parseDocument(bytes, KeyKind::Xml, back) != SettingsStore::LoadStatus::Loaded ||
       entriesOf(*back) != entriesOf(doc)))
    __builtin_trap();
  return back;
}

void exercise(const std::string& bytes, const std::string& key, const std::string& value) {
  std::unique_ptr<tinyxml2::XMLDocument> doc;
  if (SettingsStore::parseDocument(bytes, KeyKind::Xml, doc) != SettingsStore::LoadStatus::Loaded) return;
  long sum = 0;
  SettingsStore::forEachEntry(*doc, [&](const std::string& k, const std::string& v) {
    sum += static_cast<long>(k.size() + v.size()) + (SettingsStore::findValue(*doc, k.c_str()) != nullptr);
  });
  FuzzSupport::consume(sum);
  readBack(*doc);
  if (!SettingsStore::storeValue(*doc, key.c_str(), value.c_str())) return;
  const auto back = readBack(*doc);
  if (!back) return;  // too large to be written: writeDocument refuses it
  const char* found = SettingsStore::findValue(*back, key.c_str());
  if (value.empty() ? found != nullptr : (found == nullptr || value != found)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::silenceLogs();
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The last line of the input, when there is one, names a key and a value to set ("KEY=VALUE").
  const std::size_t nl = input.rfind('\n');
  const std::string tail = nl == std::string::npos ? std::string() : input.substr(nl + 1);
  const std::size_t eq = tail.find('=');
  const std::string key = eq == std::string::npos ? std::string("GC") : tail.substr(0, eq);
  const std::string value = eq == std::string::npos ? tail : tail.substr(eq + 1);
  std::string encrypted = input;
  CryptoFile::encrypt(encrypted, KeyKind::Xml);
  exercise(encrypted, key.c_str(), value.c_str());
  exercise(input, key.c_str(), value.c_str());
  return 0;
}
