// Clipping: rectangles through the renderer's clip rectangle, any other stencil as a mask applied to
// an offscreen copy of the clipped children.
#include <algorithm>
#include <cmath>

#include "engine/ClippingNode.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/backend/sdl/SdlRenderer.h"

namespace {

// Without overlap the result is an empty rectangle, not a null one, which setClip would take as no
// clipping at all.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  if (!SDL_IntersectRect(&a, &b, &r)) return {a.x, a.y, 0, 0};
  return r;
}

// Only then does a box stay an upright rectangle that a clip rectangle can express; the tolerance
// absorbs rounding from combined transforms.
bool axisAligned(const AffineTransform& m) { return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f; }

// FNV-1a hash step. Passing the previous result as h chains several blocks into one signature, so
// their order matters.
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

// Rounds the edges rather than the size, so boxes sharing an edge leave no gap or overlap. From x
// 10.4 to 15.6 gives 10 to 16, a width of 6, though the unrounded width is 5.2.
SDL_Rect SdlRenderer::deviceBounds(const AffineTransform& m, const Rect& local) {
  const Rect r = m.applyToRect(local);
  const int ix0 = static_cast<int>(std::lround(r.getMinX())), iy0 = static_cast<int>(std::lround(r.getMinY()));
  return {ix0, iy0, static_cast<int>(std::lround(r.getMaxX())) - ix0, static_cast<int>(std::lround(r.getMaxY())) - iy0};
}

// Batched quads are flushed first because they belong to the old clip. With null, currentClip_
// keeps its old value, so it means something only while hasClip_ is set.
void SdlRenderer::setClip(const SDL_Rect* r) {
  flush();
  if (r) {
    currentClip_ = *r;
    hasClip_ = true;
    SDL_RenderSetClipRect(renderer_, r);
  } else {
    hasClip_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
}

void SdlRenderer::beginRectClip(Node& node, const DrawState& state) {
  ClipFrame f;
  f.rect = true;
  f.hadClip = hasClip_;
  f.previousClip = currentClip_;
  const Size size = node.getContentSize();
  SDL_Rect r = deviceBounds(deviceTransform(state), Rect(0, 0, size.width, size.height));
  // A nested clip can only shrink the visible area, never reach outside its parent.
  if (hasClip_) r = intersect(r, currentClip_);
  clips_.push_back(f);
  setClip(&r);
}

void SdlRenderer::endRectClip(Node&) {
  if (clips_.empty()) return;
  const ClipFrame f = clips_.back();
  clips_.pop_back();
  // The frame holds the clip as it was before the matching begin, so nested clips must end in
  // reverse order.
  setClip(f.hadClip ? &f.previousClip : nullptr);
}

// Tells whether the stencil is just its content box, and if so writes that box to out in device
// pixels. The exact type name is compared, so a class derived from Node that may draw another
// shape is refused unless it is a LayerColor; children are refused as they could add to the shape.
// out is untouched on false.
bool SdlRenderer::rectStencil(Node* stencil, const AffineTransform& world, SDL_Rect& out) const {
  if (!axisAligned(world) || stencil->getChildrenCount() != 0) return false;
  const bool plain = std::string(stencil->getTypeName()) == "Node";
  const bool colour = dynamic_cast<LayerColor*>(stencil) != nullptr;
  if (!plain && !colour) return false;
  const Size size = stencil->getContentSize();
  out = deviceBounds(view_.concat(world), Rect(0, 0, size.width, size.height));
  return true;
}

// Returns the offscreen texture for one nesting level. Each level needs its own, since an outer
// clip's picture is still being built while an inner one draws. Depth counts all open frames,
// rectangular ones included.
SDL_Texture* SdlRenderer::clipTarget(std::size_t depth) {
  // Targets and masks are all sized to the output, so a change of size drops them together.
  if (clipTargetW_ != outW_ || clipTargetH_ != outH_) {
    for (SDL_Texture* t : clipTargets_) SDL_DestroyTexture(t);
    clipTargets_.clear();
    if (stencilTarget_) SDL_DestroyTexture(stencilTarget_);
    if (composite_) SDL_DestroyTexture(composite_);
    stencilTarget_ = composite_ = nullptr;
    masks_.clear();
    clipTargetW_ = outW_;
    clipTargetH_ = outH_;
  }
  while (clipTargets_.size() <= depth) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    clipTargets_.push_back(t);
  }
  if (!stencilTarget_) {
    stencilTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
    composite_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, outW_, outH_);
    if (composite_) SDL_SetTextureBlendMode(composite_, SDL_BLENDMODE_BLEND);
  }
  return stencilTarget_ && composite_ ? clipTargets_[depth] : nullptr;
}

// Picks one of three ways to clip: a clip rectangle, an offscreen target that endClip masks, or no
// clipping when there is no stencil or no texture. Each way pushes exactly one frame, because
// endClip always pops one and reads from its flags what to undo.
void SdlRenderer::beginClip(ClippingNode& clip, Node* stencil, const DrawState& stencilState) {
  flush();
  ClipFrame f;
  f.node = &clip;
  f.hadClip = hasClip_;
  f.previousClip = currentClip_;
  if (!stencil) {
    clips_.push_back(f);
    return;
  }
  const AffineTransform world = extraWorld_.concat(stencilState.world);
  SDL_Rect r;
  const bool solid = clip.getAlphaThreshold() >= 1.f;
  // With a threshold of 1 or more the sprite's quads count whole, whatever their alpha, so an
  // upright sprite without children is a plain rectangle.
  const bool spriteQuad = solid && stencil->getChildrenCount() == 0 && dynamic_cast<Sprite*>(stencil) && axisAligned(world);
  if (!clip.isInverted() && (rectStencil(stencil, world, r) || spriteQuad)) {
    if (spriteQuad) {
      // The quad the sprite draws: a trimmed frame covers only its part of the content box.
      auto* sprite = static_cast<Sprite*>(stencil);
      Rect box(0, 0, stencil->getContentSize().width, stencil->getContentSize().height);
      // Placeholders and Scale9Sprite keep the whole content box; other sprites are narrowed to
      // the part their picture covers.
      if (!sprite->isPlaceholder() && !dynamic_cast<Scale9Sprite*>(sprite)) {
        const Picture p = spritePicture(*sprite);
        if (p.ok) box = drawnBox(p, box.size, sprite->isFlippedX(), sprite->isFlippedY());
      }
      r = deviceBounds(view_.concat(world), box);
    }
    if (hasClip_) r = intersect(r, currentClip_);
    f.rect = true;
    clips_.push_back(f);
    setClip(&r);
    return;
  }
  SDL_Texture* target = clipTarget(clips_.size());
  if (!target) {
    SV_LOGW("clipping: no offscreen texture (%s); children drawn unclipped", SDL_GetError());
    clips_.push_back(f);
    return;
  }
  f.masked = true;
  f.target = target;
  f.stencilWorld = world;
  f.previousTarget = SDL_GetRenderTarget(renderer_);
  clips_.push_back(f);
  SDL_SetRenderTarget(renderer_, target);
  // Changing the target does not carry the clip over, so it is set again. The fill below obeys it
  // and clears only that area, which is enough because endClip composes nothing outside the
  // previous clip.
  SDL_RenderSetClipRect(renderer_, hasClip_ ? &currentClip_ : nullptr);
  // Without blending the fill overwrites; blending transparent black would leave the old pixels in
  // place.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderFillRect(renderer_, nullptr);
  ++stats_.maskedClips;
}

// Returns the clip's mask, one byte per output pixel, 255 where children show and 0 elsewhere. The
// stencil is recorded on each call, but the costly drawing and read-back run only when the
// recording's signature differs from the cached one. Batches must be flushed before the call, or
// the children's quads would land in the recording.
SdlRenderer::MaskCache& SdlRenderer::maskFor(ClippingNode& clip, Node* stencil, const AffineTransform& world) {
  MaskCache& mc = masks_[&clip];
  mc.usedFrame = frame_;
  // Record the stencil's drawing to learn whether it changed.
  std::vector<RecordedBatch> rec;
  const AffineTransform savedExtra = extraWorld_;
  // Takes the stencil's own transform out of world, since the walk applies it again. A stencil at
  // x 30 in its parent and 130 in the world gives an offset of 100, and 100 + 30 is 130 again.
  extraWorld_ = world.concat(stencil->getNodeToParentTransform().inverse());
  recording_ = &rec;
  solidStencil_ = clip.getAlphaThreshold() >= 1.f;
  walkDrawTree(*stencil, *this);
  // The last batch must be flushed while recording_ is still set, or it would be drawn on the
  // current target instead.
  flush();
  recording_ = nullptr;
  solidStencil_ = false;
  extraWorld_ = savedExtra;
  std::uint64_t sig = 1469598103934665603ull;
  const float thr = clip.getAlphaThreshold();
  const bool inv = clip.isInverted();
  sig = fnv(sig, &thr, sizeof thr);
  sig = fnv(sig, &inv, sizeof inv);
  sig = fnv(sig, &outW_, sizeof outW_);
  sig = fnv(sig, &outH_, sizeof outH_);
  for (const auto& b : rec) {
    sig = fnv(sig, &b.texture, sizeof b.texture);
    // Vertices hold position, colour and texture coordinates, so a stencil that moves, fades or
    // shows another frame gets a new signature.
    sig = fnv(sig, b.vertices.data(), b.vertices.size() * sizeof(SDL_Vertex));
    sig = fnv(sig, b.indices.data(), b.indices.size() * sizeof(int));
  }
  if (sig == mc.signature && mc.width == outW_ && mc.height == outH_) return mc;
  mc.signature = sig;
  mc.width = outW_;
  mc.height = outH_;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, stencilTarget_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderFillRect(renderer_, nullptr);
  for (const auto& b : rec) {
    if (b.texture) SDL_SetTextureBlendMode(b.texture, b.blend);
    SDL_SetRenderDrawBlendMode(renderer_, b.blend);
    SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()), b.indices.data(),
                       static_cast<int>(b.indices.size()));
  }
  std::vector<std::uint8_t>& px = scratch_;
  px.resize(static_cast<std::size_t>(outW_) * static_cast<std::size_t>(outH_) * 4);
  // RGBA32 fixes the byte order as R, G, B, A on every platform, so alpha is the fourth byte of
  // each pixel.
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), outW_ * 4);
  SDL_SetRenderTarget(renderer_, previous);
  // Kept where the stencil's alpha is above the threshold (any coverage when its quads count whole).
  const int cut = solidStencil_ || thr >= 1.f ? 0 : static_cast<int>(std::floor(thr * 255.f));
  mc.mask.assign(static_cast<std::size_t>(outW_) * static_cast<std::size_t>(outH_), 0);
  // The bounds start inside out, so that the first kept pixel sets all four; x1 still at -1
  // afterwards means nothing was kept.
  int x0 = outW_, y0 = outH_, x1 = -1, y1 = -1;
  for (int y = 0; y < outH_; ++y) {
    for (int x = 0; x < outW_; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(outW_) + static_cast<std::size_t>(x);
      // A threshold of 0.5 gives a cut of 127, so alpha 128 is kept and 127 is not. At 0, or at 1
      // and above, the cut is 0 and any nonzero alpha is kept.
      bool keep = px[i * 4 + 3] > cut;
      if (inv) keep = !keep;
      if (!keep) continue;
      mc.mask[i] = 255;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  // Both ends are inclusive, hence the + 1: columns 3 to 7 make a width of 5.
  mc.bounds = x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  // Only the byte mask is new here; composeOnRenderer uploads it when it needs the texture.
  mc.textureStale = true;
  return mc;
}

void SdlRenderer::endClip(ClippingNode& clip) {
  // The children's last quads must reach the current target before it is read or the clip changes.
  flush();
  if (clips_.empty()) return;
  const ClipFrame f = clips_.back();
  clips_.pop_back();
  if (f.rect) {
    setClip(f.hadClip ? &f.previousClip : nullptr);
    return;
  }
  if (!f.masked) return;
  MaskCache& mc = maskFor(clip, clip.getStencil(), f.stencilWorld);
  SDL_Rect region = mc.bounds;
  if (f.hadClip) region = intersect(region, f.previousClip);
  const bool any = region.w > 0 && region.h > 0;
  // An empty region also goes to composeOnCpu, which then skips the pixels and only puts the
  // previous target and clip back.
  if (!any || !composeOnRenderer(f, mc, region)) composeOnCpu(f, mc, region);
  // The compose step has already restored SDL's clip, so only the renderer's own record of it is
  // set here, without setClip.
  hasClip_ = f.hadClip;
  currentClip_ = f.previousClip;
}

bool SdlRenderer::composeOnRenderer(const ClipFrame& f, MaskCache& mc, const SDL_Rect& region) {
  // The target keeps its pixels times the mask's alpha; then it goes over what is below as the
  // premultiplied colours blending onto transparent black made of it.
  static const SDL_BlendMode kCutByMask =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  // Source colours are added as they are, because they already include their alpha. Red 100 at
  // half alpha over red 50 gives 100 + 25 = 125; normal blending would halve the 100 a second
  // time.
  static const SDL_BlendMode kPremultipliedOver =
      SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                 SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  // 0 means an earlier try found the blend modes unsupported, so later clips go straight to the
  // CPU way.
  if (rendererMasks_ == 0) return false;
  if (!mc.texture) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, outW_, outH_);
    if (!t) return false;
    mc.texture.reset(t, SDL_DestroyTexture);
    mc.textureStale = true;
    // The software renderer has no custom blend modes: it keeps the read-back way.
    rendererMasks_ = SDL_SetTextureBlendMode(t, kCutByMask) == 0 && SDL_SetTextureBlendMode(f.target, kPremultipliedOver) == 0;
    // Setting the mode was only a test; the target returns to its usual blending until it is
    // composed.
    SDL_SetTextureBlendMode(f.target, SDL_BLENDMODE_BLEND);
    if (rendererMasks_ == 0) {
      mc.texture.reset();
      return false;
    }
  }
  // Only the bounds are uploaded, as the region drawn later lies within them. An unchanged mask
  // costs no upload.
  if (mc.textureStale && mc.bounds.w > 0 && mc.bounds.h > 0) {
    std::vector<Uint32> rows(static_cast<std::size_t>(mc.bounds.w) * static_cast<std::size_t>(mc.bounds.h));
    for (int y = 0; y < mc.bounds.h; ++y) {
      const std::uint8_t* m = &mc.mask[static_cast<std::size_t>(mc.bounds.y + y) * static_cast<std::size_t>(outW_) +
                                       static_cast<std::size_t>(mc.bounds.x)];
      Uint32* out = &rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(mc.bounds.w)];
      // The mask byte becomes the alpha. The white has no effect, since the cutting blend
      // multiplies the source colour by zero.
      for (int x = 0; x < mc.bounds.w; ++x) out[x] = (Uint32{m[x]} << 24) | 0xFFFFFFu;
    }
    SDL_UpdateTexture(mc.texture.get(), &mc.bounds, rows.data(), mc.bounds.w * 4);
  }
  mc.textureStale = false;
  SDL_SetRenderTarget(renderer_, f.target);
  // No clip is needed while cutting, because region already lies inside the previous clip.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetTextureBlendMode(mc.texture.get(), kCutByMask);
  SDL_RenderCopy(renderer_, mc.texture.get(), &region, &region);
  // The previous target is the outer clip's texture when masks are nested, so the result is then
  // cut by the outer mask too.
  SDL_SetRenderTarget(renderer_, f.previousTarget);
  SDL_RenderSetClipRect(renderer_, f.hadClip ? &f.previousClip : nullptr);
  SDL_SetTextureBlendMode(f.target, kPremultipliedOver);
  SDL_RenderCopy(renderer_, f.target, &region, &region);
  SDL_SetTextureBlendMode(f.target, SDL_BLENDMODE_BLEND);
  stats_.drawCalls += 2;
  return true;
}

// Does the same cut by reading the target back and drawing the result from a streaming texture. It
// also ends the frame for an empty region, so restoring the target and clip stays outside the size
// checks.
void SdlRenderer::composeOnCpu(const ClipFrame& f, const MaskCache& mc, const SDL_Rect& region) {
  SDL_SetRenderTarget(renderer_, f.target);
  if (region.w > 0 && region.h > 0) {
    std::vector<std::uint8_t>& px = scratch_;
    px.resize(static_cast<std::size_t>(region.w) * static_cast<std::size_t>(region.h) * 4);
    // Reads from the bound render target, so f.target must still be set here.
    SDL_RenderReadPixels(renderer_, &region, SDL_PIXELFORMAT_RGBA32, px.data(), region.w * 4);
    // The children were blended onto transparent black, so their colours are premultiplied: undo that
    // while the mask cuts the alpha.
    for (int y = 0; y < region.h; ++y) {
      const std::uint8_t* mrow = &mc.mask[static_cast<std::size_t>(region.y + y) * static_cast<std::size_t>(outW_) +
                                          static_cast<std::size_t>(region.x)];
      std::uint8_t* row = &px[static_cast<std::size_t>(y) * static_cast<std::size_t>(region.w) * 4];
      for (int x = 0; x < region.w; ++x) {
        std::uint8_t* p = row + x * 4;
        const unsigned a = mrow[x] ? p[3] : 0u;
        if (a == 0) {
          p[0] = p[1] = p[2] = p[3] = 0;
          continue;
        }
        if (a < 255) {
          // A stored 100 at alpha 128 becomes 100 * 255 / 128 = 199. The limit of 255 stops a
          // colour rounded above its alpha from wrapping in the byte.
          p[0] = static_cast<std::uint8_t>(std::min(255u, p[0] * 255u / a));
          p[1] = static_cast<std::uint8_t>(std::min(255u, p[1] * 255u / a));
          p[2] = static_cast<std::uint8_t>(std::min(255u, p[2] * 255u / a));
        }
      }
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(composite_, &region, &pixels, &pitch) == 0) {
      for (int y = 0; y < region.h; ++y) {
        // The locked memory starts at the region's first pixel, and its rows are pitch bytes
        // apart, which may be more than the region's width.
        auto* dst = static_cast<Uint32*>(static_cast<void*>(static_cast<std::uint8_t*>(pixels) + y * pitch));
        const std::uint8_t* src = &px[static_cast<std::size_t>(y) * static_cast<std::size_t>(region.w) * 4];
        for (int x = 0; x < region.w; ++x) {
          const std::uint8_t* p = src + x * 4;
          // Reorders the R, G, B, A bytes into the ARGB word the streaming texture uses.
          dst[x] = (Uint32{p[3]} << 24) | (Uint32{p[0]} << 16) | (Uint32{p[1]} << 8) | p[2];
        }
      }
      SDL_UnlockTexture(composite_);
    }
  }
  SDL_SetRenderTarget(renderer_, f.previousTarget);
  SDL_RenderSetClipRect(renderer_, f.hadClip ? &f.previousClip : nullptr);
  if (region.w > 0 && region.h > 0) {
    SDL_SetTextureBlendMode(composite_, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, composite_, &region, &region);
    ++stats_.drawCalls;
  }
}
