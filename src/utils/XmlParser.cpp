/*
 * Turns the bytes of a table into one parsed document and reads its sections out as attribute
 * maps. OpenFile fetches the bytes and hands them to OpenText, which tries them as plain XML first
 * and decrypts only when that fails. The parsed document stays in the object for GetNodeRecords
 * and GetNodes until CloseFile or the next open. GetConfig runs the whole sequence in one call.
 */
#include "utils/XmlParser.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <tinyxml2.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "utils/CryptoFile.h"

// Constructor and destructor are defined here because the header only forward-declares
// XMLDocument, and deleting it through the unique_ptr needs the complete type.
XmlParser::XmlParser() = default;
XmlParser::~XmlParser() = default;

namespace {

// A document is taken as plain XML when it parses as it is; an encrypted one never starts well-formed.
bool parseInto(tinyxml2::XMLDocument& doc, const std::string& bytes) {
  doc.Clear();
  // The root is checked separately, since a document holding just a comment or declaration parses
  // without error.
  return doc.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS && doc.RootElement() != nullptr;
}

const char* xmlErrorPhrase(tinyxml2::XMLError e) {
  switch (e) {
    case tinyxml2::XML_ERROR_PARSING_ELEMENT: return "a malformed element";
    case tinyxml2::XML_ERROR_PARSING_ATTRIBUTE: return "a malformed attribute";
    case tinyxml2::XML_ERROR_PARSING_TEXT: return "malformed text";
    case tinyxml2::XML_ERROR_PARSING_CDATA: return "a malformed CDATA section";
    case tinyxml2::XML_ERROR_PARSING_COMMENT: return "a malformed comment";
    case tinyxml2::XML_ERROR_PARSING_DECLARATION: return "a malformed declaration";
    case tinyxml2::XML_ERROR_PARSING_UNKNOWN: return "malformed markup";
    case tinyxml2::XML_ERROR_EMPTY_DOCUMENT: return "no root element";
    case tinyxml2::XML_ERROR_MISMATCHED_ELEMENT: return "an end tag that does not match";
    case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED: return "elements nested too deeply";
    default: return "malformed XML";
  }
}

}  // namespace

std::string xmlErrorText(const tinyxml2::XMLDocument& doc) {
  // Covers a document that parsed cleanly but was turned down for having no root, where the error
  // id would say nothing.
  if (!doc.Error()) return "no root element";
  std::string text = xmlErrorPhrase(doc.ErrorID());
  if (doc.ErrorID() == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED)
    text += " (more than " + std::to_string(TINYXML2_MAX_ELEMENT_DEPTH) + " levels)";
  if (doc.ErrorLineNum() > 0) text += ", line " + std::to_string(doc.ErrorLineNum());
  return text;
}

bool startsAsMarkup(const std::string& bytes) { return FileUtils::firstTextCharacter(bytes) == '<'; }

int XmlParser::OpenText(const std::string& bytes, bool decrypt, const std::string& label) {
  // Closing first means a failed open never leaves the previous table readable. It must come
  // before the label is stored, because it clears the path.
  CloseFile();
  path_ = label;
  if (bytes.empty()) {
    error_ = "empty file";
  } else if (bytes.size() > kMaxTableSize) {
    error_ = "too large (more than " + std::to_string(kMaxTableSize) + " bytes)";
  } else {
    auto doc = std::make_unique<tinyxml2::XMLDocument>();
    if (parseInto(*doc, bytes)) {
      doc_ = std::move(doc);
      error_.clear();
      return 1;
    }
    // The message is built now because the second parse below reuses the same document and
    // replaces its error state.
    error_ = "not XML (" + xmlErrorText(*doc) + ")";
    if (decrypt) {
      // Decryption works in place, and the original bytes are still needed for the markup test
      // below, so it gets a copy.
      std::string plain = bytes;
      const bool keyed = CryptoFile::decrypt(plain, KeyKind::Cfg);
      if (keyed && parseInto(*doc, plain)) {
        doc_ = std::move(doc);
        error_.clear();
        return 1;
      }
      // Text that starts as markup is a readable table with a fault, and its own error is the one to report;
      // otherwise the decrypted text tells whether the key was right.
      if (!startsAsMarkup(bytes)) {
        // Three cases: no key at all; decrypted text that starts as markup, where the document now
        // holds the second parse's error; or text that is markup neither before nor after
        // decryption.
        error_ = !keyed                 ? Keys::missingText(KeyKind::Cfg)
                 : startsAsMarkup(plain) ? "not XML (" + xmlErrorText(*doc) + ")"
                                         : std::string("neither readable XML nor encrypted with the table key");
      }
    }
  }
  SV_LOGW("XmlParser: %s: %s", label.c_str(), error_.c_str());
  return 0;
}

int XmlParser::OpenFile(const std::string& path, int /*flag*/, bool decrypt) {
  std::string bytes;
  const FileRead read = FileUtils::getInstance()->readFile(path, bytes, kMaxTableSize);
  if (!read) {
    CloseFile();
    path_ = path;
    error_ = read.reason;
    SV_LOGW("XmlParser: %s: %s", path.c_str(), error_.c_str());
    return 0;
  }
  return OpenText(bytes, decrypt, path);
}

// An existing section without children returns 1 and adds no record. Text and nested elements
// inside a child are ignored, as just its attributes are copied.
int XmlParser::GetNodeRecords(const std::string& section, std::vector<Record>& records) const {
  if (!doc_) return 0;
  const tinyxml2::XMLElement* root = doc_->RootElement();
  if (!root || !root->FirstChildElement()) return 0;
  const tinyxml2::XMLElement* sec = root->FirstChildElement(section.c_str());
  if (!sec) return 0;
  for (const tinyxml2::XMLElement* e = sec->FirstChildElement(); e; e = e->NextSiblingElement()) {
    Record record;
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) record[a->Name()] = a->Value();
    records.push_back(std::move(record));
  }
  return 1;
}

int XmlParser::GetNodes(std::vector<std::string>& names) const {
  names.clear();
  if (!doc_) return 0;
  const tinyxml2::XMLElement* root = doc_->RootElement();
  const tinyxml2::XMLElement* first = root ? root->FirstChildElement() : nullptr;
  if (!first) return 0;
  for (const tinyxml2::XMLElement* e = first->FirstChildElement(); e; e = e->NextSiblingElement())
    names.emplace_back(e->Name());
  return 1;
}

// Items are appended to what the list already holds. With '|' as separator, "a||b|" gives "a", ""
// and "b": after "b" the start equals the length 5, so the loop ends without a last empty item.
// Empty text adds nothing.
void XmlParser::parseField(const std::string& text, char separator, std::vector<std::string>& items) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      items.push_back(text.substr(start));
      return;
    }
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// A failed open is not tested here: it leaves no document, so GetNodeRecords returns 0 and the
// result is -3 as well. getError tells the two cases apart.
int XmlParser::GetConfig(const std::string& path, const std::string& section, std::vector<Record>& records) {
  OpenFile(path, 1, true);
  const int found = GetNodeRecords(section, records);
  CloseFile();
  return found ? 0 : -3;
}

// The error text is left in place so that getError still answers after GetConfig has closed the
// file.
void XmlParser::CloseFile() {
  doc_.reset();
  path_.clear();
}

namespace XmlField {

int parseInt(const std::string& textValue) {
  const char* text = textValue.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but never resets it, so an old ERANGE would turn a good number
  // into 0. "12abc" gives 12, while "abc" and "3000000000" give 0.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // atoi semantics without its undefined overflow: no digits or out of int range reads as 0.
  if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
  return static_cast<int>(value);
}

int toInt(const XmlParser::Record& record, const char* name) {
  const auto it = record.find(name);
  return it == record.end() ? 0 : parseInt(it->second);
}

std::string toText(const XmlParser::Record& record, const char* name) {
  const auto it = record.find(name);
  return it == record.end() ? std::string() : it->second;
}

}  // namespace XmlField
