/*
 * Builds a full 9 x 9 board scene and launches the app that puts one of three showcase scenes on
 * screen. Picture names come from the image and chocolate tables, read once on first use;
 * piecePictures turns them into a flat list that makeBoardScene indexes by colour and form, so the
 * order of that list matters. Grid row 0 is at the top while y grows upwards, so rows are flipped
 * wherever a position is worked out. The view has to be set up before a scene is built, because
 * the layout reads the visible size.
 */
#include "app/game/Showcase.h"

#include <algorithm>

#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "engine/Audio.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace showcase {

namespace {

// The board is nine cells each way: 9 x 69 = 621 wide and 9 x 76.26316, about 686.368, high.
// Change cell and board sizes together, or the outline and the pieces drift apart.
constexpr float kCellW = 69.f;
constexpr float kCellH = 76.26316f;
constexpr float kBoardW = 621.f;
constexpr float kBoardH = 686.36847f;
constexpr float kTileScale = 0.90789473f;

// The static local runs both reads on the first call and keeps the result, so a failure is
// remembered too and not tried again. The chocolate table is not read when the image table fails.
bool tablesLoaded() {
  static const bool loaded = ImageCfg::GetInstance()->init("config/image.xml") &&
                             ChocolateCfg::GetInstance()->init("config/chocolate.xml");
  return loaded;
}

// An id the table does not know gives an empty name, which piecePictures leaves out.
std::string imageName(int id) {
  const ImageInfo* info = ImageCfg::GetInstance()->getImageInfoForID(id);
  return info ? info->getPngName() : std::string();
}

const char* const kColours[] = {"red", "orange", "yellow", "green", "blue", "purple"};

// Outline piece of the grid corner (r, c) of a full board: which of the four cells around it exist.
int cornerMask(int r, int c) {
  // The bits are 1 lower left, 2 lower right, 4 upper left and 8 upper right. Corner (0, 0)
  // touches only cell (0, 0) and gives 2, a corner along the top edge gives 1 + 2 = 3, and an
  // inner corner gives 15.
  auto in = [](int rr, int cc) { return rr >= 0 && rr < 9 && cc >= 0 && cc < 9; };
  return (in(r, c - 1) ? 1 : 0) | (in(r, c) ? 2 : 0) | (in(r - 1, c - 1) ? 4 : 0) | (in(r - 1, c) ? 8 : 0);
}

NodePtr makeOutline() {
  auto outline = Node::create();
  // Nine cells have ten corner lines, hence 0 to 9 inclusive in both directions.
  for (int r = 0; r <= 9; ++r) {
    for (int c = 0; c <= 9; ++c) {
      const int mask = cornerMask(r, c);
      if (mask == 0) continue;
      auto t = Sprite::createWithSpriteFrameName("tile_" + std::to_string(mask) + ".png");
      t->setPosition(static_cast<float>(c) * kCellW, kBoardH - static_cast<float>(r) * kCellH);
      t->setScale(kTileScale);
      outline->addChild(t);
    }
  }
  return outline;
}

}  // namespace

std::vector<std::string> tablePictures() {
  std::vector<std::string> out;
  if (!tablesLoaded()) return out;
  for (const auto& kv : ImageCfg::GetInstance()->getAll()) {
    if (!kv.second.name.empty()) out.push_back(kv.second.getPngName());
  }
  return out;
}

std::vector<std::string> piecePictures() {
  std::vector<std::string> out;
  if (tablesLoaded()) {
    // Each colour adds its five forms in a fixed order, plain picture first. With nothing left out
    // that makes 30 names, and colour k (from 0) starts at index 5k.
    for (int id = 1; id <= 6; ++id) {
      const ChocolateInfo* info = ChocolateCfg::GetInstance()->getChocolateInfoForID(id);
      if (!info) continue;
      for (int img : {info->png, info->mge4h, info->mge4v, info->bomb, info->mge5}) {
        const std::string n = imageName(img);
        if (!n.empty()) out.push_back(n);
      }
    }
  }
  // Covers both failed tables and tables that name no piece, so the list returned is never empty.
  if (out.empty()) {
    for (const char* c : kColours) out.push_back(std::string("choc_") + c + ".png");
  }
  return out;
}

std::shared_ptr<Scene> makeBoardScene(int particles) {
  auto scene = Scene::create();
  const Size vis = Director::getInstance()->getVisibleSize();
  const Vec2 origin = Director::getInstance()->getVisibleOrigin();
  auto bg = LayerColor::create({44, 26, 74, 255}, vis.width, vis.height);
  bg->setPosition(origin);
  scene->addChild(bg);
  auto top = LayerColor::create({92, 52, 140, 255}, vis.width, vis.height * 0.45f);
  top->setPosition(origin.x, origin.y + vis.height * 0.55f);
  top->setOpacity(150);
  scene->addChild(top);
  const float infoBar = 150.f, boosterBar = 140.f;
  auto board = Node::create();
  board->setName("board");
  // Centres the board across, and between the two bars in height, cutting the half gap to a whole
  // number. With 640 x 960 visible, x is 9.5 and the gap is (960 - 140 - 686.37 - 150) / 2 =
  // -8.18, cut to -8, so y is -8 + 140 - 10 = 122.
  board->setPosition(origin.x + (vis.width - kBoardW) / 2,
                     origin.y + static_cast<float>(static_cast<int>((vis.height - boosterBar - kBoardH - infoBar) / 2)) +
                         boosterBar - 10);
  scene->addChild(board, 4);
  board->addChild(makeOutline(), 1);
  // makeOutline builds new sprites on each call, so the outline that is drawn and the one that
  // shapes the clip are separate nodes.
  auto clip = ClippingNode::create(makeOutline());
  clip->setName("pieceClip");
  clip->setContentSize({kBoardW, kBoardH});
  clip->setAlphaThreshold(0.65f);
  board->addChild(clip, 6);
  const std::vector<std::string> pieces = piecePictures();
  const std::size_t forms = pieces.size() >= 30 ? 5 : 1;
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      // A pattern with no three in a row: colour (r + 2c) mod 6, shifted every third row.
      const int colour = (r * 2 + c * 5 + r / 3) % 6;
      int form = 0;
      // Five cells get a special form: (0,5), (2,4), (4,3), (6,2) and (8,1). With five forms,
      // (4,3) takes 1 + 7 % 4 = 4, the last one.
      if ((r * 9 + c) % 17 == 5) form = 1 + (r + c) % static_cast<int>(forms > 1 ? forms - 1 : 1);
      // The clamp keeps the index inside a short list: with six plain names, cell (8,1) has colour
      // 5 and form 1, and index 6 becomes 5.
      const std::size_t at = std::min(pieces.size() - 1, static_cast<std::size_t>(colour) * forms + static_cast<std::size_t>(form));
      auto piece = Sprite::createWithSpriteFrameName(pieces[at]);
      piece->setName("piece_" + std::to_string(r) + "_" + std::to_string(c));
      piece->setPosition((static_cast<float>(c) + 0.5f) * kCellW, (9.f - static_cast<float>(r) - 0.5f) * kCellH);
      piece->setScale(kTileScale);
      clip->addChild(piece, 48);
    }
  }
  if (particles > 0) {
    ParticleConfig cfg;
    cfg.maxParticles = particles;
    cfg.duration = -1;
    cfg.life = 1.2f;
    cfg.lifeVar = 0.3f;
    cfg.angle = 90;
    cfg.angleVar = 180;
    cfg.speed = 160;
    cfg.speedVar = 60;
    cfg.gravity = {0, -120};
    // Around the board's centre this spread keeps the starting points inside it: x runs from 30.5
    // to 590.5 of 621.
    cfg.sourceVar = {280, 300};
    cfg.startSize = 22;
    cfg.startSizeVar = 8;
    cfg.endSize = 6;
    cfg.startColor = {255, 236, 140, 255};
    cfg.endColor = {255, 120, 200, 0};
    cfg.additive = true;
    auto ps = ParticleSystem::createWithConfig(cfg);
    ps->setName("sparkles");
    ps->setPosition(kBoardW / 2, kBoardH / 2);
    board->addChild(ps, 7);
  }
  return scene;
}

void setUpView() {
  Director* d = Director::getInstance();
  d->setDesignResolutionSize(640, 960, Director::fixedPolicyForFrame(d->getFrameSize()));
  d->setAnimationInterval(1.0 / 60.0);
  d->setDisplayStats(false);
}

// The view comes first because the scene is laid out from the visible size, and the fonts are
// loaded before any scene is made. what_ matters only for the animation kind.
bool ShowcaseApp::applicationDidFinishLaunching() {
  setUpView();
  FontTable::getInstance()->load();
  Director::getInstance()->runWithScene(kind_ == Kind::Board       ? makeBoardScene(200)
                                        : kind_ == Kind::Animation ? makeAnimationScene(what_)
                                                                   : makeGalleryScene());
  return true;
}

void ShowcaseApp::applicationDidEnterBackground() {
  Director::getInstance()->stopAnimation();
  AudioEngine::getInstance()->pauseBackgroundMusic();
}

void ShowcaseApp::applicationWillEnterForeground() {
  Director::getInstance()->startAnimation();
  AudioEngine::getInstance()->resumeBackgroundMusic();
}

}  // namespace showcase
