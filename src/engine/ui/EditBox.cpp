/*
 * Keeps an edit box's text and turns touches and typed input into edits reported to its delegate.
 * A touch released inside opens editing, and insertText() and deleteBackward() do nothing until
 * then. One shared weak pointer remembers the box being edited, so opening one closes another.
 * Lengths are counted in UTF-8 code points, not bytes.
 */
#include "engine/ui/EditBox.h"

#include "engine/EventDispatcher.h"

namespace ui {

std::size_t utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // Continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

namespace {

// The first `count` code points of s.
std::string utf8Prefix(const std::string& s, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Cuts where the next code point starts, never inside one.
      if (seen == count) return s.substr(0, i);
      ++seen;
    }
  }
  return s;
}

}  // namespace

EditBox::EditBox() { setTouchEnabled(true); }

std::shared_ptr<EditBox> EditBox::create(const Size& size, const std::string& background) {
  auto e = std::make_shared<EditBox>();
  e->setContentSize(size);
  e->background_ = background;
  return e;
}

void EditBox::setText(const std::string& text) {
  text_ = maxLength_ > 0 ? utf8Prefix(text, static_cast<std::size_t>(maxLength_)) : text;
}

namespace {
std::weak_ptr<Node>& editingBox() {
  static std::weak_ptr<Node> box;
  return box;
}
}  // namespace

EditBox* EditBox::getEditing() {
  auto n = editingBox().lock();
  auto* box = static_cast<EditBox*>(n.get());
  // The pointer is not reset on closing, so the box's own state decides.
  return box && box->editing_ && box->isRunning() ? box : nullptr;
}

void EditBox::openKeyboard() {
  if (editing_) return;
  if (EditBox* other = getEditing(); other && other != this) other->closeKeyboard();
  editing_ = true;
  editingBox() = weak_from_this();
  if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
  if (!editing_) return;
  // Cleared before the callbacks, so closing again from one of them returns at once.
  editing_ = false;
  if (delegate_) {
    delegate_->editBoxEditingDidEnd(this);
    delegate_->editBoxReturn(this);
  }
}

void EditBox::deleteBackward() {
  if (!editing_ || text_.empty()) return;
  // Steps back to the last code point's first byte: a one-byte letter followed by a two-byte one
  // is cut at 1.
  std::size_t cut = text_.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
  text_.erase(cut);
  if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::insertText(const std::string& text) {
  if (!editing_) return;
  std::string add;
  const bool numeric = mode_ == InputMode::Numeric || mode_ == InputMode::Decimal || mode_ == InputMode::PhoneNumber;
  for (char c : text) {
    if (mode_ == InputMode::SingleLine && (c == '\n' || c == '\r')) continue;
    if (numeric && !((c >= '0' && c <= '9') || c == '-' || c == '+' || (c == '.' && mode_ == InputMode::Decimal))) {
      continue;
    }
    add += c;
  }
  const std::string before = text_;
  setText(text_ + add);
  // At the maximum length setText() cuts the addition off again, and no change is reported.
  if (text_ != before && delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::onTouchEnded(Touch* touch) {
  // Read before the base class handles the touch, so its changes to highlighted_ cannot affect the
  // answer.
  const bool inside = highlighted_ && hitTestInWidget(touch->getLocation());
  Widget::onTouchEnded(touch);
  if (inside && enabled_) openKeyboard();
}

}  // namespace ui
