#pragma once
// Fonts by the names the code uses: bitmap-font files ("game_number.fnt"), system font names
// ("Helvetica-Bold") and TTF files. Our fonts table (assets/fonts/fonts.json, see the README beside
// it) maps each name to a TrueType face with fallbacks, a size, a fill (flat or a vertical gradient),
// an outline and a shadow. The renderer draws text from it; the core measures text with it.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Types.h"

struct FontStyle {
  std::string face;                    // packed font file; empty for the renderer's own fallback
  std::vector<std::string> fallbacks;  // files tried, in order, for characters the face lacks
  float size = 0;                      // design units; 0 keeps the size the caller gives
  Color3B fillTop = Color3B::white();  // the glyphs' own colours (the node's colour tints them)
  Color3B fillBottom = Color3B::white();
  Color4B outlineColor{0, 0, 0, 255};
  float outline = 0;  // design units around each glyph; 0 for none
  bool shadow = false;
  Color4B shadowColor{0, 0, 0, 128};
  Vec2 shadowOffset{2, -2};  // design units, y up
  bool known = false;        // listed in the table (else the default entry)

  bool hasGradient() const { return !(fillTop == fillBottom); }
};

class FontTable {
 public:
  static FontTable* getInstance();
  static constexpr const char* kDefaultFile = "fonts/fonts.json";

  // Loads (replacing what was loaded); false and one log line when missing or damaged.
  bool load(const std::string& file = kDefaultFile);
  bool loadFromText(const std::string& text, const std::string& what);
  // The style of a font name: its entry (by the name, else by its last path component), else the
  // default entry. Loads the default file on first use. A bitmap-font name not in the table is
  // logged once.
  FontStyle find(const std::string& name);
  bool has(const std::string& name);
  // Every packed font file the table names (faces and fallbacks).
  std::vector<std::string> getFaceFiles() const;
  void clear();

 private:
  FontTable() = default;
  const FontStyle* lookup(const std::string& name) const;
  void ensureLoaded();

  std::map<std::string, FontStyle> styles_;
  FontStyle default_;
  std::set<std::string> logged_;
  bool loaded_ = false;
};
