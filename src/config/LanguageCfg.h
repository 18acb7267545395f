#pragma once
// The language table ("language.xml", plain XML, section "languages"): text identity -> text.

#include <map>
#include <string>

#include "utils/Singleton.h"

class LanguageCfg : public Singleton<LanguageCfg> {
 public:
  LanguageCfg() = default;
  // The language table is plain XML (never decrypted).
  bool init(const std::string& fileName = "language.xml");
  void clear() { texts_.clear(); }
  // The text, or " " (one space) when the identity is not in the table.
  std::string getLanguageStringForID(int id) const;
  std::size_t size() const { return texts_.size(); }

 private:
  std::map<int, std::string> texts_;
};
