#pragma once
// Draws the engine's node tree with an SDL_Renderer: sprites and frames (anchor, scale, rotation,
// flip, opacity, colour tint as vertex colours), nine-slice sprites, colour layers, labels, progress
// bars and radial sweeps, widgets, particles and clipping. Quads are batched: consecutive quads of one
// texture and blend mode go out as one SDL_RenderGeometry call.
//
// Clipping: a layout that clips, and a clipping node whose stencil is a plain rectangle (a colour
// layer or a sized node, not rotated, not inverted), use the renderer's clip rectangle. Any other
// stencil (sprites, nine-slices, labels, inverted stencils) is applied as a mask: the children are
// drawn into an offscreen texture, the stencil's drawn pixels (alpha above the node's threshold, or
// its whole quads when the threshold is 1) decide which pixels are kept, and the result is drawn over
// the screen. The mask is computed again only when the stencil's drawing changes. Renderers with custom
// blend modes (GL) cut the children by the mask as a texture and compose them on the renderer; the
// software renderer reads the children back and cuts them on the CPU.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Picture.h"
#include "engine/RenderVisitor.h"
#include "engine/Types.h"
#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlTextures.h"

class Label;
class Sprite;
struct FontStyle;

class SdlRenderer : public NodeVisitor {
 public:
  struct Stats {
    int drawCalls = 0;   // SDL_RenderGeometry calls (and mask compositions)
    int quads = 0;
    int nodes = 0;
    int maskedClips = 0;
    int culled = 0;  // nodes wholly outside the screen or their clip, not drawn
  };

  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears to the colour and draws root and its visible subtree for the director's current view.
  void render(Node* root, const Color4B& clear = {0, 0, 0, 255});
  const Stats& getStats() const { return stats_; }
  SdlTextures& getTextures() { return textures_; }
  SdlFonts& getFonts() { return fonts_; }
  SDL_Renderer* getSdlRenderer() const { return renderer_; }

  // Device-pixel drawing for overlays drawn after the scene (not scaled by the view).
  void fillDeviceRect(const SDL_FRect& r, SDL_Color c);
  void drawDeviceText(const std::string& text, float x, float y, int pixelSize, SDL_Color c);
  void flush();

  // The picture drawn now, as RGBA rows from the top; false when it cannot be read.
  bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
  // Writes the picture drawn now as a PNG file (atomically).
  bool writePng(const std::string& fullPath);

 private:
  struct Vertex2 {
    float x, y;
  };
  // A picture as drawn: its rectangle in the texture (pixels) and where that lies in the untrimmed
  // picture (design units). `trim` is the rectangle's share of the untrimmed picture as fractions,
  // x to the right and y down, [0, 1] both ways when nothing was trimmed.
  struct Picture {
    SDL_Texture* texture = nullptr;
    float tw = 1, th = 1;
    Rect rect;
    bool rotated = false;
    bool opaque = false;
    bool ok = false;
    Size size;  // untrimmed, design units
    float tx0 = 0, ty0 = 0, tx1 = 1, ty1 = 1;
  };
  struct MaskCache {
    std::uint64_t signature = 0;
    SDL_Rect bounds{0, 0, 0, 0};   // device pixels the mask covers (all kept pixels lie inside)
    std::vector<std::uint8_t> mask;  // 0 or 255 per device pixel of the output
    int width = 0, height = 0;
    std::uint64_t usedFrame = 0;
    // Renderers with custom blend modes: the mask as a texture's alpha, applied where the pixels are.
    std::shared_ptr<SDL_Texture> texture;
    bool textureStale = true;
  };
  struct ClipFrame {
    bool masked = false;
    bool rect = false;
    SDL_Rect previousClip{0, 0, 0, 0};
    bool hadClip = false;
    SDL_Texture* previousTarget = nullptr;
    SDL_Texture* target = nullptr;
    ClippingNode* node = nullptr;
    AffineTransform stencilWorld;
  };
  struct RecordedBatch {
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };

  // ---- NodeVisitor ----
  void visitNode(Node& node, const DrawState& state) override;
  void beginClip(ClippingNode& clip, Node* stencil, const DrawState& stencilState) override;
  void endClip(ClippingNode& clip) override;
  void beginRectClip(Node& node, const DrawState& state) override;
  void endRectClip(Node& node) override;

  // ---- primitives (local coordinates, y up; m maps them to device pixels) ----
  void pushGeometry(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* v, int count, const int* idx,
                    int indexCount);
  void quad(SDL_Texture* texture, SDL_BlendMode blend, const AffineTransform& m, const Vertex2 local[4],
            const SDL_FPoint uv[4], const SDL_Color colour[4]);
  void solidRect(const AffineTransform& m, const Rect& local, SDL_Color c, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
  // Part of a picture: the fraction (fx0, fy0)-(fx1, fy1) of the untrimmed picture (y down) into the
  // local rectangle (y up). Only the trimmed rectangle's share of it is drawn, where it lies.
  void pictureRect(const Picture& p, const AffineTransform& m, const Rect& local, float fx0, float fy0, float fx1,
                   float fy1, SDL_Color c, bool flipX = false, bool flipY = false,
                   SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
  void placeholder(const AffineTransform& m, const Size& size, std::uint8_t opacity);

  // `rect` in the texture's pixels, `scale` its pixels per design unit; `untrimmed` and `offset` (of the
  // rectangle's centre from the untrimmed picture's) in design units.
  Picture picture(const std::string& textureName, const Rect& rect, bool rotated, float scale = 1,
                  const Size& untrimmed = {}, const Vec2& offset = {});
  Picture spritePicture(const Sprite& s);
  Picture pictureByName(const std::string& name, Size* sizeOut = nullptr);
  // The local rectangle a picture covers when its untrimmed box is stretched over `size`.
  static Rect drawnBox(const Picture& p, const Size& size, bool flipX = false, bool flipY = false);
  // Mirrored within its box when flipped (a button or image node's flips, as a sprite's).
  void drawNamedPicture(const std::string& name, const AffineTransform& m, const Size& size, SDL_Color c,
                        bool flipX = false, bool flipY = false);
  void drawNamedNineSlice(const std::string& name, const AffineTransform& m, const Size& size, const Rect& insets,
                          SDL_Color c);
  // Cap insets in design units of the untrimmed picture.
  void nineSlice(const Picture& p, const AffineTransform& m, const Size& size, const Rect& insets, SDL_Color c);

  // ---- node kinds ----
  void drawSprite(Sprite& s, const AffineTransform& m, const DrawState& st);
  void drawLabel(Label& l, const AffineTransform& m, const Size& box, SDL_Color tint, std::uint8_t opacity);
  void drawCharMap(const std::string& file, const std::string& text, int itemW, int itemH, int startChar,
                   const AffineTransform& m, SDL_Color c);
  void drawParticles(class ParticleSystem& ps, const AffineTransform& m, const DrawState& st);
  // The slots' pictures in draw order, each by its bone's world transform, slot and node colour.
  void drawSkeleton(class SkeletonAnimation& sk, const AffineTransform& m, const DrawState& st);
  void drawProgress(class ProgressTimer& p, const AffineTransform& m, const DrawState& st);
  // A radial sweep of alpha (0..1) of the picture around mid (fractions of the size).
  void radialFan(const Picture& p, const AffineTransform& m, const Size& size, const Vec2& mid, float alpha, bool reverse,
                 bool flipX, bool flipY, SDL_Color c);
  bool drawWidget(Node& node, const AffineTransform& m, const DrawState& st);

  AffineTransform deviceTransform(const DrawState& st) const;
  // Whether a node's drawing lies wholly outside the screen or the current clip rectangle.
  bool outsideView(Node& node, const AffineTransform& m) const;
  SDL_Texture* dotTexture();
  // Device pixels around a local rectangle, edges rounded to whole pixels.
  static SDL_Rect deviceBounds(const AffineTransform& m, const Rect& local);
  void setClip(const SDL_Rect* r);
  // Rectangle stencils: true and the device rectangle when the stencil is one.
  bool rectStencil(Node* stencil, const AffineTransform& world, SDL_Rect& out) const;
  SDL_Texture* clipTarget(std::size_t depth);
  MaskCache& maskFor(ClippingNode& clip, Node* stencil, const AffineTransform& world);
  // Cuts the clip target by the mask and draws it over what lies below, on the renderer itself (no
  // read-back); false when the renderer cannot blend that way.
  bool composeOnRenderer(const ClipFrame& f, MaskCache& mc, const SDL_Rect& region);
  void composeOnCpu(const ClipFrame& f, const MaskCache& mc, const SDL_Rect& region);

  SDL_Renderer* renderer_;
  SdlTextures textures_;
  SdlFonts fonts_;
  Stats stats_;
  int outW_ = 0, outH_ = 0;
  AffineTransform view_;
  float viewScale_ = 1;
  AffineTransform extraWorld_;  // stencil drawing: the clipping node's world

  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
  bool batchOpen_ = false;
  std::vector<RecordedBatch>* recording_ = nullptr;
  bool solidStencil_ = false;

  std::vector<ClipFrame> clips_;
  SDL_Rect currentClip_{0, 0, 0, 0};
  bool hasClip_ = false;
  std::vector<SDL_Texture*> clipTargets_;
  int clipTargetW_ = 0, clipTargetH_ = 0;
  SDL_Texture* stencilTarget_ = nullptr;
  SDL_Texture* composite_ = nullptr;
  std::map<const ClippingNode*, MaskCache> masks_;
  int rendererMasks_ = -1;  // -1 not tried yet, 0 no, 1 the renderer blends masks itself
  std::vector<std::uint8_t> scratch_;  // pixels read back for masks, kept from frame to frame
  std::uint64_t frame_ = 0;

  struct NamedPicture {
    Picture picture;
    Size size;
  };
  std::map<std::string, NamedPicture> named_;
  // Skeleton pictures by their region, with the picture's name (a region freed and another made at its
  // address is told apart by it).
  std::map<const void*, std::pair<std::string, Picture>> regionPictures_;
  std::uint64_t namedGeneration_ = 0;
  std::map<const Node*, std::pair<std::string, std::shared_ptr<Label>>> editLabels_;
};
