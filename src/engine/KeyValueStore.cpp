#include "engine/KeyValueStore.h"

#include <cmath>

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
  if (loaded_ && path == loadedFrom_) return;
  values_.clear();
  loaded_ = true;
  loadedFrom_ = path;
  FileUtils::removeStaleTemporaries(path);
  std::string text;
  const FileRead read = FileUtils::readPath(path, text, kMaxFileSize);
  if (!read) {
    if (read.status != FileRead::Status::Missing)
      SV_LOGE("key-value store %s: %s; defaults from here on", path.c_str(), read.reason.c_str());
    return;
  }
  if (text.empty()) return;
  rapidjson::Document doc;
  if (!JsonUtil::parseObject(text, doc, "key-value store " + path)) return;  // defaults from here on
  for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
    const std::string key(m->name.GetString(), m->name.GetStringLength());
    const auto& v = m->value;
    if (v.IsBool()) {
      values_[key] = v.GetBool();
    } else if (v.IsInt64()) {
      values_[key] = static_cast<long long>(v.GetInt64());
    } else if (v.IsNumber()) {
      values_[key] = v.GetDouble();
    } else if (v.IsString()) {
      values_[key] = std::string(v.GetString(), v.GetStringLength());
    }
  }
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const bool* b = std::get_if<bool>(&it->second)) return *b;
  if (const long long* i = std::get_if<long long>(&it->second)) return *i != 0;
  return fallback;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int fallback) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const long long* i = std::get_if<long long>(&it->second)) {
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
  values_[key] = static_cast<long long>(value);
}
void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
  ensureLoaded();
  if (std::isfinite(value)) values_[key] = value;
}
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
  ensureLoaded();
  values_[key] = value;
}

bool KeyValueStore::hasKey(const std::string& key) {
  ensureLoaded();
  return values_.count(key) != 0;
}

void KeyValueStore::deleteValueForKey(const std::string& key) {
  ensureLoaded();
  values_.erase(key);
}

bool KeyValueStore::flush() {
  ensureLoaded();
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  for (const auto& [key, value] : values_) {
    w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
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
