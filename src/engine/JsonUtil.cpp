/*
 * Parses asset texts into rapidjson documents and reads typed members from them, giving a fallback
 * for what does not fit. parseObject goes through parseDocument, which measures the nesting before
 * rapidjson builds anything; the member readers then take single values from the result. They
 * expect obj to be a JSON object, as rapidjson's FindMember asserts it. The number readers share
 * one range test, so their results fit a float without becoming infinite.
 */
#include "engine/JsonUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <rapidjson/error/en.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace JsonUtil {

// A single pass with no recursion, so the check itself copes with any depth. {"a":[1,"]"]} gives
// 2, as the bracket inside the string is not counted.
int nestingDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char ch : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (ch == '\\')
        escaped = true;
      else if (ch == '"')
        inString = false;
      continue;
    }
    if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > deepest) deepest = depth;
    } else if ((ch == ']' || ch == '}') && depth > 0) {
      // Reached only above zero: a stray closing bracket must not take depth negative, or the
      // opening brackets after it would be undercounted.
      --depth;
    }
  }
  return deepest;
}

std::string parseErrorText(rapidjson::ParseErrorCode code, std::size_t offset) {
  std::string what = rapidjson::GetParseError_En(code);
  // The phrase goes inside parentheses, so its full stop is dropped.
  if (!what.empty() && what.back() == '.') what.pop_back();
  return "not JSON (" + what + ", at offset " + std::to_string(offset) + ")";
}

bool parseDocument(const std::string& text, rapidjson::Document& doc, std::string& error, int maxDepth) {
  // Cleared first, so that a refused text cannot leave the caller with the content of an earlier
  // parse.
  doc.SetNull();
  if (nestingDepth(text) > maxDepth) {
    error = "nested too deeply (more than " + std::to_string(maxDepth) + " levels)";
    return false;
  }
  const std::size_t skip = FileUtils::byteOrderMarkLength(text);
  doc.Parse<rapidjson::kParseIterativeFlag>(text.data() + skip, text.size() - skip);
  if (doc.HasParseError()) {
    // The parser counts from after the byte-order mark; adding skip turns its offset 10 into 13
    // for a file with a 3-byte mark.
    error = parseErrorText(doc.GetParseError(), doc.GetErrorOffset() + skip);
    doc.SetNull();
    return false;
  }
  error.clear();
  return true;
}

bool parseObject(const std::string& text, rapidjson::Document& doc, const std::string& what) {
  std::string error;
  if (!parseDocument(text, doc, error)) {
    SV_LOGE("%s: %s", what.c_str(), error.c_str());
    return false;
  }
  if (!doc.IsObject()) {
    SV_LOGE("%s: top level is not an object", what.c_str());
    return false;
  }
  return true;
}

std::string getString(const rapidjson::Value& obj, const char* key, const std::string& fallback) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsString()) return fallback;
  // The length is passed along, so a string with a NUL character inside is not cut short.
  return {it->value.GetString(), it->value.GetStringLength()};
}

namespace {

// Every number of our readable assets ends up in a float: beyond float range it would become infinite.
bool isUsable(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }

}  // namespace

bool isUsableNumber(const rapidjson::Value& v) { return v.IsNumber() && isUsable(v.GetDouble()); }

double getNumber(const rapidjson::Value& obj, const char* key, double fallback) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsNumber()) return fallback;
  const double v = it->value.GetDouble();
  return isUsable(v) ? v : fallback;
}

int getInt(const rapidjson::Value& obj, const char* key, int fallback) {
  const double v = getNumber(obj, key, fallback);
  // Checked before the cast, because converting a double outside int range is undefined. 1e10
  // passes getNumber but gives the fallback here; 3.9 is cut to 3.
  if (v < -2147483648.0 || v > 2147483647.0) return fallback;
  return static_cast<int>(v);
}

bool getBool(const rapidjson::Value& obj, const char* key, bool fallback) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsBool()) return fallback;
  return it->value.GetBool();
}

namespace {

// Reads n finite numbers from an array member.
bool numbers(const rapidjson::Value& obj, const char* key, double* out, unsigned n) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsArray() || it->value.Size() != n) return false;
  for (unsigned i = 0; i < n; ++i) {
    // A bad element may leave out partly filled, so callers use it only after true.
    if (!it->value[i].IsNumber() || !isUsable(it->value[i].GetDouble())) return false;
    out[i] = it->value[i].GetDouble();
  }
  return true;
}

}  // namespace

Vec2 getVec2(const rapidjson::Value& obj, const char* key, const Vec2& fallback) {
  double v[2];
  if (numbers(obj, key, v, 2)) return {static_cast<float>(v[0]), static_cast<float>(v[1])};
  auto it = obj.FindMember(key);
  if (it != obj.MemberEnd() && it->value.IsNumber() && isUsable(it->value.GetDouble())) {
    // A lone number fills both components: 2 gives {2, 2}.
    const float s = static_cast<float>(it->value.GetDouble());
    return {s, s};
  }
  return fallback;
}

Size getSize(const rapidjson::Value& obj, const char* key, const Size& fallback) {
  double v[2];
  // Zero is accepted, but one negative component rejects the whole size.
  if (!numbers(obj, key, v, 2) || v[0] < 0 || v[1] < 0) return fallback;
  return {static_cast<float>(v[0]), static_cast<float>(v[1])};
}

Rect getRect(const rapidjson::Value& obj, const char* key, const Rect& fallback) {
  double v[4];
  if (!numbers(obj, key, v, 4)) return fallback;
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
}

Color3B getColor(const rapidjson::Value& obj, const char* key, const Color3B& fallback) {
  double v[3];
  if (!numbers(obj, key, v, 3)) return fallback;
  // Clamping comes before the cast, which is undefined for values a byte cannot hold. 300 becomes
  // 255, -5 becomes 0 and 127.9 is cut to 127.
  auto c = [](double x) { return static_cast<std::uint8_t>(std::clamp(x, 0.0, 255.0)); };
  return {c(v[0]), c(v[1]), c(v[2])};
}

}  // namespace JsonUtil
