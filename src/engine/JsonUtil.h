#pragma once
// Small helpers for reading our readable asset files with rapidjson.

#include <string>

#include <rapidjson/document.h>

#include "engine/Types.h"

namespace JsonUtil {

// Nesting allowed in a document unless its reader names a limit of its own.
constexpr int kMaxDepth = 256;

// Depth of bracket nesting of a JSON text (strings skipped). Documents deeper than a reader's limit are refused
// before parsing: copying or printing them would recurse without bound.
int nestingDepth(const std::string& text);

// Parses a whole document: a byte-order mark (FileUtils::byteOrderMarkLength) is skipped, nesting beyond
// maxDepth is refused, and the parse is iterative. False with the reason in error: "nested too deeply (more
// than N levels)" or "not JSON (<what>, at offset N)", the offset counted in the file's own bytes.
//
// Numbers are read by rapidjson's quick conversion, which may be a unit in the last place off; a reader that
// must give back exactly the number it wrote reads the number's text itself (the key-value store does).
// "not JSON (<what>, at offset N)".
std::string parseErrorText(rapidjson::ParseErrorCode code, std::size_t offset);

bool parseDocument(const std::string& text, rapidjson::Document& doc, std::string& error, int maxDepth = kMaxDepth);

// parseDocument, and the top level must be an object; false (and one log line naming what) otherwise.
bool parseObject(const std::string& text, rapidjson::Document& doc, const std::string& what);

// A number that is finite and within float range.
bool isUsableNumber(const rapidjson::Value& v);

// Member readers: the fallback for a missing member, one of another type, or a number that is not finite or
// beyond float range (every number of our assets ends up in a float).
std::string getString(const rapidjson::Value& obj, const char* key, const std::string& fallback = {});
double getNumber(const rapidjson::Value& obj, const char* key, double fallback);
int getInt(const rapidjson::Value& obj, const char* key, int fallback);
bool getBool(const rapidjson::Value& obj, const char* key, bool fallback);
// [x, y] arrays; a single number for both components where noted.
Vec2 getVec2(const rapidjson::Value& obj, const char* key, const Vec2& fallback);
Size getSize(const rapidjson::Value& obj, const char* key, const Size& fallback);
Rect getRect(const rapidjson::Value& obj, const char* key, const Rect& fallback);
Color3B getColor(const rapidjson::Value& obj, const char* key, const Color3B& fallback);

}  // namespace JsonUtil
