#pragma once
// TrueType text for the SDL renderer: faces opened through SDL2_ttf by size and outline, a chain of
// fallback faces per style for characters a face lacks, glyph bitmaps cached in atlas pages (so a
// label is one batch of quads), and the metrics the engine lays text out with.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/TextLayout.h"

class SdlFonts : public TextMetrics {
 public:
  struct Glyph {
    SDL_Texture* page = nullptr;  // null: nothing to draw (a space, or no face at all)
    SDL_Rect src{0, 0, 0, 0};     // in the page, pixels
    int penX = 0;                 // where the pen and the line top are inside the bitmap
    int lineTop = 0;
  };

  explicit SdlFonts(SDL_Renderer* renderer);
  ~SdlFonts() override;
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  float advance(const FontStyle& style, float size, std::uint32_t codePoint) override;
  float lineHeight(const FontStyle& style, float size) override;

  // The glyph of a code point at a pixel size, with an outline of outlinePx pixels (0: the fill).
  const Glyph& glyph(const FontStyle& style, int pixelSize, int outlinePx, std::uint32_t codePoint);
  // Drops every face and glyph (the pages are rebuilt on demand).
  void clear();
  std::size_t getPageCount() const { return pages_.size(); }
  std::size_t getGlyphCount() const { return glyphs_.size(); }

  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPixelSize = 256;

 private:
  struct Page {
    SDL_Texture* texture = nullptr;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
  };
  TTF_Font* open(const std::string& file, int pixelSize, int outline);
  // The face of the chain that has the code point (the first face when none has it).
  TTF_Font* faceFor(const FontStyle& style, int pixelSize, int outline, std::uint32_t codePoint);
  std::vector<std::string> chain(const FontStyle& style);
  bool place(int w, int h, Page*& page, SDL_Rect& at);

  SDL_Renderer* renderer_;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> faces_;
  std::map<std::string, std::string> paths_;  // font file -> full path ("" when missing)
  std::set<std::string> logged_;
  std::vector<Page> pages_;
  std::map<std::tuple<std::string, int, int, std::uint32_t>, Glyph> glyphs_;
  std::map<std::string, std::vector<std::string>> chains_;
  bool ttfReady_ = false;
};
