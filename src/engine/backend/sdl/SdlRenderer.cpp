/*
 * Draws a node tree through SDL's 2D renderer. render() builds the transform from design units (y
 * up) to output pixels (y down) and walks the tree; visitNode() culls each node and hands it to a
 * drawing method chosen by its class. Those methods turn sprites, text, particles, skeletons and
 * progress timers into triangles, which pushGeometry() gathers into a batch for as long as texture
 * and blend mode stay the same. flush() sends the batch to SDL, or copies it to a recording, so it
 * has to run before anything that reads the target or depends on what was queued. Pictures looked
 * up by name are cached until the sprite frame or file lookup generation changes.
 */
#include "engine/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/PngFile.h"
#include "engine/ProgressTimer.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

constexpr float kPi = 3.14159265358979f;

SDL_Color tintOf(const DrawState& st) { return {st.color.r, st.color.g, st.color.b, st.opacity}; }

// Glyphs are rasterised at sizes of a ladder (about 6 % apart), so that a label scaling smoothly does
// not fill the glyph cache with one size per frame.
int ladderSize(float px) {
  // Below 8 px a 6 % rung would be less than a pixel, so whole sizes are used. The floor of 4 also
  // covers zero, which keeps the result usable as a divisor in drawLabel().
  if (px <= 8) return std::max(4, static_cast<int>(std::lround(px)));
  const float step = std::log(1.06f);
  // Rungs are counted from 8 px. For 20.5 px, log(20.5 / 8) / log(1.06) is about 16.1, so rung 16
  // gives 8 * 1.06^16 = 20.3, rounded to 20; 21 px lands on rung 17 and becomes 22.
  const float rung = std::round(std::log(px / 8.f) / step);
  return std::min(SdlFonts::kMaxPixelSize, static_cast<int>(std::lround(8.f * std::exp(rung * step))));
}

// Frame fraction (y down over the untrimmed frame) to texture coordinates; a rotated frame is stored
// turned 90 degrees clockwise.
template <class P>
SDL_FPoint uvOf(const P& p, float fx, float fy) {
  // rect.size stays that of the upright frame, so the stored block is size.height wide and
  // size.width tall. With origin (10, 20) and size 30 x 50, the frame's top-left is read at texel
  // (60, 20) and its top-right at (60, 50).
  if (p.rotated) {
    return {(p.rect.origin.x + (1 - fy) * p.rect.size.height) / p.tw, (p.rect.origin.y + fx * p.rect.size.width) / p.th};
  }
  return {(p.rect.origin.x + fx * p.rect.size.width) / p.tw, (p.rect.origin.y + fy * p.rect.size.height) / p.th};
}

// A convex polygon cut to an axis-aligned rectangle (one edge at a time).
std::vector<Vec2> clipToBox(std::vector<Vec2> poly, const Rect& box) {
  // Walks the edges a to b, keeps a when it is inside and adds a crossing point where the edge
  // changes sides. The winding is kept, and a polygon wholly outside comes out empty, which the
  // later cuts accept.
  auto cut = [&poly](auto inside, auto cross) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Vec2& a = poly[i];
      const Vec2& b = poly[(i + 1) % poly.size()];
      const bool ina = inside(a), inb = inside(b);
      if (ina) out.push_back(a);
      if (ina != inb) out.push_back(cross(a, b));
    }
    poly = std::move(out);
  };
  // The division cannot be by zero: a crossing is computed just for an edge with one end inside
  // and one outside, so its ends differ in x (in y for atY).
  auto atX = [](float x) {
    return [x](const Vec2& a, const Vec2& b) { return Vec2{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  auto atY = [](float y) {
    return [y](const Vec2& a, const Vec2& b) { return Vec2{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  const float x0 = box.getMinX(), x1 = box.getMaxX(), y0 = box.getMinY(), y1 = box.getMaxY();
  cut([x0](const Vec2& q) { return q.x >= x0; }, atX(x0));
  cut([x1](const Vec2& q) { return q.x <= x1; }, atX(x1));
  cut([y0](const Vec2& q) { return q.y >= y0; }, atY(y0));
  cut([y1](const Vec2& q) { return q.y <= y1; }, atY(y1));
  return poly;
}

}  // namespace

// Layout code then measures text with the same fonts that draw it. The installed pointer refers to
// a member, so it must not outlive this object.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), textures_(renderer), fonts_(renderer) {
  TextMetrics::install(&fonts_);
}

SdlRenderer::~SdlRenderer() {
  // Another renderer may have installed its own metrics since; those are left in place. renderer_
  // itself is not destroyed here, and it must still exist at this point because the textures below
  // belong to it.
  if (TextMetrics::get() == &fonts_) TextMetrics::install(nullptr);
  for (SDL_Texture* t : clipTargets_) SDL_DestroyTexture(t);
  if (stencilTarget_) SDL_DestroyTexture(stencilTarget_);
  if (composite_) SDL_DestroyTexture(composite_);
}

// ---- frame ----

void SdlRenderer::render(Node* root, const Color4B& clear) {
  // The frame number dates the clip masks, which are dropped at the end of this method once they
  // have gone unused for more than two frames.
  ++frame_;
  stats_ = Stats{};
  SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
  Director* d = Director::getInstance();
  const Size frame = d->getFrameSize();
  const Size win = d->getWinSize();
  // The Director's scale is per frame unit, and the output may have more pixels than the frame has
  // units, as on high-density screens. With scale 2, a frame 1000 wide and an output 2000 wide, sx
  // is 2 * 2000 / 1000 = 4.
  const float sx = d->getScaleX() * (frame.width > 0 ? static_cast<float>(outW_) / frame.width : 1.f);
  const float sy = d->getScaleY() * (frame.height > 0 ? static_cast<float>(outH_) / frame.height : 1.f);
  // Half of what the scaled design area leaves over, which centres it. An output 2000 wide, a
  // design width of 480 and sx = 4 leave 2000 - 1920 = 80, so offX is 40. The offset is negative
  // when the area is larger than the output.
  const float offX = (static_cast<float>(outW_) - win.width * sx) / 2;
  const float offY = (static_cast<float>(outH_) - win.height * sy) / 2;
  // The negative y scale turns y up into y down: design y = 0 maps to outH_ - offY, near the
  // bottom, and larger y moves towards the top.
  view_ = AffineTransform{sx, 0, 0, -sy, offX, static_cast<float>(outH_) - offY};
  viewScale_ = std::sqrt(std::fabs(sx * sy));
  extraWorld_ = AffineTransform::identity();
  // One stored sum stands for two counters, which works as long as both just grow. The caches hold
  // raw texture pointers and rectangles, so they have to go before anything is drawn from them.
  if (SpriteFrameCache::getInstance()->getGeneration() + FileUtils::getInstance()->getLookupGeneration() !=
      namedGeneration_) {
    named_.clear();
    // These entries are copies of pictures from named_, so clearing named_ alone would leave old
    // ones in use.
    regionPictures_.clear();
    namedGeneration_ = SpriteFrameCache::getInstance()->getGeneration() + FileUtils::getInstance()->getLookupGeneration();
  }
  // hasClip_ and SDL's own clip rectangle are reset together, because outsideView() culls against
  // the former while SDL cuts to the latter.
  hasClip_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
  if (root) walkDrawTree(*root, *this);
  // Sends the last batch, which no later change of texture would push out.
  flush();
  // Masks of clipping nodes no longer drawn are let go.
  std::erase_if(masks_, [this](const auto& kv) { return kv.second.usedFrame + 2 < frame_; });
  // Emptied as a whole rather than by age, which is enough to keep it from growing without end.
  if (editLabels_.size() > 64) editLabels_.clear();
}

AffineTransform SdlRenderer::deviceTransform(const DrawState& st) const {
  // concat() applies its argument first: a point goes through the node's world transform, then
  // extraWorld_, then the view.
  return view_.concat(extraWorld_.concat(st.world));
}

bool SdlRenderer::outsideView(Node& node, const AffineTransform& m) const {
  // Works on the safe side: a node is reported outside when its padded box misses the view
  // completely, and in doubtful cases it is drawn.
  Size box = node.getContentSize();
  Vec2 origin;
  if (auto* l = dynamic_cast<Label*>(&node)) {
    // Text may run past its box (a long word, more lines than the box holds): its whole block counts.
    const TextLayout& lay = l->getLayout();
    float widest = 0;
    for (float w : lay.lineWidths) widest = std::max(widest, w);
    const float grow = std::max(0.f, widest - box.width);
    const float tall = std::max(0.f, lay.lineHeight * static_cast<float>(lay.lineWidths.size()) - box.height);
    // Grown on both sides because alignment decides where the excess goes. A box of 100 x 20 with
    // a widest line of 140 and two lines of height 20 becomes 180 x 60, starting at (-40, -20).
    origin = {-grow, -tall};
    box = Size(box.width + 2 * grow, box.height + 2 * tall);
  }
  // A node without a size gives nothing to test against, so it counts as visible.
  if (box.width <= 0 || box.height <= 0) return false;
  const SDL_Rect b = deviceBounds(m, Rect(origin.x, origin.y, box.width, box.height));
  const SDL_Rect view = hasClip_ ? currentClip_ : SDL_Rect{0, 0, outW_, outH_};
  // Outlines, shadows and edge snapping reach a few pixels past a box.
  const int pad = 8;
  return b.x + b.w + pad < view.x || b.y + b.h + pad < view.y || b.x - pad > view.x + view.w ||
         b.y - pad > view.y + view.h;
}

void SdlRenderer::visitNode(Node& node, const DrawState& st) {
  // Counted before the early returns, so stats_.nodes includes transparent and culled nodes.
  ++stats_.nodes;
  if (st.opacity == 0) return;
  const AffineTransform m = deviceTransform(st);
  // Nothing is drawn, or loaded, for what lies outside the screen or its clip (a long scrolled list).
  // Particles fly outside their node's box and are always drawn.
  auto* ps = dynamic_cast<ParticleSystem*>(&node);
  // Has to come before the dispatch below, since the drawing methods look up textures and glyphs
  // as they go.
  if (!ps && outsideView(node, m)) {
    ++stats_.culled;
    return;
  }
  if (ps) {
    drawParticles(*ps, m, st);
  } else if (auto* sk = dynamic_cast<SkeletonAnimation*>(&node)) {
    // The first cast that succeeds wins, so a class derived from one of those tested must be
    // tested ahead of its base to get its own drawing. Scale9Sprite takes the Sprite branch and is
    // told apart in drawSprite().
    drawSkeleton(*sk, m, st);
  } else if (auto* s = dynamic_cast<Sprite*>(&node)) {
    drawSprite(*s, m, st);
  } else if (auto* l = dynamic_cast<Label*>(&node)) {
    // Box and opacity are passed separately from the label. Glyph quads take their alpha from the
    // opacity argument and char maps from the tint's alpha, so the two have to agree, as they do
    // here.
    drawLabel(*l, m, l->getContentSize(), tintOf(st), st.opacity);
  } else if (dynamic_cast<LayerColor*>(&node)) {
    const Size s = node.getContentSize();
    // An opaque fill replaces what is below: no blending needed.
    solidRect(m, Rect(0, 0, s.width, s.height), tintOf(st), st.opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  } else if (auto* p = dynamic_cast<ProgressTimer*>(&node)) {
    drawProgress(*p, m, st);
  } else {
    drawWidget(node, m, st);
  }
}

// ---- batching ----

void SdlRenderer::pushGeometry(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* v, int count,
                               const int* idx, int indexCount) {
  // Merging consecutive geometry alone keeps the painting order. Returning to an earlier texture
  // starts a new batch, because adding to the old one would put the new shape beneath what was
  // drawn in between.
  if (!batchOpen_ || texture != batchTexture_ || blend != batchBlend_) {
    flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
    batchOpen_ = true;
  }
  // Callers number vertices from 0 within their own array. With 8 vertices already queued, a
  // quad's 0 1 2 0 2 3 is stored as 8 9 10 8 10 11.
  const int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), v, v + count);
  for (int i = 0; i < indexCount; ++i) indices_.push_back(base + idx[i]);
}

void SdlRenderer::flush() {
  if (!vertices_.empty()) {
    // While a recording is active, batches are kept for later instead of drawn and do not count as
    // draw calls. They hold plain texture pointers, so the textures must live until the recording
    // is used.
    if (recording_) {
      recording_->push_back({batchTexture_, batchBlend_, vertices_, indices_});
    } else {
      // SDL takes the blend mode for geometry from the texture when there is one and from the
      // renderer's draw state otherwise, so the right one has to be set just before the call.
      if (batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, batchBlend_);
      }
      SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size()));
      ++stats_.drawCalls;
    }
    vertices_.clear();
    indices_.clear();
  }
  // Makes the next pushGeometry() set texture and blend mode afresh, even if they equal those of
  // the batch just sent.
  batchOpen_ = false;
}

// Expects local, uv and colour in the order bottom-left, bottom-right, top-right, top-left of a
// y-up rectangle, and reorders all three together.
void SdlRenderer::quad(SDL_Texture* texture, SDL_BlendMode blend, const AffineTransform& m, const Vertex2 local[4],
                       const SDL_FPoint uv[4], const SDL_Color colour[4]) {
  static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
  // Corners go out top-left first, clockwise on screen: the order in which the software renderer
  // recognises an unrotated quad and copies it instead of rasterising two triangles.
  static const int kOrder[4] = {3, 2, 1, 0};
  static const int kPlainOrder[4] = {0, 1, 2, 3};
  // Unrotated quads have their edges on whole pixels: quads that share an edge meet without a seam.
  const bool snap = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
  // A picture stored turned (a rotated frame) has its texture axes across the quad's.
  const bool turned = uv[0].x != uv[3].x || uv[0].y != uv[1].y;
  const int* order = turned ? kPlainOrder : kOrder;
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    const int k = order[i];
    const Vec2 p = m.apply({local[k].x, local[k].y});
    v[i].position = snap ? SDL_FPoint{std::round(p.x), std::round(p.y)} : SDL_FPoint{p.x, p.y};
    v[i].tex_coord = uv[k];
    v[i].color = colour[k];
  }
  // In this mode just the shape matters: opaque white ignores tint and opacity, and dropping the
  // texture lets consecutive quads of different pictures share one batch.
  if (solidStencil_) {
    for (auto& x : v) x.color = {255, 255, 255, 255};
    texture = nullptr;
    blend = SDL_BLENDMODE_BLEND;
  }
  ++stats_.quads;
  pushGeometry(texture, blend, v, 4, kIdx, 6);
}

void SdlRenderer::solidRect(const AffineTransform& m, const Rect& r, SDL_Color c, SDL_BlendMode blend) {
  const Vertex2 local[4] = {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()}, {r.getMaxX(), r.getMaxY()},
                            {r.getMinX(), r.getMaxY()}};
  const SDL_FPoint uv[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  const SDL_Color col[4] = {c, c, c, c};
  quad(nullptr, blend, m, local, uv, col);
}

void SdlRenderer::pictureRect(const Picture& p, const AffineTransform& m, const Rect& r, float fx0, float fy0,
                              float fx1, float fy1, SDL_Color c, bool flipX, bool flipY, SDL_BlendMode blend) {
  // r is the local rectangle over which the part fx0..fx1, fy0..fy1 of the untrimmed picture is
  // stretched, with fractions running down from the top. An empty part would divide by zero in
  // localX and localY.
  if (fx1 <= fx0 || fy1 <= fy0) return;
  // What the trimmed rectangle holds of the part asked for; the rest was transparent.
  const float gx0 = std::max(fx0, p.tx0), gx1 = std::min(fx1, p.tx1);
  const float gy0 = std::max(fy0, p.ty0), gy1 = std::min(fy1, p.ty1);
  if (gx1 <= gx0 || gy1 <= gy0) return;
  // Maps a picture fraction into r, mirrored within r when flipped. For the whole picture over a
  // width of 100, a trimmed part from 0.25 to 0.75 covers x 25 to 75.
  auto localX = [&](float f) {
    const float t = (f - fx0) / (fx1 - fx0) * r.size.width;
    return flipX ? r.getMaxX() - t : r.getMinX() + t;
  };
  auto localY = [&](float f) {
    const float t = (f - fy0) / (fy1 - fy0) * r.size.height;
    return flipY ? r.getMinY() + t : r.getMaxY() - t;
  };
  // Texture coordinates are relative to the trimmed rectangle, so fractions of the untrimmed
  // picture are rescaled: with tx0 = 0.25 and tx1 = 0.75, 0.25 becomes 0 and 0.5 stays 0.5.
  auto uvAt = [&p](float fx, float fy) { return uvOf(p, (fx - p.tx0) / (p.tx1 - p.tx0), (fy - p.ty0) / (p.ty1 - p.ty0)); };
  // Fractions at the local left, right, bottom and top edges.
  const float xl = flipX ? gx1 : gx0, xr = flipX ? gx0 : gx1;
  const float yb = flipY ? gy0 : gy1, yt = flipY ? gy1 : gy0;
  const Vertex2 local[4] = {
      {localX(xl), localY(yb)}, {localX(xr), localY(yb)}, {localX(xr), localY(yt)}, {localX(xl), localY(yt)}};
  const SDL_FPoint uv[4] = {uvAt(xl, yb), uvAt(xr, yb), uvAt(xr, yt), uvAt(xl, yt)};
  const SDL_Color col[4] = {c, c, c, c};
  // An opaque picture at full alpha replaces what is below it either way, so the blend is skipped.
  // Additive drawing must keep its mode, since it adds to the background even at full alpha.
  if (p.opaque && c.a == 255 && blend == SDL_BLENDMODE_BLEND) blend = SDL_BLENDMODE_NONE;
  quad(p.texture, blend, m, local, uv, col);
}

void SdlRenderer::placeholder(const AffineTransform& m, const Size& size, std::uint8_t opacity) {
  // Hot pink with a dark frame and a cross: never mistaken for art.
  const float w = size.width, h = size.height;
  if (w <= 0 || h <= 0) return;
  const std::uint8_t a = opacity;
  solidRect(m, Rect(0, 0, w, h), {255, 0, 170, static_cast<std::uint8_t>(a * 220 / 255)});
  const float t = std::clamp(std::min(w, h) * 0.06f, 1.5f, 5.f);
  const SDL_Color dark{40, 0, 30, a};
  solidRect(m, Rect(0, 0, w, t), dark);
  solidRect(m, Rect(0, h - t, w, t), dark);
  solidRect(m, Rect(0, 0, t, h), dark);
  solidRect(m, Rect(w - t, 0, t, h), dark);
  const SDL_FPoint uv[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  const SDL_Color col[4] = {dark, dark, dark, dark};
  const float len = std::sqrt(w * w + h * h);
  // Half the thickness at right angles to the diagonal from (0, 0) to (w, h). For 30 x 40, t is
  // 1.8 and len 50, giving nx = -0.72 and ny = 0.54. d2 mirrors this for the other diagonal. len
  // is above zero because empty boxes returned earlier.
  const float nx = -h / len * t / 2, ny = w / len * t / 2;
  const Vertex2 d1[4] = {{-nx, -ny}, {w - nx, h - ny}, {w + nx, h + ny}, {nx, ny}};
  const Vertex2 d2[4] = {{w - nx, ny}, {-nx, h + ny}, {nx, h - ny}, {w + nx, -ny}};
  quad(nullptr, SDL_BLENDMODE_BLEND, m, d1, uv, col);
  quad(nullptr, SDL_BLENDMODE_BLEND, m, d2, uv, col);
}

// ---- pictures ----

SdlRenderer::Picture SdlRenderer::picture(const std::string& textureName, const Rect& rect, bool rotated, float scale,
                                          const Size& untrimmed, const Vec2& offset) {
  Picture p;
  // On an early return the picture keeps its default state; callers test ok and draw a placeholder
  // or choose another texture.
  if (textureName.empty()) return p;
  const SdlTexture& t = textures_.get(textureName);
  if (!t.texture || t.width <= 0 || t.height <= 0) return p;
  p.texture = t.texture;
  p.tw = static_cast<float>(t.width);
  p.th = static_cast<float>(t.height);
  // An empty rectangle stands for the whole texture. The size is therefore positive from here on,
  // as the divisions below require.
  p.rect = rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(0, 0, p.tw, p.th);
  p.rotated = rotated;
  p.opaque = t.opaque;
  p.ok = true;
  // The rectangle's pixels in design units, and where they sit in the untrimmed picture (offset y up).
  const float k = scale > 0 ? scale : 1.f;
  const float w = p.rect.size.width / k, h = p.rect.size.height / k;
  p.size = untrimmed.width > 0 && untrimmed.height > 0 ? untrimmed : Size(w, h);
  // Trimming leaves equal margins moved by the offset. An 80 px wide rectangle at scale 2 is 40
  // units; in a picture 50 wide with offset.x = 3, tx0 is (5 + 3) / 50 = 0.16 and tx1 is 0.96. In
  // y the offset is subtracted because these fractions run downwards.
  p.tx0 = ((p.size.width - w) / 2 + offset.x) / p.size.width;
  p.tx1 = p.tx0 + w / p.size.width;
  p.ty0 = ((p.size.height - h) / 2 - offset.y) / p.size.height;
  p.ty1 = p.ty0 + h / p.size.height;
  return p;
}

SdlRenderer::Picture SdlRenderer::spritePicture(const Sprite& s) {
  return picture(s.getTextureName(), s.getTextureRect(), s.isTextureRectRotated(), s.getTextureScale(),
                 s.getUntrimmedSize(), s.getFrameOffset());
}

// Gives the part of a box of the given size that the trimmed picture covers, in y-up coordinates.
// Unflipped, ty0 = 0.1 and ty1 = 0.7 become y from 0.3 to 0.9 of the height; a flip mirrors the
// range on its axis.
Rect SdlRenderer::drawnBox(const Picture& p, const Size& size, bool flipX, bool flipY) {
  const float x0 = flipX ? 1 - p.tx1 : p.tx0, x1 = flipX ? 1 - p.tx0 : p.tx1;
  const float y0 = flipY ? p.ty0 : 1 - p.ty1, y1 = flipY ? p.ty1 : 1 - p.ty0;
  return Rect(x0 * size.width, y0 * size.height, (x1 - x0) * size.width, (y1 - y0) * size.height);
}

SdlRenderer::Picture SdlRenderer::pictureByName(const std::string& name, Size* sizeOut) {
  auto it = named_.find(name);
  if (it == named_.end()) {
    // A name that cannot be resolved is stored as well, so it is not searched for in each frame.
    // It is tried again after render() clears named_ on a generation change.
    NamedPicture np;
    const PictureRef ref = Pictures::resolve(name, Pictures::Order::FileFirst);
    np.size = ref.size;
    if (ref.found()) np.picture = picture(ref.texture, ref.rect, ref.rotated, ref.scale, ref.size, ref.offset);
    it = named_.emplace(name, np).first;
  }
  if (sizeOut) *sizeOut = it->second.size;
  return it->second.picture;
}

void SdlRenderer::drawNamedPicture(const std::string& name, const AffineTransform& m, const Size& size, SDL_Color c,
                                   bool flipX, bool flipY) {
  // No name means nothing to draw, while a name without a usable picture shows the placeholder.
  if (name.empty()) return;
  const Picture p = pictureByName(name);
  if (!p.ok) {
    placeholder(m, size, c.a);
    return;
  }
  pictureRect(p, m, Rect(0, 0, size.width, size.height), 0, 0, 1, 1, c, flipX, flipY);
}

void SdlRenderer::drawNamedNineSlice(const std::string& name, const AffineTransform& m, const Size& size,
                                     const Rect& insets, SDL_Color c) {
  if (name.empty()) return;
  const Picture p = pictureByName(name);
  if (!p.ok) {
    placeholder(m, size, c.a);
    return;
  }
  nineSlice(p, m, size, insets, c);
}

void SdlRenderer::nineSlice(const Picture& p, const AffineTransform& m, const Size& size, const Rect& insets,
                            SDL_Color c) {
  // Insets are design units of the picture, whatever pixels per unit its sheet was drawn at.
  const float fw = std::max(1e-3f, p.size.width), fh = std::max(1e-3f, p.size.height);
  Rect in = insets;
  if (in.size.width <= 0 && in.size.height <= 0 && in.origin.x <= 0 && in.origin.y <= 0) {
    in = Rect(fw / 3, fh / 3, fw / 3, fh / 3);
  }
  // The insets give the stretchable middle, measured from the picture's top-left corner. Clamping
  // right against fw - left and bottom against fh - top keeps the caps from overlapping within the
  // picture.
  float left = std::clamp(in.origin.x, 0.f, fw), top = std::clamp(in.origin.y, 0.f, fh);
  float right = std::clamp(fw - in.origin.x - in.size.width, 0.f, fw - left);
  float bottom = std::clamp(fh - in.origin.y - in.size.height, 0.f, fh - top);
  // Caps shrink together when the box is smaller than they are.
  float capW = left + right, capH = top + bottom;
  // For caps of 30 + 30 in a box 40 wide, kx is 2/3 and each cap becomes 20. The middle column
  // then has no width and is skipped in the loop.
  const float kx = capW > size.width && capW > 0 ? size.width / capW : 1.f;
  const float ky = capH > size.height && capH > 0 ? size.height / capH : 1.f;
  const float xs[4] = {0, left * kx, size.width - right * kx, size.width};
  const float ys[4] = {size.height, size.height - top * ky, bottom * ky, 0};  // top to bottom, y up
  // The fractions keep the unshrunk caps, so a cap squeezed on screen still shows its whole
  // artwork.
  const float fx[4] = {0, left / fw, (fw - right) / fw, 1};
  const float fy[4] = {0, top / fh, (fh - bottom) / fh, 1};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (xs[col + 1] - xs[col] <= 0 || ys[row] - ys[row + 1] <= 0) continue;
      pictureRect(p, m, Rect(xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]), fx[col], fy[row],
                  fx[col + 1], fy[row + 1], c);
    }
  }
}

void SdlRenderer::drawSprite(Sprite& s, const AffineTransform& m, const DrawState& st) {
  const Size size = s.getContentSize();
  // The order matters: a sprite marked as placeholder is shown as one, a sprite without a texture
  // name draws nothing, and a named texture that fails to load becomes a placeholder too.
  if (s.isPlaceholder()) {
    placeholder(m, size, st.opacity);
    return;
  }
  if (s.getTextureName().empty()) return;
  const Picture p = spritePicture(s);
  if (!p.ok) {
    placeholder(m, size, st.opacity);
    return;
  }
  const SDL_Color c = tintOf(st);
  if (auto* nine = dynamic_cast<Scale9Sprite*>(&s)) {
    nineSlice(p, m, size, nine->getCapInsets(), c);
    return;
  }
  // The untrimmed picture stretches over the content size; a trimmed frame draws its part of it.
  pictureRect(p, m, Rect(0, 0, size.width, size.height), 0, 0, 1, 1, c, s.isFlippedX(), s.isFlippedY());
}

// ---- text ----

void SdlRenderer::drawLabel(Label& l, const AffineTransform& m, const Size& box, SDL_Color tint, std::uint8_t opacity) {
  // Char maps place characters on a fixed grid and do not use the text layout.
  if (l.getKind() == Label::Kind::CharMap) {
    drawCharMap(l.getFontName(), l.getString(), l.getItemWidth(), l.getItemHeight(), l.getStartChar(), m, tint);
    return;
  }
  const TextLayout& lay = l.getLayout();
  // fillAt() divides by the line height.
  if (lay.glyphs.empty() || lay.lineHeight <= 0) return;
  const FontStyle& style = l.getStyle();
  const float size = l.getFontSize();
  // The face is drawn at the size whose line height matches the layout's (bitmap-font metrics may
  // differ from the face's).
  const float faceLine = fonts_.lineHeight(style, size);
  // If the layout's line is 30 high and the face's is 24 at size 20, the face is drawn at 20 * 30
  // / 24 = 25.
  const float faceSize = faceLine > 0 ? size * lay.lineHeight / faceLine : size;
  // The square root of the determinant is the mean scale of both axes and does not change with
  // rotation.
  const float deviceScale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  const int px = ladderSize(faceSize * deviceScale);
  // Makes up for the ladder's rounding. A face size of 25 at scale 2 wants 50 px and gets 49, so
  // one bitmap pixel counts as 25 / 49 = 0.51 units and the text keeps its exact size.
  const float unit = faceSize / static_cast<float>(px);  // local units per bitmap pixel
  // The outline is rasterised in bitmap pixels; the minimum of 1 keeps a thin one visible at small
  // sizes.
  const int outlinePx = style.outline > 0 ? std::max(1, static_cast<int>(std::lround(style.outline / unit))) : 0;

  const float blockH = lay.lineHeight * static_cast<float>(lay.lineWidths.size());
  // Upper edge of the text block, y up. In a box 100 high, a block of 40 starts at 100 for top, 70
  // for centre and 40 for bottom alignment.
  float top = box.height;
  if (l.getVerticalAlignment() == TextVAlignment::Center) top = (box.height + blockH) / 2;
  if (l.getVerticalAlignment() == TextVAlignment::Bottom) top = blockH;
  auto lineX = [&](int line) {
    const float w = lay.lineWidths[static_cast<std::size_t>(line)];
    switch (l.getHorizontalAlignment()) {
      // A line wider than the box gives a negative x here, so it runs past both sides evenly;
      // right-aligned it runs past the left one.
      case TextHAlignment::Center: return (box.width - w) / 2;
      case TextHAlignment::Right: return box.width - w;
      case TextHAlignment::Left: break;
    }
    return 0.f;
  };
  auto mix = [](std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
  };
  auto fillAt = [&](float y, float lineTop) -> SDL_Color {
    // The gradient spans the line and not the glyph, so tall and short letters match in colour at
    // equal height. Parts that reach beyond the line keep the end colours.
    const float t = std::clamp((lineTop - y) / lay.lineHeight, 0.f, 1.f);
    const Color3B& a = style.fillTop;
    const Color3B& b = style.fillBottom;
    return {static_cast<std::uint8_t>(mix(a.r, b.r, t) * tint.r / 255), static_cast<std::uint8_t>(mix(a.g, b.g, t) * tint.g / 255),
            static_cast<std::uint8_t>(mix(a.b, b.b, t) * tint.b / 255), opacity};
  };
  // pass 0: shadow, 1: outline, 2: fill
  for (int pass = 0; pass < 3; ++pass) {
    // Each pass covers the whole text before the next one begins, so the outline or shadow of one
    // glyph cannot cover the fill of its neighbour.
    if (pass == 0 && !style.shadow) continue;
    if (pass == 1 && outlinePx == 0) continue;
    // The shadow uses the outlined glyph shape, so that it is as wide as the outlined text casting
    // it.
    const int glyphOutline = pass == 2 ? 0 : outlinePx;
    const Vec2 shift = pass == 0 ? style.shadowOffset : Vec2{};
    for (const TextGlyph& g : lay.glyphs) {
      const SdlFonts::Glyph& gl = fonts_.glyph(style, px, glyphOutline, g.codePoint);
      // A glyph without a bitmap can be skipped freely, because positions come from the layout and
      // not from a running pen.
      if (!gl.page) continue;
      const float lineTop = top - static_cast<float>(g.line) * lay.lineHeight;
      // penX is the pen's position inside the bitmap; subtracting it lets an outline or overhang
      // reach left of the pen without moving the letter.
      const float x0 = lineX(g.line) + g.x - static_cast<float>(gl.penX) * unit + shift.x;
      const float y1 = lineTop + static_cast<float>(gl.lineTop) * unit + shift.y;
      const float x1 = x0 + static_cast<float>(gl.src.w) * unit;
      const float y0 = y1 - static_cast<float>(gl.src.h) * unit;
      const float pw = SdlFonts::kPageSize;
      const Vertex2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      const SDL_FPoint uv[4] = {{gl.src.x / pw, (gl.src.y + gl.src.h) / pw},
                                {(gl.src.x + gl.src.w) / pw, (gl.src.y + gl.src.h) / pw},
                                {(gl.src.x + gl.src.w) / pw, gl.src.y / pw},
                                {gl.src.x / pw, gl.src.y / pw}};
      SDL_Color col[4];
      if (pass == 2) {
        // Both colours are taken at the quad's own edges, and the rasteriser blends between them.
        const SDL_Color bottom = fillAt(y0, lineTop), topC = fillAt(y1, lineTop);
        col[0] = col[1] = bottom;
        col[2] = col[3] = topC;
      } else {
        const Color4B& c = pass == 0 ? style.shadowColor : style.outlineColor;
        // Shadow and outline keep the colours of the style; of the node's state just the opacity
        // reaches them.
        const SDL_Color k{c.r, c.g, c.b, static_cast<std::uint8_t>(c.a * opacity / 255)};
        col[0] = col[1] = col[2] = col[3] = k;
      }
      quad(gl.page, SDL_BLENDMODE_BLEND, m, local, uv, col);
    }
  }
}

void SdlRenderer::drawCharMap(const std::string& file, const std::string& text, int itemW, int itemH, int startChar,
                              const AffineTransform& m, SDL_Color c) {
  if (itemW <= 0 || itemH <= 0 || text.empty()) return;
  Size frame;
  const Picture p = pictureByName(file, &frame);
  // At least one column and row, so the modulo and division by cols below are defined even when no
  // picture was found and frame is empty.
  const int cols = std::max(1, static_cast<int>(frame.width) / itemW);
  const int rows = std::max(1, static_cast<int>(frame.height) / itemH);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Rect cell(static_cast<float>(i) * static_cast<float>(itemW), 0, static_cast<float>(itemW), static_cast<float>(itemH));
    // Works on bytes, not on code points. With startChar 48 and 4 columns, the character '7' (55)
    // has index 7, which is column 3 of row 1.
    const int index = static_cast<unsigned char>(text[i]) - startChar;
    if (!p.ok) {
      placeholder(m.concat(AffineTransform{1, 0, 0, 1, cell.origin.x, 0}), cell.size, c.a);
      continue;
    }
    // A character outside the grid leaves a gap of one cell, as cells are placed by their position
    // in the text.
    if (index < 0 || index >= cols * rows) continue;
    const float fx0 = static_cast<float>((index % cols) * itemW) / frame.width;
    const float fy0 = static_cast<float>((index / cols) * itemH) / frame.height;
    pictureRect(p, m, cell, fx0, fy0, fx0 + static_cast<float>(itemW) / frame.width,
                fy0 + static_cast<float>(itemH) / frame.height, c);
  }
}

void SdlRenderer::drawDeviceText(const std::string& text, float x, float y, int pixelSize, SDL_Color c) {
  // Draws in output pixels, past the view transform, with y as the top of the glyph bitmaps. What
  // is queued here after render() has returned waits for the next flush().
  static const FontStyle mono = [] {
    FontStyle s;
    s.face = "fonts/DejaVuSansMono-Bold.ttf";
    s.fallbacks = {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"};
    return s;
  }();
  float pen = x;
  for (std::uint32_t cp : utf8CodePoints(text)) {
    const SdlFonts::Glyph& g = fonts_.glyph(mono, pixelSize, 0, cp);
    if (g.page) {
      const SDL_FRect dst{pen - static_cast<float>(g.penX), y, static_cast<float>(g.src.w), static_cast<float>(g.src.h)};
      const float pw = SdlFonts::kPageSize;
      const SDL_Vertex v[4] = {
          {{dst.x, dst.y}, c, {g.src.x / pw, g.src.y / pw}},
          {{dst.x + dst.w, dst.y}, c, {(g.src.x + g.src.w) / pw, g.src.y / pw}},
          {{dst.x + dst.w, dst.y + dst.h}, c, {(g.src.x + g.src.w) / pw, (g.src.y + g.src.h) / pw}},
          {{dst.x, dst.y + dst.h}, c, {g.src.x / pw, (g.src.y + g.src.h) / pw}}};
      static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
      pushGeometry(g.page, SDL_BLENDMODE_BLEND, v, 4, kIdx, 6);
    }
    // Advances also for glyphs without a bitmap, so that spaces take up room.
    pen += fonts_.advance(mono, static_cast<float>(pixelSize), cp);
  }
}

void SdlRenderer::fillDeviceRect(const SDL_FRect& r, SDL_Color c) {
  const SDL_Vertex v[4] = {{{r.x, r.y}, c, {0, 0}},
                           {{r.x + r.w, r.y}, c, {0, 0}},
                           {{r.x + r.w, r.y + r.h}, c, {0, 0}},
                           {{r.x, r.y + r.h}, c, {0, 0}}};
  static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
  pushGeometry(nullptr, SDL_BLENDMODE_BLEND, v, 4, kIdx, 6);
}

// ---- particles ----

SDL_Texture* SdlRenderer::dotTexture() {
  static const char* kKey = "@soft-dot";
  // The dot lives in the texture cache under its own key: it is made on first use, and made again
  // if the cache no longer has it.
  const SdlTexture& have = textures_.get(kKey);
  if (have.texture) return have.texture;
  const int n = 64;
  std::vector<Uint32> px(static_cast<std::size_t>(n * n));
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.f - r, 0.f, 1.f);
      // The squared falloff softens the rim: halfway out, 0.5 * 0.5 * 255 gives alpha 64. The
      // colour is plain white, so the particle's own colour decides the tint.
      const auto alpha = static_cast<Uint32>(std::lround(a * a * 255));
      px[static_cast<std::size_t>(y * n + x)] = (alpha << 24) | 0xFFFFFFu;
    }
  }
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, n, n);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, px.data(), n * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  textures_.put(kKey, t, n, n);
  return t;
}

void SdlRenderer::drawParticles(ParticleSystem& ps, const AffineTransform& m, const DrawState& st) {
  const auto& particles = ps.getParticles();
  if (particles.empty()) return;
  const ParticleConfig& cfg = ps.getConfig();
  Picture p;
  if (!cfg.texture.empty()) p = pictureByName(cfg.texture);
  if (!p.ok) {
    // A missing or unnamed texture falls back to the soft dot, starting from a fresh Picture so
    // that nothing of the failed lookup remains.
    p = Picture{};
    p.texture = dotTexture();
    p.tw = p.th = 64;
    p.rect = Rect(0, 0, 64, 64);
    p.ok = p.texture != nullptr;
  }
  const bool world = cfg.positionType == ParticleConfig::PositionType::Free;
  // Free particles hold world positions and skip the node's transform, so those already emitted
  // stay behind when the node moves. The others are relative to the node and follow it.
  const AffineTransform toDevice = world ? view_.concat(extraWorld_) : m;
  // Taken from the node's transform in both cases, so free particles still grow and shrink with
  // their node.
  const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  const SDL_BlendMode blend = cfg.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  const SDL_FPoint uv[4] = {uvOf(p, 0, 1), uvOf(p, 1, 1), uvOf(p, 1, 0), uvOf(p, 0, 0)};
  // A trimmed texture covers only its part of the particle's square (device y down).
  const float ax0 = p.tx0 * 2 - 1, ax1 = p.tx1 * 2 - 1, ay0 = p.ty0 * 2 - 1, ay1 = p.ty1 * 2 - 1;
  static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
  for (const Particle& q : particles) {
    const Vec2 centre = toDevice.apply(q.start + q.pos);
    const float half = q.size * scale / 2;
    // Particles no more than a tenth of a pixel wide are left out.
    if (half <= 0.05f) continue;
    // Unrotated particles stay exact rectangles, which the software renderer copies fast.
    const float rad = -q.rotation * kPi / 180.f;  // clockwise on screen (device y points down)
    const float cs = q.rotation == 0 ? 1.f : std::cos(rad);
    const float sn = q.rotation == 0 ? 0.f : std::sin(rad);
    auto corner = [&](float ax, float ay) {
      const float dx = ax * half, dy = ay * half;
      return SDL_FPoint{centre.x + dx * cs + dy * sn, centre.y - dx * sn + dy * cs};
    };
    const SDL_Color c{static_cast<std::uint8_t>(q.color[0] * st.color.r), static_cast<std::uint8_t>(q.color[1] * st.color.g),
                      static_cast<std::uint8_t>(q.color[2] * st.color.b),
                      static_cast<std::uint8_t>(q.color[3] * static_cast<float>(st.opacity))};
    // Corners top-left, top-right, bottom-right, bottom-left in device space (y down), as quad() sends them.
    const SDL_Vertex v[4] = {{corner(ax0, ay0), c, uv[3]},
                             {corner(ax1, ay0), c, uv[2]},
                             {corner(ax1, ay1), c, uv[1]},
                             {corner(ax0, ay1), c, uv[0]}};
    ++stats_.quads;
    pushGeometry(solidStencil_ ? nullptr : p.texture, blend, v, 4, kIdx, 6);
  }
}

// ---- skeletons ----

void SdlRenderer::drawSkeleton(SkeletonAnimation& sk, const AffineTransform& m, const DrawState& st) {
  const SkeletonData& data = sk.getData();
  const auto& regions = data.regions();
  const auto& slots = sk.getSlots();
  const auto& bones = sk.getBones();
  const float opacity = static_cast<float>(st.opacity) / 255.f;
  for (const int index : sk.getDrawOrder()) {
    const SkeletonSlotPose& slot = slots[static_cast<std::size_t>(index)];
    // A negative region means that the slot currently shows nothing.
    if (slot.region < 0) continue;
    const SkeletonRegion& region = regions[static_cast<std::size_t>(slot.region)];
    const SkeletonSlotData& slotData = data.slots()[static_cast<std::size_t>(index)];
    const float alpha = slot.color.a * region.color.a * opacity;
    // Roughly half a step of an 8-bit channel; what passes still rounds to an alpha of at least 1.
    if (alpha <= 0.002f) continue;
    const auto channel = [](float v, float tint) {
      return static_cast<std::uint8_t>(std::clamp(v * tint, 0.f, 1.f) * 255.f + 0.5f);
    };
    const SDL_Color c{channel(slot.color.r * region.color.r, st.color.r / 255.f),
                      channel(slot.color.g * region.color.g, st.color.g / 255.f),
                      channel(slot.color.b * region.color.b, st.color.b / 255.f), channel(alpha, 1.f)};
    // Read from the right: the region's placement on its bone, then the bone's pose in the
    // skeleton, then the node's transform to the device.
    const AffineTransform world =
        m.concat(bones[static_cast<std::size_t>(slotData.bone)].world).concat(region.local);
    const Rect box(-region.width / 2, -region.height / 2, region.width, region.height);
    // Keyed by the region's address, which saves a lookup by name for each slot and frame. The
    // name is compared too, because another region may later occupy the same address.
    auto& cached = regionPictures_[&region];
    if (cached.first != region.picture) cached = {region.picture, pictureByName(region.picture)};
    const Picture& p = cached.second;
    if (!p.ok) {
      // placeholder() draws from its origin, while the region's box is centred on it, hence the
      // shift to the box's corner.
      placeholder(world.concat(AffineTransform{1, 0, 0, 1, box.getMinX(), box.getMinY()}), box.size, c.a);
      continue;
    }
    const SDL_BlendMode blend = slotData.blend == SkeletonBlend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    pictureRect(p, world, box, 0, 0, 1, 1, c, false, false, blend);
  }
}

// ---- progress ----

void SdlRenderer::drawProgress(ProgressTimer& pt, const AffineTransform& m, const DrawState& st) {
  Sprite* s = pt.getSprite();
  if (!s) return;
  const Size size = pt.getContentSize();
  const float alpha = pt.getPercentage() / 100.f;
  if (alpha <= 0) return;
  // The inner sprite's own colour and opacity are multiplied with those of the timer, since it is
  // drawn from here with the timer's state.
  const Color3B sc = s->getColor();
  const SDL_Color c{static_cast<std::uint8_t>(st.color.r * sc.r / 255), static_cast<std::uint8_t>(st.color.g * sc.g / 255),
                    static_cast<std::uint8_t>(st.color.b * sc.b / 255),
                    static_cast<std::uint8_t>(st.opacity * s->getOpacity() / 255)};
  if (s->isPlaceholder()) {
    placeholder(m, size, c.a);
    return;
  }
  const Picture p = spritePicture(*s);
  if (!p.ok) {
    placeholder(m, size, c.a);
    return;
  }
  const Vec2 mid = pt.getMidpoint();
  if (pt.getType() == ProgressTimer::Type::Bar) {
    const Vec2 rate = pt.getBarChangeRate();
    // Half the visible extent per axis: a rate of 1 follows the percentage and a rate of 0 keeps
    // the axis full.
    const Vec2 half{((1 - rate.x) + alpha * rate.x) / 2, ((1 - rate.y) + alpha * rate.y) / 2};
    Vec2 lo = mid - half, hi = mid + half;
    // A range that leaves the unit square is shifted back in, not cut, so its length is kept. With
    // midpoint x = 0, rate 1 and 30 %, the range -0.15..0.15 becomes 0..0.3 and the bar grows from
    // the left edge.
    if (lo.x < 0) { hi.x -= lo.x; lo.x = 0; }
    if (hi.x > 1) { lo.x -= hi.x - 1; hi.x = 1; }
    if (lo.y < 0) { hi.y -= lo.y; lo.y = 0; }
    if (hi.y > 1) { lo.y -= hi.y - 1; hi.y = 1; }
    // lo and hi are measured upwards and picture fractions downwards, so the lower edge becomes 1
    // - lo.y.
    pictureRect(p, m, Rect(lo.x * size.width, lo.y * size.height, (hi.x - lo.x) * size.width, (hi.y - lo.y) * size.height),
                lo.x, 1 - hi.y, hi.x, 1 - lo.y, c, s->isFlippedX(), s->isFlippedY());
    return;
  }
  // A full turn is a plain rectangle, which can use the cheaper path through quad().
  if (alpha >= 1) {
    pictureRect(p, m, Rect(0, 0, size.width, size.height), 0, 0, 1, 1, c, s->isFlippedX(), s->isFlippedY());
    return;
  }
  radialFan(p, m, size, mid, alpha, pt.isReverseDirection(), s->isFlippedX(), s->isFlippedY(), c);
}

void SdlRenderer::radialFan(const Picture& p, const AffineTransform& m, const Size& size, const Vec2& mid, float alpha,
                            bool reverse, bool flipX, bool flipY, SDL_Color c) {
  // Radial: a fan from the midpoint, clockwise from twelve o'clock (anticlockwise when reversed),
  // over the unit square of the picture.
  const float sign = reverse ? -1.f : 1.f;
  const float sweep = alpha * 2 * kPi;
  // Angle 0 points up, and the sine gives x, so angles grow clockwise; sign mirrors x for the
  // reversed direction. angleOf() is the inverse and brings its result into 0..2 pi.
  auto dirOf = [sign](float a) { return Vec2{sign * std::sin(a), std::cos(a)}; };
  auto angleOf = [&](const Vec2& q) {
    float a = std::atan2(sign * (q.x - mid.x), q.y - mid.y);
    if (a < 0) a += 2 * kPi;
    return a;
  };
  auto edgePoint = [&](float a) {
    const Vec2 d = dirOf(a);
    // Finds where the ray from the midpoint leaves the unit square: the nearest side lying ahead
    // of it. Components near zero are skipped, since a ray parallel to a side does not meet it.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - mid.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -mid.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - mid.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -mid.y / d.y);
    return mid + d * t;
  };
  std::vector<std::pair<float, Vec2>> corners;
  for (const Vec2& q : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
    const float a = angleOf(q);
    // Corners inside the sweep join the ring, which would otherwise cut straight across them. One
    // at angle zero is dropped because edgePoint(0) already supplies it.
    if (a > 1e-5f && a < sweep) corners.push_back({a, q});
  }
  std::sort(corners.begin(), corners.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  // From a centred midpoint at 25 %, the ring is (0.5, 1), (1, 1), (1, 0.5): start, the corner at
  // 45 degrees, end.
  std::vector<Vec2> ring{edgePoint(0)};
  for (const auto& cq : corners) ring.push_back(cq.second);
  ring.push_back(edgePoint(sweep));
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  auto vertex = [&](const Vec2& q) {
    const Vec2 d = m.apply({q.x * size.width, q.y * size.height});
    const float fx = flipX ? 1 - q.x : q.x;
    const float fy = flipY ? q.y : 1 - q.y;
    v.push_back({{d.x, d.y}, c, uvOf(p, (fx - p.tx0) / (p.tx1 - p.tx0), (fy - p.ty0) / (p.ty1 - p.ty0))});
  };
  // A trimmed picture covers only its box of the unit square (y up); the fan is cut to it, so that
  // nothing beside the picture's rectangle in its sheet is drawn.
  const Rect box = drawnBox(p, {1, 1}, flipX, flipY);
  const bool trimmed = box.getMinX() > 1e-4f || box.getMinY() > 1e-4f || box.getMaxX() < 1 - 1e-4f ||
                       box.getMaxY() < 1 - 1e-4f;
  if (!trimmed) {
    vertex(mid);
    for (const Vec2& q : ring) vertex(q);
    // Vertex 0 is the midpoint. The three ring points of a 25 % sweep give the triangles 0 1 2 and
    // 0 2 3.
    for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) {
      idx.push_back(0);
      idx.push_back(i);
      idx.push_back(i + 1);
    }
  } else {
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      // Each triangle is cut on its own, because a fan of more than half a turn is not convex and
      // clipToBox() needs a convex polygon.
      std::vector<Vec2> poly{mid, ring[i], ring[i + 1]};
      poly = clipToBox(poly, box);
      if (poly.size() < 3) continue;
      const int first = static_cast<int>(v.size());
      for (const Vec2& q : poly) vertex(q);
      // Cutting can add corners, so the remaining polygon is split again into a fan around its
      // first vertex.
      for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) {
        idx.push_back(first);
        idx.push_back(first + k);
        idx.push_back(first + k + 1);
      }
    }
    if (idx.empty()) return;
  }
  // The fan does not pass through quad(), so the stencil mode has to be applied here as well.
  if (solidStencil_) {
    for (auto& x : v) x.color = {255, 255, 255, 255};
  }
  pushGeometry(solidStencil_ ? nullptr : p.texture, SDL_BLENDMODE_BLEND, v.data(), static_cast<int>(v.size()), idx.data(),
               static_cast<int>(idx.size()));
}

// ---- read back ----

bool SdlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  // Geometry still queued has not reached the target and would be missing from the picture.
  flush();
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return false;
  rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  // RGBA32 means the bytes R, G, B, A in memory on either byte order, packed here without padding
  // between rows.
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

bool SdlRenderer::writePng(const std::string& fullPath) {
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  // Whatever was queued after render() is part of the picture too, since readPixels() flushes
  // first.
  if (!readPixels(px, w, h)) {
    SV_LOGE("screenshot: cannot read the picture (%s)", SDL_GetError());
    return false;
  }
  const std::string png = PngFile::encodeRgba(px.data(), w, h, static_cast<std::size_t>(w) * 4);
  if (png.empty()) {
    SV_LOGE("screenshot: PNG encoding failed");
    return false;
  }
  return FileUtils::writeFileAtomic(fullPath, png);
}
