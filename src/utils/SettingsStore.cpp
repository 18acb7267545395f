/*
 * Holds settings as an XML document with one element per key under a root, loaded from an
 * encrypted file at first use and kept in memory afterwards. Getters go through document() and
 * findValue; setters go through storeOnly and storeValue, then written(), which saves at once only
 * if openFlush_ is set, while flush() tries to save regardless. The static helpers do the file
 * work without touching a store's members. A damaged file is moved aside for a fresh one; if that
 * fails, or the key is missing, path_ is emptied and the run goes on in memory.
 */
#include "utils/SettingsStore.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "utils/CryptoFile.h"
#include "utils/XmlParser.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// Keys become element names; anything that would not print and parse back as one is refused, so that a
// strange key can never make the whole file unreadable.
bool isElementName(const char* key) {
  if (!key || !*key) return false;
  // The ranges are spelled out, so the result does not depend on the locale as isalpha would.
  // "L12" passes; "1A" and "a:b" do not.
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(key[0])) return false;
  for (const char* p = key + 1; *p; ++p)
    if (!letter(*p) && !(*p >= '0' && *p <= '9') && *p != '-' && *p != '.') return false;
  return true;
}

const char* loadStatusText(SettingsStore::LoadStatus s) {
  switch (s) {
    case SettingsStore::LoadStatus::Loaded: return "loaded";
    case SettingsStore::LoadStatus::Missing: return "missing";
    case SettingsStore::LoadStatus::Damaged: return "damaged";
    case SettingsStore::LoadStatus::NoKey: return "no key";
  }
  return "?";
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text of a value as it must be printed to read back unchanged. Besides the three markup characters, XML
// parsing turns a carriage return into a line feed, drops a text made only of blanks and has no place for
// most control characters: those are written as character references, which parse back to the character.
std::string escapeValue(const char* value) {
  // A text of blanks needs only its first character as a reference: two spaces become "&#32; ",
  // which the parser no longer drops. A carriage return becomes "&#13;" wherever it stands.
  bool allBlank = *value != '\0';
  for (const char* p = value; *p; ++p) allBlank = allBlank && isBlank(*p);
  std::string out;
  for (const char* p = value; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if ((c < 0x20 && c != '\n' && c != '\t') || (allBlank && p == value)) {
      out += "&#" + std::to_string(c) + ";";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The library's indented printer, with values written by escapeValue.
class StorePrinter : public tinyxml2::XMLPrinter {
 public:
  bool Visit(const tinyxml2::XMLText& text) override {
    PushText("");  // places the text exactly as the library's own text printing does
    const std::string escaped = escapeValue(text.Value());
    // Write puts the text out raw. PushText would escape it a second time and turn "&amp;" into
    // "&amp;amp;".
    Write(escaped.data(), escaped.size());
    return true;
  }
};

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries entriesOf(const XMLDocument& doc) {
  Entries entries;
  SettingsStore::forEachEntry(doc, [&](const std::string& k, const std::string& v) { entries.emplace_back(k, v); });
  return entries;
}

// Says why through reason, when the caller asked, and gives back the caller's result.
template <typename T>
T because(std::string* reason, std::string why, T result) {
  if (reason) *reason = std::move(why);
  return result;
}

}  // namespace

SettingsStore::SettingsStore(const char* rootName, KeyKind key) : rootName_(rootName), key_(key) {}
SettingsStore::~SettingsStore() = default;

// ---- whole-document helpers ----

std::unique_ptr<XMLDocument> SettingsStore::newDocument(const char* rootName) {
  auto doc = std::make_unique<XMLDocument>();
  doc->InsertEndChild(doc->NewDeclaration());
  doc->InsertEndChild(doc->NewElement(rootName));
  return doc;
}

// Gives null when the document has the shape of a store, else a fixed text naming the first fault.
// Attributes and nested elements are refused because forEachEntry would not report them, and
// writeDocument compares only what it reports. A key with no content passes.
const char* SettingsStore::shapeProblem(const XMLDocument& doc) {
  const XMLElement* root = nullptr;
  for (const tinyxml2::XMLNode* n = doc.FirstChild(); n; n = n->NextSibling()) {
    if (n->ToDeclaration() || n->ToComment()) continue;
    if (const XMLElement* e = n->ToElement()) {
      if (root) return "more than one root element";
      root = e;
      continue;
    }
    return n->ToText() ? "text beside the root element" : "markup beside the root element";
  }
  if (!root) return "no root element";
  if (root->FirstAttribute()) return "attributes on the root element";
  for (const tinyxml2::XMLNode* n = root->FirstChild(); n; n = n->NextSibling()) {
    if (n->ToComment()) continue;
    const XMLElement* e = n->ToElement();
    if (!e) return n->ToText() ? "text between the keys" : "markup between the keys";
    if (e->FirstAttribute()) return "a key with attributes";
    const tinyxml2::XMLNode* content = e->FirstChild();
    if (content && (!content->ToText() || content->NextSibling())) return "a key holding more than text";
  }
  return nullptr;
}

// doc is set only with Loaded and is null otherwise. Any read failure other than a missing file
// counts as Damaged, so openDocument will try to move that file aside.
SettingsStore::LoadStatus SettingsStore::readDocument(const std::string& fullPath, KeyKind key,
                                                      std::unique_ptr<XMLDocument>& doc, std::string* reason) {
  doc.reset();
  std::string data;
  const FileRead read = FileUtils::readPath(fullPath, data, kMaxStoreSize);
  if (read.status == FileRead::Status::Missing) return because(reason, read.reason, LoadStatus::Missing);
  if (!read) return because(reason, read.reason, LoadStatus::Damaged);
  return parseDocument(data, key, doc, reason);
}

SettingsStore::LoadStatus SettingsStore::parseDocument(const std::string& bytes, KeyKind key,
                                                       std::unique_ptr<XMLDocument>& doc, std::string* reason) {
  doc.reset();
  if (bytes.size() > kMaxStoreSize)
    return because(reason, "too large (more than " + std::to_string(kMaxStoreSize) + " bytes)", LoadStatus::Damaged);
  if (bytes.empty()) return because(reason, "damaged (empty file)", LoadStatus::Damaged);
  std::string data = bytes;
  // Kept apart from Damaged: openDocument must not move a file aside merely because its key is not
  // there.
  if (!CryptoFile::decrypt(data, key)) return because(reason, Keys::missingText(key), LoadStatus::NoKey);
  auto parsed = std::make_unique<XMLDocument>();
  if (parsed->Parse(data.data(), data.size()) != tinyxml2::XML_SUCCESS || !parsed->RootElement()) {
    // Decrypted text that is no markup at all means a wrong key or cut-off ciphertext, not an XML fault.
    return because(reason,
                   startsAsMarkup(data) ? "damaged (not XML: " + xmlErrorText(*parsed) + ")"
                                        : std::string("damaged (truncated, encrypted with another key, or not XML)"),
                   LoadStatus::Damaged);
  }
  if (const char* problem = shapeProblem(*parsed))
    return because(reason, std::string("damaged (not a settings store: ") + problem + ")", LoadStatus::Damaged);
  doc = std::move(parsed);
  return LoadStatus::Loaded;
}

// Null means the file is still in place and must not be written over. A document with status
// Missing or Damaged is a new one with an empty root; for Damaged the old file has been renamed by
// then.
std::unique_ptr<XMLDocument> SettingsStore::openDocument(const std::string& fullPath, KeyKind key,
                                                         const char* rootName, LoadStatus* status) {
  FileUtils::removeStaleTemporaries(fullPath);
  std::unique_ptr<XMLDocument> doc;
  std::string reason;
  const LoadStatus s = readDocument(fullPath, key, doc, &reason);
  if (status) *status = s;
  switch (s) {
    case LoadStatus::Loaded: return doc;
    case LoadStatus::Missing: return newDocument(rootName);
    case LoadStatus::NoKey:
      SV_LOGE("settings store %s: %s; its settings are not available", fullPath.c_str(), reason.c_str());
      return nullptr;
    case LoadStatus::Damaged: break;
  }
  const std::string aside = moveAside(fullPath);
  if (aside.empty()) {
    SV_LOGE("settings store %s: %s, and it cannot be moved aside; it is left untouched and not written",
            fullPath.c_str(), reason.c_str());
    return nullptr;
  }
  SV_LOGE("settings store %s: %s; kept as %s, starting afresh", fullPath.c_str(), reason.c_str(), aside.c_str());
  return newDocument(rootName);
}

// Tries ".damaged-1" to ".damaged-9999" and renames to the first free name; an empty result means
// nothing was moved.
std::string SettingsStore::moveAside(const std::string& fullPath) {
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    const std::string candidate = fullPath + ".damaged-" + std::to_string(n);
    // rename may replace an existing target, so taken names are passed over. symlink_status does
    // not follow links, so a dangling link counts as taken too.
    if (std::filesystem::symlink_status(candidate, ec).type() != std::filesystem::file_type::not_found) continue;
    std::filesystem::rename(fullPath, candidate, ec);
    return ec ? std::string() : candidate;
  }
  return std::string();
}

std::string SettingsStore::printDocument(const XMLDocument& doc) {
  StorePrinter printer;  // indented form
  doc.Print(&printer);
  return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

namespace {
// Shared by all stores of the process and raised at the start of writeDocument, so failed attempts
// count as well.
long writeCount = 0;
}

long SettingsStore::getWriteCount() { return writeCount; }

bool SettingsStore::writeDocument(const std::string& fullPath, const XMLDocument& doc, KeyKind key,
                                  std::string* reason) {
  ++writeCount;
  const auto fail = [reason](std::string why) { return because(reason, std::move(why), false); };
  const std::string text = printDocument(doc);
  if (text.size() > kMaxStoreSize)
    return fail("the store would be too large to read back (more than " + std::to_string(kMaxStoreSize) + " bytes)");
  // What is written must be what the next read finds.
  XMLDocument back;
  // Parsing the output again catches values that print but come back changed. Keys and values must
  // match in order, and the shape must be one parseDocument accepts. A failure here returns before
  // the file is touched.
  if (back.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || shapeProblem(back) ||
      entriesOf(back) != entriesOf(doc))
    return fail("the store would not read back as it was set");
  std::string error;
  if (!CryptoFile::write(fullPath, text, key, &error)) return fail(error);
  return true;
}

const char* SettingsStore::findValue(const XMLDocument& doc, const char* key) {
  // FirstChildElement with a null name would match the first element of any name.
  if (!key) return nullptr;
  const XMLElement* root = doc.RootElement();
  if (!root) return nullptr;
  const XMLElement* el = root->FirstChildElement(key);
  if (!el) return nullptr;
  const char* text = el->GetText();
  // A key with empty text counts as absent, so the getters give their default for it. The pointer
  // belongs to the document and must not be kept across a change of that key.
  return (text && *text) ? text : nullptr;
}

// All checks come before the first change, so a refused value leaves the document as it was.
// Setting an existing key replaces its text in place; a new key goes last.
bool SettingsStore::storeValue(XMLDocument& doc, const char* key, const char* value, std::string* reason) {
  const auto fail = [reason](std::string why) { return because(reason, std::move(why), false); };
  if (!key || !value) return fail("no key or no value");
  if (!isElementName(key))
    return fail("a key must be a letter or '_' followed by letters, digits, '_', '-' or '.'");
  if (std::char_traits<char>::length(value) > kMaxValueLength)
    return fail("the value is longer than " + std::to_string(kMaxValueLength) + " bytes");
  XMLElement* root = doc.RootElement();
  if (!root) return fail("the store has no root element");
  XMLElement* el = root->FirstChildElement(key);
  if (!el) el = root->InsertNewChildElement(key);
  el->SetText(value);
  return true;
}

// ---- base64 ----

namespace {
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// Three bytes make a 24-bit number that is cut into four 6-bit digits. A single "A" (65) gives
// 0x410000, digits 16 and 16, so "QQ==" after padding.
std::string SettingsStore::encodeBase64(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += n > 1 ? kBase64[(v >> 6) & 63] : '=';
    out += n > 2 ? kBase64[v & 63] : '=';
  }
  return out;
}

// Strict reading: whole groups of four, no line breaks, padding only at the end. On false, bytes
// may already hold the groups decoded so far, so the caller must discard it. An empty text
// succeeds with no bytes.
bool SettingsStore::decodeBase64(const std::string& text, std::string& bytes) {
  bytes.clear();
  if (text.size() % 4 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    unsigned v = 0;
    int pad = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      unsigned d = 0;
      if (c == '=' && i + 4 == text.size() && j >= 2) {
        ++pad;
      } else if (pad) {
        return false;  // data after padding
      } else {
        // The length 64 leaves out the literal's closing zero, so a zero byte in the text is not
        // taken for a digit.
        const char* p = std::char_traits<char>::find(kBase64, 64, c);
        if (!p) return false;
        d = static_cast<unsigned>(p - kBase64);
      }
      v = (v << 6) | d;
    }
    // "QQ==" gives v = 0x410000 and pad = 2, so only 0x41 is kept.
    bytes += static_cast<char>((v >> 16) & 0xFF);
    if (pad < 2) bytes += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) bytes += static_cast<char>(v & 0xFF);
  }
  return true;
}

// ---- the store ----

void SettingsStore::ensurePath() {
  // The flag is separate from path_ because an empty path is a valid answer, meaning memory only.
  if (pathKnown_) return;
  path_ = computePath();
  pathKnown_ = true;
}

// A document already in memory stays; only later loads and saves use the new path.
void SettingsStore::setPath(const std::string& path) {
  path_ = path;
  pathKnown_ = true;
}

const std::string& SettingsStore::getXMLFilePath() {
  ensurePath();
  return path_;
}

bool SettingsStore::isXMLFileExist() {
  ensurePath();
  std::error_code ec;
  return !path_.empty() && std::filesystem::exists(path_, ec);
}

// Loads on first use and does not return null, so the getters and storeOnly can dereference the
// result unchecked.
XMLDocument* SettingsStore::document() {
  ensurePath();
  if (doc_) return doc_.get();
  if (path_.empty()) {
    doc_ = newDocument(rootName_);  // kept in memory only
    return doc_.get();
  }
  LoadStatus status = LoadStatus::Missing;
  doc_ = openDocument(path_, key_, rootName_, &status);
  if (!doc_) {
    // Nothing may be written over the file: keep the settings of this run in memory only.
    setPath(std::string());
    doc_ = newDocument(rootName_);
    return doc_.get();
  }
  if (status != LoadStatus::Loaded) {
    SV_LOGD("settings store %s %s, new document", path_.c_str(), loadStatusText(status));
    // doc_ must be set by now, since writeTo saves doc_. With openFlush_ set, this puts an empty
    // store where the file was missing or has been moved aside.
    written();
  }
  return doc_.get();
}

void SettingsStore::dropDocument() { doc_.reset(); }

// Takes ownership without saving. Pointers into the former document become invalid, and a null doc
// acts like dropDocument.
void SettingsStore::setDocument(std::unique_ptr<XMLDocument> doc) { doc_ = std::move(doc); }

// Saves only what is in memory: with no document loaded it returns false rather than loading one.
// A refusal by mayWriteTo also gives false, with no log line from here.
bool SettingsStore::writeTo(const std::string& path) {
  if (!doc_ || !mayWriteTo(path)) return false;
  std::string reason;
  if (writeDocument(path, *doc_, key_, &reason)) return true;
  SV_LOGE("settings store %s could not be written: %s", path.c_str(), reason.c_str());
  return false;
}

// The result of the save is dropped: if it fails, the new value still stands in memory and the
// setter does not tell its caller.
void SettingsStore::written() {
  if (openFlush_) writeTo(path_);
}

// document() comes first because it loads what is to be saved and may empty path_.
bool SettingsStore::flush() {
  document();
  return writeTo(path_);
}

bool SettingsStore::storeOnly(const char* key, const char* value) {
  if (!key || !value) return false;
  std::string reason;
  if (storeValue(*document(), key, value, &reason)) return true;
  // The key may come from outside: its length is said, not its text.
  SV_LOGW("settings key of %zu characters not stored: %s", std::char_traits<char>::length(key), reason.c_str());
  return false;
}

void SettingsStore::forEachEntry(const XMLDocument& doc,
                                 const std::function<void(const std::string&, const std::string&)>& fn) {
  const XMLElement* root = doc.RootElement();
  if (!root) return;
  for (const XMLElement* el = root->FirstChildElement(); el; el = el->NextSiblingElement())
    fn(el->Name(), el->GetText() ? el->GetText() : "");
}

bool SettingsStore::getBoolForKey(const char* key, bool defaultValue) {
  const char* v = findValue(*document(), key);
  // Only the exact text "true" is true; "1" or "TRUE" reads as false, not as the default.
  return v ? std::string(v) == "true" : defaultValue;
}

int SettingsStore::getIntegerForKey(const char* key, int defaultValue) {
  const char* v = findValue(*document(), key);
  // atoi reads leading digits: "12abc" gives 12, and text without a number gives 0 rather than
  // defaultValue.
  return v ? std::atoi(v) : defaultValue;
}

double SettingsStore::getDoubleForKey(const char* key, double defaultValue) {
  const char* v = findValue(*document(), key);
  return v ? std::atof(v) : defaultValue;
}

float SettingsStore::getFloatForKey(const char* key, float defaultValue) {
  return static_cast<float>(getDoubleForKey(key, defaultValue));
}

std::string SettingsStore::getStringForKey(const char* key, const char* defaultValue) {
  const char* v = findValue(*document(), key);
  if (v) return v;
  return defaultValue ? defaultValue : "";
}

// Absent, empty and undecodable values all give defaultValue; only the last is logged.
std::string SettingsStore::getDataForKey(const char* key, const std::string& defaultValue) {
  const char* v = findValue(*document(), key);
  std::string bytes;
  if (!v) return defaultValue;
  if (!decodeBase64(v, bytes)) {
    SV_LOGW("settings key '%s' does not hold base64 data", key);
    return defaultValue;
  }
  return bytes;
}

void SettingsStore::setStringForKey(const char* key, const char* value) {
  if (storeOnly(key, value)) written();
}

void SettingsStore::setBoolForKey(const char* key, bool value) { setStringForKey(key, value ? "true" : "false"); }

void SettingsStore::setIntegerForKey(const char* key, int value) {
  setStringForKey(key, std::to_string(value).c_str());
}

// %f keeps six decimals, so 0.1234567 is stored as 0.123457. The largest double needs 309 digits,
// a sign, a point and six decimals, 317 characters, which fits the 512.
void SettingsStore::setDoubleForKey(const char* key, double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%f", value);
  setStringForKey(key, text);
}

void SettingsStore::setFloatForKey(const char* key, float value) { setDoubleForKey(key, value); }

// Base64 lets bytes that XML text cannot hold, such as zero bytes, be stored. Empty bytes become
// an empty text, which getDataForKey reads as absent.
void SettingsStore::setDataForKey(const char* key, const std::string& bytes) {
  setStringForKey(key, encodeBase64(bytes).c_str());
}
