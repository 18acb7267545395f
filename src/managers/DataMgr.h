#pragma once
// The game model: board, level state and player data. One class, defined across files by concern
// (DataMgr_board.cpp, DataMgr_match.cpp, ...). Its state is grouped in plain structs, one per concern.
//
// Each concern keeps its declarations between its own section markers below.

#include <functional>

#include "managers/BoardState.h"
#include "managers/BestScoreStore.h"
#include "managers/BlastState.h"
#include "managers/CreaturesState.h"
#include "managers/LevelDataState.h"
#include "managers/PlayerState.h"
#include "managers/RefillState.h"
#include "managers/ScoreState.h"
#include "managers/ShuffleState.h"
#include "managers/TracksState.h"
#include "objects/PieceWatcher.h"
#include "utils/GameLayerSink.h"
#include "utils/LevelData.h"
#include "utils/Random.h"
#include "utils/Singleton.h"

class DataMgr : public Singleton<DataMgr>, private PieceWatcher {
 public:
  // Tests and tools may make their own model; the game uses GetInstance().
  DataMgr() = default;
  ~DataMgr() = default;

  // A copy is an independent game (DataMgr_copy.cpp): the same board, generator state, pending blasts and
  // timers, schedules and level data, with its pieces, tiles, chains and positions in pools of its own, so
  // playing one leaves the other as it is. A copy has no screen (its requests are dropped), posts no
  // notifications, keeps best scores in memory (the original's best score of the current level to start
  // with) and does not take over the settings routing. Its pieces keep the original's sprite handles, which
  // the rules never use; whoever plays a copy must not release them. Player data and the inventory live in
  // the settings stores, which are the process's: a copy that spends a booster spends it for the player.
  // Copying into an existing model (assignment) reuses its records and is the quick way to look ahead.
  DataMgr(const DataMgr& other);
  DataMgr& operator=(const DataMgr& other);

  // ---- the model's random generator: every random choice of its game ----
  void seedRandom(std::int64_t seed) { random_.seed(seed); }
  Random& getRandom() { return random_; }

  // ---- the screen: the model reaches it only through these ----
  // The level-play screen that receives the model's requests; null (the default) drops them.
  void setGameLayer(GameLayerSink* sink) { gameLayer_ = sink; }
  GameLayerSink* getGameLayer() const { return gameLayer_; }
  // Hands a request (GameLayerCallback id and payload) to the registered screen, which carries it out on the
  // next tick; nothing without one.
  void callbackGameLayerFunction(int id, const GameLayerPayload& payload = {});

  // ==== section: board (records, pools, level start, identities, matches, swaps) ====
  // Creates the record pools once (36 swaps, 36 chains, 81 tiles, 162 pieces), then resetAllData.
  void init();
  BoardState& getBoardState() { return board_; }
  const BoardState& getBoardState() const { return board_; }

  // ---- pools: getEmpty* marks the first free record in use (a new one when all are taken) ----
  Swap* getEmptySwap();
  void recycleSwap(Swap* swap);
  Chain* getEmptyChain();
  void recycleChain(Chain* chain);
  void recycleChainNew(Chain* chain);
  CTile* getEmptyTile();
  void recycleTile(CTile* tile);
  // In game type 3 a free piece that still carries a fruit identity is not reused.
  Chocolate* getEmptyChocolate();
  // Clears the piece's cell (when it is the piece there) and frees the piece.
  void recycleChocolateNew(Chocolate* piece);
  // As recycleChocolateNew, first taking the piece off the pending special list and dropping its sprite handle.
  void recycleChocolateAll(Chocolate* piece, bool flag = true);
  std::size_t getSwapPoolSize() const { return board_.swapPool.size(); }
  std::size_t getChainPoolSize() const { return board_.chainPool.size(); }
  std::size_t getTilePoolSize() const { return board_.tilePool.size(); }
  std::size_t getChocolatePoolSize() const { return board_.chocolatePool.size(); }

  // ---- level data ----
  int getGameLevel() const { return board_.gameLevel; }
  void setGameLevel(int level) { board_.gameLevel = level; }
  int getLevelCount() const { return board_.levelCount; }
  int getGameType() const { return board_.gameType; }
  void setGameType(int type) { board_.gameType = type; }
  int getGameValue() const { return board_.gameValue; }
  void setGameValue(int moves) { board_.gameValue = moves; }
  int getGameMoves() const { return board_.gameMoves; }
  int getBombNum() const { return board_.bombNum; }
  void setBombNum(int n) { board_.bombNum = n; }
  int getGuideIndex() const { return board_.guideIndex; }
  void setGuideIndex(int i) { board_.guideIndex = i; }
  int getChocolateTime() const { return board_.chocolateTime; }
  void setChocolateTime(int t) { board_.chocolateTime = t; }
  int getChocolateTimeType() const { return board_.chocolateTimeType; }
  void setChocolateTimeType(int t) { board_.chocolateTimeType = t; }
  // Length of the level piece list once a level is loaded; 1 after resetAllData.
  int getNumChocolateTypes() const { return board_.numPieceTypes; }
  int getNumBaseChocolateTypes() const { return board_.numBaseTypes; }
  const std::string& getBackgroundName() const { return board_.backgroundName; }
  void setBackgroundName(const std::string& name) { board_.backgroundName = name; }
  const std::string& getEditScores() const { return board_.editScores; }
  void setEditScores(const std::string& text) { board_.editScores = text; }
  std::vector<ChocolateInfo>& getLevelPieceList() { return board_.pieceList.entries; }
  const std::vector<int>& getBaseColourList() const { return board_.baseColours; }
  const std::vector<int>& getResourceTypes() const { return board_.resourceTypes; }
  const std::vector<int>& getLevelEffects() const { return board_.levelEffects; }
  bool hasGuides() const { return board_.hasGuides; }
  void setHasGuides(bool v) { board_.hasGuides = v; }
  const GuideStep& getGuideStep(int step) const { return board_.guideSteps[step == 2 ? 1 : 0]; }
  // A tutorial runs (the level has tutorial marks and the tutorial has not ended).
  bool isTutorialRunning() const { return board_.hasGuides; }
  void setTutorialRunning(bool v) { board_.hasGuides = v; }
  bool hasTracks() const { return board_.hasTracks; }
  bool needsAnimalEffects() const { return board_.needsAnimalEffects; }
  bool isEndBonusRunning() const { return board_.endBonusRunning; }
  void setEndBonusRunning(bool v) { board_.endBonusRunning = v; }
  // Cleared at every swap attempt, set by a performed player swap; while set the move's track shift is due.
  bool isCloudSpreadAllowed() const { return board_.cloudSpreadAllowed; }
  void setCloudSpreadAllowed(bool v) { board_.cloudSpreadAllowed = v; }

  // ---- play state of the level-play screen (cleared by startLevel) ----
  bool getGameFinished() const { return board_.gameFinished; }
  void setGameFinished(bool v) { board_.gameFinished = v; }
  bool isFreeAction() const { return board_.freeAction; }
  void setFreeAction(bool v) { board_.freeAction = v; }
  int getSelectedProp() const { return board_.selectedProp; }
  void setSelectedProp(int id) { board_.selectedProp = id; }
  bool isAnimationsAllowed() const { return board_.animationsAllowed; }
  void setAnimationsAllowed(bool v) { board_.animationsAllowed = v; }
  // The board's bottom-left corner on the screen, as the level-play screen placed it.
  const Vec2& getBoardPosition() const { return board_.boardPosition; }
  void setBoardPosition(const Vec2& p) { board_.boardPosition = p; }
  // Number of tutorial steps that have swap cells.
  int getGuideStepCount() const;
  // Grid row k of a level grid holds board row 8 - k (rows 9 and 10: "guidesext").
  int getLevelGridValue(LevelGrid grid, int gridRow, int column) const;
  void setLevelGridValue(LevelGrid grid, int gridRow, int column, int value);

  // ---- level start (DataMgr_levelstart.cpp) ----
  // Loads a level into the board: the level state reset (with what the last level's moves left behind), the
  // piece list, stone table, cells, refill queues, goals, schedules and star thresholds taken from the record.
  // No piece is made yet (startLevel does that).
  bool loadLevel(const LevelData& level);
  // Reads the current game level's file and loads it; false (nothing loaded) when the file cannot be read.
  bool loadDataFromFile();
  // The start of play of the loaded level, the one path the game, the replay and the tools share: the generator
  // is seeded, the creatures' state reset, the first board shuffled from the level's pieces (no match, at least
  // one move), the pieces shown (cloud machines counted, cloud count stored, tracks laid out), the per-move
  // events not due, and the possible swaps listed.
  void startLevel(std::int64_t seed);
  // Creates the designer's pieces (none on a blocked cell) and appends them to list; builds the tutorial step
  // tables.
  void createGuideChocolate(std::vector<Chocolate*>& list);
  // Creates every other piece (random colours with no run of three to the left or above) into list.
  void createInitialChocolate(std::vector<Chocolate*>& list);
  std::vector<Chocolate*>& getInitialChocolates() { return board_.initialChocolates; }
  void resetAllData();
  // Resource types of an identity (each code added once to the level's list).
  void addResourceTypesForID(int id);
  void addResourceType(int code);

  // ---- board access (null outside rows and columns 0..8) ----
  CTile* tileAtRowColumn(int r, int c) const;
  CTile* tileAtRowColumnNew(int r, int c) const { return board_.tiles[Board::index(r, c)]; }
  Chocolate* chocolateAtRowColumn(int r, int c) const;
  Chocolate* chocolateAtRowColumnNew(int r, int c) const { return board_.pieces[Board::index(r, c)]; }
  int entranceAtRowColumn(int r, int c) const;
  bool hasTopTileForColumn(int r, int c) const { return entranceAtRowColumn(r, c) != 1; }
  bool isExitAtRowColumn(int r, int c) const;
  bool isSpawnAtRowColumn(int r, int c) const;
  bool isBlockedAtRowColumn(int r, int c) const;
  Chocolate* cloudAtRowColumn(int r, int c) const;
  Chocolate* filterChocolateWithRC(int r, int c) const;
  Chocolate* shuffleChocolateAtRowColumn(int r, int c) const;
  Chocolate* baseChocolateAtRowColumn(int r, int c) const;
  // Moves piece to (r, c), clearing its old cell; false off the board or onto a clouded piece.
  bool swapChocolate(int r, int c, Chocolate* piece, bool resetPath);
  bool swapTile(int r, int c, CTile* tile);
  // Takes the piece or tile out of the board, giving it the position (nr, nc).
  void setChocolateEmpty(int r, int c, int nr, int nc);
  void setTileEmpty(int r, int c, int nr, int nc);
  // Places a piece (the one at (r, c), reset, or a free one); null off the board.
  Chocolate* createChocolateAtRowColumn(int r, int c, int id, int lock, int chain, int cloud);
  Chocolate* hasFruit() const;
  Chocolate* hasAnimal() const;
  Chocolate* hasUpAnimal() const;
  Chocolate* hasEatAnimal() const;
  int getBombCount() const;
  int getStoneCount() const;
  int getEatAnimalCount() const;
  int getCandy1Count() const;
  int getCandy2Count() const;
  int getCloudCount() const;
  void filterChocolate(std::vector<Chocolate*>& list) const;
  void getSpecialChocolate(std::vector<Chocolate*>& list) const;
  Chocolate* getRandomChocolates(std::vector<Chocolate*>& list, int n);
  static bool addChocolateForVector(std::vector<Chocolate*>& list, Chocolate* piece, bool sameRow,
                                    bool sameColumn);
  void addBombNum(int n);
  int getBoardMinRow() const { return board_.minRow; }
  int getBoardMaxRow() const { return board_.maxRow; }
  int getBoardMinColumn() const { return board_.minColumn; }
  int getBoardMaxColumn() const { return board_.maxColumn; }
  int getMissingCells(int c) const { return board_.missingCells[static_cast<std::size_t>(c)]; }

  // ---- coordinates (design units, origin at the board's bottom-left corner) ----
  static Vec2 pointForRowColumn(int r, int c) { return Board::pointForRowColumn(r, c); }
  static Vec2 floatPointForRowColumn(int r, int c) { return pointForRowColumn(r, c); }
  // Top-left corner of the cell.
  static Vec2 pointForColumn(int c, int r);
  // False unless p is on the board; else p becomes (column, row).
  static bool rowColumnForPoint(Vec2& p);
  // Clamps p to the centres of the outer cells.
  static Vec2 convertPoint(Vec2 p);
  // The rotation (degrees, clockwise as nodes turn) that points a picture drawn along +x from `from` at `to`.
  static float getAngle(const Vec2& from, const Vec2& to);
  // A number with "," between groups of three digits: 1234567 -> "1,234,567".
  static std::string formatNum(int n);

  // ---- identities ----
  static int getBaseChocolateID(int id) { return PieceID::base(id); }
  // 1-based position of the base identity in the level piece list; 0 when not listed.
  int getBaseChocolateType(int id) const;
  const ChocolateInfo* getChocolateInfoForType(int t) const { return board_.pieceList.entryForType(t); }
  const ChocolateInfo* getChocolateSpecialInfoForTypeID(int t, int id) const;
  int getRandomChocolateType(bool onlyBase);
  int upgradeChocolateID(int id, int form, bool randomStripe);
  static int getSpecialChocolateID(int id);
  static std::string getChocolateNameForChocolateID(int id);
  // Layer table entry of a layer value (layers as Layer names them; BoardTables::tileInfoForID).
  static const TileInfo* getTileInfoForID(int value, int layer);
  static std::string getSpriteNameForID(int value, int layer);
  static std::string getBgSpriteNameForID(int value, int layer);

  // ---- matches ----
  void detectHorizontalMatches(std::vector<Chain*>& list);
  void detectVerticalMatches(std::vector<Chain*>& list);
  // Recycles the chains in list, detects and merges runs into list; without noScore finishes every chain.
  void removeMatches(std::vector<Chain*>& list, bool noScore);
  // Scores the chain with the current combo multiplier and, with findMain, picks and prepares its main piece;
  // unless keepSpecialCount, recounts its striped and bomb specials.
  void chainFinished(Chain* chain, bool keepSpecialCount, bool findMain);
  static bool addChocolateForChain(Chain* chain, Chocolate* piece);
  Chocolate* findMainChocolateAtChain(Chain* chain);
  static void addMainChocolate(Chocolate* piece, bool isPartner);
  void clearMainChocolate();
  bool hasChainAtRowColumn(int r, int c, bool enabled) const;

  // ---- swaps and hints ----
  bool detectPossibleSwaps();
  bool isPossibleSwap(const Chocolate* a, const Chocolate* b) const;
  bool detectPossibleSwap(const Chocolate* a, const Chocolate* b) const;
  bool performSwap(Chocolate* a, Chocolate* b);
  void detectTipChocolate();
  const std::vector<Swap*>& getPossibleSwaps() const { return board_.possibleSwaps; }
  void clearPossibleSwaps();
  const std::vector<Chocolate*>& getTipChocolates() const { return board_.tipChocolates; }
  // Empties the tip list (the screen has stopped the hint motion of its pieces).
  void clearTipChocolates() { board_.tipChocolates.clear(); }
  // Whether the colour bitboard holds what the rules read of every piece on the board now (tests check that
  // every change of the board reached it).
  bool isColourBoardCurrent() const;

 private:
  // Steps of loadLevel; the bool results tell whether the level needs the special effects.
  void readSchedules(const LevelData& level);
  bool readPieceList(const LevelData& level);
  void readStoneList(const LevelData& level);
  bool readCells(const LevelData& level);
  void readRefillQueues(const LevelData& level);
  void addCellResourceTypes(const MapInfo& info);
  void resetLevelState();
  // What the end-of-move events carry from one move to the next (the creatures' flags and stored counts, the
  // conveyor tracks) is dropped: a level that was lost by an escape or a bomb, or spread clouds on its own
  // rhythm, must not reach the next one.
  void resetBetweenMovesState();
  void clearBoardCells();
  // Frees every tile and piece record, empties both boards and the swap and hint lists.
  void recycleBoardRecords();
  void buildGuideSteps();
  // A random base colour for a new piece at (r, c) that makes no run with the two to its left or above.
  int drawInitialColour(int r, int c);
  // Exchanges two pieces on the board; each takes the other's row and column.
  void exchangePieces(Chocolate* a, Chocolate* b);
  void mergeChains(std::vector<Chain*>& horizontal, std::vector<Chain*>& vertical);
  // One chain per run whose first cell is in starts, rows (or columns) in order.
  void detectRuns(std::vector<Chain*>& list, bool horizontal, ColourBoard::Bits starts);
  // The piece board: every write goes through setPieceAt, which keeps the colour bitboard.
  void setPieceAt(int index, Chocolate* piece);
  // Empties the cell of piece when piece is what stands there.
  void leavePieceCell(const Chocolate* piece);
  void refreshCell(int index);
  static ColourBoard::Traits traitsOf(const Chocolate* piece);
  void pieceChanged(const Chocolate& piece) override;
  bool tipForPiece(Chocolate* piece, const Chocolate* other);
  // Copying: every state of other, then every pointer that copied state holds mapped onto this model's own
  // records.
  void copyFrom(const DataMgr& other);
  void relinkRecords();
  BoardState board_;
  Random random_;
  GameLayerSink* gameLayer_ = nullptr;

 public:
  // ==== end section: board ====

  // ==== section: blast (blast queue, specials, combinations) ====
  // ---- blast queue: five items, oldest first, and spare items ----
  // Level start: every queued and spare item emptied (positions recycled), five empty items queued, pending
  // special list and timed blasts emptied.
  void resetBlastQueue();
  BlastPosition* getEmptyBlastPosition();
  // Pops the cell's fall-down counter and frees the position.
  void recycleBlastPosition(BlastPosition* position);
  BlastItem* getEmptyBlastItem();
  // Recycles the item's positions, empties it and returns it to the spares (once).
  void recycleBlastItem(BlastItem* item);
  BlastItem* getEndBlastItem();
  BlastItem* getBeginBlastItem();
  BlastItem* getSecondBlastItem() { return getBeginBlastItem(); }
  BlastItem* popBlastItem();
  void pushBlastItem(BlastItem* item);
  bool isBlastListEmpty() const;
  std::size_t getBlastPositionPoolSize() const { return blast_.positionPool.size(); }
  std::size_t getBlastItemPoolSize() const { return blast_.itemPool.size(); }

  // ---- positions and shapes ----
  // With check, nothing (null) when the centre list already holds (r, c) with that side flag; otherwise a
  // position at (r, c), special score 60, appended to the centre list; its fall-down counter is pushed.
  BlastPosition* addBlastPositionForVectorNew(BlastItem* item, int r, int c, bool check, bool side);
  // Area blast: radius 2 is the 13 cells within distance 2; radius 4 the 37 cells of rows r-3..r+3.
  void blastWithRadiusNew(BlastItem* item, int r, int c, int radius, bool check);
  // A new position step cells from position: direction 1 right, -1 left, 2 up, -2 down; null when it leaves
  // the board or the piece there is iron. Pushes the fall-down counter.
  BlastPosition* getBlastPositionWithDirector(const BlastPosition* position, int direction, int step);
  // A side position next to (r, c) (1 below, 2 left, 3 right, 4 above) appended to the item's centre list; null
  // when off the board, when one of pieces stands there, or when the item already holds that side position.
  BlastPosition* getSideBlastPositionWithDirector(const std::vector<Chocolate*>& pieces, BlastItem* item, int r,
                                                  int c, int direction);
  // Colour-bomb targets into list: with t != 0 every piece of type index t without cloud that is no colour
  // bomb; with t = 0 colours are tried until list holds three pieces, at most once per piece type.
  void blastWithTypeNew(std::vector<Chocolate*>& list, int t);
  // The piece beside: 1 left, 2 right, 3 above, 4 below (null when piece is not in use).
  Chocolate* getSideChocolateNew(const Chocolate* piece, int side) const;
  Chocolate* getSideChocolateWithPosition(const BlastPosition* position, int side) const;
  // 3 below and 4 above; null for a neighbour with a lock, chain or cloud, or an animal.
  Chocolate* getSideChocolate(const Chocolate* piece, int side) const;

  // ---- turning matches into blasts (the model part of the screen's removal) ----
  // Every chain becomes positions of the newest item: crosses for three or more specials, else one centre
  // position per piece (with side positions when sideHits). The chains go back to the pool.
  void addChainsToBlast(std::vector<Chain*>& chains, bool sideHits);
  void addChainToBlast(Chain* chain, bool sideHits);
  // Pieces blasted as one chain (colour-bomb targets): side positions around them, one centre position each.
  void addPiecesToBlast(const std::vector<Chocolate*>& pieces, bool sideHits, int specialScore);
  // Rays from (r, c) in the four directions into the newest item (direction bits: 1 up, 2 down, 4 left, 8 right).
  void addRaysToBlast(BlastItem* item, int r, int c, int directions);
  // A cross at (r, c): three rows and three columns; size 4 (kind 1 or 2) and 5 widen it.
  void addCrossToBlast(BlastItem* item, int r, int c, int specials, int kind);

  // ---- special with special ----
  // Whether a swap of a (moved) and b is played as a combination.
  static bool isCombinationSwap(const Chocolate* a, const Chocolate* b);
  // Plays the combination of a and b (already swapped on the board) into the newest item and the timed
  // blasts; false (nothing done) when the two cannot combine.
  bool blastSpecialSwap(Chocolate* a, Chocolate* b, BlastReport& report);

  // ---- the queue step and the timers ----
  // One wave (every 1/15 s while the queue is not empty): rays advance one cell, the newest item's ray and
  // centre positions are applied, the oldest item is popped and a fresh one pushed; when force is set or the
  // popped item held positions, its positions are recycled and the board refilled. report is cleared first.
  void stepBlastQueue(bool force, BlastReport& report);
  // Lets dt seconds pass for the timed blasts; those that are due become positions of the newest item, to be
  // applied by the next queue step (report takes nothing yet: the hits are reported by that step).
  void advanceBlastTime(float dt, BlastReport& report);
  bool hasTimedBlasts() const { return !blast_.timed.empty(); }
  const std::vector<TimedBlast>& getTimedBlasts() const { return blast_.timed; }
  // Applies one position now (the cell's hit and what follows from it); follow-up positions go to next.
  void applyBlastPosition(BlastPosition* position, BlastItem* next, int rayList, bool forced,
                          BlastReport& report);

  // ---- pending special list ----
  const std::vector<Chocolate*>& getPendingSpecials() const { return blast_.pendingSpecials; }
  int getPendingSpecialCount() const { return blast_.pendingSpecialCount; }
  // counter = min(list length, 8).
  void refreshPendingSpecialCount();
  void addPendingSpecial(Chocolate* piece);
  // Whether a blast must leave piece alone now (it waits on the list and the counter is below 1).
  bool isHeldBack(const Chocolate* piece) const;
  // Taking a piece off the board: out of the list, counter - 1. Returns whether it was listed.
  bool removePendingSpecial(const Chocolate* piece);
  // The next listed piece that is in use (each taken entry lowers the counter); null when the counter is
  // below 1 or the list is exhausted.
  Chocolate* takeNextPendingSpecial();

  // ---- stones ----
  // What a broken stone becomes: sets id, lock, chain and cloud; returns the HitCode (kStoneBroke, or
  // kStoneBrokeUnderCloud for a cloud).
  int breakStone(int& id, int& lock, int& chain, int& cloud);
  // Breaks a hit stone open as breakStone draws it; its hit record takes the code.
  void openStone(Chocolate* piece, ChocolateIDInfo& info);

 private:
  // Hits piece once and reports it (removal, ice under a direct hit, scores); returns the effect code, 0 for none.
  int hitPiece(Chocolate* piece, bool side, const BlastPosition* position, BlastReport& report);
  // Whether a blast applies to piece now: in use, standing still unless the blast is forced, and not held back
  // by the pending special list. Direct and side hits alike.
  bool takesHit(const Chocolate* piece, bool forced) const;
  void startSideHit(int r, int c, bool forced, BlastReport& report);
  void sideHitsAround(int r, int c, int mask, bool forced, BlastReport& report);
  void hitIce(int r, int c, BlastHit& hit);
  void scheduleTimedBlast(const std::vector<Chocolate*>& pieces, float delay);
  void blastTwoColourBombs(Chocolate* a, Chocolate* b);
  // The other combinations of a (moved) and b; each returns its ComboCode (0 for a colour bomb with a plain
  // piece).
  int blastColourBombWith(Chocolate* a, Chocolate* b, BlastReport& report);
  int blastTwoSpecials(Chocolate* a, Chocolate* b);
  BlastState blast_;

 public:
  // ==== end section: blast ====

  // ==== section: refill (gravity, portals, new pieces) ====
  // Settles the board: straight falls, portals, diagonal slides, new pieces at entrances, fruit leaving at
  // exits. Appends every piece that moved or was created, from the bottom row up, to list. Returns 0.
  int fillHolesVectorWithMaxRowNew(std::vector<Chocolate*>& list, int maxRow);
  // Moves piece to the empty cell (r, c) if it has a tile, no piece and no pending blast on its feeding line.
  bool swapChocolateNew(int r, int c, Chocolate* piece);
  // One step of piece: 0 no move, 1 moved to (row + 1, column + dir), 3 went through its cell's portal.
  int fallDownByDirectionNew(Chocolate* piece, int dir);
  // One frame of a piece's travel (Chocolate::update); a new piece that has come far enough takes its column's
  // pending arrival off.
  void updateChocolate(Chocolate* piece, float dt);
  // Sum of the fall-down counters along the feeding line of (r, c) (portal source, else the cell above).
  int getFallDownColumnCountFromRow(int r, int c) const;
  void pushFallDownColumnCount(int r, int c);
  void popFallDownColumnCount(int r, int c);
  int getFallDownCount(int r, int c) const;
  // Counts one destroyed piece of id under the current move number (refill mode 2).
  void setRatioForChocolateID(int id);
  // The identity of the next new piece of column b (forced queue, fruit, column queue, spawn rules, random).
  int chooseNewChocolateID(int b);
  // Pending arrivals per column (new pieces still above the board).
  int getPendingArrivals(int c) const;
  void addPendingArrivals(int c, int n);
  void takePendingArrival(int c);
  void clearPendingArrivals();
  // A fruit leaves at its exit: off the piece board and out of use, its record kept until recycleFruitNew.
  void removeFruitFromTile(Chocolate* fruit);
  void recycleFruitNew(Chocolate* fruit);

 private:
  bool isColumnHeld(int r, int c) const {
    return refill_.heldValid ? refill_.held[static_cast<std::size_t>(Board::index(r, c))]
                             : getFallDownColumnCountFromRow(r, c) != 0;
  }
  void buildHeldCells();
  // Steps of fillHolesVectorWithMaxRowNew.
  bool hasHoleToFill() const;
  void buildRefillTables();
  bool verticalPasses(int maxRow);
  bool verticalPass(int maxRow, std::array<int, Board::kColumns>& lowestHole);
  void collectMovedPieces(std::vector<Chocolate*>& list, int maxRow, std::size_t first);
  bool diagonalTargetOpen(int r, int c) const;
  bool stepPiece(Chocolate* piece, int dir);
  void markStepped(Chocolate* piece);  // path point and travel flags of a piece that took a step
  bool createEntrancePiece(int r, int c);
  bool diagonalPass(int maxRow, bool receivedOnly);
  bool fruitsLeave(std::vector<Chocolate*>& list);
  void exchangeNewFruits(int maxRow);
  int chooseFruitID();
  int chooseSpawnRuleID();
  RefillState refill_;

 public:
  // ==== end section: refill ====

  // ==== section: shuffle ====
  // Arranges the board with at least one possible swap and no ready-made match (initial mode: creates the
  // first pieces). list receives the pieces that changed. Returns 1 (done), 2 (every attempt failed; the last
  // resort was used) or, in play mode after the last resort, the result of moveSpecialChocolate (1 or 0).
  int shuffle(std::vector<Chocolate*>& list, bool initial);
  // Play-mode rearrangement of the shuffle-able pieces; false when no type has 3 of them.
  bool refreshChocolate(std::vector<Chocolate*>& list);
  // Whether a play-mode shuffle can rearrange the board at all (some colour has 3 pieces it may move); when it
  // cannot, the shuffle leaves the board as it is.
  bool canRearrange() const;
  // Last resort: two special pieces next to each other; true on success.
  bool moveSpecialChocolate(std::vector<Chocolate*>& list);
  // Pieces that can fall in one straight line through a cell (the first cell giving exactly n).
  void getUsefulChocolate(std::vector<Chocolate*>& list, bool flag, int n);
  // t != 0: the first piece of type group t; t = 0: the largest group. Else the first piece of any group.
  Chocolate* getChocolate(std::vector<Chocolate*>& list, int t);
  // Every special piece on the board, row by row.
  void removeSpecialChocolate(std::vector<Chocolate*>& list);
  // One repair pass over the chains of removeMatches (list, true): the 2nd, 5th, 8th ... piece of each chain is
  // recoloured (initial mode) or exchanged with a piece of another colour (play mode, one exchange per pass).
  void repairShuffleMatches(std::vector<Chain*>& chains, bool initial);

 private:
  void buildTypeGroups();
  // Steps of refreshChocolate: a line of the largest group at a random centre, then every other cell.
  void placeLargestGroupLine(ShuffleArrangement& arrangement, std::vector<Chocolate*>& big);
  void fillArrangement(ShuffleArrangement& arrangement);
  // The type index of the largest group (0 when there is none); size receives its size.
  int largestTypeGroup(std::size_t* size = nullptr) const;
  bool stepTypeAtCell(Chocolate* piece);
  bool swapForRepair(Chocolate* piece);
  void fallbackPattern(std::vector<Chain*>& chains);
  // The play-mode shuffle's last resorts when no attempt gave a move: the result shuffle returns.
  int shuffleLastResort(std::vector<Chocolate*>& list);
  bool fallbackFirstScan(std::vector<Chain*>& chains);
  bool fallbackSecondScan();
  void lineTable(int r, int c, bool (DataMgr::*counts)(int, int) const, std::vector<Chocolate*>& out) const;
  bool fallbackCounts(int r, int c) const;
  bool usefulCounts(int r, int c) const;
  ShuffleState shuffle_;

 public:
  // ==== end section: shuffle ====

  // ==== section: creatures (bombs, animals, clouds) ====
  // Back to the state of a freshly loaded level: no flags, no stored counts.
  void resetCreatures();
  CreaturesState& getCreaturesState() { return creatures_; }

  // Countdown bombs. runBombAI ticks every bomb without cloud or lock and sets the bomb-exploded flag when one
  // reaches 0; the ticked bombs are kept for their animation.
  void runBombAI();
  // One tick of a bomb: countdown - 1 when above 0; -1 when it is now 0, else 4; 0 for any other piece.
  static int runBombAnimalAI(Chocolate* piece);
  const std::vector<Chocolate*>& getTickedBombs() const { return creatures_.tickedBombs; }
  bool isBombExploded() const { return creatures_.bombExploded; }
  void setBombExploded(bool v) { creatures_.bombExploded = v; }
  // After a queue step: the flag stays set only while a bomb with countdown 0 is still on the board.
  void updateBombExploded();

  // Up-animals. runUpAnimalAI sets the animal-escaped flag for an animal on an entrance of kind 1.
  bool runUpAnimalAI(const std::vector<Chocolate*>& animals);
  bool isAnimalEscaped() const { return creatures_.animalEscaped; }
  // Cleared when the player pays to continue.
  void setAnimalEscaped(bool v) { creatures_.animalEscaped = v; }
  // Every given animal climbs once; returns the longest climb time (0 when none moved).
  float playUpAnimalAnimation(const std::vector<Chocolate*>& animals);
  // One climb: the animal changes places with the nearest piece above it (empty cells skipped) when that piece
  // can move, is no animal and the exchange is allowed. Returns whether it climbed.
  bool runUpAnimalAIForChocolate(Chocolate* animal);
  // The piece that becomes the next up-animal, or null.
  Chocolate* getRandChocolate2Animal2();
  // The animal schedule's entry for this move turns one piece into an up-animal; returns it, or null.
  Chocolate* runAnimalSchedule();
  // Up-animals in the upper half of the board.
  void removeWinUpAnimal(std::vector<Chocolate*>& list) const;
  // After the player pays to continue an escape: each up-animal of the upper half becomes a plain piece of its
  // colour, adding its score and counting goal 25. Returns how many were taken back.
  int returnWinUpAnimals();

  // Eating animals: each takes one step (eating a neighbour when one is worth it); returns the longest animation
  // time, 0 when none acted.
  float runEatAnimalAI(const std::vector<Chocolate*>& animals);
  // One step of one animal against the target list: 0 nothing, 3 moved into the cell above, 1 otherwise.
  int runEatAnimalAIForChocolate(Chocolate* animal, const std::vector<Chocolate*>& targets);
  // Pieces that can be eaten and are worth it (specials and goal pieces).
  void buildEatTargets(std::vector<Chocolate*>& targets) const;
  bool isEaten(const Chocolate* piece) const;
  const std::vector<Chocolate*>& getEatenChocolates() const { return creatures_.eaten; }
  const std::vector<EatStep>& getEatSteps() const { return creatures_.eatSteps; }
  // What a piece is worth to an eating animal (see checkChocolateTypeForID); -1 for null.
  int checkChocolateType(const Chocolate* piece) const;

  // The end-of-move lists: eating animals without lock or chain, up-animals without lock or chain, bombs
  // without cloud or lock.
  void collectCreatures(std::vector<Chocolate*>& eaters, std::vector<Chocolate*>& climbers,
                        std::vector<Chocolate*>* bombs = nullptr) const;

  // Clouds. getNewCloud spreads one cloud by one cell and returns the newly clouded piece (or null); direction
  // tells where it came from (1 above, 2 below, 4 left, 3 right) and (fromRow, fromColumn) its source.
  Chocolate* getNewCloud(int& direction, int& fromRow, int& fromColumn);
  void setCloudIDAtRowColumn(int r, int c, int id);
  // Stores the cloud count at the end of a move.
  void refreshCloudCount();
  int getLastCloudCount() const { return creatures_.lastCloudCount; }
  // Counts the cloud machines among the pieces first shown, leaving each alone in its cell (identity 0).
  void countStaticClouds(const std::vector<Chocolate*>& pieces);
  int getStaticCloudCount() const { return creatures_.staticCloudCount; }
  bool isCreaturesDue() const { return creatures_.creaturesDue; }
  void setCreaturesDue(bool v) { creatures_.creaturesDue = v; }
  // Takes the eaten pieces off the board (the display does this during the eating animation); a fruit's identity
  // goes to the forced refill queue. The refill follows with a forced blast queue step.
  void removeEatenChocolates();

  // Per-move state. chargeMove is the model part of a completed swap: one move less, the spawn counters grow
  // (addRatioDelta) and the countdown bombs tick.
  void chargeMove();
  // Spawn rules: mode 1 adds its value to its counter, mode 2 adds 1.
  void addRatioDelta();

 private:
  CreaturesState creatures_;

 public:
  // ==== end section: creatures ====

  // ==== section: tracks (conveyor tracks, path search) ====
  // Rebuilds the track lists from the tiles' track values.
  void buildTracks();
  const std::vector<TrackList>& getTrackList() const { return tracks_.lists; }
  // Moves tile, layers and piece of every track of two or more cells one entry along it; returns how many
  // tracks moved.
  int shiftTracks();
  // Shortest-path search from piece to target over pieces an animal may walk on. Returns the piece on the first
  // cell of the path when the path is shorter than best (best becomes its length), or as long as best with
  // probability 1/2; else null.
  Chocolate* calcToward(const Chocolate* piece, const Chocolate* target, int& best);

 private:
  // A piece an animal may walk onto: no lock, chain or cloud, no animal, not eaten this move.
  bool isWalkableForAnimal(int r, int c) const;
  TracksState tracks_;

 public:
  // ==== end section: tracks ====

  // ==== section: score (score, stars, goals) ====
  int getGameScore() const { return score_.gameScore; }
  int getGameStar() const { return score_.gameStar; }
  void setGameStar(int star) { score_.gameStar = star; }
  // Adds a positive amount to the score, recomputes the stars and asks the screen to refresh the score.
  void addGameScore(int amount);
  // Score 0, stars 0, combo 1, thresholds 0, goals emptied (level start and reset).
  void resetScoreState();
  void setStarScores(int s1, int s2, int s3);
  const std::array<int, 3>& getStarScores() const { return score_.starScores; }
  int getScoreBarMax() const { return score_.scoreBarMax; }
  void calcStars();
  float getScorePercetage() const;
  int getComboMultiplier() const { return score_.comboMultiplier; }
  void resetComboMultiplier() { score_.comboMultiplier = 1; }
  void increaseComboMultiplier() { ++score_.comboMultiplier; }

  // Best scores per level, kept by the store (in memory unless the game plugs in the settings store).
  void setBestScoreStore(std::unique_ptr<BestScoreStore> store);
  BestScoreStore& getBestScoreStore() { return *bestScores_; }
  int getScoreForLevel(int level) const;
  // Stores score when it beats the best score of level; returns the improvement, else 0.
  int updateScoreForLevel(int level, int score);
  // Stars of the best score by the star threshold table; 0 without a best score or a table entry.
  int getStarForLevel(int level) const;
  int getCurStar() const { return getStarForLevel(getGameLevel()); }

  // Goals. setGoal follows the level file: an existing entry takes the new identity and, when its goal count
  // was 0, both counts; index past the end appends.
  void clearGoals() { score_.goals.clear(); }
  void setGoal(std::size_t index, int id, int count);
  std::vector<GoalEntry>& getGoalList() { return score_.goals; }
  const std::vector<GoalEntry>& getGoalList() const { return score_.goals; }
  // The goal of identity id, or null.
  const GoalEntry* getGoal(int id) const;
  // Counts one reported item: the first goal of that identity loses one unless it is at 0. Returns whether a goal
  // changed.
  bool countGoal(int code);
  // Counts every goal code a blast report carries (per hit, then the combination codes); returns how many
  // reports changed a goal.
  int countGoals(const struct BlastReport& report);
  // True when no goal has a remaining count above 0.
  bool isGoalsComplete() const;
  // Whether id is the identity of a goal (base 8 counts for a goal on 7).
  bool isGoalIdentity(int baseId) const;
  // What a piece of this identity is worth to an eating animal: 1 colour bomb, 2 bomb special, 3 striped,
  // 4 a goal piece, else 0.
  int checkChocolateTypeForID(int id) const;

  // End bonus. The stripe of the i-th chosen piece: vertical when an earlier chosen piece in its row is already
  // horizontal, horizontal when one in its column is already vertical, else random (1/3 horizontal).
  int getEndBonusStripe(const std::vector<Chocolate*>& chosen, std::size_t i);
  // 1 when a draw of the model's generator is not a multiple of 3, else 0 (the end bonus: 1 vertical, 0
  // horizontal).
  int getRandomPropID();
  // The stripes of the pieces chosen for the left-over moves, in their order; the first piece is converted at
  // once (convertLeftOverMove), the others are left for the caller to convert later with their stripes.
  void chooseEndBonusStripes(const std::vector<Chocolate*>& chosen, std::vector<int>& stripes);
  // One left-over move becomes a striped piece worth 300 points (stripe 0: drawn); the end bonus counter goes
  // down by one. Nothing for a piece no longer in use.
  void convertLeftOverMove(Chocolate* piece, int stripe);
  // Appends pieces to the blast-time (pending special) list; the counter becomes the list's length, so every
  // listed piece may go off in this batch (later batches take at most 8).
  void addEndBonusBlastTime(const std::vector<Chocolate*>& pieces);
  // A won level ends with at least one star.
  void finishEndBonus();
  // A stripe drawn as getRandomPropID decides: vertical for 1, horizontal for 0.
  int randomEndBonusStripe();
  // A fruit that left the board at an exit arrives: its score is added, its identity counted as a goal item and
  // its record freed.
  void collectFruit(Chocolate* fruit);


 private:
  ScoreState score_;
  std::unique_ptr<BestScoreStore> bestScores_ = std::make_unique<MemoryBestScoreStore>();

 public:
  // ==== end section: score ====

  // ==== section: leveldata (star threshold table, animal list of the level file) ====
  // Star thresholds per level: [level, s1, s2, s3] (levelparser::initStarData reads them).
  void setStarTable(StarTable table) { leveldata_.starData = std::make_shared<const StarTable>(std::move(table)); }
  void setStarData(int level, std::vector<int> data);
  // The list of a level, or null when the level has none.
  const std::vector<int>* getStarDataForLevel(int level) const;
  const StarTable& getStarData() const { return *leveldata_.starData; }

  // The level's fruit and animal schedules (loadLevel copies them from the level), counted down as they play.
  ScheduleTable& getFruitSchedule() { return leveldata_.fruitSchedule; }
  ScheduleTable& getAnimalSchedule() { return leveldata_.animalSchedule; }

  // The level's animal list (loadLevel fills it): one entry per animal identity that the level's schedule names,
  // except in an animal level; a repeated identity adds 1 to both counts of its entry.
  void clearAnimalList() { leveldata_.animalList.clear(); }
  void addAnimalToList(int id);
  // The entry of id, or null.
  AnimalListEntry* getAnimalListEntry(int id);
  std::vector<AnimalListEntry>& getAnimalList() { return leveldata_.animalList; }
  const std::vector<AnimalListEntry>& getAnimalList() const { return leveldata_.animalList; }

 private:
  LevelDataState leveldata_;

 public:
  // ==== end section: leveldata ====

  // ==== section: player (current player id, settings routing) ====
  // Start-up: the id is emptied, restored from the guest file ("DefaultID" when none) and the player store
  // moves to that player's file; then a positive "CFP" (starts left before the connect prompt) drops by one.
  void initPlayerData();
  // Start-up: a positive "RC" of the device store (starts left before the review question) drops by one.
  void lowerReviewCountdown();
  // The current player id as held, without reading the store.
  const std::string& getCachedPlayerID() const { return player_.playerId; }
  // Hands this model's player id to the settings routing (Utils); every change of the id does it.
  void routeSettingsToPlayer() const;
  // Reads "PID" from the guest file (default "DefaultID") and makes it the current id.
  std::string getCurrentPlayerID();
  // Keeps a changed id and records it as "PID" in the guest file; nothing when unchanged.
  void setCurrentPlayerID(const std::string& id);
  // First login on this device: when the device store's "PID" is still "DefaultID" and id has no player file
  // yet, "PID" becomes id and the device store is copied to id's player file. Returns whether it was.
  bool handOverDeviceProgress(const std::string& id);

  // Current stage 1..5 ("SI"); a stored value outside that range is rewritten as the nearest bound, with
  // one log line.
  int getCurStage();
  void setCurStage(int stage);
  // The highest level the player may play ("PML"), 1 to one past the last level (the game is cleared); a
  // stored value outside that range is rewritten as the nearest bound, with one log line.
  int getPlayMaxLevel();

  // Decimal text with "," between groups of three digits: 1234567 gives "1,234,567".
  static std::string formatNum(long n);

  // -1 (not yet known) once the player store has switched to another file since the state was set.
  int getDailyRewardState() const;
  void setDailyRewardState(int state);

  // Lets the booster table and the best scores read and write the settings stores.
  void connectSettingsStores();

  // Stores the result of the won level (DataMgr_result.cpp): its stars, its life given back, a best score only
  // when higher; and, with the settings stores connected, a level reached for the first time raises "PML" (its
  // stage becomes the current one, the boosters that open there get 2 each). True when a new level was reached.
  bool saveGameData();

 private:
  PlayerState player_;

 public:
  // ==== end section: player ====

  // ==== section: inventory (boosters, coins, lives) ====
  // Notifications and analytics go to these (silent by default; null restores silence).
  void setModelEvents(ModelNotifier* notifier, AnalyticsSink* analytics);

  // Storage code of an item, or null for items that are not stored (their counts are 0, writes ignored).
  static const char* getPropCodeForID(int item);
  // Items merged after an upload, 1001 to 1015.
  static constexpr int kFirstPropID = 1001;
  static constexpr int kLastPropID = 1015;
  static constexpr int kCoinID = 1011;
  static constexpr int kLifeID = 1012;

  int getOriginPropCountForID(int item);
  void addOriginPropForID(int item, int n);
  // Origin from the server (merge false) or from the merge (true); see the .cpp for the order of steps.
  void setOriginPropForID(int item, int value, bool merge);
  int getFirstIncrementCountForID(int item);
  void setFirstIncrementCountForID(int item, int value);
  void addFirstIncrementForID(int item, int n);
  int getSecondIncrementCountForID(int item);
  void setSecondIncrementCountForID(int item, int value);
  void addSecondIncrementForID(int item, int n);
  void secondToFirstIncrementForID(int item);
  // The increment that takes new changes: the second while an upload is in flight, else the first.
  int getIncrementCountForID(int item);
  void addIncrementForID(int item, int n);
  // Origin + both increments, plus the device lives for 1012.
  int getPropCountForID(int item);

  // Spends n; false (nothing changed) when the count does not cover it.
  bool usePropForID(int item, int n, bool notify);
  bool hasEnoughCoin(int price);
  // Moves gifted lives from the current increment into the device lives, up to 5 device lives.
  void acceptLife();

  // "UPL": 1 while an inventory upload is in flight.
  bool isUploadInFlight();
  void setUploadInFlight(bool inFlight);
  // Starts an inventory upload: when none is in flight, lists every item whose first increment is not 0
  // with that increment, and marks the upload in flight at once, so that changes made before the server
  // answers go to the second increment and are not merged as if uploaded. False when nothing is to be sent.
  // When the messages cannot be sent after all, end it with uploadGameDataFailed: left in flight, the next
  // start-up would drop the negative first increments of an upload the server never saw.
  bool beginInventoryUpload(std::vector<std::pair<int, int>>& goods);
  // Start-up repair of an upload cut off by a restart: negative first increments become 0, the second
  // increments join the first, "UPL" 0.
  void repairInterruptedUpload();
  // The server refused the upload: the first increments stay for the next one, the second join them.
  void uploadGameDataFailed();
  void mergePropIncrementForID(int item);
  void mergePropIncrement();
  // The server acknowledged the upload: every first increment joins its origin, one store write.
  void uploadGameDataComplete();

  // Device lives "LO", 0..5.
  int getLocalLife();
  void setLocalLife(int lives);
  void addLocalLife(int n);

  // ---- lives and their refill clock (DataMgr_lives.cpp) ----
  static constexpr int kFullLives = 5;
  static constexpr long kLifeRefillSeconds = 1500;  // one life every 25 minutes
  // Seconds since 1970 of the wall clock (the life clock must run while the game is closed); a clock handed in
  // replaces it (tests, tools); null restores the wall clock.
  static long getCurrentTime();
  static void setClock(std::function<long()> clock);
  // Called when the clock stops with the lives full (the host drops its reminder); null: nothing.
  static void setLivesFullHandler(std::function<void()> handler);
  // Seconds until the lives are full: 0 with five local lives, else 7500 - countdown - lives x 1500.
  long getTotalRemainingTime();
  // Starts the refill clock when it is stopped and fewer than five lives are held (a clock stored by an earlier
  // run goes on from where it began), tells the screens, and runs the one-second timer.
  void startCountDown();
  // With five lives or more: the timer off, the clock stopped ("LT" 0), the lives-full handler called.
  void stopCountDown();
  // Every second: credits each whole interval run since "LT" (the local lives up to five), restarts an interval
  // that a clock set backwards put in the future, and tells the screens.
  void updateCountDown();
  void updateLife(float dt) { (void)dt; updateCountDown(); }
  bool isLifeTimerRunning() const;
  long getCountDown() const { return lifeClock_.countDown; }
  void setCountDown(long seconds) { lifeClock_.countDown = seconds; }
  // Where the life of the level being played came from (0 none, 1 refilling lives, 2 extra lives).
  int getNumCountDown() const { return lifeClock_.lifeSource; }
  void setNumCountDown(int source) { lifeClock_.lifeSource = source; }
  // Spends the life of a level about to start and runs the clock; false when no life is left (level 0 and
  // below are free).
  bool spendLifeForLevel();
  // A won level gives its life back (to where it came from); the life source becomes 0.
  void returnLifeAfterWin();

  // The item last bought with coins, until a message box's OK hands it to the screen that asked for it
  // (0: none).
  int getLastExchangedProp() const { return inventory_.lastExchanged; }
  void setLastExchangedProp(int item) { inventory_.lastExchanged = item; }

  // Booster selection before a level: -3 bad item, -2 removed, -1 added, else the dropped oldest item.
  int selectProp(int item);
  void clearPropList() { inventory_.selectedProps.clear(); }
  const std::vector<int>& getSelectedProps() const { return inventory_.selectedProps; }

  // ---- boosters on the board (DataMgr_props.cpp) ----
  // Screen positions of the booster bar's buttons, by booster, for the booster introduction; (0, 0) when absent.
  void setPropPosition(int item, const Vec2& position);
  Vec2 getPropPosition(int item) const;
  const std::map<int, Vec2>& getPropPositions() const { return inventory_.propPositions; }
  // The piece a pre-level booster turns into a special: from a random index of candidates on, wrapping around,
  // the first plain piece that is not on a tutorial cell (when skipTutorialCells); it is taken off the list.
  // Null when no candidate is left.
  Chocolate* choosePreLevelPiece(std::vector<Chocolate*>& candidates, bool skipTutorialCells);
  // The magic wand's clear around bomb (already turned into a colour bomb): the bomb is removed by the next blast
  // wave, hitting the layers beside it, and every other piece of typeIndex (listed in targets) is hit 0.8 s later.
  void blastMagicWand(Chocolate* bomb, int typeIndex, std::vector<Chocolate*>& targets);

 private:
  void endUploadWithoutMerge();
  InventoryState inventory_;
  LifeClockState lifeClock_;
  // "LT" as whole seconds; a value that is no time (text, negative, beyond the year 3000) is repaired with one
  // log line: the interval restarts now. 0 when stopped.
  long readLifeClockStart(long now);
  void restartLifeInterval(long now);

 public:
  // ==== end section: inventory ====
};
