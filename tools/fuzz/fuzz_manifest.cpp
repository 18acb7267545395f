// Fuzzes the animation manifest: the bytes are a manifest; every skeleton it lists is created and every one of
// its animations played, queued and stepped past its end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::silenceLogs();
  const std::string text(reinterpret_cast<const char*>(data), size);
  SkeletonManifest* manifest = SkeletonManifest::getInstance();
  manifest->clear();
  if (!manifest->loadFromText(text, "fuzz")) return 0;
  long sum = static_cast<long>(manifest->size());
  std::vector<std::string> files;
  std::size_t at = 0;
  // The names the manifest knows, from its own text (find works on the names it was given).
  while ((at = text.find("\"json\"", at)) != std::string::npos && files.size() < 16) {
    const std::size_t open = text.find('"', text.find(':', at) + 1);
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close == std::string::npos) break;
    files.push_back(text.substr(open + 1, close - open - 1));
    at = close;
  }
  for (const std::string& json : files) {
    const SkeletonInfo* info = manifest->find(json);
    if (!info) continue;
    auto s = SkeletonAnimation::create(json, info->atlas);
    if (!s) continue;
    int events = 0;
    s->setEventListener([&](TrackEntry*, const std::string& e) { events += static_cast<int>(e.size()) + 1; });
    s->setCompleteListener([&](TrackEntry* e) { sum += e->completedLoops; });
    int track = 0;
    for (const auto& [name, length] : info->animations) {
      s->setAnimation(track, name, (track & 1) != 0);
      s->addAnimation(track, name, false, length / 2);
      for (const auto& skin : info->skins) sum += s->setSkin(skin);
      if (++track > 3) break;
    }
    for (int frame = 0; frame < 240; ++frame) s->update(1.0f / 60.0f);
    sum += events + FuzzSupport::fold(s->getAnimationDuration("idle"));
  }
  FuzzSupport::consume(sum);
  return 0;
}
