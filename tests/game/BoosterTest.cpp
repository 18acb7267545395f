// Boosters on the level-play screen, played as a finger plays them: the bar's badges and locks, the booster
// introduction, what each booster does to the board, the boosters picked before the level, and the counts the
// inventory keeps across a restart.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "config/LanguageCfg.h"
#include "config/PropCfg.h"
#include "config/ResourceCfg.h"
#include "engine/EventDispatcher.h"
#include "engine/Director.h"
#include "engine/Skeleton.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Widget.h"
#include "layers/BasePop.h"
#include "layers/PropPop.h"
#include "managers/LayerMgr.h"
#include "support/GameScene.h"
#include "support/TempDir.h"
#include "utils/Keys.h"
#include "utils/EffectCodes.h"
#include "utils/PieceID.h"
#include "utils/PlayerDefault.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"
#include "utils/XmlDefault.h"

namespace {

using R = GameLayer::PropResponse;

// Every booster of the bar opens by level 20: a player who has reached level 30 has them all.
constexpr int kAllOpen = 30;

// Plays levels with the game's own tables and pictures on saves kept in a temporary folder. A test
// calls start, then either taps as a finger would, through tapBar and tapCell, or hands a finished
// move to play; afterwards it compares counts, moves left, the chosen booster and the open panels.
// Start may be called repeatedly in a test, and the saves carry over from one call to the next.
class Boosters : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    Keys::setFile(std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf");
    FileUtils::getInstance()->setWritablePath(saves.path());
    // Comes after the writable path is set, so that the stores opened next use the temporary
    // folder.
    resetStores();
    // The game's packed tables, sheets and animations: the bar is looked at and tapped as the player sees it.
    FileUtils::getInstance()->setSearchPaths({SORVELLE_ASSETS});
    loadSourceTables();
    // The tables are shared by the whole process. They are emptied first so that nothing loaded by
    // an earlier test mixes with what is read here.
    ImageCfg::GetInstance()->clear();
    ResourceCfg::GetInstance()->clear();
    PropCfg::GetInstance()->clear();
    LanguageCfg::GetInstance()->clear();
    ASSERT_TRUE(ImageCfg::GetInstance()->init() && ResourceCfg::GetInstance()->init() &&
                PropCfg::GetInstance()->init() && LanguageCfg::GetInstance()->init());
    SkeletonManifest::getInstance()->load();
    // Kept so that TearDown can put it back once the test's models are gone.
    provider = PropCfg::GetInstance()->getPlayerProvider();
  }
  void TearDown() override {
    // The game works on the model through a raw pointer, so it is destroyed first. The same order
    // holds wherever the two are replaced.
    game.game.reset();
    game.model.reset();
    PropCfg::GetInstance()->setPlayerProvider(provider);
    resetStores();
    Utils::setCurrentPlayerID("");
    // The tables loaded for the bar would give the next test's level a booster bar of its own.
    ImageCfg::GetInstance()->clear();
    ResourceCfg::GetInstance()->clear();
    PropCfg::GetInstance()->clear();
    GameScene::TearDown();
  }
  static void resetStores() {
    // Drops what the stores hold in memory. The next use creates them anew and reads the files,
    // which is how a restart of the game is imitated.
    XmlDefault::destroyInstance();
    PlayerDefault::destroyInstance();
  }

  // A model reading the player's saves in the test's folder: the player has reached `reached` and holds `held`.
  static std::unique_ptr<DataMgr> playerModel(int reached, const std::map<int, int>& held) {
    auto m = std::make_unique<DataMgr>();
    m->routeSettingsToPlayer();
    m->initPlayerData();
    m->connectSettingsStores();
    Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, reached);
    // The store takes a change, not a total, so the difference is added: 5 wanted with 3 held adds
    // 2, and 0 wanted with 5 held adds -5. Boosters that are not in the map keep the count an
    // earlier start left in the same test.
    for (const auto& [id, n] : held) m->addIncrementForID(id, n - m->getPropCountForID(id));
    return m;
  }

  // Starts the level as level `number` for that player, with the boosters picked before it.
  void start(const LevelFixture& level, const std::map<int, int>& held, int reached = kAllOpen, int number = kAllOpen,
             const std::vector<int>& before = {}, HeadlessGame::Options options = tracedGame()) {
    // The running game still points at the old model, so it goes before the model is replaced in
    // the next step.
    game.game.reset();
    game.model = playerModel(reached, held);
    // The picks have to be in the model before the level starts, because they are placed and
    // charged during the start.
    for (const int id : before) game.model->selectProp(id);
    game.game = std::make_unique<HeadlessGame>(options, game.model.get());
    levelparser parser;
    // A failed ASSERT leaves only this helper. The test that called start goes on, so its later
    // failures may merely follow from this one.
    ASSERT_TRUE(parser.loadJsonText(level.json(), "booster test"));
    ASSERT_TRUE(game->start(parser.getLevelData(), number, 7));
    ASSERT_TRUE(game->isWaiting());
  }

  int count(int id) const { return game.m().getPropCountForID(id); }
  // Looks for the text anywhere in a trace line, so a short part may match more lines than
  // intended.
  bool traced(const std::string& part) const {
    for (const std::string& line : game->traceLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Answers whether the popup was requested, which is not the same as being on screen. Tests ask
  // LayerMgr for the latter.
  bool popupAsked(int state) const {
    for (const auto& [s, data] : game.layer().getRequestedPopups())
      if (s == state) return true;
    return false;
  }
  // Taps the booster's bar button (the panel slides up); then each cell.
  R tapBar(int id) {
    Vec2 at;
    EXPECT_TRUE(game.layer().getPropButtonWorld(id, at));
    // The old answer is cleared so that the one returned belongs to this tap. The 60 frames that
    // follow give the panel time to finish sliding.
    game.layer().clearPropResponse();
    game->app().touchDown(at);
    game->app().touchUp(at);
    game->app().runFrames(60);
    return game.layer().getPropResponse();
  }
  R tapCell(int r, int c) {
    // Neither clears the answer nor runs frames: a tap that nobody answers returns the previous
    // answer, and a booster that was just used is still acting when this returns.
    const Vec2 at = game.layer().cellToWorld(r, c);
    game->app().touchDown(at);
    game->app().touchUp(at);
    return game.layer().getPropResponse();
  }

  // Declared before the game so that it is destroyed after it: the folder has to be there for as
  // long as anything may still write to it.
  TempDir saves;
  PropCfg::PlayerProvider provider;
  PlayedGame game;
};

// The badge and its number on a booster's bar button.
struct Badge {
  std::string picture;
  std::string text;
  bool textShown = false;
  bool shown = false;
};
// The badge hangs on the button and the number on the badge, both tagged with the booster's id. If
// the button or badge is missing, the result is the same "not shown" as for a hidden badge, so a
// test that needs to tell them apart has to check getPropButton itself.
Badge badgeOf(const GameLayer& layer, int id) {
  Badge b;
  const ui::Button* button = layer.getPropButton(id);
  if (button == nullptr) return b;
  const auto* badge = dynamic_cast<const Sprite*>(button->getChildByTag(id));
  if (badge == nullptr) return b;
  b.picture = badge->getSpriteFrameName();
  b.shown = badge->isVisible();
  if (const auto* number = dynamic_cast<const Label*>(badge->getChildByTag(id))) {
    b.text = number->getString();
    b.textShown = number->isVisible();
  }
  return b;
}

bool hasColourBomb(const DataMgr& m) {
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      if (const Chocolate* p = m.chocolateAtRowColumn(r, c); p && (p->getChocolateID() & PieceID::kColourBomb))
        return true;
  return false;
}

TEST_F(Boosters, TheBadgesShowTheCountUpTo99AndTheEmptyPictureAtNone) {
  const struct {
    int held;
    const char* picture;
    const char* text;
  } cases[] = {{0, "ui_tool_6_2.png", ""}, {1, "ui_tool_6_3.png", "1"}, {99, "ui_tool_6_3.png", "99"},
               {100, "ui_tool_6_3.png", "99+"}, {12345, "ui_tool_6_3.png", "99+"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.held);
    // Each round starts on the saves of the one before, with the count moved to the new value. The
    // cases sit on both sides of the two borders: 0 and 1 for the picture, 99 and 100 for the
    // "99+".
    start(blueRunBoard(), {{1002, k.held}});
    const Badge b = badgeOf(game.layer(), 1002);
    EXPECT_TRUE(b.shown);
    EXPECT_EQ(b.picture, k.picture);
    EXPECT_EQ(b.textShown, k.held > 0);
    // At zero the number is hidden, so its text is left unchecked.
    if (k.held > 0) {
      EXPECT_EQ(b.text, k.text);
    }
  }
  // The bar holds the boosters of the table in order, +3 moves last.
  std::vector<int> bar;
  for (const int id : {1001, 1002, 1003, 1005, 1010})
    if (game.layer().getPropButton(id) != nullptr) bar.push_back(id);
  EXPECT_EQ(bar, (std::vector<int>{1001, 1002, 1003, 1005, 1010}));
}

TEST_F(Boosters, ALockedBoosterOnlyShakesItsLockAndChargesNothing) {
  // The hammer opens at level 16.
  start(blueRunBoard(), {{1002, 5}}, 15, 15);
  EXPECT_FALSE(badgeOf(game.layer(), 1002).shown);
  EXPECT_EQ(tapBar(1002), R::Locked);
  EXPECT_EQ(game.m().getSelectedProp(), 0);
  EXPECT_EQ(count(1002), 5);
  std::string why;
  // The same refusal when the move is given directly instead of tapped. A replay therefore cannot
  // use a booster the player has not opened.
  EXPECT_FALSE(game->play(GameMove::booster(1002, {{4, 4}}), &why));
  EXPECT_EQ(why, "locked");
}

TEST_F(Boosters, NoneLeftSaysBoostersCannotBeBoughtYetAndChargesNothing) {
  start(blueRunBoard(), {{1002, 0}});
  EXPECT_EQ(tapBar(1002), R::NotOwned);
  // The shop is only asked for. What the player actually sees is the message checked next, and no
  // booster panel opens.
  EXPECT_TRUE(popupAsked(LayerState::kPropShopPop));
  EXPECT_NE(LayerMgr::GetInstance()->getPopByState(LayerState::kTipMsgPop), nullptr) << "the player is told";
  EXPECT_EQ(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop), nullptr);
  EXPECT_EQ(game.m().getSelectedProp(), 0);
  EXPECT_EQ(count(1002), 0);
}

// A stand-in for the tutorial popup: on entering it records the boosters it introduces, as the real one does.
class IntroducingGuidePop : public BasePop {
 public:
  void onEnter() override {
    BasePop::onEnter();
    std::vector<const PropInfo*> all;
    PropCfg::GetInstance()->getPropInfoList(all, 3);
    const auto* game = dynamic_cast<GameLayer*>(LayerMgr::GetInstance()->getLayerByState(LayerState::kGame));
    // Without a game layer the level falls back to 0 instead of failing.
    const int level = game ? game->getModel().getGameLevel() : 0;
    // Passing true makes isFirstPropOpened set the mark. It is set only for boosters whose opening
    // level equals the level being played, such as 1001 at level 20.
    for (const PropInfo* p : all)
      if (PropCfg::getPropOpenLevel(p->id) == level) PropCfg::GetInstance()->isFirstPropOpened(p->id, true);
  }
};

TEST_F(Boosters, ABoosterThatOpensAtThisLevelIsIntroducedOnce) {
  HeadlessGame::Options options = tracedGame();
  options.tutorials = true;
  // The magic wand opens at level 20.
  const struct {
    const char* name;
    int level;
    bool introduced;
  } visits[] = {{"first visit", 20, true}, {"second visit", 20, false}, {"a later level", 21, false}};
  // The three visits share one set of saves. The mark set on the first is what keeps the second
  // quiet at the same level, and at 21 no introduction for the wand is due.
  for (const auto& v : visits) {
    SCOPED_TRACE(v.name);
    AppDelegate::resetShell();
    LayerMgr::registerPop(LayerState::kGuidePop, [] { return createInitialised<IntroducingGuidePop>(); });
    start(blueRunBoard(), {{1001, 2}}, v.level, v.level, {}, options);
    game->app().runFrames(120);
    EXPECT_EQ(popupAsked(LayerState::kGuidePop), v.introduced);
    if (v.introduced) {
      // The introduction finds the button where the bar shows it.
      Vec2 button;
      ASSERT_TRUE(game.layer().getPropButtonWorld(1001, button));
      // The level stores the button's place for the introduction to point at. A tolerance of one
      // unit absorbs rounding between the two ways of working it out.
      const Vec2 stored = game.m().getPropPosition(1001);
      EXPECT_NEAR(stored.x, button.x, 1.0f);
      EXPECT_NEAR(stored.y, button.y, 1.0f);
    }
    // The popup would otherwise stay up into the next visit.
    LayerMgr::GetInstance()->removeLayerByState(LayerState::kGuidePop);
  }
}

TEST_F(Boosters, TheFreeSwitchSwapsWithoutAMatchAndUsesNoMove) {
  const struct {
    const char* name;
    std::pair<int, int> a, b;
    bool matches;
  } cases[] = {{"no match", {0, 0}, {0, 1}, false}, {"the swap makes the blue run", {4, 5}, {4, 4}, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    start(blueRunBoard(), {{1003, 3}});
    // Both ids are read before the move, since afterwards the pieces are in each other's cells or
    // already removed.
    const int before = game.m().chocolateAtRowColumn(k.a.first, k.a.second)->getChocolateID();
    const int other = game.m().chocolateAtRowColumn(k.b.first, k.b.second)->getChocolateID();
    const int moves = game.m().getGameValue();
    ASSERT_TRUE(game->play(GameMove::booster(1003, {k.a, k.b})));
    EXPECT_EQ(game.m().getGameValue(), moves) << "a free switch uses no move";
    EXPECT_EQ(count(1003), 2);
    EXPECT_EQ(game.m().getSelectedProp(), 0);
    EXPECT_EQ(game->movesPlayed(), 0);
    if (k.matches) {
      // An upper limit, not an exact number: pieces falling into the gap may match and remove more
      // than the run itself.
      EXPECT_LE(game.m().getGoalList()[0].remaining, 27) << "the run the swap made was removed";
    } else {
      // Without a match the pieces stay exchanged. An ordinary swap that matches nothing would be
      // turned back.
      EXPECT_EQ(game.m().chocolateAtRowColumn(k.b.first, k.b.second)->getChocolateID(), before);
      EXPECT_EQ(game.m().chocolateAtRowColumn(k.a.first, k.a.second)->getChocolateID(), other);
    }
  }
}

TEST_F(Boosters, TappingTheFirstSwitchPieceAgainLetsItGoAndKeepsTheSwitch) {
  start(blueRunBoard(), {{1003, 3}});
  ASSERT_EQ(tapBar(1003), R::Selected);
  EXPECT_EQ(tapCell(4, 4), R::FirstPicked);
  ASSERT_NE(game.layer().getFirstSwitchPiece(), nullptr);
  // The same panel is read before and after the second tap, which shows that its text changes in
  // place and that no new panel is opened.
  const auto* panel = dynamic_cast<const PropPop*>(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getDescription(), LanguageCfg::GetInstance()->getLanguageStringForID(10131));
  EXPECT_EQ(tapCell(4, 4), R::Deselected);
  EXPECT_EQ(game.layer().getFirstSwitchPiece(), nullptr);
  EXPECT_EQ(game.m().getSelectedProp(), 1003) << "the free switch stays chosen";
  EXPECT_EQ(panel->getDescription(), LanguageCfg::GetInstance()->getLanguageStringForID(1012));
  // A new first piece, then one that is no neighbour: the choice ends, nothing charged.
  EXPECT_EQ(tapCell(2, 2), R::FirstPicked);
  // The cells (2, 2) and (7, 7) do not touch. Unlike tapping the same piece twice, this gives up
  // the booster as well as the piece.
  EXPECT_EQ(tapCell(7, 7), R::Cancelled);
  EXPECT_EQ(game.m().getSelectedProp(), 0);
  EXPECT_EQ(game.layer().getFirstSwitchPiece(), nullptr);
  EXPECT_EQ(count(1003), 3);
}

TEST_F(Boosters, ABoosterChosenWhileTheLastPanelSlidesAwayGetsAPanelOfItsOwn) {
  start(blueRunBoard(), {{1001, 5}, {1003, 5}});
  ASSERT_EQ(tapBar(1001), R::Selected);
  // The wand's button again gives the wand up; the switch is tapped while that panel is still on its way out.
  Vec2 wand, swap;
  // Both places are looked up beforehand, so that nothing but the two frames below comes between
  // the wand's tap and the switch's.
  ASSERT_TRUE(game.layer().getPropButtonWorld(1001, wand));
  ASSERT_TRUE(game.layer().getPropButtonWorld(1003, swap));
  // Tapped by hand because tapBar runs 60 frames, after which the old panel would be gone and the
  // overlap under test would not happen.
  game->app().touchDown(wand);
  game->app().touchUp(wand);
  EXPECT_EQ(game.m().getSelectedProp(), 0);
  game->app().runFrames(2);
  ASSERT_NE(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop), nullptr) << "still sliding away";
  game.layer().clearPropResponse();
  game->app().touchDown(swap);
  game->app().touchUp(swap);
  EXPECT_EQ(game.layer().getPropResponse(), R::Selected);
  // Long enough for the old panel to finish leaving. Its removal must not take the new one with
  // it, since both answer to the same layer state.
  game->app().runFrames(60);
  const auto* panel = dynamic_cast<const PropPop*>(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop));
  ASSERT_NE(panel, nullptr) << "the switch has its panel";
  EXPECT_EQ(panel->getPropID(), 1003);
  EXPECT_EQ(panel->getDescription(), LanguageCfg::GetInstance()->getLanguageStringForID(1250));
  EXPECT_EQ(game.m().getSelectedProp(), 1003);
  // And it is played as chosen: no wand was charged.
  EXPECT_EQ(tapCell(4, 5), R::FirstPicked);
  // The two cells are neighbours, so the second tap plays the switch. The counts are read after
  // settling: 5 - 1 = 4 switches, with the wand that was given up still at 5.
  EXPECT_EQ(tapCell(4, 4), R::Used);
  game->settle();
  EXPECT_EQ(count(1003), 4);
  EXPECT_EQ(count(1001), 5);
  EXPECT_EQ(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop), nullptr);
}

TEST_F(Boosters, TheWandOnALoneColourStillMakesABombAndBlastsIt) {
  LevelFixture s = blueRunBoard();
  s.guides[{2, 2}] = 6;  // the only piece of its colour
  start(s, {{1001, 2}});
  const int moves = game.m().getGameValue();
  // With no second piece of this colour the bomb has no partner to clear, yet it still fires and
  // scores.
  ASSERT_TRUE(game->play(GameMove::booster(1001, {{2, 2}})));
  EXPECT_TRUE(traced("magicWand"));
  EXPECT_TRUE(traced("wandBlast"));
  // The wand over the piece, the piece turned into a colour bomb, the bomb firing.
  EXPECT_EQ(game.layer().getPlayedEffects(),
            (std::vector<int>{EffectCode::kMagicWand, EffectCode::kPieceChanged, EffectCode::kColourBombFires}));
  EXPECT_FALSE(hasColourBomb(game.m())) << "the bomb went off";
  EXPECT_GT(game.m().getGameScore(), 0);
  EXPECT_EQ(game.m().getGameValue(), moves);
  EXPECT_EQ(count(1001), 1);
}

TEST_F(Boosters, AHammerOrWandTapThatCannotApplyChargesNothing) {
  LevelFixture s = blueRunBoard();
  // Gives the cell at row 0, column 0 nothing that the hammer or the wand can act on. Both get the
  // same refusal and the same reason.
  s.rows[0] = "#........";
  for (const int id : {1001, 1002}) {
    SCOPED_TRACE(id);
    start(s, {{id, 4}});
    std::string why;
    EXPECT_FALSE(game->play(GameMove::booster(id, {{0, 0}}), &why));
    EXPECT_EQ(why, "no-target");
    EXPECT_EQ(count(id), 4);
    EXPECT_EQ(game.m().getSelectedProp(), 0);
    // The choice is dropped at once but the panel needs frames to slide off, so it is looked for
    // only after them.
    game->app().runFrames(60);
    EXPECT_EQ(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop), nullptr) << "the panel slid away";
    // A tap beside the board gives the choice up as well.
    ASSERT_EQ(tapBar(id), R::Selected);
    // Eight units in from the screen's top left corner, with y growing upwards: on the screen but
    // beside the board. It ends the choice just as a useless cell does.
    game->app().touchDown(VisibleRect::leftTop() + Vec2(8, -8));
    game->app().touchUp(VisibleRect::leftTop() + Vec2(8, -8));
    EXPECT_EQ(game.m().getSelectedProp(), 0);
    EXPECT_EQ(count(id), 4);
  }
}

TEST_F(Boosters, TapsWhileABoosterActsNeitherChargeNorChooseAnything) {
  const struct {
    int id;
    std::vector<std::pair<int, int>> cells;
  } uses[] = {{1002, {{6, 6}}}, {1001, {{2, 2}}}, {1003, {{4, 5}, {4, 4}}}, {1005, {}}};
  for (const auto& u : uses) {
    SCOPED_TRACE(u.id);
    // All five are held and open, so a tap that slipped through on any of them would show as a
    // changed count.
    const std::map<int, int> held{{1001, 5}, {1002, 5}, {1003, 5}, {1005, 5}, {1010, 5}};
    start(blueRunBoard(), held);
    const int moves = game.m().getGameValue();
    ASSERT_EQ(tapBar(u.id), R::Selected);
    // The shuffle aims at no cell. It is started from the confirm button on its panel instead.
    if (u.cells.empty()) {
      const auto* panel = dynamic_cast<const PropPop*>(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop));
      ASSERT_NE(panel, nullptr);
      const ui::Button* b = panel->getConfirmButton();
      // Measured from the button's lower left corner, so half the width and half the height give
      // its middle.
      const Vec2 at = b->convertToWorldSpace({b->getContentSize().width / 2, b->getContentSize().height / 2});
      game->app().touchDown(at);
      game->app().touchUp(at);
    }
    for (const auto& [r, c] : u.cells) tapCell(r, c);
    ASSERT_EQ(game.layer().getPropResponse(), R::Used);
    // Every frame while the screen takes no touch (until the turn ends): every bar button, a piece, a slide.
    const EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    int frames = 0;
    // The dispatch being off is the sign that the booster is still acting, so the loop ends when
    // touches count again. The limit of 1200 stops it if that does not happen.
    for (; frames < 1200 && !input->isEnabled(); ++frames) {
      for (const int id : {1001, 1002, 1003, 1005, 1010}) {
        Vec2 at;
        ASSERT_TRUE(game.layer().getPropButtonWorld(id, at));
        game->app().touchDown(at);
        game->app().touchUp(at);
      }
      tapCell(1, 1);
      // This slide is the swap that makes the blue run on this board, so if it were accepted it
      // would use a move and show in the count below.
      game->app().touchDown(game.layer().cellToWorld(4, 5));
      game->app().touchMove(game.layer().cellToWorld(4, 4));
      game->app().touchUp(game.layer().cellToWorld(4, 4));
      game->app().runFrames(1);
    }
    EXPECT_GT(frames, 1) << "the booster's action takes time";
    game->settle();
    EXPECT_TRUE(game->isWaiting()) << "the turn ended";
    // Only the booster that was used is one lower: 5 becomes 4, the others stay at 5. The
    // unchanged moves also show that none of the taps on +3 moves took effect.
    for (const auto& [id, n] : held) EXPECT_EQ(count(id), id == u.id ? n - 1 : n) << id;
    EXPECT_EQ(game.m().getGameValue(), moves) << "no move used, none added";
    EXPECT_EQ(game.m().getSelectedProp(), 0);
    EXPECT_EQ(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop), nullptr);
  }
}

TEST_F(Boosters, PreLevelBoostersBeyondThePlainPiecesAreNeitherPlacedNorCharged) {
  // Candy canes everywhere but two plain pieces.
  LevelFixture s = blueRunBoard();
  s.rows = std::vector<std::string>(9, "CCCCCCCCC");
  // Leaves plain pieces at columns 0 and 8 of the bottom row only. The picks are served in order:
  // 1006 and 1007 take these two and drop from 2 to 1, and 1009 finds no place and stays at 2.
  s.rows[8] = ".CCCCCCC.";
  // The pieces the fixture fixes by position would otherwise override the rows written here.
  s.guides.clear();
  start(s, {{1006, 2}, {1007, 2}, {1009, 2}}, kAllOpen, kAllOpen, {1006, 1007, 1009});
  EXPECT_EQ(count(1006), 1);
  EXPECT_EQ(count(1007), 1);
  EXPECT_EQ(count(1009), 2) << "no plain piece was left for the colour bomb";
  const int stripes = [&] {
    int n = 0;
    for (const int c : {0, 8}) {
      const Chocolate* p = game.m().chocolateAtRowColumn(8, c);
      // Either direction counts, and a piece adds at most one, so a sum of 2 means both plain
      // pieces became striped.
      n += p && (p->getChocolateID() & (PieceID::kStripeH | PieceID::kStripeV)) ? 1 : 0;
    }
    return n;
  }();
  EXPECT_EQ(stripes, 2);
  EXPECT_FALSE(hasColourBomb(game.m()));
  EXPECT_TRUE(game.m().getSelectedProps().empty()) << "the list is used up";
}

TEST_F(Boosters, PreLevelBoostersGoOnPlainPiecesNeverOnTheDesignersSpecials) {
  // Candy canes but for a vertical striped piece, a colour bomb and one plain piece.
  LevelFixture s = blueRunBoard();
  s.rows = std::vector<std::string>(9, "CCCCCCCCC");
  s.rows[8] = "5CCC3CCC5";
  s.guides.clear();
  // A special piece is its flag joined with its colour. These two replace the 5s at the ends of
  // the row, which leaves the 3 in the middle as the only plain piece.
  s.guides[{8, 0}] = PieceID::kStripeV | 5;
  s.guides[{8, 8}] = PieceID::kColourBomb | 5;
  start(s, {{1007, 2}, {1009, 2}}, kAllOpen, kAllOpen, {1007, 1009});
  // The piece keeps its colour 3 and gains the stripe flag. The designer's pieces must come
  // through with exactly the ids they were given.
  EXPECT_EQ(game.m().chocolateAtRowColumn(8, 4)->getChocolateID(), PieceID::kStripeV | 3) << "the plain piece";
  EXPECT_EQ(count(1007), 1);
  EXPECT_EQ(count(1009), 2) << "no plain piece was left: the colour bomb already there is no use of the booster";
  EXPECT_EQ(game.m().chocolateAtRowColumn(8, 0)->getChocolateID(), PieceID::kStripeV | 5);
  EXPECT_EQ(game.m().chocolateAtRowColumn(8, 8)->getChocolateID(), PieceID::kColourBomb | 5);
}

TEST_F(Boosters, ThreeMoreMovesAddAtOnceOnTheBarAndAfterTheFlightBeforeTheLevel) {
  start(blueRunBoard(), {{1010, 2}});
  const int moves = game.m().getGameValue();
  // Used straight from the bar: there is no cell to choose and nothing to confirm. The gain of
  // exactly 3 also shows that the use itself cost no move.
  EXPECT_EQ(tapBar(1010), R::Used);
  EXPECT_EQ(game.m().getGameValue(), moves + 3) << "at once, with no move used";
  EXPECT_EQ(count(1010), 1);
  EXPECT_EQ(game.m().getSelectedProp(), 0);
  EXPECT_EQ(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop), nullptr) << "no panel for +3 moves";

  // The second start brings the count back from 1 to 2, so the 1 below is this pick's own charge.
  // The level's 20 moves are read once the game is waiting, when the three have arrived: 23.
  start(blueRunBoard(), {{1010, 2}}, kAllOpen, kAllOpen, {1010});
  EXPECT_EQ(game.m().getGameValue(), 20 + 3);
  EXPECT_EQ(count(1010), 1);
}

TEST_F(Boosters, EachUseTakesOneFromTheStoreAndTheCountsSurviveARestart) {
  start(blueRunBoard(), {{1001, 5}, {1002, 5}, {1003, 5}, {1005, 5}, {1010, 5}});
  const struct {
    GameMove move;
    int id;
  } uses[] = {{GameMove::booster(1002, {{6, 6}}), 1002},         {GameMove::booster(1001, {{2, 2}}), 1001},
              {GameMove::booster(1003, {{0, 0}, {0, 1}}), 1003}, {GameMove::booster(1005), 1005},
              {GameMove::booster(1010), 1010},                   {GameMove::booster(1002, {{1, 1}}), 1002}};
  // Follows what the store should hold. The hammer is used twice and ends at 3, the other four at
  // 4.
  std::map<int, int> expected{{1001, 5}, {1002, 5}, {1003, 5}, {1005, 5}, {1010, 5}};
  for (const auto& u : uses) {
    SCOPED_TRACE(gameMoveText(u.move));
    std::string why;
    ASSERT_TRUE(game->play(u.move, &why)) << why;
    --expected[u.id];
    // All five counts are checked after every use, so a charge to the wrong booster is caught at
    // the move that made it.
    for (const auto& [id, n] : expected) EXPECT_EQ(count(id), n) << id;
    EXPECT_EQ(badgeOf(game.layer(), u.id).text, std::to_string(expected[u.id]));
  }
  // A use given up changes nothing.
  EXPECT_FALSE(game->play(GameMove::booster(1003, {{4, 4}})));
  EXPECT_EQ(count(1003), expected[1003]);

  // The game restarts: the stores are read back from the files.
  game.game.reset();
  game.model.reset();
  resetStores();
  DataMgr restarted;
  restarted.routeSettingsToPlayer();
  restarted.initPlayerData();
  for (const auto& [id, n] : expected) EXPECT_EQ(restarted.getPropCountForID(id), n) << id;
}

TEST_F(Boosters, AShuffleWithNothingToMixIsNotChargedAndThePanelSaysWhy) {
  // Candy canes everywhere; a colour bomb beside two pieces of different colours: the board has moves (the
  // bomb's swaps), yet no colour has three pieces a shuffle may move.
  LevelFixture s = blueRunBoard();
  s.rows = std::vector<std::string>(9, "CCCCCCCCC");
  s.rows[4] = "CC12C5CCC";
  s.guides.clear();
  // Puts the bomb on the cane in the middle of the row, between the 2 and the 5. Colours 1, 2 and
  // 5 then appear once each among the pieces a shuffle may move.
  s.guides[{4, 4}] = 0x105;
  start(s, {{1005, 3}});
  // A picture of the whole board before the attempt, so that any piece moved by a refused shuffle
  // is noticed.
  const std::string before = snapshot(game.m(), "");
  ASSERT_EQ(tapBar(1005), R::Selected);
  const auto* panel = dynamic_cast<const PropPop*>(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop));
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->getConfirmButton(), nullptr);
  const ui::Button* confirm = panel->getConfirmButton();
  const Vec2 at = confirm->convertToWorldSpace({confirm->getContentSize().width / 2, confirm->getContentSize().height / 2});
  game->app().touchDown(at);
  game->app().touchUp(at);
  game->app().runFrames(60);
  EXPECT_EQ(game.layer().getPropResponse(), R::NoEffect);
  EXPECT_EQ(count(1005), 3) << "a shuffle that would change nothing is not charged";
  EXPECT_EQ(snapshot(game.m(), ""), before);
  // The pointer is compared, not just checked for null: it has to be the same panel, now with a
  // different text.
  ASSERT_EQ(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop), panel) << "the panel stays up";
  EXPECT_EQ(panel->getDescription(), LanguageCfg::GetInstance()->getLanguageStringForID(1291));
  // If the language table lacked this entry, both sides of the comparison above could be empty and
  // still match.
  EXPECT_FALSE(panel->getDescription().empty());
  // A refused shuffle stays chosen when it is played by finger, so the player can read the reason
  // and has to give it up himself.
  EXPECT_EQ(game.m().getSelectedProp(), 1005);
  // A tap beside the board gives it up; the board waits for a move again, nothing charged.
  game->app().touchDown(VisibleRect::leftTop() + Vec2(8, -8));
  game->app().touchUp(VisibleRect::leftTop() + Vec2(8, -8));
  game->app().runFrames(60);
  EXPECT_EQ(game.m().getSelectedProp(), 0);
  EXPECT_EQ(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop), nullptr);
  EXPECT_TRUE(game->isWaiting());
  EXPECT_EQ(count(1005), 3);
  // The same use played as a replay plays it is refused with its reason and leaves nothing chosen.
  std::string why;
  // Played as a finished move there is no player to give it up, so play clears the choice itself
  // before it returns, and the game waits for the next move.
  EXPECT_FALSE(game->play(GameMove::booster(1005), &why));
  EXPECT_EQ(why, "no-target");
  EXPECT_EQ(count(1005), 3);
  EXPECT_EQ(game.m().getSelectedProp(), 0);
  EXPECT_TRUE(game->isWaiting());
}

}  // namespace

