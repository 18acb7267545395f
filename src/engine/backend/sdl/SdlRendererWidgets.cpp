// The widgets' own drawing: buttons, images, texts, check boxes, sliders, loading bars, panels and
// edit boxes. Their children are drawn by the tree walk as usual.
#include <algorithm>

#include "engine/Label.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Widget.h"

namespace {

// The draw state's opacity becomes the alpha, so a colour mixed with this tint fades with the
// node.
SDL_Color tintOf(const DrawState& st) { return {st.color.r, st.color.g, st.color.b, st.opacity}; }

// Callers pass x and y in the widget's own units, to place a title, ball or bar inside its box.
AffineTransform translated(const AffineTransform& m, float x, float y) {
  return m.concat(AffineTransform{1, 0, 0, 1, x, y});
}

}  // namespace

// The kinds are tried in turn and the first cast that succeeds draws the node, so a class derived
// from another kind listed here has to be tested before its base. True means the node was handled,
// even if nothing had to be drawn; false means it is none of these kinds.
bool SdlRenderer::drawWidget(Node& node, const AffineTransform& m, const DrawState& st) {
  const Size size = node.getContentSize();
  const SDL_Color c = tintOf(st);
  if (auto* b = dynamic_cast<ui::Button*>(&node)) {
    // A button that is not bright gets half of each colour channel, 200 becoming 100, with its
    // alpha kept. The title below still uses the full tint.
    drawNamedPicture(b->getCurrentTexture(), m, size, b->isBright() ? c : SDL_Color{static_cast<std::uint8_t>(c.r / 2),
                                                                                   static_cast<std::uint8_t>(c.g / 2),
                                                                                   static_cast<std::uint8_t>(c.b / 2), c.a},
                     b->isFlippedX(), b->isFlippedY());
    if (Label* title = b->getTitleLabel()) {
      const Size ls = title->getContentSize();
      const Color3B& tc = b->getTitleColor();
      // Channels multiply as fractions of 255: a title channel of 200 under a tint of 128 gives
      // 25600 / 255 = 100.
      const SDL_Color t{static_cast<std::uint8_t>(tc.r * c.r / 255), static_cast<std::uint8_t>(tc.g * c.g / 255),
                        static_cast<std::uint8_t>(tc.b * c.b / 255), c.a};
      // Half the spare space goes on either side: a title 80 wide on a button 200 wide starts at
      // 60. A title larger than the button gets a negative offset and overhangs evenly.
      drawLabel(*title, translated(m, (size.width - ls.width) / 2, (size.height - ls.height) / 2), ls, t, c.a);
    }
    return true;
  }
  if (auto* img = dynamic_cast<ui::ImageView*>(&node)) {
    if (img->isScale9Enabled()) {
      drawNamedNineSlice(img->getImage(), m, size, img->getCapInsets(), c);
    } else {
      drawNamedPicture(img->getImage(), m, size, c, img->isFlippedX(), img->isFlippedY());
    }
    return true;
  }
  if (auto* t = dynamic_cast<ui::Text*>(&node)) {
    if (Label* l = t->getLabel()) drawLabel(*l, m, size, c, c.a);
    return true;
  }
  if (auto* t = dynamic_cast<ui::TextBMFont*>(&node)) {
    if (Label* l = t->getLabel()) drawLabel(*l, m, size, c, c.a);
    return true;
  }
  if (auto* t = dynamic_cast<ui::TextAtlas*>(&node)) {
    drawCharMap(t->getCharMapFile(), t->getString(), t->getItemWidth(), t->getItemHeight(), t->getStartChar(), m, c);
    return true;
  }
  if (auto* cb = dynamic_cast<ui::CheckBox*>(&node)) {
    drawNamedPicture(cb->getBackgroundTexture(), m, size, c);
    if (cb->isSelected()) drawNamedPicture(cb->getCrossTexture(), m, size, c);
    return true;
  }
  if (auto* sl = dynamic_cast<ui::Slider*>(&node)) {
    drawNamedPicture(sl->getBarTexture(), m, size, c);
    // A maximum of zero counts as an empty slider, which avoids dividing by zero.
    const float f = sl->getMaxPercent() > 0 ? static_cast<float>(sl->getPercent()) / static_cast<float>(sl->getMaxPercent()) : 0.f;
    if (!sl->getProgressBarTexture().empty() && f > 0) {
      const Picture p = pictureByName(sl->getProgressBarTexture());
      // The same fraction is taken of the picture and of the width, so the bar is uncovered rather
      // than squeezed: at 0.25 the left quarter of the picture fills the left quarter of the box.
      if (p.ok) pictureRect(p, m, Rect(0, 0, size.width * f, size.height), 0, 0, f, 1, c);
    }
    if (!sl->getBallTexture().empty()) {
      Size ball;
      // Called only for the ball's natural size, which the slider's own size does not affect.
      pictureByName(sl->getBallTexture(), &ball);
      // The ball's centre lies at the filled end: width 200, fraction 0.25 and a ball 40 wide give
      // x = 30. At 0 half of it hangs over the left edge.
      drawNamedPicture(sl->getBallTexture(), translated(m, size.width * f - ball.width / 2, (size.height - ball.height) / 2),
                       ball, c);
    }
    return true;
  }
  if (auto* bar = dynamic_cast<ui::LoadingBar*>(&node)) {
    const float f = bar->getPercent() / 100.f;
    if (bar->getTexture().empty() || f <= 0) return true;
    const bool fromRight = bar->getDirection() == ui::LoadingBar::Direction::Right;
    if (bar->isScale9Enabled()) {
      // The nine-slice is laid out anew for the filled width instead of being cut. Filling from
      // the right shifts it: width 200 at 25 percent gives a piece 50 wide, starting at 150.
      const float w = size.width * f;
      drawNamedNineSlice(bar->getTexture(), translated(m, fromRight ? size.width - w : 0, 0), {w, size.height},
                         bar->getCapInsets(), c);
      return true;
    }
    const Picture p = pictureByName(bar->getTexture());
    if (!p.ok) {
      drawNamedPicture(bar->getTexture(), m, size, c);
      return true;
    }
    if (fromRight) {
      // Picture range and rectangle both start at 1 - f, so the picture stays in place while its
      // left part disappears.
      pictureRect(p, m, Rect(size.width * (1 - f), 0, size.width * f, size.height), 1 - f, 0, 1, 1, c);
    } else {
      pictureRect(p, m, Rect(0, 0, size.width * f, size.height), 0, 0, f, 1, c);
    }
    return true;
  }
  if (auto* edit = dynamic_cast<ui::EditBox*>(&node)) {
    drawNamedNineSlice(edit->getBackground(), m, size, {}, c);
    const bool empty = edit->getText().empty();
    const std::string shown = empty ? edit->getPlaceHolder() : edit->getText();
    if (!shown.empty() || edit->isEditing()) {
      auto& slot = editLabels_[&node];
      const std::string text = shown + (edit->isEditing() ? "|" : "");
      // The label is kept per node and made again only when the shown text changes; the cursor bar
      // is part of that text, so starting or ending an edit also remakes it.
      if (!slot.second || slot.first != text) {
        slot.first = text;
        // Half the box height, but at least 10: a box 60 high gets 30, one 16 high gets 10.
        slot.second = Label::createWithSystemFont(text, "", std::max(10.f, size.height * 0.5f));
      }
      const Size ls = slot.second->getContentSize();
      const SDL_Color tc = empty ? SDL_Color{150, 150, 160, c.a} : SDL_Color{40, 40, 60, c.a};
      drawLabel(*slot.second, translated(m, 8, (size.height - ls.height) / 2), ls, tc, c.a);
    }
    return true;
  }
  if (auto* layout = dynamic_cast<ui::Layout*>(&node)) {
    if (layout->hasBackGroundColor()) {
      const Color3B& bg = layout->getBackGroundColor();
      // The panel's own opacity is scaled by the node's: 128 under 128 gives 64. The colour goes
      // first so that the background image lies over it.
      solidRect(m, Rect(0, 0, size.width, size.height),
                {static_cast<std::uint8_t>(bg.r * c.r / 255), static_cast<std::uint8_t>(bg.g * c.g / 255),
                 static_cast<std::uint8_t>(bg.b * c.b / 255),
                 static_cast<std::uint8_t>(layout->getBackGroundColorOpacity() * c.a / 255)});
    }
    drawNamedPicture(layout->getBackGroundImage(), m, size, c);
    return true;
  }
  return false;
}
