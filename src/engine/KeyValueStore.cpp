/*
 * Keeps typed values in a map in memory, filled from one JSON file and written back whole by
 * flush. Getters, setters and flush all start with ensureLoaded, which reads the file on first use
 * or after the writable folder has changed. Reading goes through a streaming parser whose handler
 * puts members straight into the map, with no document in between. Setters and deletions reach the
 * disk only through flush.
 */
#include "engine/KeyValueStore.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/Log.h"

KeyValueStore* KeyValueStore::getInstance() {
  static KeyValueStore* instance = new KeyValueStore();
  return instance;
}

std::string KeyValueStore::getFilePath() { return FileUtils::getInstance()->getWritablePath() + kFileName; }

void KeyValueStore::reset() {
  values_.clear();
  loaded_ = false;
}

void KeyValueStore::ensureLoaded() {
  const std::string path = getFilePath();
  // The path is compared on each access, which is how a changed writable folder is noticed; values
  // not flushed by then are dropped with the old map.
  if (loaded_ && path == loadedFrom_) return;
  values_.clear();
  // Set before the read, so that a file that fails to load is reported once and not on each
  // access.
  loaded_ = true;
  loadedFrom_ = path;
  FileUtils::removeStaleTemporaries(path);
  std::string text;
  // readPath is used instead of a lookup by name, since the cache folder comes first there and
  // could supply a file other than the one flush writes.
  const FileRead file = FileUtils::readPath(path, text, kMaxFileSize);
  if (!file) {
    // A missing file is normal before the first flush, so it is not logged.
    if (file.status != FileRead::Status::Missing)
      SV_LOGE("key-value store %s: %s; defaults from here on", path.c_str(), file.reason.c_str());
    return;
  }
  // An empty file counts as an empty store; the parser would report it as an error.
  if (text.empty()) return;
  std::string error;
  if (!read(text, values_, error)) {
    values_.clear();
    SV_LOGE("key-value store %s: %s; defaults from here on", path.c_str(), error.c_str());
  }
}

namespace {

// The members of the top-level object, as they are read. Numbers come as their text and are converted here,
// correctly rounded, so that a double reads back as the one that was written; nested values are skipped.
class ValueReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ValueReader> {
 public:
  using Value = std::variant<bool, long long, double, std::string>;
  // The Value alias repeats the private one of KeyValueStore and must list the same types, because
  // read passes its own map in here.
  explicit ValueReader(std::map<std::string, Value>& out) : out_(out) {}

  bool Default() { return depth_ > 0; }  // null, or anything outside the object
  bool StartObject() { return ++depth_, true; }
  bool EndObject(rapidjson::SizeType) { return --depth_, true; }
  bool StartArray() { return depth_ > 0 && (++depth_, true); }
  bool EndArray(rapidjson::SizeType) { return --depth_, true; }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    // Only keys of the top-level object are kept. In {"a":{"b":1},"c":2} the inner object raises
    // depth_ to 2, so b and its 1 are passed over, and c is stored once depth_ is back at 1.
    if (depth_ == 1) key_.assign(s, n);
    return true;
  }
  bool Bool(bool b) { return store(b); }
  bool String(const char* s, rapidjson::SizeType n, bool) { return store(std::string(s, n)); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    const std::string text(s, n);
    if (text.find_first_of(".eE") == std::string::npos) {
      // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE has to
      // be wiped first. 9223372036854775808 is one too large for long long and goes on to strtod,
      // to be stored as a double.
      errno = 0;
      const long long whole = std::strtoll(text.c_str(), nullptr, 10);
      if (errno != ERANGE) return store(whole);
    }
    const double d = std::strtod(text.c_str(), nullptr);
    return !std::isfinite(d) || store(d);  // a number beyond double range is left out
  }

 private:
  template <typename T>
  bool store(T v) {
    if (depth_ == 0) return false;  // the top level is no object
    // A repeated key overwrites the earlier value, even one of another type.
    if (depth_ == 1) out_[key_] = std::move(v);
    return true;
  }
  std::map<std::string, Value>& out_;
  std::string key_;
  int depth_ = 0;
};

}  // namespace

bool KeyValueStore::read(const std::string& text, std::map<std::string, Value>& values, std::string& error) {
  values.clear();
  if (JsonUtil::nestingDepth(text) > JsonUtil::kMaxDepth) {
    error = "nested too deeply (more than " + std::to_string(JsonUtil::kMaxDepth) + " levels)";
    return false;
  }
  const std::size_t skip = FileUtils::byteOrderMarkLength(text);
  rapidjson::MemoryStream bytes(text.data() + skip, text.size() - skip);
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
  ValueReader handler(values);
  rapidjson::Reader reader;
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
  if (reader.Parse<kFlags>(in, handler).IsError()) {
    // The handler returns false only at depth 0, so a termination error means the top level was
    // not an object. Members read before any error are still in values, which is why ensureLoaded
    // clears the map on failure.
    error = reader.GetParseErrorCode() == rapidjson::kParseErrorTermination
                ? std::string("top level is not an object")
                : JsonUtil::parseErrorText(reader.GetParseErrorCode(), reader.GetErrorOffset() + skip);
    return false;
  }
  return true;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const bool* b = std::get_if<bool>(&it->second)) return *b;
  // A whole number counts as true unless it is 0; doubles and strings give the fallback.
  if (const long long* i = std::get_if<long long>(&it->second)) return *i != 0;
  return fallback;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const long long* i = std::get_if<long long>(&it->second)) {
    // A number outside int range is not cut down but falls through to the fallback.
    if (*i >= -2147483648LL && *i <= 2147483647LL) return static_cast<int>(*i);
  }
  if (const bool* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
  return fallback;
}

double KeyValueStore::getDoubleForKey(const std::string& key, double fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const double* d = std::get_if<double>(&it->second)) return *d;
  // Whole numbers are accepted too, as a file may hold 3 where 3.0 is meant; beyond 2^53 the
  // conversion may round.
  if (const long long* i = std::get_if<long long>(&it->second)) return static_cast<double>(*i);
  return fallback;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) { ensureLoaded(); values_[key] = value; }
void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
  ensureLoaded();
  // Stored as long long, the type RawNumber gives whole numbers, so the value has the same type
  // before and after a reload.
  values_[key] = static_cast<long long>(value);
}
void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
  ensureLoaded();
  // JSON has no form for infinity or NaN, so such a value is ignored and the key keeps what it
  // had.
  if (std::isfinite(value)) values_[key] = value;
}
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
  ensureLoaded();
  values_[key] = value;
}

bool KeyValueStore::hasKey(const std::string& key) {
  ensureLoaded();
  // True for a value of any type, so a getter for another type may still return its fallback.
  return values_.count(key) != 0;
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
  ensureLoaded();
  values_.erase(key);
}

bool KeyValueStore::flush() {
  // Without this, a flush before the first access would replace the file with an empty object.
  ensureLoaded();
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  for (const auto& [key, value] : values_) {
    w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
    // The type decides the text and so what a reload finds: the double 3 is written as 3.0, and
    // its point makes RawNumber read a double again.
    std::visit(
        [&w](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, bool>) w.Bool(v);
          else if constexpr (std::is_same_v<T, long long>) w.Int64(v);
          else if constexpr (std::is_same_v<T, double>) w.Double(v);
          else w.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
        },
        value);
  }
  w.EndObject();
  const std::string path = getFilePath();
  std::string error;
  if (!FileUtils::writeFileAtomic(path, buf.GetString(), buf.GetSize(), &error)) {
    SV_LOGE("key-value store %s could not be written: %s", path.c_str(), error.c_str());
    return false;
  }
  return true;
}
