/*
 * Builds a map from font names to FontStyle values out of a JSON fonts table and answers style
 * lookups from it. load hands the file's text to loadFromText, which collects the faces, then
 * reads the default entry, then lays each listed entry over that default; the order matters, since
 * each step uses the one before. find and has load the default file on first use, while
 * getFaceFiles reports only what is already loaded.
 */
#include "engine/Font.h"

#include <cctype>
#include <cstdlib>

#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/Log.h"

namespace {

using Json = rapidjson::Value;

// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool parseHex(const Json& v, Color4B& out) {
  // out is written only after the whole text has passed, so a failed parse leaves the caller's
  // colour alone. "#ff8000" gives 255, 128, 0 and, having no alpha digits, alpha 255.
  if (!v.IsString()) return false;
  const std::string s = v.GetString();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(std::strtoul(s.substr(at, 2).c_str(), nullptr, 16)); };
  out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t{255}};
  return true;
}

// The fallbacks stay keys until readStyle turns them into file names, so a face may name one that
// is listed after it.
struct Face {
  std::string file;
  std::vector<std::string> fallbacks;  // face keys
};

// Reads one "fonts" entry on top of base; problems are logged and the field keeps base's value.
FontStyle readStyle(const Json& o, const std::map<std::string, Face>& faces, const FontStyle& base,
                    const std::string& what) {
  FontStyle st = base;
  const std::string faceKey = JsonUtil::getString(o, "face");
  if (!faceKey.empty()) {
    auto it = faces.find(faceKey);
    if (it == faces.end()) {
      SV_LOGE("fonts table %s: unknown face '%s'", what.c_str(), faceKey.c_str());
    } else {
      // A known face replaces both the inherited file and the whole inherited fallback list; a
      // fallback key missing from faces is left out.
      st.face = it->second.file;
      st.fallbacks.clear();
      for (const auto& fb : it->second.fallbacks) {
        auto f = faces.find(fb);
        if (f != faces.end()) st.fallbacks.push_back(f->second.file);
      }
    }
  }
  st.size = static_cast<float>(JsonUtil::getNumber(o, "size", st.size));
  Color4B c;
  // A single colour sets both ends and so flattens an inherited gradient. Alpha digits are
  // accepted but not kept, as the fill holds RGB only.
  if (auto fill = o.FindMember("fill"); fill != o.MemberEnd()) {
    if (parseHex(fill->value, c)) {
      st.fillTop = st.fillBottom = {c.r, c.g, c.b};
    } else if (fill->value.IsArray() && fill->value.Size() == 2 && parseHex(fill->value[0], c)) {
      st.fillTop = {c.r, c.g, c.b};
      if (parseHex(fill->value[1], c)) st.fillBottom = {c.r, c.g, c.b};
    } else {
      SV_LOGE("fonts table %s: \"fill\" is not a colour or a pair of colours", what.c_str());
    }
  }
  if (auto ol = o.FindMember("outline"); ol != o.MemberEnd()) {
    if (ol->value.IsArray() && ol->value.Size() == 2 && parseHex(ol->value[0], c) && ol->value[1].IsNumber()) {
      st.outlineColor = c;
      st.outline = static_cast<float>(ol->value[1].GetDouble());
    } else {
      SV_LOGE("fonts table %s: \"outline\" is not [colour, width]", what.c_str());
    }
  }
  if (auto sh = o.FindMember("shadow"); sh != o.MemberEnd()) {
    if (sh->value.IsArray() && sh->value.Size() == 3 && parseHex(sh->value[0], c) && sh->value[1].IsNumber() &&
        sh->value[2].IsNumber()) {
      st.shadow = true;
      st.shadowColor = c;
      st.shadowOffset = {static_cast<float>(sh->value[1].GetDouble()), static_cast<float>(sh->value[2].GetDouble())};
    } else if (sh->value.IsBool() && !sh->value.GetBool()) {
      // A plain false lets an entry switch off the shadow it would inherit from the default entry.
      st.shadow = false;
    } else {
      SV_LOGE("fonts table %s: \"shadow\" is not [colour, dx, dy]", what.c_str());
    }
  }
  return st;
}

std::string lastComponent(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool endsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

FontTable* FontTable::getInstance() {
  static FontTable* instance = new FontTable();
  return instance;
}

bool FontTable::load(const std::string& file) {
  // Set before the read, so that a missing file is not tried again by ensureLoaded on each find.
  loaded_ = true;
  std::string text;
  if (!FileUtils::getInstance()->readFile(file, text)) {
    SV_LOGW("fonts table %s not found; text is drawn in the built-in face", file.c_str());
    styles_.clear();
    default_ = FontStyle{};
    return false;
  }
  return loadFromText(text, file);
}

bool FontTable::loadFromText(const std::string& text, const std::string& what) {
  loaded_ = true;
  // The old table goes before the parse, so a text that cannot be parsed leaves no styles and a
  // plain FontStyle as the default, not a mix of two tables.
  styles_.clear();
  default_ = FontStyle{};
  logged_.clear();
  rapidjson::Document doc;
  if (!JsonUtil::parseObject(text, doc, "fonts table " + what)) return false;
  std::map<std::string, Face> faces;
  if (auto f = doc.FindMember("faces"); f != doc.MemberEnd() && f->value.IsObject()) {
    for (auto m = f->value.MemberBegin(); m != f->value.MemberEnd(); ++m) {
      if (!m->value.IsObject()) continue;
      Face face;
      face.file = JsonUtil::getString(m->value, "file");
      if (auto fb = m->value.FindMember("fallback"); fb != m->value.MemberEnd() && fb->value.IsArray()) {
        for (const auto& k : fb->value.GetArray()) {
          if (k.IsString()) face.fallbacks.push_back(k.GetString());
        }
      }
      faces[m->name.GetString()] = face;
    }
  }
  auto fonts = doc.FindMember("fonts");
  if (fonts == doc.MemberEnd() || !fonts->value.IsObject()) {
    SV_LOGE("fonts table %s has no \"fonts\" object", what.c_str());
    return false;
  }
  const std::string defaultName = JsonUtil::getString(doc, "default");
  if (auto d = fonts->value.FindMember(defaultName.c_str()); !defaultName.empty() && d != fonts->value.MemberEnd() &&
                                                             d->value.IsObject()) {
    // known stays false in the default entry, which lets a caller of find tell it from a listed
    // font.
    default_ = readStyle(d->value, faces, FontStyle{}, what + " " + defaultName);
  } else {
    SV_LOGE("fonts table %s: default font '%s' is not listed", what.c_str(), defaultName.c_str());
  }
  for (auto m = fonts->value.MemberBegin(); m != fonts->value.MemberEnd(); ++m) {
    if (!m->value.IsObject()) continue;
    // With a default of size 24, an entry that gives only "fill" gets size 24 and its own fill.
    FontStyle st = readStyle(m->value, faces, default_, what + " " + m->name.GetString());
    st.known = true;
    styles_[m->name.GetString()] = st;
  }
  return true;
}

void FontTable::ensureLoaded() {
  if (!loaded_) load();
}

// The pointer goes into styles_ and is good only until the table is changed, which is why find
// returns a copy. "ui/game_number.fnt" is tried whole first, then as "game_number.fnt".
const FontStyle* FontTable::lookup(const std::string& name) const {
  auto it = styles_.find(name);
  if (it == styles_.end()) it = styles_.find(lastComponent(name));
  return it == styles_.end() ? nullptr : &it->second;
}

FontStyle FontTable::find(const std::string& name) {
  ensureLoaded();
  if (const FontStyle* st = lookup(name)) return *st;
  // The suffix test comes first, so only .fnt names enter logged_; insert reports true just the
  // first time a name is added, which keeps the warning to one per name.
  if (endsWith(name, ".fnt") && logged_.insert(name).second) {
    SV_LOGW("font '%s' is not in the fonts table; drawn in the default face", name.c_str());
  }
  return default_;
}

bool FontTable::has(const std::string& name) {
  ensureLoaded();
  return lookup(name) != nullptr;
}

std::vector<std::string> FontTable::getFaceFiles() const {
  // The set drops files shared by several styles and gives the names in sorted order. A face that
  // no style uses does not appear.
  std::set<std::string> files;
  auto add = [&](const FontStyle& st) {
    if (!st.face.empty()) files.insert(st.face);
    files.insert(st.fallbacks.begin(), st.fallbacks.end());
  };
  add(default_);
  for (const auto& kv : styles_) add(kv.second);
  return {files.begin(), files.end()};
}

void FontTable::clear() {
  styles_.clear();
  default_ = FontStyle{};
  logged_.clear();
  // With this false again, the next find or has loads the default file.
  loaded_ = false;
}
