#pragma once
// Textures as data: the headless layer reads only a picture's size (PNG header); a renderer loads pixels
// later from the same path. Sprite-frame sheets use a JSON file of ours (see assets/sheets/README.md).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

enum class PixelFormat { Auto, RGBA8888, RGBA4444, RGB565, RGB888, A8 };

class Texture2D {
 public:
  Texture2D(std::string path, std::string key, Size size, PixelFormat format)
      : path_(std::move(path)), key_(std::move(key)), size_(size), format_(format) {}
  // Full path the picture was found at, and the name it was asked for by.
  const std::string& getPath() const { return path_; }
  const std::string& getKey() const { return key_; }
  const Size& getContentSize() const { return size_; }
  PixelFormat getPixelFormat() const { return format_; }

  // Format for textures loaded from now on (a recorded setting for the renderer).
  static void setDefaultAlphaPixelFormat(PixelFormat f);
  static PixelFormat getDefaultAlphaPixelFormat();

 private:
  std::string path_;
  std::string key_;
  Size size_;
  PixelFormat format_;
};

using TexturePtr = std::shared_ptr<Texture2D>;

class TextureCache {
 public:
  static TextureCache* getInstance();

  // Null (and one log line) when the file is missing.
  TexturePtr addImage(const std::string& name);
  // The callback comes on a later tick, with null for a missing file.
  void addImageAsync(const std::string& name, std::function<void(Texture2D*)> callback);
  TexturePtr getTextureForKey(const std::string& name) const;
  void removeTexture(const Texture2D* texture);
  void removeTextureForKey(const std::string& name);
  // Drops textures nothing but the cache holds.
  void removeUnusedTextures();
  void removeAllTextures();
  std::size_t getTextureCount() const { return textures_.size(); }
  // Pending asynchronous loads.
  std::size_t getPendingAsyncCount() const { return pendingAsync_; }

  // Key for packed (encrypted) textures, four 32-bit words; kept for the renderer, never logged.
  void setDecryptionKey(const std::array<std::uint32_t, 4>& key) { key_ = key; hasKey_ = true; }
  bool hasDecryptionKey() const { return hasKey_; }
  const std::array<std::uint32_t, 4>& getDecryptionKey() const { return key_; }

  // Width and height from a PNG header; false for anything else.
  static bool readPngSize(const std::string& bytes, Size& out);
  // Width and height of a PNG or JPEG picture; false for anything else.
  static bool readImageSize(const std::string& bytes, Size& out);

  // The backend that draws decodes pictures for asynchronous loads (on a worker thread) and hands them
  // back on the main thread on a later tick. Without one, a load completes on the next tick.
  class AsyncLoader {
   public:
    virtual ~AsyncLoader() = default;
    // Starts decoding the file at fullPath; done must be called on the main thread, on a later tick.
    virtual void load(const std::string& fullPath, std::function<void(bool decoded)> done) = 0;
  };
  void setAsyncLoader(AsyncLoader* loader) { asyncLoader_ = loader; }

 private:
  TextureCache() = default;
  std::map<std::string, TexturePtr> textures_;
  std::size_t pendingAsync_ = 0;
  AsyncLoader* asyncLoader_ = nullptr;
  std::array<std::uint32_t, 4> key_{};
  bool hasKey_ = false;
};

struct SpriteFrame {
  std::string name;
  std::string textureName;  // name of the sheet's picture
  Rect rect;                // in the sheet's picture, pixels
  bool rotated = false;
  Vec2 offset;              // design units
  Size originalSize;        // design units: the sprite's content size
  float scale = 1;          // pixels of the sheet's picture per design unit: rect / scale is the trimmed part's size
};

class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();

  // Loads a sheet. A name ending in ".plist" is looked up as the same name ending in ".json".
  bool addSpriteFramesWithFile(const std::string& name);
  // As above, with the sheet's picture named by the caller instead of by the sheet.
  bool addSpriteFramesWithFile(const std::string& name, const std::string& textureFile);
  // A sheet from its text: name is what it was asked for by (its frames are removed by that name), file the
  // sheet's path (a picture named without a folder is beside it). False (one log line) for a damaged sheet.
  bool addSpriteFramesFromText(const std::string& text, const std::string& name, const std::string& file,
                               const std::string& textureFile = {});
  bool isSpriteFramesWithFileLoaded(const std::string& name) const;
  void addSpriteFrame(const SpriteFrame& frame);
  const SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  void removeSpriteFramesFromFile(const std::string& name);
  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFrames();
  std::size_t getSpriteFrameCount() const { return frames_.size(); }
  // Bumped on every change of the frames held (renderers cache lookups by it).
  std::uint64_t getGeneration() const { return generation_; }

  static std::string sheetFileFor(const std::string& name);

 private:
  SpriteFrameCache() = default;
  std::map<std::string, SpriteFrame> frames_;
  std::map<std::string, std::vector<std::string>> framesByFile_;
  std::uint64_t generation_ = 0;
};
