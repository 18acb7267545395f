#pragma once
// Single-line text input. The headless backend types into it with insertText; a tap opens it.

#include <memory>
#include <string>

#include "engine/ui/Widget.h"

namespace ui {

class EditBox;

class EditBoxDelegate {
 public:
  virtual ~EditBoxDelegate() = default;
  virtual void editBoxEditingDidBegin(EditBox*) {}
  virtual void editBoxEditingDidEnd(EditBox*) {}
  virtual void editBoxTextChanged(EditBox*, const std::string&) {}
  virtual void editBoxReturn(EditBox*) = 0;
};

class EditBox : public Widget {
 public:
  enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
  enum class InputFlag { Password, Sensitive, InitialCapsWord, InitialCapsSentence, InitialCapsAllCharacters };
  enum class KeyboardReturnType { Default, Done, Send, Search, Go };

  static std::shared_ptr<EditBox> create(const Size& size, const std::string& background = {});
  EditBox();
  const char* getTypeName() const override { return "EditBox"; }

  void setText(const std::string& text);
  const std::string& getText() const { return text_; }
  void setPlaceHolder(const std::string& p) { placeholder_ = p; }
  const std::string& getPlaceHolder() const { return placeholder_; }
  // In characters (UTF-8 code points); 0 or less for no limit.
  void setMaxLength(int n) { maxLength_ = n; }
  int getMaxLength() const { return maxLength_; }
  void setInputMode(InputMode m) { mode_ = m; }
  InputMode getInputMode() const { return mode_; }
  void setInputFlag(InputFlag f) { flag_ = f; }
  InputFlag getInputFlag() const { return flag_; }
  void setReturnType(KeyboardReturnType r) { returnType_ = r; }
  void setFontSize(float s) { fontSize_ = s; }
  void setFontColor(const Color3B& c) { fontColor_ = c; }
  void setPlaceholderFontColor(const Color3B& c) { placeholderColor_ = c; }
  void setDelegate(EditBoxDelegate* d) { delegate_ = d; }
  const std::string& getBackground() const { return background_; }

  void openKeyboard();
  // Ends editing: "did end" then "return".
  void closeKeyboard();
  bool isEditing() const { return editing_; }
  // Typing while open: appended up to the length limit (numeric modes keep digits and signs only).
  void insertText(const std::string& text);
  // Removes the last character while open.
  void deleteBackward();
  // The box being typed into (in the running scene), if any: keyboards type into it.
  static EditBox* getEditing();

 protected:
  void onTouchEnded(Touch* touch) override;

 private:
  std::string text_, placeholder_, background_;
  int maxLength_ = 0;
  InputMode mode_ = InputMode::SingleLine;
  InputFlag flag_ = InputFlag::InitialCapsAllCharacters;
  KeyboardReturnType returnType_ = KeyboardReturnType::Default;
  float fontSize_ = 20;
  Color3B fontColor_, placeholderColor_;
  EditBoxDelegate* delegate_ = nullptr;
  bool editing_ = false;
};

// Number of UTF-8 code points.
std::size_t utf8Length(const std::string& s);

}  // namespace ui
