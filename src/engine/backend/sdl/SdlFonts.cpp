/*
 * Finds a face for each character, renders its glyph in white and packs the bitmap into shared
 * texture pages. Both measuring and drawing go through faceFor, which walks the style's chain and
 * opens faces as needed, so a character is measured with the same face order it is drawn with.
 * Faces, paths, chains and glyphs are cached on first use, failures included, until clear drops
 * them all.
 */
#include "engine/backend/sdl/SdlFonts.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// Faces tried after a style's own chain, so that text always shows: the packed copies first, then
// the system's (desktop) copies of the same fonts.
const char* const kLastResort[] = {
    "fonts/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Joins the face and its fallbacks in order, so face a with fallbacks b and c gives "a|b|c" and
// styles with the same chain share cached glyphs.
std::string chainKey(const FontStyle& st) {
  std::string k = st.face;
  for (const auto& f : st.fallbacks) k += "|" + f;
  return k;
}

}  // namespace

SdlFonts::SdlFonts(SDL_Renderer* renderer) : renderer_(renderer) {
  ttfReady_ = TTF_WasInit() || TTF_Init() == 0;
  if (!ttfReady_) SV_LOGE("SDL_ttf: %s; no text is drawn", TTF_GetError());
}

SdlFonts::~SdlFonts() { clear(); }

// Pages and glyphs must go together, because each drawn glyph points at a page texture. References
// returned by glyph are invalid afterwards. logged_ is kept, so warnings are not repeated.
void SdlFonts::clear() {
  for (auto& kv : faces_) {
    if (kv.second) TTF_CloseFont(kv.second);
  }
  faces_.clear();
  for (auto& p : pages_) SDL_DestroyTexture(p.texture);
  pages_.clear();
  glyphs_.clear();
  chains_.clear();
  paths_.clear();
}

TTF_Font* SdlFonts::open(const std::string& file, int pixelSize, int outline) {
  // Size and outline are settings of an open font, so each combination gets a font of its own.
  const auto key = std::make_tuple(file, pixelSize, outline);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  auto p = paths_.find(file);
  if (p == paths_.end()) p = paths_.emplace(file, FileUtils::getInstance()->fullPathForFilename(file)).first;
  TTF_Font* font = nullptr;
  if (ttfReady_ && !p->second.empty()) {
    font = TTF_OpenFont(p->second.c_str(), pixelSize);
    if (!font && logged_.insert(file).second) {
      SV_LOGW("font %s cannot be read (%s); the next face is used", p->second.c_str(), TTF_GetError());
    }
    if (font && outline > 0) TTF_SetFontOutline(font, outline);
    // A missing system font is not logged, since those paths are only a last resort.
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  } else if (ttfReady_ && file.rfind("/usr/", 0) != 0 && logged_.insert(file).second) {
    SV_LOGW("font %s not found; the next face is used", file.c_str());
  }
  // A null is cached too, so a face that fails is not tried again for each character.
  faces_[key] = font;
  return font;
}

std::vector<std::string> SdlFonts::chain(const FontStyle& style) {
  const std::string key = chainKey(style);
  auto it = chains_.find(key);
  if (it != chains_.end()) return it->second;
  std::vector<std::string> files;
  if (!style.face.empty()) files.push_back(style.face);
  files.insert(files.end(), style.fallbacks.begin(), style.fallbacks.end());
  for (const char* f : kLastResort) files.emplace_back(f);
  return chains_[key] = files;
}

TTF_Font* SdlFonts::faceFor(const FontStyle& style, int pixelSize, int outline, std::uint32_t cp) {
  TTF_Font* first = nullptr;
  for (const auto& file : chain(style)) {
    TTF_Font* f = open(file, pixelSize, outline);
    if (!f) continue;
    if (!first) first = f;
    // Later faces are opened only when the earlier ones lack the character.
    if (TTF_GlyphIsProvided32(f, cp)) return f;
  }
  return first;
}

float SdlFonts::advance(const FontStyle& style, float size, std::uint32_t cp) {
  // The font opens at a whole size from 1 to kMaxPixelSize and the result is scaled back: at size
  // 300 it is measured at 256, and an advance of 128 becomes 150.
  const int px = std::clamp(static_cast<int>(std::lround(size)), 1, kMaxPixelSize);
  TTF_Font* f = faceFor(style, px, 0, cp);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (!f || TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) return size * 0.6f;
  return static_cast<float>(adv) * size / static_cast<float>(px);
}

float SdlFonts::lineHeight(const FontStyle& style, float size) {
  const int px = std::clamp(static_cast<int>(std::lround(size)), 1, kMaxPixelSize);
  TTF_Font* f = faceFor(style, px, 0, 'A');
  if (!f) return size;
  return static_cast<float>(TTF_FontLineSkip(f)) * size / static_cast<float>(px);
}

// Packs bitmaps left to right in rows, each row as tall as its tallest bitmap, with one pixel
// between neighbours. After a 30 pixel wide glyph at x 0 the next starts at 31. Only the newest
// page is tried. The returned page pointer holds until another page is added.
bool SdlFonts::place(int w, int h, Page*& page, SDL_Rect& at) {
  if (w > kPageSize || h > kPageSize) return false;
  auto fits = [&](Page& p) {
    if (p.shelfX + w > kPageSize) {
      p.shelfY += p.shelfHeight + 1;
      p.shelfX = 0;
      p.shelfHeight = 0;
    }
    if (p.shelfY + h > kPageSize) return false;
    at = {p.shelfX, p.shelfY, w, h};
    p.shelfX += w + 1;
    p.shelfHeight = std::max(p.shelfHeight, h);
    return true;
  };
  if (!pages_.empty() && fits(pages_.back())) {
    page = &pages_.back();
    return true;
  }
  Page p;
  p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
  if (!p.texture) {
    SV_LOGE("glyph page: %s", SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
  // A fresh page is cleared, so the space between glyphs stays transparent (a band at a time: a whole
  // page of zeros would be 4 MB held for nothing).
  constexpr int kBand = 32;
  const std::vector<Uint32> zero(static_cast<std::size_t>(kPageSize) * kBand, 0);
  // kPageSize must stay a multiple of kBand, or the last band would reach past the page; 1024 / 32
  // makes 32 bands.
  for (int y = 0; y < kPageSize; y += kBand) {
    const SDL_Rect band{0, y, kPageSize, kBand};
    SDL_UpdateTexture(p.texture, &band, zero.data(), kPageSize * 4);
  }
  pages_.push_back(p);
  page = &pages_.back();
  return fits(*page);
}

// Returns the cached glyph or renders it once. The reference stays valid while other glyphs are
// added, as std::map does not move its elements, but not after clear.
const SdlFonts::Glyph& SdlFonts::glyph(const FontStyle& style, int pixelSize, int outlinePx, std::uint32_t cp) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const auto key = std::make_tuple(chainKey(style), pixelSize, outlinePx, cp);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  TTF_Font* f = faceFor(style, pixelSize, outlinePx, cp);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  // A space, a missing face or a failed render leaves page null, and that empty glyph is cached as
  // well.
  if (f && cp != ' ' && TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) {
    // Rendered in white so that the drawing code can tint it by vertex colour.
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
    SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (s) SDL_FreeSurface(s);
    Page* page = nullptr;
    SDL_Rect at;
    if (argb && place(argb->w, argb->h, page, at)) {
      SDL_UpdateTexture(page->texture, &at, argb->pixels, argb->pitch);
      g.page = page->texture;
      g.src = at;
      // The bitmap starts at the glyph's left bearing when it reaches left of the pen, and the outlined
      // bitmap is the fill grown by the outline on every side.
      g.penX = std::max(0, -minx) + outlinePx;
      g.lineTop = outlinePx;
    }
    if (argb) SDL_FreeSurface(argb);
  }
  return glyphs_[key] = g;
}
