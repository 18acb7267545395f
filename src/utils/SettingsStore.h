#pragma once
// The common body of the settings stores: an encrypted XML document of one element per key, whose text is
// the value. The document is read whole on first use and kept in memory; every change rewrites the whole
// file (atomically) unless the flush switch is off, in which case changes wait for flush().
//
// A file that exists but cannot be used (empty, truncated, undecryptable, not XML, not shaped as a store,
// too large, or not a regular file at all) is renamed aside to "<name>.damaged-<n>" and a fresh document takes
// its place, so the player keeps playing and the damaged copy stays for support.
//
// Whatever is written reads back as it was set: values are printed so that XML cannot alter them (carriage
// returns, control characters and all-blank values as character references), and every document is parsed
// back before it is written; one that would not read back the same, or would be too large to read, is not
// written.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "utils/Keys.h"

namespace tinyxml2 {
class XMLDocument;
}

class SettingsStore {
 public:
  enum class LoadStatus {
    Loaded,       // the file was read and parsed
    Missing,      // no file: a fresh document
    Damaged,      // the file exists but holds no usable document (the reason says why)
    NoKey,        // the key setting is missing: nothing can be read or written
  };

  // Store files larger than this are not read, and no document that would print larger is written.
  static constexpr std::size_t kMaxStoreSize = 4u * 1024u * 1024u;
  // Longest value a key may hold.
  static constexpr std::size_t kMaxValueLength = 256u * 1024u;

  SettingsStore(const char* rootName, KeyKind key);
  virtual ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Getters return the default for a null key, a missing element or an empty element.
  bool getBoolForKey(const char* key, bool defaultValue = false);
  int getIntegerForKey(const char* key, int defaultValue = 0);
  double getDoubleForKey(const char* key, double defaultValue = 0.0);
  float getFloatForKey(const char* key, float defaultValue = 0.0f);
  std::string getStringForKey(const char* key, const char* defaultValue = "");
  // Bytes, stored as base64.
  std::string getDataForKey(const char* key, const std::string& defaultValue = std::string());

  // Setters ignore a null key or value. Each writes the file when the flush switch is on.
  void setBoolForKey(const char* key, bool value);
  void setIntegerForKey(const char* key, int value);
  void setDoubleForKey(const char* key, double value);
  void setFloatForKey(const char* key, float value);  // stored as a double
  void setStringForKey(const char* key, const char* value);
  void setDataForKey(const char* key, const std::string& bytes);

  // Writes the file now, whatever the flush switch.
  bool flush();
  bool getOpenFlush() const { return openFlush_; }
  void setOpenFlush(bool on) { openFlush_ = on; }

  const std::string& getXMLFilePath();
  bool isXMLFileExist();


  // ---- Whole-document helpers, shared by the stores, the guest file and the tool ----

  // A new document: declaration and an empty root element.
  static std::unique_ptr<tinyxml2::XMLDocument> newDocument(const char* rootName);
  // Reads and parses the store file at fullPath (the path itself, no lookup) into doc (left null unless
  // Loaded). Not Loaded: reason, when given, says why in one phrase ("damaged (empty file)", "not a regular
  // file (a directory)", "too large (more than N bytes)", ...).
  static LoadStatus readDocument(const std::string& fullPath, KeyKind key,
                                 std::unique_ptr<tinyxml2::XMLDocument>& doc, std::string* reason = nullptr);
  // The same for the bytes of a store file already read (Missing is never the result).
  static LoadStatus parseDocument(const std::string& bytes, KeyKind key, std::unique_ptr<tinyxml2::XMLDocument>& doc,
                                  std::string* reason = nullptr);
  // As readDocument, but a damaged file is renamed aside and a fresh document is returned (Missing); a
  // missing file also gives a fresh document. Null only when the key is missing or the damaged file cannot
  // be moved (then nothing must be written over it). Temporary files that cut-off writes left beside the
  // store are removed first.
  static std::unique_ptr<tinyxml2::XMLDocument> openDocument(const std::string& fullPath, KeyKind key,
                                                             const char* rootName, LoadStatus* status = nullptr);
  // Why a parsed document is not shaped as a store (one root element of key elements holding text only, no
  // text or other markup beside the root); null when it is.
  static const char* shapeProblem(const tinyxml2::XMLDocument& doc);
  // Keys and values of a document, in document order.
  static void forEachEntry(const tinyxml2::XMLDocument& doc,
                           const std::function<void(const std::string& key, const std::string& value)>& fn);
  // The indented text of a document, every value in a form that reads back unchanged.
  static std::string printDocument(const tinyxml2::XMLDocument& doc);
  // Prints, checks that the text reads back as the same entries and is not too large, encrypts and writes
  // atomically. False (with the reason, when asked for; nothing logged) when anything fails.
  static bool writeDocument(const std::string& fullPath, const tinyxml2::XMLDocument& doc, KeyKind key,
                            std::string* reason = nullptr);
  // Value of key in doc, or null when the element or its text is missing or empty.
  static const char* findValue(const tinyxml2::XMLDocument& doc, const char* key);
  // Sets key in doc: changes an existing element's text or appends a new element. False (with the reason,
  // when asked for) when the document has no root, the key is not a usable element name or the value is
  // longer than kMaxValueLength.
  static bool storeValue(tinyxml2::XMLDocument& doc, const char* key, const char* value,
                         std::string* reason = nullptr);
  // Renames a damaged file to the first free "<path>.damaged-<n>"; the new path, or empty on failure.
  static std::string moveAside(const std::string& fullPath);

  // Store files written by this process so far (every whole-file write counts one).
  static long getWriteCount();

  static std::string encodeBase64(const std::string& bytes);
  static bool decodeBase64(const std::string& text, std::string& bytes);

 protected:
  // The file of this store; empty when no file may be formed (then nothing is read or written).
  virtual std::string computePath() = 0;
  // Whether the loaded document may be written to path.
  virtual bool mayWriteTo(const std::string& path) const { return !path.empty(); }
  // Makes sure the path is known and a document is loaded.
  tinyxml2::XMLDocument* document();
  // Forgets the loaded document (the next access reads the file again).
  void dropDocument();
  bool hasDocument() const { return doc_ != nullptr; }
  void setDocument(std::unique_ptr<tinyxml2::XMLDocument> doc);
  // Sets the path directly (used when the player store switches files).
  void setPath(const std::string& path);
  // Writes the loaded document to path, whatever the flush switch; nothing without a document or path.
  bool writeTo(const std::string& path);
  // Writes when the flush switch is on.
  void written();
  // Stores a value without writing the file.
  bool storeOnly(const char* key, const char* value);

  const char* rootName_;
  KeyKind key_;

 private:
  void ensurePath();

  std::unique_ptr<tinyxml2::XMLDocument> doc_;
  std::string path_;
  bool pathKnown_ = false;
  bool openFlush_ = true;
};
