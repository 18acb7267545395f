#pragma once
// The level-play screen (state 8). It owns the visual board and drives the board model: it hands a player's swap
// to the model, asks for matches, lets the blast waves run, lets the pieces fall frame by frame, chains the
// cascades, runs the between-moves events (track shift, creatures, clouds) and decides the level's outcome, which
// it reports by asking LayerMgr for a result popup.
//
// One class over files by concern:
//   GameLayer.cpp          life, notifications, the model's deferred requests, the step helpers and the trace
//   GameLayer_turn.cpp     swaps, matches, blast waves, the fall, the next turn, the shuffle, sounds, input switch
//   GameLayer_blasts.cpp   what a blast did (removed sprites, effects, goals, scores), timed blasts, the fall
//   GameLayer_input.cpp    touches, the swap request, the hint, pause and back key
//   GameLayer_outcome.cpp  the end of a move, the between-moves events, the result popups, continuing
//   GameLayer_bonus.cpp    the end bonus and the pending special list
//   GameLayer_board.cpp    building the board, the piece sprites, the information bar, the level intro
//   GameLayer_effects.cpp  effects, floating scores, goal items and the score display
//
// Everything runs on the engine's main thread. Steps are chained by actions run on this node: "after d s, f" is a
// delay of d seconds and a call of f (runAfter); a delay of 0 is the next tick, never the current call. Only turn
// steps run as actions on this node, so the board waits for a move exactly when input is on, the level is not
// decided and this node runs no action (isWaitingForMove). Cosmetic timers (the sound throttle) run elsewhere.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "layers/BaseLayer.h"
#include "objects/CTrack.h"
#include "managers/LayerState.h"
#include "utils/GameLayerSink.h"
#include "utils/Random.h"

class CTile;
class Chain;
class Chocolate;
class ChocolateSprite;
class ClippingNode;
class DataMgr;
class Label;
class LayerColor;
class MonsterSprite;
class ProgressTimer;
class SkeletonAnimation;
class TargetListNode;
class Sprite;
struct BlastHit;
struct EatStep;
struct BlastReport;
namespace ui {
class Button;
}

class GameLayer : public BaseLayer, public GameLayerSink {
 public:
  // Action tags on the layer.
  static constexpr int kTagEndBonusTimer = 900;   // the pending special list going off one by one
  static constexpr int kTagTimedBlast = 901;      // a wait before a timed blast (colour-bomb targets, the sweep)
  static constexpr int kTagAfterEvents = 369;     // the continuation after a track shift or a creatures' turn
  static constexpr int kTagBlastWave = 777;       // the blast-wave timer
  // Seconds.
  static constexpr double kSwapTime = 0.13333334;
  static constexpr double kWaveTime = 0.06666667;
  static constexpr double kBlastTimeStep = 0.26666668;
  static constexpr double kHintDelay = 6.0;
  // The game-over popup's "LAYER_ID" when a shuffle found no arrangement with a possible move.
  static constexpr int kNoArrangementLayer = 111;

  // What the last touched-in swap request came to (the headless driver explains refused moves with it).
  enum class SwapResponse {
    None,        // no request since the last clear
    NotTaken,    // the touch did not start on a piece that can be moved
    Bump,        // the slide led off the board, onto an empty cell or an eating animal
    Nudge,       // a piece that cannot move: only the nudge played
    Invalid,     // the swap played there and back: no run, or a refused combination
    Ignored,     // nothing happened (a tutorial step's cells, a swap the rules do not allow)
    Swapped,     // the swap was performed: a move
  };

  // One line of the turn trace: the operation and its arguments, at the virtual time given.
  using TraceSink = std::function<void(double time, const std::string& line)>;

  // model: the game's model when null.
  explicit GameLayer(DataMgr* model = nullptr);
  ~GameLayer() override;
  const char* getTypeName() const override { return "GameLayer"; }
  bool init() override;
  void goBack() override;
  void update(float dt) override;

  DataMgr& getModel() const { return m_; }

  // ---- the model's deferred requests: every one is carried out on the next tick ----
  void callbackForID(int id, const GameLayerPayload& payload) override;

  // ---- turn cycle (GameLayer_turn.cpp) ----
  void startSwap(Chocolate* a, Chocolate* b);
  void animateSwap(Chocolate* a, Chocolate* b, bool free);
  void animateSpecialSwap(Chocolate* a, Chocolate* b);
  void animateInvalidSwap(Chocolate* a, Chocolate* b);
  void animateInvalidMiniSwap(Chocolate* a, Chocolate* b, bool isShort);
  void animateSwapCompletion(bool free);
  void animateSpecialSwapCompletion(Chocolate* a, Chocolate* b);
  void animateInvalidSwapCompletion();
  void handleMatches(bool noMove, bool afterFall, bool quiet);
  void animateMatchedChainNew(std::vector<Chain*>& chains, bool sideHits, bool hold);
  void animateRunChainsNew(std::vector<Chain*>& chains, bool sideHits);
  void blastItemList(bool force);
  void animateRunUpdateNew();
  void beginNextTurn(bool noMove, bool afterFall, bool quiet);
  void stopUpdate();
  bool checkNoMoveAndFalldown() const;
  void animateFallingChocolateCompletion();
  void animateRearrangeChocolate();
  void animateRearrangeChocolateCompletion();
  void animateComboTip(int combo);
  void hideVoice();
  // Sound with throttling: one effect starts at most once per 1/15 s.
  void playEffect(const std::string& name);
  void playEffectCallabck(const std::string& name);
  void removeAudioEffect(const std::string& name);
  // Input on or off: touchToo switches the scene's event dispatch as a whole; the hint timer follows enable.
  void showButton(bool enable, bool touchToo);
  // Whether a swap of a and b plays there and back (both can move) rather than a nudge.
  bool isAnimateInvalidSwap(const Chocolate* a, const Chocolate* b) const;

  // ---- input (GameLayer_input.cpp) ----
  bool onTouchBegan(const Vec2& point);
  void onTouchMoved(const Vec2& point);
  void onTouchEnded(const Vec2& point);
  void trySwap(int dx, int dy);
  void startShowTip();
  void stopShowTip();
  void animateSwapTip(float dt);
  void animateStartSwapTip(const std::string& text);
  void clickPauseEvent();
  Vec2 getSelectedCell() const { return selected_; }

  // ---- end of a move and the level's outcome (GameLayer_outcome.cpp) ----
  void decrementMoves(bool noMove);
  void updateMoveLeft(bool pulse);
  void delayShowLayer(int state);
  void updateMoves(const std::string& text);
  void exchangeFinished(const std::string& text);
  void playBombEffect(const std::string& text);
  void playUpAnimalEffect(const std::string& text);
  void removeWinAnimate(const std::string& text);
  void delayRemoveWinAnimate();

  // ---- end bonus and the pending special list (GameLayer_bonus.cpp) ----
  void animateChocolateTime();
  void startChocolateTime();
  void startChocolateBlastTime();
  void delayStartChocolateBlastTime();
  void addChocolateToBlastTime(Chocolate* piece);
  void startChocolateTimeBlast();
  void animateMoveLeftUpdateChocolateSecond(Chocolate* piece, bool now, int stripe);
  void updateAtRowColumnNewSecond(Chocolate* piece, bool now);
  // A tap on the board while the end bonus plays hurries it: the same ticks, kHurryTicksPerFrame of them per
  // frame, so it ends as it would have, only sooner. The hint says so until the tap.
  static constexpr int kHurryTicksPerFrame = 8;
  void offerEndBonusHurry();
  void hurryEndBonus();
  void endEndBonusHurry();
  bool isEndBonusHurried() const { return bonusHurried_; }
  Node* getEndBonusHint() const { return bonusHint_.get(); }

  // ---- board and pieces (GameLayer_board.cpp) ----
  void startGame();
  void initBackground();
  void showGameInfoNode();
  void addBg();
  void addTiles();
  // The piece clip's stencil: the board outline, or the whole screen.
  void addMaskNode(bool outline);
  // The ice picture of a tile follows the tile's ice (made, changed or removed).
  void refreshIce(CTile* tile);
  // Every belt segment plays one turn of its belt (after a track shift).
  void startTrackAnimations();
  // After the model's track shift: the ice rides with its tiles, what went round a belt end leaves by the end
  // and comes in at the start (copies clipped to the two cells), and the belts turn. The pieces' sprites that
  // stand away from their cells are left to slide.
  // True when a balloon carried a piece (the turn then waits for its landing).
  bool presentTrackShift(double duration);
  void addChocolates(bool first);
  void addExit();
  void addTracks();
  void showGameTargetNode();
  void delayFinished();
  void loadAnimationCallBack();
  void delayInitGame();
  void finishedInitGame();
  void delayShowGuide();
  void delayShowGuide2();
  void animateBuffering(Chocolate* piece, bool jump);
  // A sprite for a piece that has none, at the centre of cell (r, c), in the piece layer at z.
  ChocolateSprite* addSpriteForChocolate(Chocolate* piece, int r, int c, int z);
  // The piece layer's node space point of a cell centre, and the scene point (what a finger touches).
  Vec2 cellToWorld(int r, int c) const;
  Node* getBoardNode() const { return boardNode_.get(); }
  Node* getPieceLayer() const { return pieceLayer_.get(); }
  Node* getEffectLayer() const { return effectLayer_.get(); }
  Node* getLowerEffectLayer() const { return lowerEffectLayer_.get(); }
  Node* getIceLayer() const { return iceLayer_.get(); }
  Node* getTileLayer() const { return tileLayer_.get(); }
  Node* getTrackLayer() const { return trackLayer_.get(); }
  Node* getTrackShiftLayer() const { return shiftLayer_.get(); }
  ClippingNode* getPieceClip() const { return pieceClip_.get(); }
  Node* getInfoNode() const { return infoNode_.get(); }
  // Where the goals list stands in the information bar (an empty node of the list's size).
  Node* getGoalsArea() const { return goalsArea_.get(); }
  Sprite* getBackground() const { return background_.get(); }
  ProgressTimer* getScoreBar() const { return scoreBar_.get(); }
  // Marker of star n (1..3) on the score bar.
  Sprite* getStarMarker(int n) const;
  Label* getMovesLabel() const { return movesLabel_.get(); }
  Label* getScoreLabel() const { return scoreLabel_.get(); }
  // The score bar's fill for a score, in percent.
  float barPercentFor(int score) const;

  // ---- effects, scores and goals (GameLayer_effects.cpp) ----
  void postAnimationWithInfoNew(int row, int column, int effect, const std::string& text);
  void playAnimationWithInfoNew(const AnimateInfo& info);
  // A special-with-special swap played at the moved piece's cell (its combination code): two colour bombs fire
  // and their candy swirl turns over the board until the sweep reaches it; the other pairs show through their
  // pieces' own rays and blasts.
  void playCombination(int row, int column, int code);
  void playAnimation(const std::string& text);
  void playScoreCallback(int score, int x, int y, int red, int green, int blue);
  void playTargetCallback(int code, int x, int y);
  void postTargetNum(int code);
  void updateScore();
  // The effect a blast code posts at its cell (0: none; the creatures' removals and boss hits show otherwise).
  static int effectForHit(int code);
  // Effect numbers played so far, in order.
  const std::vector<int>& getPlayedEffects() const { return effects_; }

  // One pooled animation played once at a point of a layer and given back to its pool when it has played:
  // the one way every effect shows its animation (boosters and creatures use it too).
  struct EffectPlay {
    std::string pool;          // the pool (file stem) to take the animation from
    std::string animation;     // the named animation to play; the pool's name when empty
    Node* layer = nullptr;     // the effect layer when null
    Vec2 at;                   // in the layer's space
    int z = 0;
    float timeScale = 1.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;       // a stretch along the animation's own x (the colour bomb's lightning)
    double extraHold = 0.0;    // seconds it stays after its end before going back
    bool loop = false;         // loops until given back by hand (recycleEffect)
    float madeAt = 0.90789473f;  // the scale of an animation made when its pool has none free
    // Called once at that share of its length (0..1), then once more when it has played (share 1); the
    // animation may be null when its pool has none to give (the effect shows nothing but its moments come).
    std::vector<std::pair<float, std::function<void()>>> moments;
  };
  // The animation, or null when its files cannot be made (logged once; the moments still come). Its length
  // at time scale 1 is returned through length when given (0 without an animation).
  SkeletonAnimation* playEffectAnimation(EffectPlay play, float* length = nullptr);
  // Gives an effect's animation back now (a looping one, or one cut short).
  void recycleEffect(SkeletonAnimation* animation);
  void recycleSkeletonAnimationForNameNew(SkeletonAnimation* animation, const std::string& name);
  // Off: effects make, pose and wait for no animation (their sounds and moments still come), and the level's
  // pools are not filled; for headless games nobody watches.
  void setEffectsShown(bool on) { effectsShown_ = on; }
  // Effect animations playing now.
  std::size_t getLiveEffectCount() const { return liveEffects_.size(); }
  // Floating score labels made in advance and in use now.
  std::size_t getScoreLabelPoolSize() const { return scoreLabels_.size(); }
  // Nodes the screen keeps made in advance for play: floating score labels and praise words.
  std::size_t getPreparedNodeCount() const;
  // Piece sprites made so far (a move makes one for each piece that comes in, and nothing else).
  std::size_t getPieceSpritesMade() const { return pieceSpritesMade_; }
  // A praise word's picture, made in advance and shown again (one more when it is still showing).
  std::shared_ptr<Sprite> takePraiseWord(const std::string& picture);

  // ---- boosters (GameLayer_props.cpp) ----
  // What the last tap on the booster bar, or on the board with a booster chosen, came to (the headless driver
  // explains refused booster uses with it).
  enum class PropResponse {
    None,         // no tap since the last clear
    Locked,       // the booster is not open yet: its lock shook
    NotOwned,     // none left: the shop was offered (or the player was told it cannot be bought yet)
    Selected,     // chosen: its panel opened
    FirstPicked,  // the free switch's first piece was picked
    Deselected,   // the free switch's first piece was tapped again and let go; the booster stays chosen
    Ignored,      // a tap that does nothing with this booster (the shuffle waits for its confirmation)
    Cancelled,    // the choice was given up: a tap that may not use the booster, or beside the board
    NoEffect,     // the booster would change nothing (a shuffle with nothing to mix): not charged, still chosen
    Used,         // charged, and its action started
  };
  static constexpr int kPropBarOrder = 999;
  static constexpr const char* kPropBarInner = "ui_uio_2";
  // Builds the booster bar (once per screen).
  void showPropListNode();
  // A bar button: selects its booster, offers the shop, or (+3 moves) acts at once.
  void clickProp(Node* button);
  // "NOTIFICATION_SELECT_PROP": clicks the bar button of the booster named (1001 to 1005 only).
  void selectProp(const std::string& text);
  // "NOTIFICATION_SHOW_PROP": "1" dims the pieces the chosen booster may not target; anything else undims.
  void showLayerColor(const std::string& text);
  // A touch end while a booster is chosen: the booster acts on the tapped piece, or the choice ends.
  void applySelectedProp(const Vec2& point);
  // "NOTIFICATION_CONFIRM_REARRANGE": with a booster identity the shuffle booster; without, the choice ends.
  void useProp(const std::string& text);
  // "NOTIFICATION_CANCEL_USEPROP": the choice ends and the booster panel closes.
  void cancelUseProp(const std::string& text);
  // After a use: the choice ends and the chosen booster's badge shows its count.
  void updateProp();
  // The badge of one booster shows its count ("99+" above 99, none shown at 0).
  void updateProp(int id);
  // "NOTIFICATION_UPDATE_PROP": the badge of the booster named.
  void updateProp(const std::string& text);
  // A locked booster's lock shakes.
  void shakeButton(Node* lock);
  // One booster of the bar bubbles, then again after a while (never the excluded index).
  void playPopAnimation(int excluded);
  // Posts a booster's effect at the piece: the hammer's (9) or the wand's (10).
  void propBlastForID(int id, Chocolate* piece);
  // Effects 9 and 10 as they play: the hammer or the wand over the cell, then the booster's action.
  void playPropEffect(const AnimateInfo& info);
  void removeChocolateByHammer(Chocolate* piece);
  void updateMagicWandChocolate(Chocolate* piece);
  void callbackBlastSameChocolateNew(Chocolate* piece, int typeIndex);
  // The pre-level boosters are placed on the board (the list is used up); returns how long the start waits.
  double applyPreLevelProps();
  void callbackAdd3Step();
  // The bar's button of a booster, and where a finger taps it; null / false when the bar does not hold it.
  ui::Button* getPropButton(int id) const;
  bool getPropButtonWorld(int id, Vec2& point) const;
  Node* getPropBar() const { return propBar_.get(); }
  // The free switch's first piece, null when none.
  Chocolate* getFirstSwitchPiece() const;
  PropResponse getPropResponse() const { return propResponse_; }
  void clearPropResponse() { propResponse_ = PropResponse::None; }
  // Whether the booster introductions are due (the game: PropCfg's record; the headless game replaces it).
  using PropIntroPolicy = std::function<bool(int id)>;
  void setPropIntroPolicy(PropIntroPolicy policy) { propIntroDue_ = std::move(policy); }
  bool isPropIntroDue(int id) const { return propIntroDue_ && propIntroDue_(id); }

  // ---- seams for tutorials, creatures and bosses ----
  void animateSwapAnimal(const std::string& text);
  // Records that the level's tutorial was closed (kind 1 completed, 2 skipped, 0 silently).
  void setFirstGuideClose(int kind);
  // Stores the result of a won level.
  void saveGameData();
  // A booster's free action on the board: no move is charged and no cloud spreads (the hammer and the wand set
  // it before their blast).
  void setFirstTutorialFlag(bool on) { firstGuide_ = on; }
  // Whether a level's tutorial is due (the player's highest level, not yet closed). The game reads the player's
  // settings; the headless game replaces it (replays and bots play as a player who has seen the tutorials).
  using TutorialPolicy = std::function<bool(const DataMgr&)>;
  void setTutorialPolicy(TutorialPolicy policy) { tutorialDue_ = std::move(policy); }
  // The boss display's wait (a boss's death): while set the board is not settled.
  void setWaitingForBoss(bool on) { waitingForBoss_ = on; }
  bool isWaitingForBoss() const { return waitingForBoss_; }

  // ---- goals (GameLayer_goals.cpp) ----
  // The goals list in the information bar and the one on the intro panel.
  void showGoalsLists();
  TargetListNode* getGoalsList() const { return goalsList_.get(); }
  // Where a goal's icon in the bar stands, in this screen's space (false when the bar shows no such goal).
  bool getGoalPosition(int id, Vec2& out) const;
  // A goal item flies from the board position (x, y) to its icon, which shows it when it lands; counted: the
  // model counted it (a goal already met only flies).
  void flyGoalItem(int code, int x, int y, bool counted);

  // ---- bosses (GameLayer_boss.cpp) ----
  // Every 2 x 2 group of boss cells gets its display (when the board is built).
  void addMonsters();
  // A hit on a boss cell (blast code 36): the death display's length when the hit killed the boss, else 0.
  double blastBossChocolate(Chocolate* piece);
  // Every boss shows the hits of the wave just over; at the end of a move a regenerating boss may heal.
  void showBossHits(bool endOfMove);
  // A dead boss's pieces leave the board; then the board may settle again.
  void recycleMonster(MonsterSprite* boss);
  void stopWaitFinished();
  // The living bosses by monster value.
  const std::map<int, std::shared_ptr<MonsterSprite>>& getMonsters() const { return monsters_; }
  MonsterSprite* getMonster(int id) const;

  // ---- creatures (GameLayer_creatures.cpp) ----
  // The board's own animations start (the end of the intro): the bosses, then every piece from the bottom row
  // up and, within a row, from the right.
  void startAllAnimation();

  // ---- what the headless game and the tests read ----
  // Input is on, the level is not decided and no turn step is pending: a finger may move a piece.
  bool isWaitingForMove() const;
  SwapResponse getSwapResponse() const { return swapResponse_; }
  void clearSwapResponse() { swapResponse_ = SwapResponse::None; }
  // The result popups asked for so far (states 109, 110, 112, 113, 123, 124, and 106 for the shuffle tip), in
  // order, with their data maps.
  const std::vector<std::pair<int, DataMap>>& getRequestedPopups() const { return requested_; }
  // Sounds started (after the throttle), in order.
  const std::vector<std::string>& getPlayedSounds() const { return played_; }
  // Praise voice pictures shown, in order.
  const std::vector<std::string>& getShownVoices() const { return voices_; }
  void setTraceSink(TraceSink sink) { trace_ = std::move(sink); }
  // Sees every hit the blasts report, in order (the boss hits, for one, which only the boss display counts).
  using HitObserver = std::function<void(const BlastHit&)>;
  void setHitObserver(HitObserver observer) { hitObserver_ = std::move(observer); }
  bool isUpdateRunning() const { return updating_; }
  // The score and the moves left when every goal was first found met (before the end bonus); -1 until then.
  int getScoreAtWin() const { return scoreAtWin_; }
  int getMovesAtWin() const { return movesAtWin_; }
  std::size_t getFallingGroupCount() const { return fallingGroups_.size(); }

 private:
  // ---- step helpers (GameLayer.cpp) ----
  using Step = std::function<void()>;
  // After delay seconds, on this node (tag: none by default).
  void runAfter(double delay, Step step, int tag = Action::kInvalidTag);
  bool isTagRunning(int tag) const { return getActionByTag(tag) != nullptr; }
  void trace(const std::string& line) const;
  void showPopup(int state, const DataMap& data = {});
  void registerNotifications();
  // Requests of the model waiting for the next tick, carried out by one action per run of requests.
  struct Request {
    int id;
    GameLayerPayload payload;
  };
  void closeRequestBatch();
  void carryOut(int id, const GameLayerPayload& payload);

  // ---- blasts and the fall (GameLayer_blasts.cpp) ----
  // Plays what a model operation on the blasts did: sprites of removed pieces go, changed pieces refresh,
  // effects, goal items and scores are requested, the pending special timer is asked for, the fall starts.
  void playBlastReport(BlastReport& report);
  void startFall(std::vector<Chocolate*>& fallen);
  void releaseSprite(void* sprite, int code);
  void refreshSprite(int r, int c);
  // The waits of the timed blasts: one action tagged 901 for the earliest; syncing lets the model's timers know
  // the time passed.
  void watchTimedBlasts();
  void armTimedBlasts();
  bool syncTimedBlasts(bool due);
  void onTimedBlastsDue();
  // A piece set off alone (the pending special list, the end bonus, boosters).
  void blastSingleChocolate(Chocolate* piece);
  // Every sprite whose piece no longer shows it goes (a safety net when the board settles).
  void sweepOrphanSprites();
  void stepFallingGroups(bool& landed);
  bool stepFruitTravellers(float dt);
  void collectFruit(Chocolate* fruit);

  // ---- turn helpers ----
  void swapSprites(Chocolate* a, Chocolate* b, Step completion);
  void chargeMove();
  void spreadCloud(bool noMove);
  void playMatchSound(const std::vector<Chain*>& chains);
  void showShuffleTip();
  void advanceTutorialOnSwap();
  void cancelSelection();

  // ---- outcome helpers (GameLayer_outcome.cpp) ----
  bool decideWon(bool noMove);
  bool runTutorialChecks(bool noMove);
  bool runTrackShift();
  bool runCreaturesTurn();
  void finishLost(int state);
  // After a continue bought off an escape: the up-animals in the upper half become plain pieces again (score and
  // goal), then the level is decided. continued: the continue itself, which decides even when the animals were
  // taken back before (by an earlier announcement or by the model).
  void takeBackEscapedAnimals(bool continued);
  void slideSpritesToCells(double duration, int z);
  // ---- creatures helpers (GameLayer_creatures.cpp) ----
  // Climbers that moved play their climb; eaters that ate play their bite (prey: the sprites of what they eat,
  // taken before the model let the prey go). Each returns the longest time it counts for the turn.
  float playClimbs(const std::vector<Chocolate*>& climbers);
  float playEatSteps(const std::vector<EatStep>& steps, const std::map<const Chocolate*, ChocolateSprite*>& prey);
  void explodeBombs();

  // ---- booster helpers (GameLayer_props.cpp) ----
  // Clears the chosen booster (and the free switch's first piece when letGo).
  void clearSelectedProp(bool letGo);
  void letGoFirstSwitchPiece();
  // The player owns none: the booster shop, or word that boosters cannot be bought yet.
  void offerPropShop(int id);
  // Whether the free switch may swap piece with its first piece.
  bool canSwitchWith(const Chocolate* piece, const Chocolate* first) const;
  void showPropOverlay(bool on);
  void placePropButton(int index, int count, int id);

  // ---- board helpers ----
  static std::shared_ptr<Label> numberLabel(const std::string& font, const std::string& text, float size);
  void buildScoreBar(Node& parent, const Vec2& at);
  void buildOutline(Node& into) const;
  void addExitMarkers();
  void addPortalMark(int r, int c, bool exit);
  void prepareScoreLabels();
  Label* takeScoreLabel(const std::string& text);
  void playStarReached(int star);
  void fillLevelPools();
  void releaseLevel();
  void recycleAllEffects();
  void buildPieceLayer();
  void addTouchListener();
  void finishIntro();

  DataMgr& m_;
  TutorialPolicy tutorialDue_;
  PropIntroPolicy propIntroDue_;

  // Turn state.
  std::vector<std::vector<Chocolate*>> fallingGroups_;
  std::vector<Chocolate*> fruitTravellers_;
  std::set<std::string> soundsInFlight_;
  bool voiceShowing_ = false;
  bool comboVoice_ = false;
  bool waitingForBoss_ = false;
  bool firstGuide_ = false;
  bool updating_ = false;
  bool startCascade_ = false;  // the matches of the level start are still cascading
  Vec2 selected_{-1, -1};  // (column, row) of the piece first touched
  bool swapRequested_ = false;
  SwapResponse swapResponse_ = SwapResponse::None;
  // Timed blasts: the model's timers are advanced up to timedClock_; the armed wait ends timedWait_ later.
  double timedClock_ = 0;
  double timedWait_ = 0;
  std::size_t timedArmed_ = 0;
  // End bonus: the specials already set off, with the state they were in (one that a blast left as it was is
  // not set off again).
  struct SpentSpecial {
    const Chocolate* piece;
    int id, lock, chain, cloud, row, column;
  };
  std::vector<SpentSpecial> bonusSpent_;
  std::shared_ptr<EventListener> bonusTap_;  // hears taps while the bonus has input off
  NodePtr bonusHint_;
  bool bonusOffered_ = false;
  bool bonusHurried_ = false;
  int announced_ = 0;  // the score of the last star announced
  int scoreAtWin_ = -1;
  int movesAtWin_ = -1;
  int lostState_ = 0;  // the popup of the last loss a continue may buy off (123 or 124), 0 when none
  std::shared_ptr<std::vector<Request>> openBatch_;

  // Nodes.
  NodePtr boardNode_;
  NodePtr pieceLayer_;
  NodePtr effectLayer_;
  NodePtr infoNode_;
  NodePtr introLayer_;
  NodePtr tileLayer_;
  NodePtr iceLayer_;
  NodePtr trackLayer_;
  NodePtr shiftLayer_;
  NodePtr lowerEffectLayer_;
  NodePtr exitLayer_;
  NodePtr goalsArea_;
  std::shared_ptr<ClippingNode> pieceClip_;
  std::shared_ptr<Sprite> background_;
  std::shared_ptr<ProgressTimer> scoreBar_;
  std::array<std::shared_ptr<Sprite>, 3> starMarkers_;
  float barBase_ = 0, barSpan_ = 1;
  struct TrackSegment {
    CTrack track;
    std::shared_ptr<Sprite> sprite;
  };
  std::vector<TrackSegment> trackSprites_;
  std::vector<std::shared_ptr<Label>> scoreLabels_;
  std::vector<std::shared_ptr<Sprite>> praiseWords_;
  std::size_t pieceSpritesMade_ = 0;
  bool effectsShown_ = true;
  struct LiveEffect {
    SkeletonAnimation* animation;
    std::string pool;
  };
  std::vector<LiveEffect> liveEffects_;
  std::vector<std::string> levelTextures_;
  NodePtr soundClock_;  // holds the sound throttle's timers, which are no turn steps
  std::shared_ptr<Label> movesLabel_;
  std::shared_ptr<Label> scoreLabel_;
  std::shared_ptr<ui::Button> pauseButton_;
  int texturesPending_ = 0;

  // The booster bar: one slot per booster of the bar, in order.
  struct PropSlot {
    int id = 0;
    ui::Button* button = nullptr;
    Sprite* badge = nullptr;
    Label* count = nullptr;
    ui::Button* lock = nullptr;
    Node* bubble = nullptr;  // the idle bubbles' animation (null: the button itself bubbles)
  };
  NodePtr propBar_;
  std::vector<PropSlot> propSlots_;
  NodePtr propOverlay_;               // the dim overlay in the piece layer while a booster targets the board
  Chocolate* firstSwitch_ = nullptr;  // the free switch's first piece
  int firstSwitchStamp_ = 0;          // its identity when picked (a record reused meanwhile is no longer it)
  PropResponse propResponse_ = PropResponse::None;
  Random cosmetic_;                   // idle bubbles and lock shakes: never the game's own generator

  // Records for the headless game and the tests.
  std::vector<std::pair<int, DataMap>> requested_;
  std::vector<std::string> played_;
  std::vector<std::string> voices_;
  std::vector<int> effects_;
  TraceSink trace_;
  HitObserver hitObserver_;

  // Bosses.
  std::map<int, std::shared_ptr<MonsterSprite>> monsters_;
  // The goals list of the information bar.
  std::shared_ptr<TargetListNode> goalsList_;
};
