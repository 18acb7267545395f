#pragma once
// Small helpers for reading our readable asset files with rapidjson.

#include <string>

#include <rapidjson/document.h>

#include "engine/Types.h"

namespace JsonUtil {

// Parses text; false (and one log line naming what) when it is not a JSON object.
bool parseObject(const std::string& text, rapidjson::Document& doc, const std::string& what);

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
