#pragma once
// Builds a named node tree from a layout file of ours (readable JSON, see assets/layouts/README.md).
// Screens ask by the names they know: "HomeLayer.csb" resolves to "layouts/HomeLayer.json".

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "engine/Node.h"

class LayoutLoader {
 public:
  // Null (one log line) for an unknown name, a damaged file or a name that leaves the layouts folder.
  static NodePtr createNode(const std::string& name);
  // From layout text; `what` names it in log lines.
  static NodePtr createNodeFromText(const std::string& text, const std::string& what);
  // The file a layout name resolves to; empty when the name is refused.
  static std::string resolve(const std::string& name);

  static constexpr int kMaxDepth = 64;

 private:
  static NodePtr build(const rapidjson::Value& obj, const std::string& what, int depth);
};
