#pragma once
// Where a picture named by the code comes from. A name is looked for as a file, as a sprite frame
// already loaded, and as a frame listed in the packed sheet index ("sheets/index.json", frame name ->
// sheet name), whose sheet is then loaded on demand. A picture found nowhere is logged once and
// becomes a placeholder: the caller draws a clearly marked box instead and the game goes on.

#include <string>

#include "engine/Types.h"

struct PictureRef {
  enum class Kind { File, Frame, Missing };
  Kind kind = Kind::Missing;
  std::string name;     // as asked for
  std::string texture;  // the file drawn from (the sheet's picture for a frame); empty when missing
  Rect rect;            // in the texture, pixels
  float scale = 1;      // pixels of the texture per design unit (a sheet drawn at 2x says 2)
  bool rotated = false;
  Vec2 offset;          // of a trimmed frame from the centre of the untrimmed one
  Size size;            // untrimmed size: the content size of a sprite showing it

  bool found() const { return kind != Kind::Missing; }
};

namespace Pictures {

// Size given to a placeholder when nothing asks for another one.
inline constexpr Size kPlaceholderSize{64, 64};
inline constexpr const char* kSheetIndex = "sheets/index.json";

enum class Order { FileFirst, FrameFirst };

// Never fails: a missing picture comes back as Kind::Missing with the placeholder size.
PictureRef resolve(const std::string& name, Order order = Order::FileFirst);
// Whether the name can be found, without logging it as missing.
bool exists(const std::string& name);
// Forgets which missing names were logged and the sheet index read (tests, and a change of search paths).
void reset();

}  // namespace Pictures
