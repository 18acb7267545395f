#pragma once
// Reads the sections of a configuration table file into records: one record per child element of a
// section, mapping attribute name to text. Files are encrypted containers (configuration key) or plain XML.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

class XmlParser {
 public:
  using Record = std::map<std::string, std::string>;

  // Table files larger than this are refused (a damaged file must not exhaust memory).
  static constexpr std::size_t kMaxTableSize = 4u * 1024u * 1024u;

  XmlParser();
  ~XmlParser();
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  // Loads the file at path (a full path or a name on the search paths). Plain XML is taken as it is;
  // otherwise, with decrypt, the bytes are decrypted with the configuration key and parsed. Returns 1 when
  // a document was parsed, 0 otherwise (one log line); flag is unused.
  int OpenFile(const std::string& path, int flag, bool decrypt);
  // Parses an in-memory document, decrypting it first when it is not plain XML and decrypt is set.
  int OpenText(const std::string& bytes, bool decrypt, const std::string& label = "<memory>");

  // Appends the attribute maps of the children of the root's first child named section. 1 on success;
  // 0 when there is no document, the root has no children or the section is missing.
  int GetNodeRecords(const std::string& section, std::vector<Record>& records) const;

  // Replaces names by the element names of the children of the root's first child; 0 when there is none.
  int GetNodes(std::vector<std::string>& names) const;

  // Splits text at every separator. An empty item between two separators stays as an empty text; an
  // empty last item is dropped.
  static void parseField(const std::string& text, char separator, std::vector<std::string>& items);

  // OpenFile with decryption, GetNodeRecords, CloseFile: 0 on success, -3 when the section is missing.
  int GetConfig(const std::string& path, const std::string& section, std::vector<Record>& records);

  void CloseFile();

  bool isOpen() const { return doc_ != nullptr; }
  const std::string& getPath() const { return path_; }
  // Why the last open failed, as one phrase ("not XML (an end tag that does not match, line 3)", "too large
  // (more than N bytes)", ...); empty when it worked.
  const std::string& getError() const { return error_; }

 private:
  std::unique_ptr<tinyxml2::XMLDocument> doc_;
  std::string path_;
  std::string error_;
};

// Why doc failed to parse, as a phrase ("an end tag that does not match, line 3"); "no root element" for a
// document that parsed to nothing.
std::string xmlErrorText(const tinyxml2::XMLDocument& doc);
// Whether bytes start as a readable document does (markup, after a byte-order mark and blanks); an encrypted
// one almost never does.
bool startsAsMarkup(const std::string& bytes);

// Record field helpers: a missing attribute reads as 0 or as an empty text; a malformed number reads as
// 0 (atoi rules: leading digits count, anything else is 0).
namespace XmlField {
int parseInt(const std::string& text);
int toInt(const XmlParser::Record& record, const char* name);
std::string toText(const XmlParser::Record& record, const char* name);
}  // namespace XmlField
