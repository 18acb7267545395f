#pragma once
// Sprites: a picture from a file or a frame of a sprite-frame sheet, as data for a renderer. Any
// picture name is looked up the same way (file, loaded frame, sheet index; see Picture.h); a picture
// found nowhere leaves a placeholder sprite, which the renderer draws as a clearly marked box.

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Picture.h"
#include "engine/Texture.h"

class Sprite : public Node {
 public:
  // A picture found nowhere gives a placeholder sprite (one log line per name).
  static std::shared_ptr<Sprite> create(const std::string& file);
  static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
  // A sprite with no picture yet (a container, or filled in later).
  static std::shared_ptr<Sprite> create();
  Sprite();
  const char* getTypeName() const override { return "Sprite"; }

  // False when the picture was found nowhere: the sprite then shows a placeholder of its old size
  // (the placeholder size when it had none).
  bool setTexture(const std::string& file);
  bool setSpriteFrame(const std::string& frameName);
  // Shows what a resolved picture reference names.
  void setPicture(const PictureRef& ref);
  // Drawn as a marked box: the picture asked for was found nowhere.
  bool isPlaceholder() const { return placeholder_; }
  // Name of the picture asked for (file or frame name), also for a placeholder.
  const std::string& getPictureName() const { return pictureName_; }
  // Trimmed frames: offset of the stored rectangle from the centre of the untrimmed picture.
  const Vec2& getFrameOffset() const { return offset_; }
  // File of the picture drawn (the sheet's picture for a frame).
  const std::string& getTextureName() const { return textureName_; }
  // Frame name, empty when drawn from a whole file.
  const std::string& getSpriteFrameName() const { return frameName_; }
  // The picture's rectangle in its texture, in the texture's pixels.
  const Rect& getTextureRect() const { return rect_; }
  // Shows that part of the texture, untrimmed; the content size becomes its size in design units.
  void setTextureRect(const Rect& r);
  bool isTextureRectRotated() const { return rotated_; }
  // Pixels of the texture per design unit (2 for the packed sheets, 1 for plain pictures).
  float getTextureScale() const { return scale_; }
  // Design size of the whole picture before trimming, which the content size stretches.
  const Size& getUntrimmedSize() const { return untrimmed_; }

 protected:
  std::string textureName_;
  std::string frameName_;
  std::string pictureName_;
  Rect rect_;
  bool rotated_ = false;
  bool placeholder_ = false;
  Vec2 offset_;
  float scale_ = 1;
  Size untrimmed_;
};

// Nine-slice sprite: the cap insets stay unscaled while the content size stretches the middle.
class Scale9Sprite : public Sprite {
 public:
  static std::shared_ptr<Scale9Sprite> create(const std::string& file, const Rect& capInsets = {});
  static std::shared_ptr<Scale9Sprite> createWithSpriteFrameName(const std::string& frameName,
                                                                 const Rect& capInsets = {});
  const char* getTypeName() const override { return "Scale9Sprite"; }
  void setCapInsets(const Rect& r) { capInsets_ = r; }
  const Rect& getCapInsets() const { return capInsets_; }
  void setPreferredSize(const Size& s) { setContentSize(s); }
  const Size& getPreferredSize() const { return getContentSize(); }
  // The picture's own design size, before the content size stretches it.
  const Size& getOriginalSize() const { return untrimmed_; }

 private:
  Rect capInsets_;
};

// Batch of sprites that share one picture; a hint for the renderer, otherwise a plain parent.
class SpriteBatchNode : public Node {
 public:
  static std::shared_ptr<SpriteBatchNode> create(const std::string& file);
  const char* getTypeName() const override { return "SpriteBatchNode"; }
  const std::string& getTextureName() const { return textureName_; }

 private:
  std::string textureName_;
};
