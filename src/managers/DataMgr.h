#pragma once
// The game model: board, level state and player data. One class, defined across files by concern
// (DataMgr_board.cpp, DataMgr_match.cpp, ...). Its state is grouped in plain structs, one per concern.
//
// Each concern keeps its declarations between its own section markers below.

#include "managers/BoardState.h"
#include "managers/LevelDataState.h"
#include "managers/PlayerState.h"
#include "managers/ScoreState.h"
#include "utils/Singleton.h"

class DataMgr : public Singleton<DataMgr> {
 public:
  // Tests and tools may make their own model; the game uses GetInstance().
  DataMgr() = default;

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
  // As recycleChocolateNew, dropping the sprite handle first.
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
  int getNumChocolateTypes() const { return static_cast<int>(board_.pieceList.size()); }
  int getNumBaseChocolateTypes() const { return board_.numBaseTypes; }
  const std::string& getBackgroundName() const { return board_.backgroundName; }
  void setBackgroundName(const std::string& name) { board_.backgroundName = name; }
  const std::string& getEditScores() const { return board_.editScores; }
  void setEditScores(const std::string& text) { board_.editScores = text; }
  std::vector<ChocolateInfo>& getLevelPieceList() { return board_.pieceList; }
  const std::vector<int>& getBaseColourList() const { return board_.baseColours; }
  const std::vector<int>& getResourceTypes() const { return board_.resourceTypes; }
  const std::vector<int>& getLevelEffects() const { return board_.levelEffects; }
  bool hasGuides() const { return board_.hasGuides; }
  void setHasGuides(bool v) { board_.hasGuides = v; }
  const GuideStep& getGuideStep(int step) const { return board_.guideSteps[step == 2 ? 1 : 0]; }
  // Grid row k of a level grid holds board row 8 - k (rows 9 and 10: "guidesext").
  int getLevelGridValue(LevelGrid grid, int gridRow, int column) const;
  void setLevelGridValue(LevelGrid grid, int gridRow, int column, int value);

  // ---- level start ----
  // Loads the current game level's file into the board (every step of the level start); false when the file
  // cannot be loaded.
  bool loadDataFromFile();
  // The same from a level document already loaded by levelparser (used by tools with a file path).
  bool loadDataFromDocument();
  // Creates the designer's pieces and appends them to list; builds the tutorial step tables.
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
  Chocolate* getRandomChocolates(std::vector<Chocolate*>& list, int n) const;
  static bool addChocolateForVector(std::vector<Chocolate*>& list, Chocolate* piece, bool sameRow,
                                    bool sameColumn);
  void addBombNum(int n);
  int getBoardMinRow() const { return board_.minRow; }
  int getBoardMaxRow() const { return board_.maxRow; }
  int getBoardMinColumn() const { return board_.minColumn; }
  int getBoardMaxColumn() const { return board_.maxColumn; }
  int getMissingCells(int c) const { return board_.missingCells[static_cast<std::size_t>(c)]; }

  // ---- coordinates (design units, origin at the board's bottom-left corner) ----
  static Vec2 pointForRowColumn(int r, int c);
  static Vec2 floatPointForRowColumn(int r, int c) { return pointForRowColumn(r, c); }
  // Top-left corner of the cell.
  static Vec2 pointForColumn(int c, int r);
  // False unless p is on the board; else p becomes (column, row).
  static bool rowColumnForPoint(Vec2& p);
  // Clamps p to the centres of the outer cells.
  static Vec2 convertPoint(Vec2 p);

  // ---- identities ----
  static int getBaseChocolateID(int id) { return PieceID::base(id); }
  // 1-based position of the base identity in the level piece list; 0 when not listed.
  int getBaseChocolateType(int id) const;
  const ChocolateInfo* getChocolateInfoForType(int t) const;
  const ChocolateInfo* getChocolateSpecialInfoForTypeID(int t, int id) const;
  int getRandomChocolateType(bool onlyBase) const;
  static int upgradeChocolateID(int id, int form, bool randomStripe);
  static int getSpecialChocolateID(int id);
  static std::string getChocolateNameForChocolateID(int id);
  // Layer table entry of a layer value: 2 ice, 3 and 4 boxes, 5 chains, 6 clouds, else tiles.
  static const TileInfo* getTileInfoForID(int value, int layer);
  static std::string getSpriteNameForID(int value, int layer);
  static std::string getBgSpriteNameForID(int value, int layer);

  // ---- matches ----
  void detectHorizontalMatches(std::vector<Chain*>& list);
  void detectVerticalMatches(std::vector<Chain*>& list);
  // Recycles the chains in list, detects and merges runs into list; without noScore finishes every chain.
  void removeMatches(std::vector<Chain*>& list, bool noScore);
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

 private:
  bool loadLevelDocument();
  void resetLevelState();
  void clearBoardCells();
  void buildGuideSteps();
  void mergeChains(std::vector<Chain*>& horizontal, std::vector<Chain*>& vertical);
  void detectRuns(std::vector<Chain*>& list, bool horizontal);
  bool recordsSwapPair(Chocolate* a, Chocolate* n);
  bool runAfterExchange(Chocolate* a, Chocolate* n);
  bool tipForPiece(Chocolate* piece, const Chocolate* other);
  BoardState board_;

 public:
  // ==== end section: board ====

  // ==== section: blast (blast queue, specials, combinations) ====
  // ==== end section: blast ====

  // ==== section: refill (gravity, portals, new pieces) ====
  // ==== end section: refill ====

  // ==== section: shuffle ====
  // ==== end section: shuffle ====

  // ==== section: creatures (bombs, animals, clouds) ====
  // ==== end section: creatures ====

  // ==== section: tracks (conveyor tracks, path search) ====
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
  BestScoreStore& getBestScoreStore() { return *score_.bestScores; }
  int getScoreForLevel(int level) const;
  // Stores score when it beats the best score of level; returns the improvement, else 0.
  int updateScoreForLevel(int level, int score);
  // Stars of the best score by the star threshold table; 0 without a best score or a table entry.
  int getStarForLevel(int level) const;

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
  // True when no goal has a remaining count above 0.
  bool isGoalsComplete() const;
  // Whether id is the identity of a goal (base 8 counts for a goal on 7).
  bool isGoalIdentity(int baseId) const;
  // What a piece of this identity is worth to an eating animal: 1 colour bomb, 2 bomb special, 3 striped,
  // 4 a goal piece, else 0.
  int checkChocolateTypeForID(int id) const;

  // Times the screen was asked to refresh the score (callback 1); read by tests and the replay driver.
  int getScoreRefreshCount() const { return scoreRefreshCount_; }

 private:
  ScoreState score_;
  int scoreRefreshCount_ = 0;

 public:
  // ==== end section: score ====

  // ==== section: leveldata (star threshold table, animal list of the level file) ====
  // Star thresholds per level: [level, s1, s2, s3]. Filled by levelparser::initStarData.
  void clearStarData() { leveldata_.starData.clear(); }
  void setStarData(int level, std::vector<int> data) { leveldata_.starData[level] = std::move(data); }
  // The list of a level, or null when the level has none.
  const std::vector<int>* getStarDataForLevel(int level) const;
  const std::map<int, std::vector<int>>& getStarData() const { return leveldata_.starData; }

  // The level's animal list (filled by levelparser::loadAnimals): one entry per animal identity that the
  // level's schedule names; a repeated identity adds 1 to both counts of its entry.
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
  // moves to that player's file.
  void initPlayerData();
  // The current player id as held, without reading the store.
  const std::string& getCachedPlayerID() const { return player_.playerId; }
  // Reads "PID" from the guest file (default "DefaultID") and makes it the current id.
  std::string getCurrentPlayerID();
  // Keeps a changed id and records it as "PID" in the guest file; nothing when unchanged.
  void setCurrentPlayerID(const std::string& id);
  // First login on this device: when the device store's "PID" is still "DefaultID", it becomes id and the
  // device store is copied to id's player file. Returns whether the progress was handed over.
  bool handOverDeviceProgress(const std::string& id);

  // Current stage 1..5 ("SI"); a stored value outside that range is rewritten as the nearest bound.
  int getCurStage();
  void setCurStage(int stage);

  int getDailyRewardState() const { return player_.dailyRewardState; }
  void setDailyRewardState(int state) { player_.dailyRewardState = state; }

  // Lets the booster table and the best scores read and write the settings stores.
  void connectSettingsStores();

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
  bool beginInventoryUpload(std::vector<std::pair<int, int>>& goods);
  // Start-up repair of an upload cut off by a restart: negative first increments become 0, "UPL" 0.
  void repairInterruptedUpload();
  void mergePropIncrementForID(int item);
  void mergePropIncrement();
  // The server acknowledged the upload: every first increment joins its origin, one store write.
  void uploadGameDataComplete();

  // Device lives "LO", 0..5.
  int getLocalLife();
  void setLocalLife(int lives);
  void addLocalLife(int n);

  // Booster selection before a level: -3 bad item, -2 removed, -1 added, else the dropped oldest item.
  int selectProp(int item);
  void clearPropList() { inventory_.selectedProps.clear(); }
  const std::vector<int>& getSelectedProps() const { return inventory_.selectedProps; }

 private:
  InventoryState inventory_;

 public:
  // ==== end section: inventory ====
};
