/*
 * Reads a table file and pushes its records through a callback, so a table only supplies the code
 * that stores one record. Sections run in the order of the caller's list, and a file with none of
 * them still counts as loaded.
 */
#include "config/CfgLoader.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace CfgLoader {

std::string resolve(const std::string& fileName) {
  const FileUtils* fu = FileUtils::getInstance();
  std::string path = fu->fullPathForFilename(fileName);
  if (path.empty()) path = fu->fullPathForFilename("config/" + fileName);
  return path;
}

bool loadSections(const std::string& fileName, bool decrypt, std::initializer_list<const char*> sections,
                  const RecordFn& fn) {
  const std::string path = resolve(fileName);
  if (path.empty()) {
    SV_LOGW("table %s: file not found", fileName.c_str());
    return false;
  }
  XmlParser parser;
  if (!parser.OpenFile(path, 1, decrypt)) return false;
  for (const char* section : sections) {
    // The records live only for this pass, so fn must copy whatever it keeps.
    std::vector<XmlParser::Record> records;
    if (!parser.GetNodeRecords(section, records)) continue;
    for (const auto& record : records) fn(section, record);
  }
  parser.CloseFile();
  return true;
}

}  // namespace CfgLoader
