/*
 * Makes sprites that keep their intended size when a picture is missing, and loads layouts with
 * their texts already translated. Both sprite makers share one template. loadLayout builds the
 * tree and passes it to applyLanguage, which walks every node and lets languageText resolve each
 * "@N".
 */
#include "layers/UiNodes.h"

#include <cstdlib>

#include "config/LanguageCfg.h"
#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/ui/Widget.h"

namespace {

bool isFrame(const std::string& name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr; }

template <class T>
std::shared_ptr<T> create(const std::string& name, const Size& fallbackSize) {
  auto s = std::make_shared<T>();
  // Only one source is tried: a name known as a frame is not looked for as a file if setting the
  // frame fails.
  if (isFrame(name) ? s->setSpriteFrame(name) : s->setTexture(name)) return s;
  s->setContentSize(fallbackSize);
  return s;
}

}  // namespace

namespace UiNodes {

std::shared_ptr<Sprite> sprite(const std::string& name, const Size& fallbackSize) {
  return create<Sprite>(name, fallbackSize);
}

std::shared_ptr<Scale9Sprite> scale9(const std::string& name, const Size& fallbackSize) {
  return create<Scale9Sprite>(name, fallbackSize);
}

}  // namespace UiNodes

namespace UiNodes {

std::string languageText(const std::string& text) {
  if (text.size() < 2 || text[0] != '@') return text;
  // At most nine digits are accepted, so the number fits an int. "@4103" is looked up, while "@",
  // "@12a" and ten digits come back unchanged.
  for (std::size_t i = 1; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9' || i > 9) return text;
  return LanguageCfg::GetInstance()->getLanguageStringForID(std::atoi(text.c_str() + 1));
}

void applyLanguage(Node* root) {
  if (!root) return;
  // Hidden widgets too: a screen may show them later.
  if (auto* text = dynamic_cast<ui::Text*>(root)) {
    const std::string s = languageText(text->getString());
    // The text is set again only when the lookup changed it.
    if (s != text->getString()) text->setString(s);
  } else if (auto* bm = dynamic_cast<ui::TextBMFont*>(root)) {
    const std::string s = languageText(bm->getString());
    if (s != bm->getString()) bm->setString(s);
  } else if (auto* button = dynamic_cast<ui::Button*>(root)) {
    const std::string s = languageText(button->getTitleText());
    if (s != button->getTitleText()) button->setTitleText(s);
  } else if (auto* label = dynamic_cast<Label*>(root)) {
    const std::string s = languageText(label->getString());
    if (s != label->getString()) label->setString(s);
  }
  for (const NodePtr& child : root->getChildren()) applyLanguage(child.get());
}

std::string withNumber(const std::string& text, long n) {
  // "Win %d of %d" with 5 becomes "Win 5 of %d".
  const std::size_t at = text.find("%d");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + std::to_string(n) + text.substr(at + 2);
}

std::shared_ptr<Node> loadLayout(const std::string& name) {
  NodePtr root = LayoutLoader::createNode(name);
  // A layout that failed to load is null, which applyLanguage accepts.
  applyLanguage(root.get());
  return root;
}

}  // namespace UiNodes
