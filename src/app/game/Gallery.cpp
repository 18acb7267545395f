// The gallery: one screen to judge the backend and the art by.
#include <algorithm>
#include <cmath>
#include <set>

#include "app/game/Showcase.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/Label.h"
#include "engine/ParticleSystem.h"
#include "engine/Picture.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace showcase {

namespace {

// Interface pictures the screens name, shown after the table's pictures.
const char* const kInterfacePictures[] = {
    "tck_tck_2.png",  "tck_an_1.png",   "tck_an_2.png",   "tck_an_4.png",    "tck_an_close_1.png", "tck_an_close_2.png",
    "tck_ts_1.png",   "tck_ts_2.png",   "tck_xx_1.png",   "ui_kk_ee_5.png",  "ui_k_5.png",         "ui_uio_1.png",
    "ui_uio_3.png",   "ui_uio_9.png",   "ui_uio_10.png",  "ui_jdt_4.png",    "ui_jdt_5.png",       "ui_jdt_6.png",
    "ui_coins_1.png", "ui_life_1.png",  "ui_xz_gq_1.png", "ui_xz_gq_star.png", "ui_qaz_2.png",     "ui_loading_2.png",
    "ui_sy_z_1.png",  "score_bg.png",   "tile_mask.png",  "tck_word_moves.png", "tck_word_scores.png", "ui_gg_03.png",
};

// Shared by the picture list and the font band, both at opacity 150, so the two backdrops match.
constexpr Color3B kCocoa{48, 26, 20};

const char* const kFonts[] = {"medium_language.fnt", "number_language.fnt", "game_number.fnt",
                              "target_number.fnt",   "level_number.fnt",    "small_level_number.fnt",
                              "bomb_number.fnt",     "game_over_score_number.fnt"};

// Every frame the packed sheets hold, from the sheet index.
std::vector<std::string> indexedFrames() {
  std::vector<std::string> out;
  std::string text;
  rapidjson::Document doc;
  // A missing or malformed index yields an empty list, and the gallery falls back to the pictures
  // named in code.
  if (!FileUtils::getInstance()->readFile(Pictures::kSheetIndex, text)) return out;
  if (!JsonUtil::parseObject(text, doc, Pictures::kSheetIndex)) return out;
  for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) out.emplace_back(m->name.GetString());
  // Sorted so the order on screen does not depend on how the index was written.
  std::sort(out.begin(), out.end());
  return out;
}

// The font is a file name for a bitmap label and a face name for a system one; size is used for
// the system one alone.
std::shared_ptr<Label> label(const std::string& font, const std::string& text, bool bitmap, float size = 24) {
  auto l = bitmap ? Label::createWithBMFont(font, text) : Label::createWithSystemFont(text, font, size);
  return l;
}

// Builds a scrolling grid of six columns: the table's pictures, then the interface ones, then
// whatever else the index holds.
NodePtr pictureList(const Size& view) {
  std::vector<std::string> names = tablePictures();
  std::set<std::string> seen(names.begin(), names.end());
  for (const char* n : kInterfacePictures) {
    // insert reports true just for a name not seen yet, so a picture found in several sources
    // takes one cell, at its earliest place.
    if (seen.insert(n).second) names.emplace_back(n);
  }
  for (const auto& n : indexedFrames()) {
    if (seen.insert(n).second) names.push_back(n);
  }
  auto list = ui::ScrollView::create();
  list->setName("pictures");
  list->setContentSize(view);
  list->setClippingEnabled(true);
  // A dark cocoa backdrop: light names and pale pictures stay readable over the light background.
  list->setBackGroundColor(kCocoa);
  list->setBackGroundColorOpacity(150);
  const int cols = 6;
  const float cell = view.width / cols;
  // Rounds up, so a part-filled last row still counts: 13 names give (13 + 5) / 6 = 3 rows.
  const int rows = static_cast<int>((names.size() + cols - 1) / cols);
  // The 16 extra units per row hold the name under the picture. The content is at least as tall as
  // the view, so a short list still starts at the top.
  const float inner = std::max(view.height, static_cast<float>(rows) * (cell + 16));
  list->setInnerContainerSize({view.width, inner});
  for (std::size_t i = 0; i < names.size(); ++i) {
    const float x = (static_cast<float>(i % cols) + 0.5f) * cell;
    // y grows upwards, so rows are counted down from the top of the content. With a view 600 wide,
    // a cell is 100 and a row 116: picture 7 is in column 1, row 1, at x = 150 and 174 below the
    // top.
    const float y = inner - (static_cast<float>(i / cols) + 0.5f) * (cell + 16);
    auto pic = Sprite::create(names[i]);
    const Size s = pic->getContentSize();
    // Fits the longer side into the cell less 14 and leaves small pictures at their own size: in a
    // cell of 100, a side of 172 gives 86 / 172 = 0.5.
    const float k = std::min(1.f, (cell - 14) / std::max(1.f, std::max(s.width, s.height)));
    pic->setScale(k);
    pic->setPosition(x, y + 8);
    list->addChild(pic);
    // Cuts the last four characters, the dot and a three-letter ending such as ".png".
    auto name = Label::createWithSystemFont(names[i].substr(0, names[i].size() - 4), "Helvetica", 12);
    name->setPosition(x, y - cell / 2 + 6);
    name->setColor({255, 244, 225});
    // Long names shrink to their cell rather than run into the next one.
    const float nameW = name->getContentSize().width;
    if (nameW > cell - 6) name->setScale((cell - 6) / nameW);
    list->addChild(name);
  }
  return list;
}

// Adds a one-shot particle system to the parent. It emits for 0.12 s and a particle lives 1.2 s at
// most, so a burst is over after about 1.3 s, well before the 2.5 s timer in makeGalleryScene
// starts the next.
void burst(Node* parent, const Vec2& at) {
  {
    ParticleConfig cfg;
    cfg.maxParticles = 90;
    cfg.duration = 0.12f;
    cfg.life = 0.9f;
    cfg.lifeVar = 0.3f;
    // A spread of 180 degrees either way covers the whole circle; the downward gravity then bends
    // the paths into a falling shower.
    cfg.angleVar = 180;
    cfg.speed = 210;
    cfg.speedVar = 70;
    cfg.gravity = {0, -260};
    cfg.startSize = 26;
    cfg.startSizeVar = 8;
    cfg.endSize = 4;
    cfg.startColor = {255, 230, 120, 255};
    cfg.startColorVar = {0, 25, 60, 0};
    // The end colour has alpha 0, so particles fade out and do not vanish abruptly.
    cfg.endColor = {255, 90, 180, 0};
    cfg.additive = true;
    auto ps = ParticleSystem::createWithConfig(cfg);
    // Every click and timer tick makes a new system; without this the finished ones would pile up
    // under the parent.
    ps->setAutoRemoveOnFinish(true);
    ps->setPosition(at);
    parent->addChild(ps, 50);
  }
}

// The normal and pressed pictures are the same, so the pressed action is what shows a press.
std::shared_ptr<ui::Button> button(const std::string& title, const Vec2& at, std::function<void()> onClick) {
  auto b = ui::Button::create("tck_an_1.png", "tck_an_1.png", {}, ui::TextureResType::Plist);
  // Must be off for the fixed 180 x 72 to hold; otherwise the button takes the size of its
  // picture.
  b->ignoreContentAdaptWithSize(false);
  b->setContentSize({180, 72});
  b->setTitleText(title);
  b->setTitleFontName("Helvetica-Bold");
  b->setTitleFontSize(26);
  b->setPressedActionEnabled(true);
  b->setPosition(at);
  // The listener owns the callback by move, so it lives as long as the button's listener. The
  // click sound starts before the callback runs.
  b->addClickEventListener([onClick = std::move(onClick)](Node*) {
    AudioEngine::getInstance()->playEffect("button_click.mp3");
    onClick();
  });
  return b;
}

}  // namespace

std::shared_ptr<Scene> makeGalleryScene() {
  auto scene = Scene::create();
  Director* d = Director::getInstance();
  const Size vis = d->getVisibleSize();
  const Vec2 o = d->getVisibleOrigin();
  auto bg = LayerColor::create({38, 22, 66, 255}, vis.width, vis.height);
  bg->setPosition(o);
  scene->addChild(bg, -10);
  if (Pictures::exists("Begin background.jpg")) {
    auto pic = Sprite::create("Begin background.jpg");
    const Size s = pic->getContentSize();
    // Takes the larger ratio so the picture covers the screen and its excess runs off the edges. A
    // 400 x 800 picture on a 600 x 1000 screen scales by 1.5 to 600 x 1200; the smaller ratio,
    // 1.25, would leave bare strips at the sides.
    pic->setScale(std::max(vis.width / s.width, vis.height / s.height));
    pic->setPosition(o.x + vis.width / 2, o.y + vis.height / 2);
    scene->addChild(pic, -9);
  }
  auto root = Node::create();
  // Centres a 640 x 960 design area in the visible one; a view 720 wide leaves 40 on each side.
  // The fixed positions below are relative to this node.
  root->setPosition(o.x + (vis.width - 640) / 2, o.y + (vis.height - 960) / 2);
  scene->addChild(root);

  auto title = Label::createWithBMFont("game_number.fnt", "Sorvelle gallery");
  title->setPosition(320, 925);
  root->addChild(title);

  auto pics = pictureList({600, 330});
  pics->setPosition(20, 560);
  root->addChild(pics);

  // Every font of the table, each with a sample of its own, on a dark band that light faces read on.
  auto band = LayerColor::create({kCocoa.r, kCocoa.g, kCocoa.b, 150}, 620, 200);
  band->setPosition(10, 362);
  root->addChild(band);
  for (std::size_t i = 0; i < std::size(kFonts); ++i) {
    auto l = label(kFonts[i], std::string(kFonts[i]).substr(0, std::string(kFonts[i]).size() - 4) + " 1234", true);
    l->setAnchorPoint({0, 0.5f});
    // The countdown font is drawn black on its bomb, as the board shows it.
    if (std::string(kFonts[i]) == "bomb_number.fnt") l->setColor(Color3B::black());
    const float maxW = 300;
    if (l->getContentSize().width > maxW) l->setScale(maxW / l->getContentSize().width);
    // Even entries go in the left column and odd ones in the right, with rows 38 apart: entry 5
    // sits at x = 330, y = 535 - 2 * 38 = 459.
    l->setPosition(i % 2 == 0 ? 20.f : 330.f, 535.f - static_cast<float>(i / 2) * 38.f);
    if (std::string(kFonts[i]) == "bomb_number.fnt") {
      // Black digits want the light face of their bomb behind them.
      const Size ls(l->getContentSize().width * l->getScale(), l->getContentSize().height * l->getScale());
      auto chip = LayerColor::create({255, 244, 225, 235}, ls.width + 12, ls.height + 4);
      // The label is anchored at the middle of its left edge and the layer is placed by its lower
      // left corner, hence the half height. This leaves a margin of 6 at the sides and 2 above and
      // below.
      chip->setPosition(l->getPositionX() - 6, l->getPositionY() - ls.height / 2 - 2);
      // Added before the label, at the same z-order, so the digits are drawn over it.
      root->addChild(chip);
    }
    root->addChild(l);
  }
  auto sys = Label::createWithSystemFont("Helvetica-Bold: Crème brûlée, 99+ coins!", "Helvetica-Bold", 24);
  sys->setAnchorPoint({0, 0.5f});
  sys->setPosition(20, 383);
  root->addChild(sys);

  // A popup panel as a nine-slice, with wrapped text.
  auto panel = Scale9Sprite::createWithSpriteFrameName("tck_tck_2.png");
  panel->setContentSize({300, 170});
  panel->setPosition(170, 270);
  root->addChild(panel);
  auto text = Label::createWithBMFont("medium_language.fnt",
                                      "A nine-slice panel keeps its corners crisp at any size.");
  text->setMaxLineWidth(250);
  text->setAlignment(TextHAlignment::Center);
  text->setColor({30, 24, 112});
  // The panel's own centre, since its size is 300 x 170. The line width of 250 leaves 25 free on
  // either side.
  text->setPosition(150, 85);
  panel->addChild(text);

  // Progress: the score bar, a radial sweep and the loading screen's bar, all moving.
  auto frame = Sprite::createWithSpriteFrameName("ui_uio_10.png");
  frame->setPosition(480, 320);
  root->addChild(frame);
  auto bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("ui_uio_9.png"));
  bar->setType(ProgressTimer::Type::Bar);
  // The midpoint on the left edge and a change rate in x alone make the bar grow from left to
  // right at full height.
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(65);
  bar->setPosition(480, 320);
  root->addChild(bar);
  auto radial = ProgressTimer::create(Sprite::createWithSpriteFrameName("ui_xz_gq_star.png"));
  radial->setType(ProgressTimer::Type::Radial);
  radial->setPercentage(70);
  radial->setScale(1.6f);
  radial->setPosition(365, 215);
  root->addChild(radial);
  // The loading capsule: its background, the bar stretched as a nine-slice with round ends, its frame.
  auto capsule = Node::create();
  // The three layers are built at full size around the node's origin and halved together; they
  // draw in the order added, track, bar, frame.
  capsule->setScale(0.5f);
  capsule->setPosition(520, 215);
  root->addChild(capsule);
  auto track = Sprite::createWithSpriteFrameName("ui_loading_4.png");
  capsule->addChild(track);
  auto loading = ui::LoadingBar::create("ui_jdt_6.png", 40);
  loading->setScale9Enabled(true);
  // Columns 17 to 43 of the picture stretch and the rest keep their shape, which keeps the ends
  // round at any length.
  loading->setCapInsets(Rect(17, 0, 26, 34));
  loading->ignoreContentAdaptWithSize(false);
  loading->setContentSize({track->getContentSize().width - 24, 34});
  capsule->addChild(loading);
  capsule->addChild(Sprite::createWithSpriteFrameName("ui_jdt_5.png"));
  // Raw pointers suffice because the callback is scheduled on root, which holds these nodes
  // through its children. Removing one of them means unscheduling "progress" first.
  ProgressTimer* barRaw = bar.get();
  ProgressTimer* radialRaw = radial.get();
  ui::LoadingBar* loadingRaw = loading.get();
  root->schedule(
      [barRaw, radialRaw, loadingRaw](float) {
        const float t = static_cast<float>(Director::getInstance()->getTotalTime());
        // Swings between 5 and 95 percent, so the bar is not seen quite empty or full.
        barRaw->setPercentage(50 + 45 * std::sin(t * 1.3f));
        // Gains 40 percent a second and wraps at 100, a full sweep every 2.5 s: at t = 1 it is
        // 110, shown as 10.
        radialRaw->setPercentage(std::fmod(t * 40.f + 70.f, 100.f));
        loadingRaw->setPercent(50 + 45 * std::sin(t * 0.9f + 1.f));
      },
      0, "progress");

  // Buttons that press, each with a sound, and a particle burst.
  Node* rootRaw = root.get();
  root->addChild(button("Burst", {120, 110}, [rootRaw] { burst(rootRaw, {320, 150}); }));
  root->addChild(button("Match", {320, 110}, [rootRaw] {
    AudioEngine::getInstance()->playEffect("match_3.mp3");
    burst(rootRaw, {320, 150});
  }));
  root->addChild(button("Music", {520, 110}, [] {
    AudioEngine* a = AudioEngine::getInstance();
    // A press during playback pauses; the next one goes through playBackgroundMusic again, not
    // through a resume call.
    if (a->isBackgroundMusicPlaying()) {
      a->pauseBackgroundMusic();
    } else {
      a->playBackgroundMusic("menu-rvk.mp3", true);
    }
  }));
  // Fired by hand because the timer's first tick comes after 2.5 s.
  burst(root.get(), {320, 160});
  root->schedule([rootRaw](float) { burst(rootRaw, {320, 160}); }, 2.5f, "burst");
  // An effect file of the game: the shooting star's trail, circling the progress bars.
  auto trail = ParticleSystem::create("particle/fstar.plist");
  trail->setPosition(480, 280);
  // At z-order 40 the trail passes over the panels and bars but stays under the bursts, which use
  // 50.
  root->addChild(trail, 40);
  ParticleSystem* trailRaw = trail.get();
  root->schedule(
      [trailRaw](float) {
        const float t = static_cast<float>(Director::getInstance()->getTotalTime()) * 2.2f;
        // An ellipse around (480, 270), x from 370 to 590 and y from 200 to 340. Taking the angle
        // from total time makes a lap last about 2.9 s at any frame rate.
        trailRaw->setPosition(480 + 110 * std::cos(t), 270 + 70 * std::sin(t));
      },
      0, "trail");
  return scene;
}

}  // namespace showcase
