// Fuzzes the layout loader: the bytes are a layout file, built into a node tree (nested layouts are looked up
// among the engine's sample layouts), which is then walked.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <functional>
#include <string>

#include "FuzzSupport.h"
#include "engine/LayoutLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::silenceLogs();
  static const bool ready = [] {
    if (const char* samples = std::getenv("SORVELLE_FUZZ_ENGINE_ASSETS")) FileUtils::getInstance()->setSearchPaths({samples});
    return true;
  }();
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  NodePtr root = LayoutLoader::createNodeFromText(text, "fuzz");
  if (!root) return 0;
  long sum = 0;
  std::function<void(Node*)> walk = [&](Node* n) {
    sum += static_cast<long>(n->getName().size()) + n->getTag() + FuzzSupport::fold(n->getContentSize().width);
    // Numbers of the file end up in floats: none may turn infinite on the way.
    if (!std::isfinite(n->getContentSize().width) || !std::isfinite(n->getPosition().x) || !std::isfinite(n->getScaleX()))
      __builtin_trap();
    for (const auto& child : n->getChildren()) walk(child.get());
  };
  walk(root.get());
  FuzzSupport::consume(sum);
  return 0;
}
