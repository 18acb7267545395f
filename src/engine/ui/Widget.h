#pragma once
// UI widgets as data plus their touch behaviour. A touch-enabled widget claims a touch that begins
// inside it (and swallows it by default); it is "highlighted" while the touch stays inside and is
// clicked when the touch ends inside.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"

class EventListenerTouchOneByOne;
class Touch;

namespace ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };
// Where a picture comes from: a file, or a frame of a loaded sprite-frame sheet.
enum class TextureResType { Local, Plist };

class Widget : public Node {
 public:
  using TouchCallback = std::function<void(Node* sender, TouchEventType type)>;
  using ClickCallback = std::function<void(Node* sender)>;

  static std::shared_ptr<Widget> create();
  Widget();
  ~Widget() override;
  const char* getTypeName() const override { return "Widget"; }

  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool on);
  bool isSwallowTouches() const { return swallow_; }
  // A disabled widget takes no touches and shows its disabled look.
  virtual void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  void setBright(bool on) { bright_ = on; }
  bool isBright() const { return bright_; }
  bool isHighlighted() const { return highlighted_; }

  void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
  void addClickEventListener(ClickCallback cb) { clickCallback_ = std::move(cb); }

  // Keeps the size given by a layout rather than the size of its picture.
  void ignoreContentAdaptWithSize(bool ignore) { ignoreSize_ = ignore; }
  bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

  // Hit test that also respects clipping ancestors.
  virtual bool hitTestInWidget(const Vec2& worldPoint) const;

  // A drag that begins on a widget inside a scroll view moves the view once it has gone this far; the
  // widget's press is cancelled.
  static constexpr float kScrollSlop = 10;
  virtual bool isScrollContainer() const { return false; }
  virtual bool yieldsDragToScroll() const { return true; }

 protected:
  virtual bool onTouchBegan(Touch* touch);
  virtual void onTouchMoved(Touch* touch);
  virtual void onTouchEnded(Touch* touch);
  virtual void onTouchCancelled(Touch* touch);
  virtual void onPressStateChanged() {}
  void fire(TouchEventType type);
  Widget* findScrollAncestor() const;

  bool enabled_ = true;
  bool bright_ = true;
  bool highlighted_ = false;
  bool touchEnabled_ = false;
  bool swallow_ = true;
  bool ignoreSize_ = true;
  TouchCallback touchCallback_;
  ClickCallback clickCallback_;
  std::shared_ptr<EventListenerTouchOneByOne> listener_;
  std::weak_ptr<Node> scrollTaker_;  // the scroll view a drag was handed to
  bool dragYielded_ = false;
};

class Button : public Widget {
 public:
  static std::shared_ptr<Button> create(const std::string& normal = {}, const std::string& pressed = {},
                                        const std::string& disabled = {},
                                        TextureResType type = TextureResType::Local);
  Button();
  const char* getTypeName() const override { return "Button"; }

  void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                    TextureResType type = TextureResType::Local);
  void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
  void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
  void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
  const std::string& getNormalTexture() const { return normal_; }
  const std::string& getPressedTexture() const { return pressed_; }
  const std::string& getDisabledTexture() const { return disabled_; }
  // The picture shown now (normal, pressed or disabled; falls back to normal when one is not set).
  const std::string& getCurrentTexture() const;

  void setTitleText(const std::string& t) { title_ = t; titleLabel_.reset(); }
  const std::string& getTitleText() const { return title_; }
  void setTitleFontName(const std::string& f) { titleFont_ = f; titleLabel_.reset(); }
  const std::string& getTitleFontName() const { return titleFont_; }
  void setTitleFontSize(float s) { titleSize_ = s; titleLabel_.reset(); }
  float getTitleFontSize() const { return titleSize_; }
  void setTitleColor(const Color3B& c) { titleColor_ = c; }
  const Color3B& getTitleColor() const { return titleColor_; }
  // The title as a label (made on first use; null without a title). Drawn centred on the button.
  Label* getTitleLabel();

  // Press scaling: the button grows by zoomScale while pressed.
  void setPressedActionEnabled(bool on) { pressedAction_ = on; }
  bool isPressedActionEnabled() const { return pressedAction_; }
  void setZoomScale(float z) { zoomScale_ = z; }
  float getZoomScale() const { return zoomScale_; }
  static constexpr int kPressActionTag = 0x5C41E;
  static constexpr double kPressDuration = 0.05;

 protected:
  void onPressStateChanged() override;

 private:
  void loadOne(std::string& slot, const std::string& name, TextureResType type);
  std::string normal_, pressed_, disabled_;
  std::string title_, titleFont_;
  float titleSize_ = 20;
  Color3B titleColor_;
  bool pressedAction_ = false;
  float zoomScale_ = 0.1f;
  float baseScaleX_ = 1, baseScaleY_ = 1;
  bool scaled_ = false;
  std::shared_ptr<Label> titleLabel_;
};

// Text in a system or TTF font.
class Text : public Widget {
 public:
  static std::shared_ptr<Text> create(const std::string& text = {}, const std::string& font = {}, float size = 20);
  const char* getTypeName() const override { return "Text"; }
  void setString(const std::string& s);
  const std::string& getString() const { return text_; }
  void setFontName(const std::string& f) {
    font_ = f;
    measure();
  }
  const std::string& getFontName() const { return font_; }
  void setFontSize(float s);
  float getFontSize() const { return size_; }
  void setTextColor(const Color4B& c) { setColor({c.r, c.g, c.b}); setOpacity(c.a); }
  void enableOutline(const Color4B& c, int size) {
    outlineColor_ = c;
    outline_ = size;
    if (label_) label_->enableOutline(c, size);
  }
  void setTextAreaSize(const Size& s);
  void setTextHorizontalAlignment(TextHAlignment a) {
    hAlign_ = a;
    if (label_) label_->setAlignment(hAlign_, vAlign_);
  }
  TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
  void setTextVerticalAlignment(TextVAlignment a) {
    vAlign_ = a;
    if (label_) label_->setAlignment(hAlign_, vAlign_);
  }
  TextVAlignment getTextVerticalAlignment() const { return vAlign_; }
  // The text as laid out and drawn.
  Label* getLabel() const { return label_.get(); }

 private:
  void measure();
  std::shared_ptr<Label> label_;
  std::string text_, font_;
  float size_ = 20;
  Color4B outlineColor_;
  int outline_ = -1;  // -1: the fonts table's
  Size area_;
  TextHAlignment hAlign_ = TextHAlignment::Left;
  TextVAlignment vAlign_ = TextVAlignment::Top;
};

// Text in a bitmap font.
class TextBMFont : public Widget {
 public:
  static std::shared_ptr<TextBMFont> create(const std::string& text = {}, const std::string& fntFile = {});
  const char* getTypeName() const override { return "TextBMFont"; }
  void setFntFile(const std::string& f);
  const std::string& getFntFile() const { return fnt_; }
  void setString(const std::string& s);
  const std::string& getString() const { return text_; }
  // The text as laid out and drawn (null before a font is set).
  Label* getLabel() const { return label_.get(); }

 private:
  void measure();
  std::shared_ptr<Label> label_;
  std::string text_, fnt_;
};

// Text from a character-map picture.
class TextAtlas : public Widget {
 public:
  static std::shared_ptr<TextAtlas> create(const std::string& text, const std::string& charMap, int itemWidth,
                                           int itemHeight, const std::string& startChar);
  const char* getTypeName() const override { return "TextAtlas"; }
  void setString(const std::string& s);
  const std::string& getString() const { return text_; }
  const std::string& getCharMapFile() const { return charMap_; }
  int getItemWidth() const { return itemWidth_; }
  int getItemHeight() const { return itemHeight_; }
  int getStartChar() const { return startChar_; }

 private:
  std::string text_, charMap_;
  int itemWidth_ = 0, itemHeight_ = 0;
  int startChar_ = '0';
};

class ImageView : public Widget {
 public:
  static std::shared_ptr<ImageView> create(const std::string& image = {}, TextureResType type = TextureResType::Local);
  const char* getTypeName() const override { return "ImageView"; }
  // False (keeping the old picture) when the picture or frame is unknown.
  bool loadTexture(const std::string& image, TextureResType type = TextureResType::Local);
  const std::string& getImage() const { return image_; }
  void setScale9Enabled(bool on) { scale9_ = on; }
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const Rect& r) { capInsets_ = r; }
  const Rect& getCapInsets() const { return capInsets_; }

 private:
  std::string image_;
  bool scale9_ = false;
  Rect capInsets_;
};

class CheckBox : public Widget {
 public:
  enum class EventType { Selected, Unselected };
  using Callback = std::function<void(Node* sender, EventType type)>;
  static std::shared_ptr<CheckBox> create(const std::string& background = {}, const std::string& cross = {},
                                          TextureResType type = TextureResType::Local);
  CheckBox();
  const char* getTypeName() const override { return "CheckBox"; }
  bool isSelected() const { return selected_; }
  // Changes the state without an event.
  void setSelected(bool on) { selected_ = on; }
  void addEventListener(Callback cb) { callback_ = std::move(cb); }
  const std::string& getBackgroundTexture() const { return background_; }
  const std::string& getCrossTexture() const { return cross_; }

 protected:
  void onTouchEnded(Touch* touch) override;

 private:
  std::string background_, cross_;
  bool selected_ = false;
  Callback callback_;
};

class Slider : public Widget {
 public:
  enum class EventType { PercentChanged };
  using Callback = std::function<void(Node* sender, EventType type)>;
  static std::shared_ptr<Slider> create(const std::string& bar = {}, const std::string& ball = {});
  Slider();
  const char* getTypeName() const override { return "Slider"; }
  int getPercent() const { return percent_; }
  // Clamped to 0..max; no event.
  void setPercent(int p);
  void setMaxPercent(int m) { maxPercent_ = m > 0 ? m : 100; setPercent(percent_); }
  int getMaxPercent() const { return maxPercent_; }
  void loadBarTexture(const std::string& f) { bar_ = f; }
  void loadProgressBarTexture(const std::string& f) { progress_ = f; }
  void loadSlidBallTextures(const std::string& normal) { ball_ = normal; }
  const std::string& getBarTexture() const { return bar_; }
  const std::string& getProgressBarTexture() const { return progress_; }
  const std::string& getBallTexture() const { return ball_; }
  void addEventListener(Callback cb) { callback_ = std::move(cb); }

 protected:
  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  bool yieldsDragToScroll() const override { return false; }

 private:
  void percentFromTouch(const Vec2& world);
  std::string bar_, progress_, ball_;
  int percent_ = 0;
  int maxPercent_ = 100;
  Callback callback_;
};

class LoadingBar : public Widget {
 public:
  enum class Direction { Left, Right };
  static std::shared_ptr<LoadingBar> create(const std::string& texture = {}, float percent = 0);
  const char* getTypeName() const override { return "LoadingBar"; }
  float getPercent() const { return percent_; }
  void setPercent(float p);
  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }
  void loadTexture(const std::string& f) { texture_ = f; }
  const std::string& getTexture() const { return texture_; }
  // Stretches the picture as a nine-slice instead of cutting it.
  void setScale9Enabled(bool on) { scale9_ = on; }
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const Rect& r) { capInsets_ = r; }
  const Rect& getCapInsets() const { return capInsets_; }

 private:
  std::string texture_;
  bool scale9_ = false;
  Rect capInsets_;
  float percent_ = 0;
  Direction direction_ = Direction::Left;
};

// Panel: a container with an optional background colour or picture and optional clipping.
class Layout : public Widget {
 public:
  static std::shared_ptr<Layout> create();
  const char* getTypeName() const override { return "Layout"; }
  void setBackGroundColor(const Color3B& c) { bgColor_ = c; hasBgColor_ = true; }
  const Color3B& getBackGroundColor() const { return bgColor_; }
  bool hasBackGroundColor() const { return hasBgColor_; }
  void setBackGroundColorOpacity(std::uint8_t o) { bgOpacity_ = o; }
  std::uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
  void setBackGroundImage(const std::string& f) { bgImage_ = f; }
  const std::string& getBackGroundImage() const { return bgImage_; }
  void setClippingEnabled(bool on) { clipping_ = on; }
  bool isClippingEnabled() const { return clipping_; }

 private:
  Color3B bgColor_;
  bool hasBgColor_ = false;
  std::uint8_t bgOpacity_ = 255;
  std::string bgImage_;
  bool clipping_ = false;
};

}  // namespace ui
