#pragma once
// Pieces the level popups share: texts in the game's fonts, the big button with its word, the level number,
// the player's coins, and the badge with a booster's count.

#include <functional>
#include <memory>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "layers/BasePop.h"

class JellyButton;

namespace PopParts {

// Ink of texts on the cream panels.
inline constexpr Color3B kInk{92, 46, 18};
inline constexpr const char* kTitleFont = "title_language.fnt";
inline constexpr const char* kBodyFont = "body_language.fnt";
inline constexpr const char* kButtonFont = "button_title";
inline constexpr const char* kNumberFont = "small_level_number.fnt";
inline constexpr const char* kBigButton = "tck_an_1.png";

// A text ("@N" is the language table's text N) centred at `at`, wrapped at maxWidth (0: not wrapped).
std::shared_ptr<Label> addText(Node* parent, const std::string& text, const std::string& font, const Vec2& at,
                               float maxWidth = 0, int z = 3);
// A line of dark text on a panel.
std::shared_ptr<Label> addBody(Node* parent, const std::string& text, const Vec2& at, float maxWidth);
// The big button: a word picture ("....png") or a text ("@N") on "tck_an_1.png".
std::shared_ptr<JellyButton> addButton(Node* parent, const std::string& name, const std::string& word, const Vec2& at,
                                       float scale, std::function<void(Node*)> onClick);
// "Level" and the level's number, centred at `at`.
void addLevelNumber(Node* parent, int level, const Vec2& at);
// The coin icon and the player's coins; returns the count label.
std::shared_ptr<Label> addCoins(Node* parent, const Vec2& at);
// The interface sheets the level popups draw from ("popui", "common", "shopui"), loaded once.
void loadSheets();
// The host is asked again for every incoming request when it was last asked more than 599 s ago.
void reloadMessagesIfDue();
// The plain result panel stands high for the tall frame it was drawn for; on every screen it comes down to
// leave the level's information bar in sight.
void lowerResultPanel(Node* panel);
// A count as a badge shows it: above 99 "99+".
std::string badgeText(int count);

}  // namespace PopParts

// A level popup drawn in code on the standard panel: its sheets loaded, its pop type and size set, and its
// content built once on the panel when the panel is made. Closed, it leaves.
class LevelPop : public BasePop {
 public:
  LevelPop(int popType, const Size& size) : popType_(popType), size_(size) {}
  const char* getTypeName() const override { return "LevelPop"; }
  bool init() override;
  void onEnter() override;
  void closeFinishedCallback(Node* sender) override;

 protected:
  // Before the panel is made (once): the pop type or size may still change.
  virtual void prepare() {}
  // The content, on the panel just made.
  virtual void build(Node* panel) = 0;

 private:
  int popType_;
  Size size_;
  bool built_ = false;
};
