#pragma once
// Shared loading step of the configuration tables: resolve a table file on the search paths (also under
// "config/"), open it, and hand every record of the named sections to the table, section by section.

#include <functional>
#include <initializer_list>
#include <string>

#include "utils/XmlParser.h"

namespace CfgLoader {

using RecordFn = std::function<void(const std::string& section, const XmlParser::Record& record)>;

// False (one log line) when the file is missing or unreadable; missing sections are simply skipped.
bool loadSections(const std::string& fileName, bool decrypt, std::initializer_list<const char*> sections,
                  const RecordFn& fn);

// Full path of a table file: the name itself on the search paths, else "config/" + name; empty if neither.
std::string resolve(const std::string& fileName);

}  // namespace CfgLoader
