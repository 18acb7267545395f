#pragma once
// Pictures for screens and popups that never leave a hole in the layout. A name is looked up as a frame
// of the loaded sprite-frame sheets first, then as a picture file. A picture that cannot be found (the
// engine logs it) becomes an empty sprite of the given size, so that what is placed on it, beside it or
// relative to its size stays where it belongs, and the backend draws its placeholder there.

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace UiNodes {

std::shared_ptr<Sprite> sprite(const std::string& name, const Size& fallbackSize);
std::shared_ptr<Scale9Sprite> scale9(const std::string& name, const Size& fallbackSize);

}  // namespace UiNodes


namespace UiNodes {

// A layout by the name the screens know ("HomeLayer.csb"), or null (the loader logs why). Every text of it
// written "@N" (a text, a bitmap-font text or a button title) becomes the language table's text N, so the
// words a player reads live in the language table, not in layouts.
std::shared_ptr<Node> loadLayout(const std::string& name);
// The same over a tree built some other way.
void applyLanguage(Node* root);
// The language text for "@N", or the text itself when it is not of that form.
std::string languageText(const std::string& text);

// The text with its first "%d" replaced by n (texts from the language table are never used as formats).
std::string withNumber(const std::string& text, long n);

// The widget of that name anywhere under root, or null.
template <class T>
T* find(Node* root, const std::string& name) {
  return root ? root->findChildByName<T>(name) : nullptr;
}

}  // namespace UiNodes
