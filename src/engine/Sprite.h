#pragma once
// Sprites: a picture from a file or a frame of a sprite-frame sheet, as data for a renderer.

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

class Sprite : public Node {
 public:
  // Null (one log line) when the picture or frame is unknown.
  static std::shared_ptr<Sprite> create(const std::string& file);
  static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
  // A sprite with no picture yet (a container, or filled in later).
  static std::shared_ptr<Sprite> create();
  Sprite();
  const char* getTypeName() const override { return "Sprite"; }

  bool setTexture(const std::string& file);
  bool setSpriteFrame(const std::string& frameName);
  // File of the picture drawn (the sheet's picture for a frame).
  const std::string& getTextureName() const { return textureName_; }
  // Frame name, empty when drawn from a whole file.
  const std::string& getSpriteFrameName() const { return frameName_; }
  const Rect& getTextureRect() const { return rect_; }
  void setTextureRect(const Rect& r);
  bool isTextureRectRotated() const { return rotated_; }

 protected:
  std::string textureName_;
  std::string frameName_;
  Rect rect_;
  bool rotated_ = false;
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
  const Size& getOriginalSize() const { return rect_.size; }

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
