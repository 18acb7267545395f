#pragma once
// Pictures for screens and popups that never leave a hole in the layout. A name is looked up as a frame
// of the loaded sprite-frame sheets first, then as a picture file. A picture that cannot be found (the
// engine logs it) becomes an empty sprite of the given size, so that what is placed on it, beside it or
// relative to its size stays where it belongs, and the backend draws its placeholder there.

#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace UiNodes {

std::shared_ptr<Sprite> sprite(const std::string& name, const Size& fallbackSize);
std::shared_ptr<Scale9Sprite> scale9(const std::string& name, const Size& fallbackSize);

}  // namespace UiNodes
