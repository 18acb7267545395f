// Fuzzes the sprite sheet reader and the bitmap font reader (the only font reader there is: system and TTF fonts
// are measured from their size, with no file read). The bytes are read as a sheet and as a ".fnt" file; the
// frames are looked up and the input's own characters measured with the font.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Label.h"
#include "engine/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::silenceLogs();
  const std::string text(reinterpret_cast<const char*>(data), size);
  long sum = 0;
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  if (frames->addSpriteFramesFromText(text, "fuzz.plist", "sheets/fuzz.json")) {
    sum += static_cast<long>(frames->getSpriteFrameCount());
    for (const char* name : {"star.png", "a.png", ""}) {
      if (const SpriteFrame* f = frames->getSpriteFrameByName(name))
        sum += FuzzSupport::fold(f->rect.size.width + f->originalSize.height + f->offset.x) + f->rotated;
    }
    frames->removeSpriteFramesFromFile("fuzz.plist");
    if (frames->getSpriteFrameCount() != 0) __builtin_trap();  // every frame of the sheet went with it
  }
  if (const auto font = BitmapFontInfo::parse(text)) {
    sum += FuzzSupport::fold(font->lineHeight);
    for (const unsigned char c : text) {
      const auto it = font->advances.find(c);
      if (it != font->advances.end()) sum += FuzzSupport::fold(it->second);
    }
  }
  FuzzSupport::consume(sum);
  return 0;
}
