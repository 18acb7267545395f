// The animation page: one skeleton file's animations, each as a strip of moments (frozen at even shares of
// its length) beside the same animation playing live, so a whole animation can be judged on one picture.
#include <algorithm>
#include <cmath>

#include "app/game/Showcase.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"

namespace showcase {

namespace {

// The live copy takes one more cell, so the layout below divides by kMoments + 1, which is 6.
constexpr int kMoments = 5;
constexpr Color4B kBackground{44, 24, 18, 255};

// The box the skeleton's shown pictures cover now, in its own space; false when nothing shows.
bool shownBounds(const SkeletonAnimation& s, Rect& out) {
  const SkeletonData& d = s.getData();
  // The box starts inside out, so the first picture replaces all four edges, and a box still
  // inverted after the loop means nothing was shown.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (std::size_t i = 0; i < s.getSlots().size(); ++i) {
    const SkeletonSlotPose& slot = s.getSlots()[i];
    // A negative region marks a slot without a picture. Nearly transparent pictures are left out
    // too, so a faded one does not widen the box and shrink the row.
    if (slot.region < 0 || slot.color.a < 0.05f) continue;
    const SkeletonRegion& r = d.regions()[static_cast<std::size_t>(slot.region)];
    // Poses and slot data share the index i. The region's local transform places the picture on
    // its bone and the bone's world transform places that in the skeleton; the picture is centred
    // on its own origin, so a width of 40 spans -20 to 20.
    const AffineTransform m = s.getBones()[static_cast<std::size_t>(d.slots()[i].bone)].world.concat(r.local);
    const Rect b = m.applyToRect(Rect(-r.width / 2, -r.height / 2, r.width, r.height));
    x0 = std::min(x0, b.getMinX());
    y0 = std::min(y0, b.getMinY());
    x1 = std::max(x1, b.getMaxX());
    y1 = std::max(y1, b.getMaxY());
  }
  if (x1 < x0) return false;
  out = Rect(x0, y0, x1 - x0, y1 - y0);
  return true;
}

// Poses a new copy at t seconds and pauses it, so the running scene leaves it at that moment. The
// file name must end in ".json": the last five characters are cut to name the atlas, "baozha.json"
// giving "baozha.atlas". Returns null when the skeleton cannot be created.
std::shared_ptr<SkeletonAnimation> frozenAt(const std::string& file, const std::string& anim, const std::string& skin,
                                             float t) {
  auto s = SkeletonAnimation::create(file, file.substr(0, file.size() - 5) + ".atlas");
  if (!s) return nullptr;
  if (!skin.empty()) s->setSkin(skin);
  s->setAnimation(0, anim, true);
  s->update(t);
  s->pause();
  return s;
}

}  // namespace

// Returns a scene in every case: a file that cannot be loaded or an unknown animation gives a
// message on the background instead of the strips.
std::shared_ptr<Scene> makeAnimationScene(const std::string& what) {
  auto scene = Scene::create();
  const Size vis = Director::getInstance()->getVisibleSize();
  const Vec2 origin = Director::getInstance()->getVisibleOrigin();
  auto bg = LayerColor::create(kBackground, vis.width, vis.height);
  bg->setPosition(origin);
  scene->addChild(bg, -1);
  // NAME, NAME:ANIMATION or NAME:ANIMATION:SKIN
  std::string name = what, only, skin;
  // Splits at the first colon, then splits the rest at its first colon: "a:b:c" gives name a,
  // animation b, skin c. "a::c" leaves the animation empty, which selects them all in skin c.
  if (const auto c = name.find(':'); c != std::string::npos) {
    only = name.substr(c + 1);
    name = name.substr(0, c);
    if (const auto c2 = only.find(':'); c2 != std::string::npos) {
      skin = only.substr(c2 + 1);
      only = only.substr(0, c2);
    }
  }
  // Guarantees the five-character ending that the atlas names below cut off, whether or not the
  // caller typed it.
  const std::string file = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0 ? name : name + ".json";
  // The probe is not added to the scene; it supplies the animation names and lengths.
  auto probe = SkeletonAnimation::create(file, file.substr(0, file.size() - 5) + ".atlas");
  if (!probe) {
    auto l = Label::createWithSystemFont("'" + file + "' cannot be shown: see the log", "Helvetica", 22);
    l->setPosition(origin.x + vis.width / 2, origin.y + vis.height / 2);
    scene->addChild(l);
    return scene;
  }
  std::vector<std::string> anims;
  for (const auto& a : probe->getData().animations())
    if (only.empty() || a.name == only) anims.push_back(a.name);
  if (anims.empty()) {
    auto l = Label::createWithSystemFont("'" + file + "' has no animation '" + only + "'", "Helvetica", 22);
    l->setPosition(origin.x + vis.width / 2, origin.y + vis.height / 2);
    scene->addChild(l);
    return scene;
  }
  auto title = Label::createWithSystemFont(file + (skin.empty() ? "" : "  skin " + skin), "Helvetica", 20);
  title->setPosition(origin.x + vis.width / 2, origin.y + vis.height - 18);
  scene->addChild(title, 2);
  const int rows = static_cast<int>(anims.size());
  // One animation alone: its moments one above the other across the whole width, so an effect as wide as
  // the board (a ray, a lightning arc) shows at the size it has on the board.
  const bool alone = rows == 1;
  // The top 40 units are kept for the title. Dividing by at least 3 stops two animations from
  // getting oversized rows: at a height of 960 each gets 920 / 3, about 307, while a single one
  // gets the full 920.
  const float rowH = alone ? vis.height - 40 : (vis.height - 40) / static_cast<float>(std::max(rows, 3));
  const float cellW = alone ? vis.width : vis.width / static_cast<float>(kMoments + 1);
  const float cellH = alone ? rowH / static_cast<float>(kMoments + 1) : rowH;
  for (int r = 0; r < rows; ++r) {
    const std::string& anim = anims[static_cast<std::size_t>(r)];
    const float length = probe->getAnimationDuration(anim);
    // One scale for the row: the moments and the live copy fit their cells at every time.
    std::vector<std::shared_ptr<SkeletonAnimation>> copies;
    Rect all;
    bool any = false;
    for (int m = 0; m < kMoments; ++m) {
      // Samples the middle of each fifth, at 10, 30, 50, 70 and 90 percent: a 2 second animation
      // is frozen at 0.2, 0.6, 1.0, 1.4 and 1.8 s. This keeps off the two ends, where an effect
      // may show nothing.
      const float t = length * (static_cast<float>(m) + 0.5f) / kMoments;
      auto s = frozenAt(file, anim, skin, t);
      Rect b;
      if (s && shownBounds(*s, b)) {
        if (any) {
          const float x0 = std::min(all.getMinX(), b.getMinX()), y0 = std::min(all.getMinY(), b.getMinY());
          const float x1 = std::max(all.getMaxX(), b.getMaxX()), y1 = std::max(all.getMaxY(), b.getMaxY());
          all = Rect(x0, y0, x1 - x0, y1 - y0);
        } else {
          all = b;
        }
        any = true;
      }
      // Pushed even when null, because the position in copies decides the cell; skipping one would
      // shift the later moments.
      copies.push_back(s);
    }
    // Shrinks to the tighter of the two directions and does not enlarge past 1. The inner max
    // avoids dividing by a zero-sized box. A box 200 wide in a cell of 106 gives 96 / 200 = 0.48.
    const float fit = any ? std::min({1.f, (cellW - 10) / std::max(1.f, all.size.width),
                                      (cellH - 26) / std::max(1.f, all.size.height)})
                          : 1.f;
    const Vec2 centre = any ? Vec2(all.getMidX(), all.getMidY()) : Vec2();
    const float top = origin.y + vis.height - 40 - rowH * static_cast<float>(r);
    auto caption = Label::createWithSystemFont(
        anim + "  " + std::to_string(static_cast<int>(std::lround(length * 1000))) + " ms", "Helvetica", 14);
    caption->setAnchorPoint({0, 1});
    caption->setPosition(origin.x + 6, top - 2);
    scene->addChild(caption, 2);
    auto live = SkeletonAnimation::create(file, file.substr(0, file.size() - 5) + ".atlas");
    if (!skin.empty()) live->setSkin(skin);
    live->setAnimation(0, anim, true);
    // Added last, so the live copy lands in the sixth cell: the right end of a row, or the bottom
    // when one animation is shown alone.
    copies.push_back(live);
    for (std::size_t m = 0; m < copies.size(); ++m) {
      if (!copies[m]) continue;
      copies[m]->setScale(fit);
      const float k = static_cast<float>(m);
      // Alone, the cells share one x and step down by cellH; otherwise they share one y and step
      // right by cellW. The 14 units taken from the top leave room for the caption.
      const float cx = alone ? origin.x + cellW / 2 : origin.x + cellW * (k + 0.5f);
      const float cy = alone ? top - 14 - cellH * (k + 0.5f) : top - 14 - (rowH - 14) / 2;
      // Puts the middle of the measured box, not the skeleton's origin, at the cell's centre. The
      // offset is multiplied by fit because the copy is scaled about its origin.
      copies[m]->setPosition(cx - centre.x * fit, cy - centre.y * fit);
      scene->addChild(copies[m], 1);
    }
  }
  return scene;
}

}  // namespace showcase
