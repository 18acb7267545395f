// What the desktop renderer puts on screen, read back pixel by pixel.

#include <algorithm>
#include <cmath>

#include "SdlFixture.h"
#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/ui/Widget.h"

namespace {

// Builds small node trees under the fixture's scene, draws them and compares chosen pixels, or
// counts over the whole frame, with values worked out by hand. The pictures are mostly painted by
// the tests themselves, so the expected colours follow from the numbers in the code. A picture or
// sheet is written before the node that names it, and draw() comes before any probe, because the
// probes read the last frame drawn. Probes sit a few units inside or outside a computed edge, so
// changing a size, scale or position means working out its probes again. One fixture adds a sheet
// at two pixels per unit, and another swaps the font table to exercise fallback faces.
class DrawTest : public SdlTest {};

// Over black, a pixel is picture times tint times opacity. The second case gives 200 * 128 / 255 =
// 100 for green and 255 * 128 / 255 = 128 for blue; the third gives 128 * 255 / 255 = 128 for red
// and green. The last case turns the sprite by 45 degrees, which must leave the colour at its
// centre alone.
TEST_F(DrawTest, TintedSpritesShowTheirTintTimesTheirPicture) {
  writeSolid("white.png", 16, 16, {255, 255, 255, 255});
  writeSolid("grey.png", 16, 16, {128, 128, 128, 255});
  struct Case {
    const char* picture;
    Color3B tint;
    std::uint8_t opacity;
    float rotation;
    Rgba expected;  // over black
  };
  const Case cases[] = {
      {"white.png", {255, 128, 0}, 255, 0, {255, 128, 0, 255}},
      {"white.png", {0, 200, 255}, 128, 0, {0, 100, 128, 255}},
      {"grey.png", {255, 255, 0}, 255, 0, {128, 128, 0, 255}},
      {"white.png", {40, 255, 40}, 255, 45, {40, 255, 40, 255}},
  };
  for (const auto& c : cases) {
    // The scene is emptied for each case because a half-transparent sprite would otherwise blend
    // with the one before it instead of with black.
    scene->removeAllChildren();
    auto s = Sprite::create(c.picture);
    s->setColor(c.tint);
    s->setOpacity(c.opacity);
    s->setRotation(c.rotation);
    s->setScale(6);
    s->setPosition(320, 480);
    scene->addChild(s);
    draw();
    EXPECT_TRUE(isNear(atDesign({320, 480}), c.expected.r, c.expected.g, c.expected.b, 3)) << c.picture;
    // The sprite is 16 * 6 = 96 units wide. Turned by 45 degrees its corner reaches 48 * 1.414 =
    // 68 units from the centre, so 70 lies just outside in every case.
    EXPECT_TRUE(dark(atDesign({320 + 70, 480}))) << "nothing drawn beyond the picture";
  }
}

TEST_F(DrawTest, MaskedClipsLookTheSameOnTheGlRendererAsOnTheSoftwareOne) {
  // Half-transparent and soft-edged children, cut by a soft-edged picture stencil and by its inverse.
  writePicture("disc.png", 48, 48, [](int x, int y) {
    // Pixel indices run from 0 to 47, so 23.5 is the exact middle and the disc is symmetric.
    const float dx = static_cast<float>(x) - 23.5f, dy = static_cast<float>(y) - 23.5f;
    const float r = std::sqrt(dx * dx + dy * dy);
    // Alpha falls from 255 at radius 17.75 to 0 at radius 22, for example (22 - 20) * 60 = 120 at
    // radius 20. The clamp must come before the cast, since the raw value is far above 255 near
    // the centre and negative outside.
    return Rgba{255, 255, 255, static_cast<std::uint8_t>(std::clamp((22.f - r) * 60.f, 0.f, 255.f))};
  });
  // Neighbouring texels differ by one level, so the renderers' rounding of texture coordinates does not count.
  writePicture("ramp.png", 240, 240, [](int x, int y) {
    // The largest alpha is 239 + 15 = 254, so the sum never wraps, and the smallest is 15, so no
    // texel is fully transparent.
    return Rgba{static_cast<std::uint8_t>(x), 80, static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x + 15)};
  });
  // Capturing this rather than the scene itself means scene is looked up on every call. The second
  // call, after start(), therefore fills the scene the fixture holds by then, with the same nodes
  // as the first.
  auto build = [this] {
    for (bool inverted : {false, true}) {
      auto stencil = Sprite::create("disc.png");
      stencil->setScale(4);
      auto clip = ClippingNode::create(stencil);
      clip->setAlphaThreshold(0.5f);
      clip->setInverted(inverted);
      // The ramps are 240 units wide, so the two clips cover x = 80 to 320 and 320 to 560. They
      // touch but do not overlap, and neither blends into the other.
      clip->setPosition(inverted ? 440 : 200, 480);
      auto ramp = Sprite::create("ramp.png");
      clip->addChild(ramp);
      auto veil = LayerColor::create({40, 200, 90, 128}, 120, 60);
      veil->setPosition(-60, -30);
      clip->addChild(veil);
      scene->addChild(clip);
    }
    // An opaque strip behind both clips, at y = 330 to 630. The half-transparent children, which
    // span 360 to 600, blend with a colour instead of black, so a difference in blending shows up
    // too.
    auto under = LayerColor::create({90, 60, 30, 255}, 640, 300);
    under->setPosition(0, 330);
    scene->addChild(under, -1);
  };
  build();
  draw();
  // This has to be a copy: pixels holds the other renderer's frame by the time the two are
  // compared.
  const std::vector<std::uint8_t> software = pixels;
  // Read before start(), while the statistics still belong to the first renderer. Two masked clips
  // confirm that both stencils took the mask path and not a plain rectangle.
  ASSERT_EQ(sdl->getRenderer().getStats().maskedClips, 2);
  start(540, 810, true);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl->getRenderer().getSdlRenderer(), &info);
  // If SDL handed back a software renderer here, the comparison below would set that renderer
  // against itself and pass without proving anything, so the test stops.
  ASSERT_EQ(info.flags & SDL_RENDERER_SOFTWARE, 0u)
      << "no GL renderer without a display (" << info.name << "): scripts/setup installs Mesa's EGL and drivers";
  build();
  draw();
  // The loop indexes both buffers with one counter, so unequal sizes must end the test first.
  ASSERT_EQ(pixels.size(), software.size());
  int differ = 0, lit = 0;
  // Four bytes per pixel, of which the first three are compared and alpha is left out. The byte
  // subtraction is done in int, so a negative difference does not wrap before std::abs.
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    bool same = true;
    // The software renderer's blending rounds a few levels off the exact sums GL makes.
    for (int k = 0; k < 3; ++k) same = same && std::abs(pixels[i + k] - software[i + k]) <= 8;
    differ += same ? 0 : 1;
    // Counted on the software frame alone. Without a minimum of lit pixels, two black frames would
    // agree perfectly and pass.
    lit += software[i] + software[i + 1] + software[i + 2] > 30 ? 1 : 0;
  }
  EXPECT_GT(lit, 20000);
  // Edge pixels of the stencil may round one way or the other; nothing more.
  EXPECT_LT(differ, 400) << "pixels that differ between the two renderers";
}

// The picture becomes 16 * 8 = 128 units wide, so the probes 32 units either side of the centre
// fall in the middle of each half. The halves differ only from left to right, so the case with
// flipY expects the same colours as flipX alone: turning it upside down must not disturb the
// sideways mirroring.
TEST_F(DrawTest, FlippedButtonsAndImagesShowTheirPictureMirrored) {
  // Left half red, right half blue: a page arrow mirrored for the other side.
  writePicture("halves.png", 16, 16, [](int x, int) { return x < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}; });
  struct Case {
    bool button;
    bool flipX;
    bool flipY;
  };
  for (const Case& c : {Case{true, false, false}, Case{true, true, false}, Case{false, true, false}, Case{false, true, true}}) {
    scene->removeAllChildren();
    std::shared_ptr<ui::Widget> w;
    if (c.button) {
      w = ui::Button::create("halves.png");
    } else {
      w = ui::ImageView::create("halves.png");
    }
    w->setFlippedX(c.flipX);
    w->setFlippedY(c.flipY);
    w->setScale(8);
    w->setPosition(320, 480);
    scene->addChild(w);
    draw();
    const Rgba left = atDesign({320 - 32, 480});
    const Rgba right = atDesign({320 + 32, 480});
    SCOPED_TRACE(std::string(c.button ? "button" : "image") + (c.flipX ? " flipped" : ""));
    EXPECT_TRUE(isNear(left, c.flipX ? 0 : 255, 0, c.flipX ? 255 : 0, 3));
    EXPECT_TRUE(isNear(right, c.flipX ? 255 : 0, 0, c.flipX ? 0 : 255, 3));
  }
}

TEST_F(DrawTest, TheDrawOrderDecidesWhichSpriteIsOnTop) {
  writeSolid("white.png", 16, 16, {255, 255, 255, 255});
  // Adds the sprite to the scene as well as returning it. At scale 5 a sprite is 80 units wide, so
  // red covers x = 260 to 340 and blue 300 to 380; the probe at 320 is the middle of their
  // overlap.
  auto make = [&](Color3B c, Vec2 at, int z) {
    auto s = Sprite::create("white.png");
    s->setColor(c);
    s->setScale(5);
    s->setPosition(at);
    scene->addChild(s, z);
    return s;
  };
  auto red = make({255, 0, 0}, {300, 480}, 1);
  auto blue = make({0, 0, 255}, {340, 480}, 0);
  draw();
  EXPECT_TRUE(isNear(atDesign({320, 480}), 255, 0, 0)) << "higher z on top";
  red->setLocalZOrder(-1);
  draw();
  EXPECT_TRUE(isNear(atDesign({320, 480}), 0, 0, 255));
  red->setLocalZOrder(0);
  draw();
  EXPECT_TRUE(isNear(atDesign({320, 480}), 0, 0, 255)) << "equal z: the later addition on top";
  // With the cascade on, the blue parent's tint would multiply into the green child and leave it
  // black, so the last check could not see it.
  blue->setCascadeColorEnabled(false);
  // A child with a negative z lies under its parent, a child with z 0 over it.
  auto under = make({0, 255, 0}, {0, 0}, 0);
  // make() has already hung the node under the scene, so it has to be detached before blue can
  // take it as a child.
  under->removeFromParent();
  blue->addChild(under, -1);
  // The child inherits blue's scale of 5, so its own must return to 1 to cover the same 80 units.
  // Its position counts from the corner of the 16 x 16 parent, which makes (8, 8) the centre, seen
  // on screen at (340, 480).
  under->setScale(1);
  under->setPosition(8, 8);
  draw();
  EXPECT_TRUE(isNear(atDesign({340, 480}), 0, 0, 255)) << "under its parent";
  under->setLocalZOrder(1);
  draw();
  EXPECT_TRUE(isNear(atDesign({340, 480}), 0, 255, 0));
}

// Four kinds of clip cut the same oversized red field, and the screen is sampled against the shape
// worked out by geometry. A sample counts as wrong when it is lit where the clip should hide it,
// and also when it is dark where the field should show.
TEST_F(DrawTest, ClippedChildrenLeaveNothingOutsideTheirClip) {
  // A round stencil picture: opaque inside radius 20, transparent outside.
  writePicture("disc.png", 48, 48, [](int x, int y) {
    const float dx = static_cast<float>(x) - 23.5f, dy = static_cast<float>(y) - 23.5f;
    return std::sqrt(dx * dx + dy * dy) < 20 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
  });
  struct Case {
    const char* label;
    std::function<NodePtr()> clipper;  // a container at (320, 480), 200 x 200 design units, clipping
    bool round;                        // the kept part is the disc (else the square)
    bool inverted;
  };
  auto rectStencil = [] {
    auto st = Node::create();
    st->setContentSize({200, 200});
    st->setPosition(-100, -100);
    return st;
  };
  auto disc = [] {
    auto d = Sprite::create("disc.png");
    // Scales the 48-pixel picture to 200 units, so the opaque radius of 20 becomes 83.3 units. The
    // radius computed for the samples uses the same factor and has to change with it.
    d->setScale(200.f / 48.f);
    return d;
  };
  const Case cases[] = {
      {"layout", [] {
         auto l = ui::Layout::create();
         l->setContentSize({200, 200});
         l->setClippingEnabled(true);
         // A layout's box grows up and right from its position, while the clipping nodes are
         // centred on theirs. Starting at (220, 380) puts the box over the same 220 to 420 by 380
         // to 580.
         l->setPosition(220, 380);
         return NodePtr(l);
       }, false, false},
      {"rectangle stencil", [&] {
         auto c = ClippingNode::create(rectStencil());
         c->setPosition(320, 480);
         return NodePtr(c);
       }, false, false},
      {"picture stencil", [&] {
         auto c = ClippingNode::create(disc());
         c->setAlphaThreshold(0.5f);
         c->setPosition(320, 480);
         return NodePtr(c);
       }, true, false},
      {"inverted picture stencil", [&] {
         auto c = ClippingNode::create(disc());
         c->setAlphaThreshold(0.5f);
         c->setInverted(true);
         c->setPosition(320, 480);
         return NodePtr(c);
       }, true, true},
  };
  for (const auto& c : cases) {
    scene->removeAllChildren();
    NodePtr clip = c.clipper();
    scene->addChild(clip);
    // A red field far larger than the clip, centred on it.
    auto field = LayerColor::create({255, 0, 0, 255}, 600, 600);
    // The field's position is relative to the clip's origin, which is a corner for the layout and
    // the centre for the others. Both 220 - 200 and 320 - 300 start the field at x = 20.
    const bool layout = dynamic_cast<ui::Layout*>(clip.get()) != nullptr;
    field->setPosition(layout ? Vec2{-200, -200} : Vec2{-300, -300});
    clip->addChild(field);
    draw();
    const SDL_Point centre = devicePoint({320, 480});
    const float scale = Director::getInstance()->getScaleX();
    // Sizes are turned into device pixels here because the loop below walks device pixels, not
    // design units.
    const float half = 100 * scale, radius = 200.f / 48.f * 20 * scale;
    int wrong = 0, kept = 0;
    for (int y = 0; y < height; y += 2) {
      for (int x = 0; x < width; x += 2) {
        const float dx = static_cast<float>(x - centre.x), dy = static_cast<float>(y - centre.y);
        const float r = std::sqrt(dx * dx + dy * dy);
        const bool inShape = c.round ? r < radius : std::fabs(dx) < half && std::fabs(dy) < half;
        // Samples within a few pixels of the shape's outline are skipped, as rounding and
        // filtering decide which side they fall on. The round shape gets a wider band, 5 pixels
        // against 3, since its edge is a scaled-up picture.
        const bool onEdge = c.round ? std::fabs(r - radius) < 5 : std::fabs(std::fabs(dx) - half) < 3 || std::fabs(std::fabs(dy) - half) < 3;
        const bool inField = std::fabs(dx) < 300 * scale - 2 && std::fabs(dy) < 300 * scale - 2;
        const bool fieldEdge = std::fabs(std::fabs(dx) - 300 * scale) < 3 || std::fabs(std::fabs(dy) - 300 * scale) < 3;
        if (onEdge || fieldEdge) continue;
        const bool shown = !dark(at(x, y));
        // The field ends before the screen does, so an inverted clip shows red only up to the
        // field's border and not everywhere outside the disc.
        const bool expected = inField && (c.inverted ? !inShape : inShape);
        if (shown != expected) ++wrong;
        if (shown) ++kept;
      }
    }
    EXPECT_EQ(wrong, 0) << c.label;
    EXPECT_GT(kept, 100) << c.label;
  }
}

TEST_F(DrawTest, LabelGlyphsLandInsideTheLabelBox) {
  struct Case {
    std::function<std::shared_ptr<Label>()> make;
    const char* label;
  };
  const Case cases[] = {
      {[] { return Label::createWithBMFont("game_number.fnt", "Moves 25"); }, "bitmap-font name with outline and shadow"},
      {[] { return Label::createWithSystemFont("Helvetica-Bold gjpq", "Helvetica-Bold", 30); }, "system font"},
      {[] {
         auto l = Label::createWithBMFont("medium_language.fnt", "A longer text that wraps onto several lines, centred.");
         l->setMaxLineWidth(260);
         l->setAlignment(TextHAlignment::Center);
         return l;
       }, "wrapped"},
      {[] { return Label::createWithSystemFont("Crème brûlée · Ωmega ★", "Helvetica", 28); }, "characters from fallback faces"},
  };
  for (const auto& c : cases) {
    scene->removeAllChildren();
    auto l = c.make();
    l->setPosition(320, 480);
    scene->addChild(l);
    draw();
    const Size s = l->getContentSize();
    ASSERT_GT(s.width, 0) << c.label;
    const SDL_Point lo = devicePoint({320 - s.width / 2, 480 - s.height / 2});
    const SDL_Point hi = devicePoint({320 + s.width / 2, 480 + s.height / 2});
    // The shadow may fall a few pixels outside, never more.
    const int slack = 4;
    int inside = 0, outside = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (dark(at(x, y))) continue;
        // Design y grows upwards and device y downwards, so lo, the lower left corner of the box,
        // has the larger device y. That is why the vertical test runs from hi.y to lo.y.
        const bool in = x >= lo.x - slack && x <= hi.x + slack && y >= hi.y - slack && y <= lo.y + slack;
        (in ? inside : outside)++;
      }
    }
    EXPECT_GT(inside, 50) << c.label << ": glyphs drawn";
    EXPECT_EQ(outside, 0) << c.label;
  }
}

TEST_F(DrawTest, NineSliceKeepsItsCapsAndStretchesItsMiddle) {
  // 30 x 30: a red 10-pixel frame around a blue middle.
  writePicture("frame.png", 30, 30, [](int x, int y) {
    const bool edge = x < 10 || y < 10 || x >= 20 || y >= 20;
    return edge ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
  });
  // The rectangle is the stretchable middle, in picture coordinates from the corner: 10 to 20 on
  // both axes, which leaves caps 10 wide on every side.
  auto s = Scale9Sprite::create("frame.png", Rect(10, 10, 10, 10));
  s->setContentSize({400, 200});
  s->setAnchorPoint({0, 0});
  s->setPosition(100, 300);
  scene->addChild(s);
  draw();
  EXPECT_TRUE(isNear(atDesign({105, 305}), 255, 0, 0)) << "corner";
  // This point is 15 units in from the left edge. Stretching the whole picture would widen the red
  // cap to 10 * 400 / 30 = 133 units and turn it red, so blue here shows that the cap kept its
  // size.
  EXPECT_TRUE(isNear(atDesign({115, 400}), 0, 0, 255)) << "the caps keep their 10 units";
  EXPECT_TRUE(isNear(atDesign({300, 400}), 0, 0, 255)) << "middle";
  EXPECT_TRUE(isNear(atDesign({495, 400}), 255, 0, 0)) << "right cap";
  EXPECT_TRUE(isNear(atDesign({300, 495}), 255, 0, 0)) << "top cap";
}

TEST_F(DrawTest, ProgressBarsShowTheirShareOfThePicture) {
  writeSolid("white.png", 100, 100, {255, 255, 255, 255});
  auto bar = ProgressTimer::create(Sprite::create("white.png"));
  bar->setType(ProgressTimer::Type::Bar);
  // The midpoint fixes the bar's left edge and the change rate lets only the width shrink. At 30
  // percent the bar covers x = 100 to 160, so 150 is lit and 175 is dark.
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(30);
  bar->setScale(2);
  bar->setPosition(200, 700);
  scene->addChild(bar);
  auto radial = ProgressTimer::create(Sprite::create("white.png"));
  radial->setPercentage(25);
  radial->setScale(2);
  radial->setPosition(440, 300);
  scene->addChild(radial);
  draw();
  // Bar: 200 units wide from x = 100; the first 30 % shown.
  EXPECT_FALSE(dark(atDesign({110, 700})));
  EXPECT_FALSE(dark(atDesign({150, 700})));
  EXPECT_TRUE(dark(atDesign({175, 700})));
  EXPECT_TRUE(dark(atDesign({280, 700})));
  // Radial: a quarter clockwise from twelve o'clock is the top-right quadrant.
  EXPECT_FALSE(dark(atDesign({480, 340})));
  EXPECT_TRUE(dark(atDesign({400, 340}))) << "top left";
  EXPECT_TRUE(dark(atDesign({480, 260}))) << "bottom right";
  EXPECT_TRUE(dark(atDesign({400, 260}))) << "bottom left";
  radial->setPercentage(75);
  // Running anticlockwise from twelve o'clock, 75 percent fills top left, bottom left and bottom
  // right, which leaves the top right dark.
  radial->setReverseDirection(true);
  draw();
  EXPECT_TRUE(dark(atDesign({480, 340}))) << "reversed: the top-right quadrant is the last to fill";
  EXPECT_FALSE(dark(atDesign({400, 340})));
  EXPECT_FALSE(dark(atDesign({480, 260})));
}

TEST_F(DrawTest, MissingOrDamagedPicturesShowAMarkedBoxAndAreLoggedOnce) {
  // A PNG header naming a 32 x 32 picture, then rubbish.
  static const char kBroken[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x20\0\0\0\x20\x08\x06\0\0\0garbage";
  // The length is passed explicitly because the data contains zero bytes, at which a plain C
  // string would end. The minus one drops the terminator that sizeof counts.
  tmp.write("broken.png", std::string(kBroken, sizeof kBroken - 1));
  std::vector<std::string> lines;
  // The sink writes into a local vector by reference, so it has to be removed before the test
  // returns.
  Log::setSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  auto missing = Sprite::createWithSpriteFrameName("no_such_frame.png");
  missing->setPosition(200, 480);
  scene->addChild(missing);
  // Asks for the same absent name through the other factory. One log line is expected for both
  // sprites together, and the second draw() below must not add another.
  auto again = Sprite::create("no_such_frame.png");
  again->setPosition(200, 300);
  scene->addChild(again);
  auto broken = Sprite::create("broken.png");
  broken->setPosition(450, 480);
  scene->addChild(broken);
  auto panel = Scale9Sprite::createWithSpriteFrameName("no_such_panel.png");
  panel->setContentSize({200, 60});
  panel->setPosition(320, 150);
  scene->addChild(panel);
  draw();
  draw();
  Log::setSink(nullptr);
  auto count = [&](const char* name) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(name) != std::string::npos; });
  };
  EXPECT_EQ(count("no_such_frame.png"), 1);
  EXPECT_EQ(count("broken.png"), 1);
  EXPECT_EQ(count("no_such_panel.png"), 1);
  const Rgba pink = atDesign({200 + 16, 480 - 4});
  EXPECT_GT(pink.r, 200);
  EXPECT_LT(pink.g, 40);
  EXPECT_GT(pink.b, 120) << "hot pink, not grey";
  EXPECT_GT(atDesign({450 + 8, 480 - 3}).r, 200) << "a damaged picture shows the box too";
  // The nine-slice placeholder takes the size asked for.
  EXPECT_GT(atDesign({320 + 90, 150}).r, 200);
  EXPECT_TRUE(dark(atDesign({320 + 110, 150})));
}

TEST_F(DrawTest, WhatLiesOutsideTheScreenOrItsClipIsNeitherDrawnNorLoaded) {
  writeSolid("seen.png", 16, 16, {255, 0, 0, 255});
  writeSolid("left.png", 16, 16, {0, 255, 0, 255});
  writeSolid("clipped.png", 16, 16, {0, 0, 255, 255});
  auto seen = Sprite::create("seen.png");
  seen->setScale(4);
  seen->setPosition(320, 480);
  scene->addChild(seen);
  const Rect visible = VisibleRect::getVisibleRect();
  auto left = Sprite::create("left.png");
  left->setScale(4);
  left->setPosition(visible.getMinX() - 60, 480);  // 64 units wide: wholly off the left edge
  scene->addChild(left);
  auto panel = ui::Layout::create();
  panel->setContentSize({100, 100});
  panel->setClippingEnabled(true);
  panel->setPosition(100, 100);
  scene->addChild(panel);
  auto clipped = Sprite::create("clipped.png");
  clipped->setPosition(300, 50);  // beside the panel, outside its clip
  panel->addChild(clipped);
  // A box just above the top edge whose words run on below it, into view.
  auto text = Label::createWithSystemFont("Overflowing words keep showing", "Helvetica", 30);
  text->setDimensions(120, 10);
  text->setAnchorPoint({0, 0});
  text->setPosition(260, visible.getMaxY() + 20);
  text->setColor({255, 255, 0});
  scene->addChild(text);
  draw();
  EXPECT_TRUE(isNear(atDesign({320, 480}), 255, 0, 0));
  // The two are left, whose right edge is 28 units beyond the screen, and clipped, which lies at
  // 292 to 308 in a panel 100 units wide. The label must not be counted, although its box is off
  // screen too, because its words reach into view.
  EXPECT_EQ(sdl->getRenderer().getStats().culled, 2);
  EXPECT_EQ(sdl->getRenderer().getTextures().size(), 1u) << "only the picture on screen was read";
  int yellow = 0;
  // Device rows count from the top, so these 60 rows are the strip just under the upper edge,
  // where the label's wrapped lines come down.
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < width; ++x) yellow += at(x, y).r > 150 && at(x, y).g > 150 && at(x, y).b < 80 ? 1 : 0;
  }
  EXPECT_GT(yellow, 20) << "overflowing text is drawn";
  // Half on screen is drawn.
  left->setPositionX(visible.getMinX());
  // The child now spans 87 to 103 within the panel, which is 187 to 203 on screen, while the clip
  // ends at 200. The probe at 193 must be blue, and the one at 201 dark even though the picture
  // reaches that far.
  clipped->setPosition(95, 50);
  draw();
  EXPECT_EQ(sdl->getRenderer().getStats().culled, 0);
  EXPECT_TRUE(isNear(atDesign({visible.getMinX() + 10, 480}), 0, 255, 0));
  EXPECT_TRUE(isNear(atDesign({193, 150}), 0, 0, 255));
  EXPECT_TRUE(dark(atDesign({201, 150}))) << "the clip still cuts it";
}

TEST_F(DrawTest, OneAtlasGoesOutInOneDrawCall) {
  // 4 x 4 frames of one sheet, as the packed atlases hold them.
  writePicture("sheet.png", 64, 64, [](int x, int y) {
    return Rgba{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 200, 255};
  });
  std::string frames;
  for (int i = 0; i < 16; ++i) {
    if (i) frames += ",";
    // The column is i % 4 and the row i / 4, each times 16 pixels: frame 6 starts at (32, 16).
    frames += "\"f" + std::to_string(i) + ".png\": {\"frame\": [" + std::to_string(i % 4 * 16) + ", " +
              std::to_string(i / 4 * 16) + ", 16, 16]}";
  }
  tmp.write("sheet.json", "{\"texture\": \"sheet.png\", \"frames\": {" + frames + "}}");
  // Only sheet.json was written, yet the sheet is asked for under a .plist name, so this also
  // relies on the cache finding the JSON file for it.
  ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
  writeSolid("other.png", 8, 8, {255, 255, 255, 255});
  for (int i = 0; i < 81; ++i) {
    auto s = Sprite::createWithSpriteFrameName("f" + std::to_string(i % 16) + ".png");
    // A 9 x 9 grid from (40, 100) to (552, 740). All 81 sprites stay on screen, so culling takes
    // none of them out of the quad count.
    s->setPosition(40 + static_cast<float>(i % 9) * 64, 100 + static_cast<float>(i / 9) * 80);
    scene->addChild(s);
  }
  draw();
  EXPECT_EQ(sdl->getRenderer().getStats().drawCalls, 1);
  EXPECT_EQ(sdl->getRenderer().getStats().quads, 81);
  // Another picture between them breaks the batch once on each side.
  auto other = Sprite::create("other.png");
  // All sprites share one z, so they draw in the order they were added: the 81 from the sheet,
  // then this one, then another from the sheet. That makes three calls, as the last sprite cannot
  // join the first batch across the change of texture.
  scene->addChild(other);
  auto last = Sprite::createWithSpriteFrameName("f1.png");
  scene->addChild(last);
  draw();
  EXPECT_EQ(sdl->getRenderer().getStats().drawCalls, 3);
}

// A sheet drawn at 2 pixels per design unit, as the pack step makes them. Every pixel that belongs to
// no frame is green, so a frame drawn from too much of the sheet shows green.
class HdSheetTest : public SdlTest {
 protected:
  // The base setup runs first because tmp and writePicture() belong to the base fixture. Pixel
  // positions painted here and the frame rectangles in the JSON below describe the same layout and
  // must change together.
  void SetUp() override {
    SdlTest::SetUp();
    writePicture("hd.png", 128, 64, [](int x, int y) {
      if (x < 20 && y < 20) return Rgba{255, 0, 0, 255};  // trim.png
      if (x >= 24 && x < 54 && y < 30) {                  // panel.png: a 10-pixel red frame, blue inside
        const int px = x - 24;
        const bool edge = px < 10 || y < 10 || px >= 20 || y >= 20;
        return edge ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
      }
      if (x >= 60 && x < 72 && y < 20) {  // rot.png, stored turned: its left half is the top rows
        return y < 10 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
      }
      return Rgba{0, 255, 0, 255};
    });
    // trim.png: 20 x 20 units untrimmed, of which the red 10 x 10 units are kept, 3 right and 2 down of
    // the centre. rot.png: 10 x 6 units, red left half, blue right half.
    tmp.write("hd.json", R"({"texture": "hd.png", "scale": 2, "frames": {
      "trim.png": {"frame": [0, 0, 20, 20], "offset": [3, -2], "sourceSize": [20, 20]},
      "panel.png": {"frame": [24, 0, 30, 30]},
      "rot.png": {"frame": [60, 0, 20, 12], "rotated": true}}})");
    std::filesystem::create_directories(tmp.file("sheets"));
    // The tests of this fixture ask for frames by name and never load the sheet themselves; this
    // index is what leads from a frame name to its sheet.
    tmp.write("sheets/index.json", R"({"trim.png": "hd.plist", "panel.png": "hd.plist", "rot.png": "hd.plist"})");
  }

  // No pixel of the screen is the sheet's green.
  int greenPixels() const {
    int n = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgba c = at(x, y);
        // Red and blue must both be low so that white does not count. Green only has to pass 100,
        // so sheet green that is partly blended over black is still caught.
        if (c.g > 100 && c.r < 100 && c.b < 100) ++n;
      }
    }
    return n;
  }
};

// At scale 4 the 20-unit box becomes 80 units and the red part 40. Its offset of (3, -2) becomes
// (12, -8), which puts its centre at (332, 472); flipping both ways mirrors the offset to (308,
// 488).
TEST_F(HdSheetTest, ATrimmedFrameCoversItsDesignBoxInEveryNodeKind) {
  struct Case {
    const char* label;
    std::function<NodePtr()> make;  // trim.png shown 80 x 80 units at (320, 480)
    Vec2 centre;                    // of the red part, 40 x 40 units (or the part shown)
    float halfW;
  };
  const Case cases[] = {
      {"sprite", [] { return NodePtr(Sprite::createWithSpriteFrameName("trim.png")); }, {332, 472}, 20},
      {"sprite by name", [] { return NodePtr(Sprite::create("trim.png")); }, {332, 472}, 20},
      {"flipped sprite", [] {
         auto s = Sprite::createWithSpriteFrameName("trim.png");
         s->setFlippedX(true);
         s->setFlippedY(true);
         return NodePtr(s);
       }, {308, 488}, 20},
      {"image view", [] { return NodePtr(ui::ImageView::create("trim.png", ui::TextureResType::Plist)); }, {332, 472}, 20},
      {"button", [] { return NodePtr(ui::Button::create("trim.png", "trim.png", {}, ui::TextureResType::Plist)); }, {332, 472}, 20},
      {"panel background", [] {
         auto panel = ui::Layout::create();
         panel->setContentSize({20, 20});
         panel->setAnchorPoint({0.5f, 0.5f});
         panel->setBackGroundImage("trim.png");
         return NodePtr(panel);
       }, {332, 472}, 20},
      {"bar at 70 %", [] {
         // Fractions 0 to 0.7 of the untrimmed box; the red part starts at 0.4.
         auto bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("trim.png"));
         bar->setType(ProgressTimer::Type::Bar);
         bar->setMidpoint({0, 0.5f});
         bar->setBarChangeRate({1, 0});
         // The red part runs from 8 to 18 of the 20 units and the bar stops at 14, leaving 8 to
         // 14. On screen that is x = 312 to 336, hence the centre at 324 and the half width of 12.
         bar->setPercentage(70);
         return NodePtr(bar);
       }, {324, 472}, 12},
      {"radial at 50 %", [] {
         // Twelve to six o'clock clockwise: the right half of the box.
         auto radial = ProgressTimer::create(Sprite::createWithSpriteFrameName("trim.png"));
         // The right half of the box begins at x = 320 and the red part ends at 352, so the
         // visible piece is 32 units wide around 336.
         radial->setPercentage(50);
         return NodePtr(radial);
       }, {336, 472}, 16},
      {"particle", [] {
         ParticleConfig cfg;
         // One long-lived particle with no speed stays on the node's position, so it can be probed
         // like a sprite.
         cfg.maxParticles = 1;
         cfg.emissionRate = 1000;
         cfg.life = 100;
         cfg.speed = 0;
         cfg.startSize = 20;  // the node's scale of 4 makes it 80 units
         cfg.startColor = {255, 255, 255, 255};
         cfg.endColor = {255, 255, 255, 255};
         cfg.texture = "trim.png";
         auto ps = ParticleSystem::createWithConfig(cfg);
         ps->setPositionType(ParticleConfig::PositionType::Relative);
         return NodePtr(ps);
       }, {332, 472}, 20},
  };
  for (const auto& c : cases) {
    scene->removeAllChildren();
    NodePtr n = c.make();
    n->setScale(4);
    n->setPosition(320, 480);
    scene->addChild(n);
    // Lets time pass before the draw, since the emitter has no particle to show until it has been
    // updated.
    sdl->stepFrames(2);
    draw();
    const Vec2 at = c.centre;
    EXPECT_TRUE(isNear(atDesign(at), 255, 0, 0)) << c.label;
    EXPECT_TRUE(isNear(atDesign({at.x - c.halfW + 3, at.y + 17}), 255, 0, 0)) << c.label << ": a corner inside";
    EXPECT_TRUE(isNear(atDesign({at.x + c.halfW - 3, at.y - 17}), 255, 0, 0)) << c.label << ": the opposite corner";
    EXPECT_TRUE(dark(atDesign({at.x - c.halfW - 4, at.y}))) << c.label << ": left of the part";
    // For the bar and the radial, one of the side probes falls on red that the progress cuts off,
    // not on the trimmed margin. At 70 percent the bar's right probe is x = 340, where the full
    // picture would be red up to 352.
    EXPECT_TRUE(dark(atDesign({at.x + c.halfW + 4, at.y}))) << c.label << ": right of the part";
    EXPECT_TRUE(dark(atDesign({at.x, at.y + 24}))) << c.label << ": above the part";
    EXPECT_TRUE(dark(atDesign({at.x, at.y - 24}))) << c.label << ": below the part";
    EXPECT_EQ(greenPixels(), 0) << c.label;
  }
}

TEST_F(HdSheetTest, NineSliceCapsAreDesignUnitsOfTheFrame) {
  // panel.png: 15 x 15 units, a red frame 5 units wide (10 pixels of the sheet) around blue.
  struct Case {
    const char* label;
    std::function<NodePtr()> make;
  };
  const Case cases[] = {
      {"nine-slice sprite", [] { return NodePtr(Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(5, 5, 5, 5))); }},
      {"nine-slice image view", [] {
         auto v = ui::ImageView::create("panel.png", ui::TextureResType::Plist);
         v->setScale9Enabled(true);
         v->setCapInsets(Rect(5, 5, 5, 5));
         // Lets the size set in the loop below decide the view's box instead of the picture's own
         // 15 x 15 units.
         v->ignoreContentAdaptWithSize(false);
         return NodePtr(v);
       }},
  };
  for (const auto& c : cases) {
    scene->removeAllChildren();
    NodePtr n = c.make();
    n->setContentSize({400, 200});
    n->setAnchorPoint({0, 0});
    n->setPosition(100, 300);
    scene->addChild(n);
    draw();
    EXPECT_TRUE(isNear(atDesign({102, 302}), 255, 0, 0)) << c.label << ": corner";
    EXPECT_TRUE(isNear(atDesign({103, 400}), 255, 0, 0)) << c.label << ": left cap";
    // Nine units in from the left edge. If the caps were taken as 10 units, the frame's width in
    // sheet pixels, this point would be red.
    EXPECT_TRUE(isNear(atDesign({109, 400}), 0, 0, 255)) << c.label << ": the cap ends after 5 units";
    EXPECT_TRUE(isNear(atDesign({300, 400}), 0, 0, 255)) << c.label << ": middle";
    EXPECT_TRUE(isNear(atDesign({491, 400}), 0, 0, 255)) << c.label;
    EXPECT_TRUE(isNear(atDesign({497, 400}), 255, 0, 0)) << c.label << ": right cap";
    EXPECT_TRUE(isNear(atDesign({300, 497}), 255, 0, 0)) << c.label << ": top cap";
    EXPECT_TRUE(isNear(atDesign({300, 491}), 0, 0, 255)) << c.label;
    EXPECT_TRUE(dark(atDesign({300, 505}))) << c.label << ": nothing above the box";
    EXPECT_EQ(greenPixels(), 0) << c.label;
  }
}

// The kept part spans x = 312 to 352 and y = 452 to 492, the same place as the drawn sprite in the
// test of node kinds. The white field is 300 units wide, so it is the stencil and not the field
// that sets these borders.
TEST_F(HdSheetTest, ATrimmedFrameAsAStencilKeepsItsDrawnPart) {
  // Whole quads (threshold 1, a clip rectangle) and drawn pixels (a mask) keep the same 40 x 40 units.
  for (float threshold : {1.f, 0.5f}) {
    scene->removeAllChildren();
    auto stencil = Sprite::createWithSpriteFrameName("trim.png");
    stencil->setScale(4);
    auto clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(threshold);
    clip->setPosition(320, 480);
    auto field = LayerColor::create({255, 255, 255, 255}, 300, 300);
    field->setPosition(-150, -150);
    clip->addChild(field);
    scene->addChild(clip);
    draw();
    const std::string label = "threshold " + std::to_string(threshold);
    EXPECT_TRUE(isNear(atDesign({332, 472}), 255, 255, 255)) << label;
    EXPECT_TRUE(isNear(atDesign({315, 489}), 255, 255, 255)) << label;
    EXPECT_TRUE(isNear(atDesign({349, 455}), 255, 255, 255)) << label;
    // This and the three dark probes after it lie inside the untrimmed box of 280 to 360 by 440 to
    // 520. They would be white if the stencil used the whole box instead of the part that was
    // kept.
    EXPECT_TRUE(dark(atDesign({308, 472}))) << label << ": trimmed away on the left";
    EXPECT_TRUE(dark(atDesign({356, 472}))) << label;
    EXPECT_TRUE(dark(atDesign({332, 496}))) << label;
    EXPECT_TRUE(dark(atDesign({332, 448}))) << label;
  }
}

TEST_F(HdSheetTest, ARotatedFrameIsTurnedBackAtItsDesignSize) {
  auto s = Sprite::createWithSpriteFrameName("rot.png");
  // The sheet stores the frame as 12 x 20 pixels, but the frame entry gives its upright size of 20
  // x 12. Halved by the sheet's scale of 2, that is 10 x 6 units.
  EXPECT_EQ(s->getContentSize(), Size(10, 6));
  s->setScale(8);  // 80 x 48 units
  s->setPosition(320, 480);
  scene->addChild(s);
  draw();
  EXPECT_TRUE(isNear(atDesign({290, 480}), 255, 0, 0)) << "left half";
  EXPECT_TRUE(isNear(atDesign({350, 480}), 0, 0, 255)) << "right half";
  // Opposite corners of the 80 x 48 box, which spans 280 to 360 by 456 to 504. Drawn without
  // turning back, the frame would be 48 units wide, 296 to 344, and both points would be dark.
  EXPECT_TRUE(isNear(atDesign({284, 500}), 255, 0, 0));
  EXPECT_TRUE(isNear(atDesign({356, 460}), 0, 0, 255));
  EXPECT_TRUE(dark(atDesign({364, 480}))) << "nothing beyond 40 units";
  EXPECT_TRUE(dark(atDesign({320, 508}))) << "nothing beyond 24 units";
  EXPECT_EQ(greenPixels(), 0);
}

}  // namespace

namespace {

// Adds nothing to the base fixture; the separate name gives the font tests a suite of their own.
class FontFallbackTest : public SdlTest {};

TEST_F(FontFallbackTest, AMissingOrDamagedFaceIsLoggedOnceAndTheNextFaceDraws) {
  std::filesystem::create_directories(tmp.file("fonts"));
  tmp.write("fonts/broken.ttf", "this is not a font file");
  // Helvetica is mapped to a face whose file is not a font. Its first fallback names a file that
  // does not exist, so only the second can draw, and the text appears only if the search goes on
  // past both failures. The test does not write that last font file itself, so it must be found
  // outside the files created here.
  ASSERT_TRUE(FontTable::getInstance()->loadFromText(R"({
    "faces": {"broken": {"file": "fonts/broken.ttf", "fallback": ["gone", "good"]},
              "gone": {"file": "fonts/absent.ttf"}, "good": {"file": "fonts/Quicksand-Bold.ttf"}},
    "default": "Helvetica",
    "fonts": {"Helvetica": {"face": "broken", "size": 30}}})", "test"));
  std::vector<std::string> lines;
  Log::setSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  auto a = Label::createWithSystemFont("Still readable", "Helvetica", 30);
  a->setPosition(320, 600);
  scene->addChild(a);
  // A second label in the same font, and a second draw() below, check that a failed face is
  // remembered across labels and frames and not reported again for each.
  auto b = Label::createWithSystemFont("Twice", "Helvetica", 30);
  b->setPosition(320, 400);
  scene->addChild(b);
  draw();
  draw();
  // Removes the sink before lines, which it holds by reference, goes out of scope.
  Log::setSink(nullptr);
  int lit = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) lit += dark(at(x, y)) ? 0 : 1;
  }
  EXPECT_GT(lit, 300) << "the text is drawn in the face that works";
  auto count = [&](const char* name) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(name) != std::string::npos; });
  };
  EXPECT_EQ(count("broken.ttf"), 1);
  EXPECT_EQ(count("absent.ttf"), 1);
}

}  // namespace
