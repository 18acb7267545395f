// What the level-play screen shows: the board's outline, layers and clip, effects drawn from their pools and
// given back, floating scores in the piece's colour, the score bar, and a long game that leaves nothing behind.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "managers/AnimationPool.h"
#include "objects/ChocolateSprite.h"
#include "support/GameScene.h"
#include "support/TestAnimations.h"
#include "utils/EffectCodes.h"

namespace {

class Presentation : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    usePackedAnimations();
  }
};

ChocolateSprite* spriteAt(const PlayedGame& g, int r, int c) {
  const Chocolate* p = g.m().chocolateAtRowColumn(r, c);
  return p ? static_cast<ChocolateSprite*>(p->getSprite()) : nullptr;
}

// The skeletal animations of a pool that stand on a layer now.
int onLayer(Node* layer, const std::string& pool) {
  int n = 0;
  for (const NodePtr& child : layer->getChildren())
    if (const auto* a = dynamic_cast<const SkeletonAnimation*>(child.get()))
      n += a->getJsonFile() == pool + ".json" ? 1 : 0;
  return n;
}

// A board with something of every kind an effect shows on: a chain, a soft cloud, ice.
LevelFixture layeredBoard() {
  LevelFixture s = blueRunBoard();
  s.chains[{5, 6}] = 0x11;
  s.clouds[{1, 4}] = 0x10;
  s.ice[{7, 3}] = 0x11;
  return s;
}

void playEffect(PlayedGame& g, int r, int c, int effect, const std::string& text) {
  AnimateInfo info;
  info.row = r;
  info.column = c;
  info.effect = effect;
  info.text = text;
  g.layer().playAnimationWithInfoNew(info);
}

TEST_F(Presentation, EveryEffectTakesItsPoolsAnimationAndGivesItBack) {
  struct Played {
    const char* pool;
    const char* animation;
  };
  struct Case {
    int effect;
    const char* text;
    std::vector<Played> played;  // one animation taken from each of these pools
    float timeScale;
    bool lower;                  // on the layer under the pieces
  };
  const Case cases[] = {
      {EffectCode::kVerticalRay, "1", {{"hengxiangxiaochu", "hengxiangxiaochu"}}, 1.0f, false},
      {EffectCode::kHorizontalRay, "1", {{"hengxiangxiaochu", "hengxiangxiaochu"}}, 1.0f, false},
      {EffectCode::kBomb, "1", {{"baozha", "baozha"}}, 1.0f, false},
      {EffectCode::kPlainRemoved, "1", {{"jibenxiaochu", "jibenxiaochu"}}, 1.0f, false},
      {EffectCode::kPieceChanged, "1", {{"shengcheng", "shengcheng"}}, 1.0f, false},
      {EffectCode::kIceRemoved, "1", {{"zhishi", "zhishi"}}, 1.0f, true},
      {EffectCode::kIceWeakened, "1", {{"zhishi", "naiyouzhishi"}}, 1.0f, true},
      {EffectCode::kShatter, "1", {{"suipian", "suipian"}}, 1.0f, false},
      {EffectCode::kBoxLayerCherry, "1", {{"huafubing", "huafubing_yintao"}}, 1.0f, false},
      {EffectCode::kBoxLayerCream, "1", {{"huafubing", "huafubing_naiyou"}}, 1.0f, false},
      {EffectCode::kBoxGone, "1", {{"huafubing", "huafubing_huafubing"}}, 1.0f, false},
      {EffectCode::kChainWeakened, "1", {{"suolian", "suolian00"}}, 1.0f, false},
      {EffectCode::kChainRemoved, "1", {{"suolian", "suolian01"}}, 1.5f, false},
      {EffectCode::kColourBombFires, "1", {{"tiantianquan_guangqiu", "tiantianquan_guangqiu"}}, 1.0f, false},
      {EffectCode::kColourBombRay, "4|8", {{"dianliu", "3"}}, 1.0f, false},
      {EffectCode::kCaneCracked, "1", {{"bangbangtang_caise", "bangbangtang_caise"}}, 1.25f, false},
      {EffectCode::kCaneGone, "1", {{"bangbangtang_fense", "bangbangtang_fense"}}, 1.25f, false},
      {EffectCode::kCloudSpread, "2", {{"bingshang", "shang"}, {"dicengbing", "shang"}, {"wuqi", "wuqi"}}, 1.0f, false},
      {EffectCode::kCloudGone, "1", {{"baozha_suipian", "suipian"}}, 1.0f, false},
      {EffectCode::kPushedByAnimal, "1", {{"q1", "pa01"}}, 1.25f, false},
  };
  PlayedGame g = startGame(layeredBoard(), 3);
  HeadlessApp& app = g->app();
  AnimationPool* pools = AnimationPool::GetInstance();
  app.runSeconds(1);  // the clouds' arrival at the start has played
  for (const Case& k : cases) {
    SCOPED_TRACE("effect " + std::to_string(k.effect));
    const int r = k.effect == EffectCode::kCloudSpread ? 1 : 4, c = 4;
    Node* layer = k.lower ? g.layer().getLowerEffectLayer() : g.layer().getEffectLayer();
    float shortest = 100, longest = 0;
    for (const Played& p : k.played) {
      const float length = packedLength(p.pool, p.animation);
      ASSERT_GT(length, 0.0f) << p.pool << " has " << p.animation;
      shortest = std::min(shortest, length / k.timeScale);
      longest = std::max(longest, length / k.timeScale);
    }
    playEffect(g, r, c, k.effect, k.text);
    for (const Played& p : k.played) {
      EXPECT_EQ(pools->getInUseCount(p.pool), 1u) << p.pool;
      EXPECT_EQ(onLayer(layer, p.pool), 1) << p.pool << " on its layer";
    }
    EXPECT_EQ(g.layer().getPlayedEffects().back(), k.effect);
    // Still playing just before its end, given back just after it.
    app.runSeconds(shortest * 0.8);
    for (const Played& p : k.played) {
      EXPECT_EQ(pools->getInUseCount(p.pool), 1u) << p.pool << " still playing";
      for (const NodePtr& n : layer->getChildren())
        if (const auto* a = dynamic_cast<const SkeletonAnimation*>(n.get()); a && a->getJsonFile() == std::string(p.pool) + ".json") {
          EXPECT_EQ(a->getCurrent() ? a->getCurrent()->animation : std::string("none"), p.animation);
        }
    }
    app.runSeconds(longest * 0.2 + 0.1);
    for (const Played& p : k.played) {
      EXPECT_EQ(pools->getInUseCount(p.pool), 0u) << p.pool << " given back";
      EXPECT_EQ(onLayer(layer, p.pool), 0) << p.pool << " off the layer";
    }
    app.runSeconds(0.6);  // a colour bomb's hit plays after its lightning
    EXPECT_EQ(g.layer().getLiveEffectCount(), 0u);
  }
}

TEST_F(Presentation, EffectsPlaceTheirAnimationsAndTimeWhatTheyHide) {
  PlayedGame g = startGame(layeredBoard(), 3);
  HeadlessApp& app = g->app();
  AnimationPool* pools = AnimationPool::GetInstance();
  Node* effects = g.layer().getEffectLayer();
  app.runSeconds(1);  // the clouds' arrival at the start has played
  ASSERT_EQ(g.layer().getLiveEffectCount(), 0u);

  // A vertical ray is the horizontal one turned a quarter; both stand on the cell centre.
  playEffect(g, 2, 3, EffectCode::kVerticalRay, "1");
  playEffect(g, 6, 1, EffectCode::kHorizontalRay, "1");
  std::vector<const SkeletonAnimation*> rays;
  for (const NodePtr& n : effects->getChildren())
    if (const auto* a = dynamic_cast<const SkeletonAnimation*>(n.get())) rays.push_back(a);
  ASSERT_EQ(rays.size(), 2u);
  EXPECT_EQ(rays[0]->getPosition(), DataMgr::pointForRowColumn(2, 3));
  EXPECT_FLOAT_EQ(rays[0]->getRotation(), 90.0f);
  EXPECT_FLOAT_EQ(rays[1]->getRotation(), 0.0f);
  EXPECT_EQ(rays[0]->getCurrent()->animation, "hengxiangxiaochu");
  app.runSeconds(1);

  // The colour bomb's lightning turns towards its target, stretches over the distance and ends in a hit there.
  playEffect(g, 4, 0, EffectCode::kColourBombRay, "4|8");
  const SkeletonAnimation* bolt = nullptr;
  for (const NodePtr& n : effects->getChildren())
    if (const auto* a = dynamic_cast<const SkeletonAnimation*>(n.get())) bolt = a;
  ASSERT_NE(bolt, nullptr);
  EXPECT_EQ(bolt->getCurrent()->animation, "7") << "eight cells away: the long bolt";
  EXPECT_NEAR(bolt->getScaleX(), 8.0f / 7.0f, 1e-4);
  EXPECT_NEAR(bolt->getRotation(), 0.0f, 1e-4) << "a target to the right";
  EXPECT_EQ(pools->getInUseCount("jizhong01"), 0u);
  app.runSeconds(packedLength("dianliu", "7") + 0.05);
  EXPECT_EQ(pools->getInUseCount("jizhong01"), 1u) << "the hit when the bolt arrives";
  EXPECT_EQ(onLayer(effects, "jizhong01"), 1);
  app.runSeconds(1);
  playEffect(g, 4, 4, EffectCode::kColourBombRay, "3|4");
  for (const NodePtr& n : effects->getChildren())
    if (const auto* a = dynamic_cast<const SkeletonAnimation*>(n.get())) bolt = a;
  EXPECT_EQ(bolt->getCurrent()->animation, "3");
  EXPECT_NEAR(bolt->getRotation(), -90.0f, 1e-3) << "a target one row up";
  app.runSeconds(1);

  // A weakened chain is hidden while it breaks, then shows its weaker picture.
  ChocolateSprite* chained = spriteAt(g, 5, 6);
  ASSERT_NE(chained->getChainPicture(), nullptr);
  playEffect(g, 5, 6, EffectCode::kChainWeakened, "1");
  EXPECT_FALSE(chained->getChainPicture()->isVisible());
  app.runSeconds(packedLength("suolian", "suolian00") * 0.8);
  EXPECT_FALSE(chained->getChainPicture()->isVisible()) << "while it breaks";
  app.runSeconds(packedLength("suolian", "suolian00") * 0.2 + 0.05);
  EXPECT_TRUE(chained->getChainPicture()->isVisible());

  // A ray to a target that names one field plays nothing.
  const std::size_t played = g.layer().getPlayedEffects().size();
  playEffect(g, 4, 4, EffectCode::kColourBombRay, "7");
  EXPECT_EQ(g.layer().getPlayedEffects().size(), played);
  EXPECT_EQ(g.layer().getLiveEffectCount(), 0u);
}

TEST_F(Presentation, TwoColourBombsSwappedFireAndTheirSwirlTurnsWhileOtherPairsShowOnlyTheirPieces) {
  struct Case {
    int first, second;       // the two pieces swapped at (4, 3) and (4, 4)
    bool swirl;              // the colour bombs' swirl plays
  };
  const Case cases[] = {
      {0x100 | 1, 0x100 | 3, true},
      {0x20 | 1, 0x40 | 3, false},  // two striped pieces: their rays, not a chain breaking (combination 19)
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.first);
    AppDelegate::resetShell();
    usePackedAnimations();
    LevelFixture s;
    s.rows = std::vector<std::string>(9, ".........");
    s.guides[{4, 3}] = k.first;
    s.guides[{4, 4}] = k.second;
    s.targets = {{1, 100000}};
    s.moves = 30;
    PlayedGame g = startGame(s, 5);
    HeadlessApp& app = g->app();
    AnimationPool* pools = AnimationPool::GetInstance();
    app.swipe(g.layer().cellToWorld(4, 3), g.layer().cellToWorld(4, 4));
    std::size_t swirls = 0, chains = 0;
    for (int frame = 0; frame < 30; ++frame) {
      app.runFrames(1);
      swirls = std::max(swirls, pools->getInUseCount("tiantianquanduixiao"));
      chains = std::max(chains, pools->getInUseCount("suolian"));
    }
    EXPECT_EQ(swirls, k.swirl ? 1u : 0u);
    EXPECT_EQ(chains, 0u) << "no chain on this board";
    const std::vector<int>& played = g.layer().getPlayedEffects();
    EXPECT_EQ(std::count(played.begin(), played.end(), EffectCode::kChainRemoved), 0);
    if (k.swirl) {
      EXPECT_GE(std::count(played.begin(), played.end(), EffectCode::kColourBombFires), 1);
    } else {
      EXPECT_GE(std::count(played.begin(), played.end(), EffectCode::kVerticalRay), 1);
      EXPECT_GE(std::count(played.begin(), played.end(), EffectCode::kHorizontalRay), 1);
    }
    g->settle();
    app.runSeconds(2);
    EXPECT_EQ(pools->getInUseCount("tiantianquanduixiao"), 0u) << "given back";
    EXPECT_EQ(g.layer().getLiveEffectCount(), 0u);
  }
}

TEST_F(Presentation, APoolGrowsWhenMoreRunAtOnceAndTheExtraAnimationsAreReused) {
  PlayedGame g = startGame(blueRunBoard(), 3);
  AnimationPool* pools = AnimationPool::GetInstance();
  EXPECT_EQ(pools->getPoolSize("jibenxiaochu"), 48u) << "made in advance";
  for (int i = 0; i < 60; ++i) playEffect(g, i % 9, (i / 9) % 9, EffectCode::kPlainRemoved, "1");
  EXPECT_EQ(pools->getPoolSize("jibenxiaochu"), 60u);
  EXPECT_EQ(pools->getInUseCount("jibenxiaochu"), 60u);
  g->app().runSeconds(1);
  EXPECT_EQ(pools->getInUseCount("jibenxiaochu"), 0u);
  for (int i = 0; i < 60; ++i) playEffect(g, i % 9, (i / 9) % 9, EffectCode::kPlainRemoved, "1");
  EXPECT_EQ(pools->getPoolSize("jibenxiaochu"), 60u) << "the second wave takes the same animations";
  g->app().runSeconds(1);
}

TEST_F(Presentation, TheLevelsPoolsAreFilledAtTheIntroAndGoWithTheScreen) {
  LevelFixture s = layeredBoard();
  s.boxes[{2, 2}] = 0x12;
  PlayedGame g = startGame(s, 3);
  AnimationPool* pools = AnimationPool::GetInstance();
  std::set<std::string> names;
  for (const AnimationPoolEntry& e : pools->getLevelTable()) {
    names.insert(e.name);
    EXPECT_EQ(pools->getPoolSize(e.name), static_cast<std::size_t>(e.count + 1)) << e.name;
  }
  for (const char* expected : {"zhishi", "suolian", "huafubing"}) EXPECT_TRUE(names.count(expected)) << expected;
  // Candy canes of the second kind bring the first kind's pool too.
  std::set<std::string> canes;
  for (const AnimationPoolEntry& e : AnimationPool::levelTableFor({8})) canes.insert(e.name);
  EXPECT_EQ(canes, (std::set<std::string>{"bangbangtang_caise", "bangbangtang_fense"}));
  g.game.reset();
  for (const std::string& name : names) EXPECT_EQ(pools->getPoolSize(name), 0u) << name << " destroyed";
  EXPECT_EQ(pools->getPoolSize("jibenxiaochu"), 48u) << "the fixed pools stay";
  EXPECT_EQ(pools->getInUseCount("jibenxiaochu"), 0u);
}

TEST_F(Presentation, FloatingScoresShowThePiecesColourAndTheBarFollowsTheScore) {
  PlayedGame g = startGame(blueRunBoard(30, 20), 3);
  HeadlessApp& app = g->app();
  GameLayer& layer = g.layer();
  ASSERT_NE(layer.getScoreBar(), nullptr);
  EXPECT_FLOAT_EQ(layer.getScoreBar()->getPercentage(), 0.0f);
  const ChocolateInfo* blue = g.m().getChocolateInfoForType(g.m().getBaseChocolateType(5));
  ASSERT_NE(blue, nullptr);
  ASSERT_TRUE(g->play(kBlueRun));
  // The scores rise over the board for a moment.
  std::vector<const Label*> shown;
  for (int frame = 0; frame < 30 && shown.empty(); ++frame) {
    app.runFrames(1);
    for (const NodePtr& n : layer.getChildren())
      if (const auto* l = dynamic_cast<const Label*>(n.get()); l && n->getLocalZOrder() == 110) shown.push_back(l);
  }
  ASSERT_FALSE(shown.empty());
  for (const Label* l : shown) {
    EXPECT_EQ(l->getColor(), Color3B(blue->red, blue->green, blue->blue));
    EXPECT_GT(std::atoi(l->getString().c_str()), 0) << l->getString();
  }
  g->settle();
  app.runSeconds(1);
  for (const NodePtr& n : layer.getChildren()) EXPECT_NE(n->getLocalZOrder(), 110) << "every score has gone";
  EXPECT_NEAR(layer.getScoreBar()->getPercentage(), layer.barPercentFor(g.m().getGameScore()), 1e-3);
  EXPECT_GT(layer.getScoreBar()->getPercentage(), 0.0f);
  EXPECT_EQ(DataMgr::formatNum(1234567), "1,234,567");
  EXPECT_EQ(DataMgr::formatNum(999), "999");
  EXPECT_EQ(DataMgr::formatNum(1000), "1,000");
}

TEST_F(Presentation, AStarCrossedLightsItsMarkerAndItsGlintOneStarAtATime) {
  PlayedGame g = startGame(blueRunBoard(), 3);  // stars at 1000, 2000, 3000
  HeadlessApp& app = g->app();
  GameLayer& layer = g.layer();
  AnimationPool* pools = AnimationPool::GetInstance();
  app.runSeconds(1);
  const auto playing = [&](const std::string& animation) {
    int n = 0;
    for (const NodePtr& child : layer.getStarMarker(1)->getParent()->getChildren())
      if (const auto* a = dynamic_cast<const SkeletonAnimation*>(child.get()))
        for (int track = 0; track < 2; ++track)
          n += a->getCurrent(track) && a->getCurrent(track)->animation == animation ? 1 : 0;
    return n;
  };
  const Color3B dim = layer.getStarMarker(1)->getColor();
  // Past the first two thresholds at once: only the first star is told, the second at the next refresh.
  g.m().addGameScore(2500);  // the model asks the screen for a refresh
  app.runFrames(2);
  EXPECT_EQ(playing("star1"), 1);
  EXPECT_EQ(playing("star2"), 0);
  EXPECT_NE(layer.getStarMarker(1)->getColor(), dim) << "lit";
  EXPECT_EQ(layer.getStarMarker(2)->getColor(), dim);
  EXPECT_EQ(playing("jingdutiaotishi"), 1) << "its glint follows the pop";
  EXPECT_EQ(pools->getInUseCount("ingdutiao"), 1u) << "one animation, two tracks";
  app.runSeconds(packedLength("ingdutiao", "star1") + 0.05);
  EXPECT_EQ(playing("star1"), 0);
  EXPECT_EQ(playing("jingdutiaotishi"), 0);
  EXPECT_EQ(pools->getInUseCount("ingdutiao"), 0u) << "given back";
  g.m().addGameScore(1);
  app.runFrames(2);
  EXPECT_EQ(playing("star2"), 1);
  EXPECT_NE(layer.getStarMarker(2)->getColor(), dim);
  EXPECT_EQ(layer.getStarMarker(3)->getColor(), dim);
  app.runSeconds(2);
  EXPECT_EQ(pools->getInUseCount("ingdutiao"), 0u);
  EXPECT_EQ(layer.getLiveEffectCount(), 0u);
}

TEST_F(Presentation, TheOutlineFollowsTheCellsAndClipsThePieces) {
  // A hole in the middle, two cells meeting at a corner only, and a board of rows 2 to 6, columns 1 to 7.
  LevelFixture s = blueRunBoard();
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      if (r < 2 || r > 6 || c < 1 || c > 7) s.tiles[{r, c}] = 0;
  s.tiles[{4, 4}] = 0;  // the hole
  s.tiles[{2, 6}] = 0;  // (2, 7) and (3, 6) ...
  s.tiles[{3, 7}] = 0;  // ... touch only at the corner (3, 7)
  s.guides[{4, 2}] = 5;
  PlayedGame g = startGame(s, 3);
  Node* tiles = g.layer().getTileLayer();
  std::map<std::pair<int, int>, const Sprite*> corners;
  for (const NodePtr& n : tiles->getChildren()) {
    const Vec2 p = n->getPosition();
    const int c = static_cast<int>(std::lround(p.x / Board::kCellWidth));
    const int r = static_cast<int>(std::lround((Board::kHeight - p.y) / Board::kCellHeight));
    corners[{r, c}] = static_cast<const Sprite*>(n.get());
  }
  const auto frame = [&](int r, int c) {
    const auto it = corners.find({r, c});
    return it == corners.end() ? std::string("none") : it->second->getPictureName();
  };
  // Around the hole (cell (4, 4)): each corner misses one of its four cells.
  EXPECT_EQ(frame(4, 4), "tile_13.png") << "the hole below-right of the corner";
  EXPECT_EQ(frame(4, 5), "tile_14.png") << "below-left";
  EXPECT_EQ(frame(5, 4), "tile_7.png") << "above-right";
  EXPECT_EQ(frame(5, 5), "tile_11.png") << "above-left";
  EXPECT_EQ(frame(0, 0), "none") << "no cell touches it";
  EXPECT_EQ(frame(2, 1), "tile_2.png") << "the board's top-left corner";
  // (2, 7) and (3, 6) meet at the corner (3, 7): mask 1 + 8, mirrored by the corner's parity.
  EXPECT_EQ(frame(3, 7), "tile_9.png");
  const Sprite* diagonal = corners.at({3, 7});
  EXPECT_EQ(diagonal->getScaleX() < 0, (3 + 7) % 2 != 0) << "mirrored across when the corner is odd";
  EXPECT_EQ(diagonal->getScaleY() < 0, (3 + 7) % 2 == 0) << "mirrored up and down when it is even";

  // Centred: columns 1..7 and rows 2..6 put the used grid in the middle of the screen across.
  const Node* board = g.layer().getBoardNode();
  const Rect visible = VisibleRect::getVisibleRect();
  const float left = board->getPositionX() + 1 * Board::kCellWidth, right = board->getPositionX() + 8 * Board::kCellWidth;
  EXPECT_NEAR(left - visible.origin.x, visible.origin.x + visible.size.width - right, 0.01);
  EXPECT_EQ(g.m().getBoardPosition(), board->getPosition());

  // The pieces stand in a clip whose stencil is the same outline.
  const ClippingNode* clip = g.layer().getPieceClip();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(g.layer().getPieceLayer()->getParent(), clip);
  ASSERT_NE(clip->getStencil(), nullptr);
  EXPECT_EQ(clip->getStencil()->getChildrenCount(), tiles->getChildrenCount());
  EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.65f);
  EXPECT_FALSE(clip->isInverted());
}

TEST_F(Presentation, APiecesLayersFollowWhatStandsOnIt) {
  LevelFixture s = layeredBoard();
  s.boxes[{2, 2}] = 0x12;
  PlayedGame g = startGame(s, 3);
  ChocolateSprite* boxed = spriteAt(g, 2, 2);
  ASSERT_NE(boxed->getLockPicture(), nullptr);
  EXPECT_EQ(boxed->getLockPicture()->getLocalZOrder(), ChocolateSprite::kLockOrder);
  ChocolateSprite* chained = spriteAt(g, 5, 6);
  ASSERT_NE(chained->getChainPicture(), nullptr);
  EXPECT_EQ(chained->getChainPicture()->getPictureName(), g.m().chocolateAtRowColumn(5, 6)->chainSpriteName());
  // The cloud rolls in when the intro ends.
  ChocolateSprite* clouded = spriteAt(g, 1, 4);
  ASSERT_NE(clouded->getCloudPicture(), nullptr);
  EXPECT_FALSE(clouded->getCloudPicture()->isVisible()) << "until its arrival has played";
  g->app().runSeconds(1);
  ASSERT_NE(clouded->getCloudPicture(), nullptr);
  EXPECT_TRUE(clouded->getCloudPicture()->isVisible());
  EXPECT_EQ(clouded->getCloudPicture()->getLocalZOrder(), ChocolateSprite::kCloudOrder);
  // The ice lies under the piece, on the board's ice layer.
  const CTile* iced = g.m().tileAtRowColumn(7, 3);
  ASSERT_NE(iced->getIceSprite(), nullptr);
  EXPECT_EQ(static_cast<Node*>(iced->getIceSprite())->getParent(), g.layer().getIceLayer());

  // A chain that breaks leaves the piece bare.
  Chocolate* piece = g.m().chocolateAtRowColumn(5, 6);
  piece->setChainID(0);
  chained->updateChocolate(true);
  EXPECT_EQ(chained->getChainPicture(), nullptr);
}

TEST_F(Presentation, TwoHundredMovesLeaveNothingBehindAndSettledSpritesStandOnTheirCells) {
  LevelFixture s = blueRunBoard(100000, 400);
  s.fillRandom = true;
  s.s1 = 100000000;
  s.s2 = 200000000;
  s.s3 = 300000000;
  PlayedGame g = startGame(s, 11);
  const AnimationPool* pools = AnimationPool::GetInstance();
  const auto pooled = [&] {
    std::size_t n = g.layer().getPreparedNodeCount();
    for (const auto& [name, animations] : effectAnimationFiles()) n += pools->getPoolSize(name);
    return n;
  };
  const auto pieceSprites = [&] {
    std::size_t n = 0;
    for (const NodePtr& child : g.layer().getPieceLayer()->getChildren())
      n += dynamic_cast<const ChocolateSprite*>(child.get()) ? 1 : 0;
    return n;
  };
  g->app().runSeconds(1);
  const std::size_t nodesAtStart = Node::getLiveCount() - pooled() - pieceSprites();
  const std::size_t texturesAtStart = TextureCache::getInstance()->getTextureCount();
  int moves = 0;
  for (int step = 0; moves < 200 && step < 400; ++step) {
    ASSERT_TRUE(g->isWaiting()) << "move " << moves;
    // Whenever the board waits, every piece's sprite stands in the piece layer at its cell's centre.
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        const Chocolate* p = g.m().chocolateAtRowColumn(r, c);
        if (p == nullptr) continue;
        const auto* sprite = static_cast<const ChocolateSprite*>(p->getSprite());
        ASSERT_NE(sprite, nullptr) << r << "," << c;
        ASSERT_EQ(sprite->getParent(), g.layer().getPieceLayer());
        ASSERT_EQ(sprite->getPosition(), DataMgr::pointForRowColumn(r, c)) << "move " << moves << " at " << r << "," << c;
      }
    // A move makes no node but the sprites of the pieces that come in (a plain piece's sprite and its picture)
    // and what a pool adds when more of a kind play at once than were made in advance.
    const std::size_t made = Node::getMadeCount(), pooledBefore = pooled(), sprites = g.layer().getPieceSpritesMade();
    const std::vector<GameMove> possible = g->possibleMoves();
    ASSERT_FALSE(possible.empty());
    if (g->play(possible[static_cast<std::size_t>(step * 7) % possible.size()])) ++moves;
    g->settle();
    const std::size_t comeIn = g.layer().getPieceSpritesMade() - sprites;
    EXPECT_EQ(Node::getMadeCount() - made, 2 * comeIn + (pooled() - pooledBefore)) << "move " << moves;
    if (g->isDecided()) break;
  }
  EXPECT_EQ(moves, 200);
  g->app().runSeconds(2);
  EXPECT_EQ(g.layer().getLiveEffectCount(), 0u);
  for (const auto& [name, animations] : effectAnimationFiles()) EXPECT_EQ(pools->getInUseCount(name), 0u) << name;
  EXPECT_EQ(Node::getLiveCount() - pooled() - pieceSprites(), nodesAtStart) << "no node left behind";
  EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), texturesAtStart);
}

TEST_F(Presentation, AnAnimationThatCannotBeMadeIsToldOnceAndTheTurnGoesOn) {
  // The bomb's blast missing, the chain's file damaged, the ice's file without the cracked animation, and the
  // box's file showing a picture no sheet has.
  const std::string iceWithoutCrack =
      R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "s"}],
          "skins": {"default": {"s": {"s": {"picture": "fx_ice_a.png", "width": 20, "height": 20}}}},
          "animations": {"zhishi": {"duration": 0.5}}})";
  const std::string boxWithStrangePicture =
      R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "s"}],
          "skins": {"default": {"s": {"s": {"picture": "no_such_picture.png", "width": 40, "height": 40}}}},
          "animations": {"huafubing_yintao": {"duration": 0.4}, "huafubing_naiyou": {"duration": 0.4},
                         "huafubing_huafubing": {"duration": 0.4}}})";
  PackedView view({"baozha"}, {{"suolian", "{\"bones\": [{\"name\": \"root\"}"},
                               {"zhishi", iceWithoutCrack},
                               {"huafubing", boxWithStrangePicture}});
  AppDelegate::resetShell();
  std::vector<std::string> lines;
  Log::setSink([&lines](LogLevel level, const std::string& line) {
    if (level >= LogLevel::Warn) lines.push_back(line);
  });
  usePackedAnimations(view.path());
  LevelFixture s = layeredBoard();
  s.boxes[{2, 2}] = 0x12;
  PlayedGame g = startGame(s, 3);
  HeadlessApp& app = g->app();
  app.runSeconds(1);
  AnimationPool* pools = AnimationPool::GetInstance();
  Node* effects = g.layer().getEffectLayer();
  const std::size_t before = effects->getChildrenCount();
  for (int i = 0; i < 3; ++i) {
    playEffect(g, 4, 4, EffectCode::kBomb, "1");
    playEffect(g, 5, 6, EffectCode::kChainRemoved, "1");
    playEffect(g, 7, 3, EffectCode::kIceWeakened, "1");
  }
  // Skipped: nothing taken, nothing on the layers, no pool holding a broken entry.
  EXPECT_EQ(effects->getChildrenCount(), before);
  EXPECT_EQ(g.layer().getLowerEffectLayer()->getChildrenCount(), 0u);
  EXPECT_EQ(g.layer().getLiveEffectCount(), 0u);
  for (const char* pool : {"baozha", "suolian"}) {
    EXPECT_EQ(pools->getPoolSize(pool), 0u) << pool;
    EXPECT_TRUE(pools->isMissing(pool)) << pool;
  }
  EXPECT_EQ(pools->getInUseCount("zhishi"), 0u) << "given back at once";
  // The ice's other animation still plays from the same file.
  playEffect(g, 7, 3, EffectCode::kIceRemoved, "1");
  EXPECT_EQ(pools->getInUseCount("zhishi"), 1u);
  // A picture no sheet has: the box's effect plays with the placeholder and goes back after its length.
  playEffect(g, 2, 2, EffectCode::kBoxLayerCherry, "1");
  EXPECT_EQ(pools->getInUseCount("huafubing"), 1u);
  app.runSeconds(0.6);
  EXPECT_EQ(pools->getInUseCount("huafubing"), 0u);
  EXPECT_EQ(pools->getInUseCount("zhishi"), 0u);
  playEffect(g, 2, 2, EffectCode::kBoxLayerCream, "1");
  app.runSeconds(0.6);
  Log::setSink(nullptr);
  const auto told = [&lines](const std::string& what) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(what) != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(told("baozha.json"), 1) << "told once";
  EXPECT_EQ(told("suolian.json"), 1) << "told once";
  EXPECT_EQ(told("naiyouzhishi"), 1) << "told once";
  EXPECT_EQ(told("no_such_picture.png"), 1) << "told once";
  // The turn goes on: a move is played and the board waits again.
  ASSERT_TRUE(g->play(kBlueRun));
  g->settle();
  EXPECT_TRUE(g->isWaiting());
  EXPECT_EQ(g.m().getGameValue(), 19);
}

}  // namespace

namespace {

TEST_F(Presentation, WhatRidesRoundABeltEndLeavesByTheEndAndComesInAtTheStart) {
  // A belt along row 7 (below the move) from column 1 to 3 that starts again at column 1: its ends are not neighbours.
  LevelFixture s = blueRunBoard();
  s.tracks[{7, 1}] = 7 * 9 + 2 + 1;
  s.tracks[{7, 2}] = 7 * 9 + 3 + 1;
  s.tracks[{7, 3}] = 7 * 9 + 1 + 1;
  s.ice[{7, 3}] = 0x10;
  PlayedGame g = startGame(s, 3);
  HeadlessApp& app = g->app();
  ASSERT_FALSE(g.m().getTrackList().empty());
  Chocolate* rider = g.m().chocolateAtRowColumn(7, 3);
  const CTile* iced = g.m().tileAtRowColumn(7, 3);
  ASSERT_NE(iced->getIceSprite(), nullptr);
  const Node* belt = g.layer().getTrackLayer();
  ASSERT_NE(belt, nullptr);
  EXPECT_EQ(belt->getChildrenCount(), 3u) << "a segment per cell";

  app.swipe(g.layer().cellToWorld(kBlueRun.r1, kBlueRun.c1), g.layer().cellToWorld(kBlueRun.r2, kBlueRun.c2));
  // Run until the belt moves the rider to the start.
  for (int frame = 0; frame < 600 && !(rider->getRow() == 7 && rider->getColumn() == 1); ++frame) app.runFrames(1);
  ASSERT_EQ(rider->getColumn(), 1) << "the belt moved";
  const auto* sprite = static_cast<const ChocolateSprite*>(rider->getSprite());
  EXPECT_FALSE(sprite->isVisible()) << "the copies travel instead";
  EXPECT_EQ(sprite->getPosition(), DataMgr::pointForRowColumn(7, 1));
  const auto* ice = static_cast<const Node*>(iced->getIceSprite());
  EXPECT_FALSE(ice->isVisible()) << "the ice rode round too";
  int clips = 0;
  for (const NodePtr& n : g.layer().getTrackShiftLayer()->getChildren()) clips += dynamic_cast<ClippingNode*>(n.get()) ? 1 : 0;
  EXPECT_EQ(clips, 2) << "one out through the end, one in through the start";
  // The loose piece comes in under a balloon, a little smaller; the balloon bursts when it has landed.
  AnimationPool* pools = AnimationPool::GetInstance();
  EXPECT_EQ(pools->getInUseCount("paopao"), 1u);
  const SkeletonAnimation* balloon = nullptr;
  for (const NodePtr& n : g.layer().getTrackShiftLayer()->getChildren())
    if (const auto* a = dynamic_cast<const SkeletonAnimation*>(n.get()); a && a->getJsonFile() == "paopao.json") balloon = a;
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->getCurrent()->animation, "qiqiu");
  EXPECT_EQ(pools->getPoolSize("paopao"), 5u) << "filled at the intro";
  app.runSeconds(0.7);
  ASSERT_NE(balloon->getCurrent(), nullptr);
  EXPECT_EQ(balloon->getCurrent()->animation, "baozha") << "landed";
  EXPECT_FALSE(sprite->isVisible()) << "the copy grows back first";
  g->settle();
  app.runSeconds(1);
  EXPECT_TRUE(sprite->isVisible());
  EXPECT_TRUE(ice->isVisible());
  EXPECT_EQ(ice->getPosition(), DataMgr::pointForRowColumn(7, 1));
  clips = 0;
  for (const NodePtr& n : g.layer().getTrackShiftLayer()->getChildren()) clips += dynamic_cast<ClippingNode*>(n.get()) ? 1 : 0;
  EXPECT_EQ(clips, 0) << "the copies are gone";
  EXPECT_EQ(pools->getInUseCount("paopao"), 0u) << "the balloon went back";
  EXPECT_EQ(sprite->getPosition(), DataMgr::pointForRowColumn(7, 1));
}

}  // namespace
