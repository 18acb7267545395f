/*
 * Turns move lists and booster lists from text into values, and plays moves on a real GameLayer by
 * sending touches and stepping the app's clock. The start functions and resume() meet in begin(),
 * which puts up the screen and settles the board. Each play() settles first, sends its touches,
 * reads the layer's response and settles again, so moves meet a board at rest or a decided game.
 * The result is read from the popups the layer requested and kept in status_; refused moves come
 * back as short reason words.
 */
#include "layers/HeadlessGame.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "config/ResourceCfg.h"
#include "engine/ui/Widget.h"
#include "layers/PropPop.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "objects/CTile.h"
#include "utils/LevelData.h"

namespace {

// Frames the clock may jump at once: a board at rest with nothing pending jumps no further than this.
constexpr long kMaxJump = 600;

}  // namespace

// The return after the switch serves a value that is none of the enumerators, which reads as
// "playing".
const char* gameStatusName(GameStatus status) {
  switch (status) {
    case GameStatus::Playing: return "playing";
    case GameStatus::Won: return "won";
    case GameStatus::LostMoves: return "lost-moves";
    case GameStatus::LostBomb: return "lost-bomb";
    case GameStatus::LostAnimal: return "lost-animal";
    case GameStatus::LostNoArrangement: return "lost-no-arrangement";
    case GameStatus::Stuck: return "stuck";
  }
  return "playing";
}

namespace {

// Each item of a ","-separated list through one, stopping at the first it refuses.
template <typename F>
bool eachItem(const std::string& text, F&& take) {
  // Empty text still gives one empty item, and "1001," gives "1001" and then an empty one. Both
  // callers refuse an empty item, so neither accepts an empty list or a trailing comma.
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = std::min(text.find(',', pos), text.size());
    if (!take(text.substr(pos, end - pos))) return false;
    if (end >= text.size()) return true;
    pos = end + 1;
  }
}

// The whole text must be the number: strtol stops at the first character it cannot use, so "1001x"
// is refused. Empty text needs its own test because stop then already points at the terminator. id
// is written only on success.
bool parseBoosterID(const std::string& text, int& id) {
  char* stop = nullptr;
  const long v = std::strtol(text.c_str(), &stop, 10);
  if (text.empty() || *stop != '\0' || v < 1001 || v > 1015) return false;
  id = static_cast<int>(v);
  return true;
}

// A whole number of at most four digits with an optional sign.
bool parseNumber(const std::string& text, int& value) {
  char* stop = nullptr;
  const long v = std::strtol(text.c_str(), &stop, 10);
  // The range is -1000 to 1000, both included. Whether a number lies on the board is not decided
  // here; play() refuses such a cell as "off-board".
  if (text.empty() || *stop != '\0' || v < -1000 || v > 1000) return false;
  value = static_cast<int>(v);
  return true;
}

// "a,b" into two numbers.
bool parseCell(const std::string& text, std::pair<int, int>& cell) {
  // The split is at the first comma, so "3,4,5" leaves "4,5" as the second number and is refused.
  // On failure cell.first may already be written.
  const std::size_t comma = text.find(',');
  return comma != std::string::npos && parseNumber(text.substr(0, comma), cell.first) &&
         parseNumber(text.substr(comma + 1), cell.second);
}

// For "b1003@2,3>4,5" the '@' is at index 5, so the four characters after the 'b' give booster
// 1003, and the taps become (2,3) and (4,5) in that order. Without an '@' the move has no taps,
// which playProp() answers with the panel's button.
bool parsePropMove(const std::string& item, GameMove& move, std::string& why) {
  const std::size_t at = item.find('@');
  if (!parseBoosterID(item.substr(1, at == std::string::npos ? std::string::npos : at - 1), move.prop)) {
    why = "names no booster (1001 to 1015)";
    return false;
  }
  if (at == std::string::npos) return true;
  std::size_t pos = at + 1;
  while (true) {
    // A '>' at the end leaves an empty last cell, and so does an '@' with nothing after it; both
    // are refused as a bad cell.
    const std::size_t next = std::min(item.find('>', pos), item.size());
    std::pair<int, int> cell;
    if (!parseCell(item.substr(pos, next - pos), cell)) {
      why = "has a bad cell (row,column)";
      return false;
    }
    move.taps.push_back(cell);
    if (next >= item.size()) break;
    pos = next + 1;
  }
  return true;
}

// The fourth number takes all the rest of the item, so a fifth one leaves a comma in it and the
// move is refused. move is written only once all four are read.
bool parseSwapMove(const std::string& item, GameMove& move) {
  int v[4];
  std::size_t at = 0;
  for (int k = 0; k < 4; ++k) {
    const std::size_t comma = k < 3 ? item.find(',', at) : item.size();
    if (comma == std::string::npos || !parseNumber(item.substr(at, comma - at), v[k])) return false;
    at = comma + 1;
  }
  move.r1 = v[0];
  move.c1 = v[1];
  move.r2 = v[2];
  move.c2 = v[3];
  return true;
}

}  // namespace

// Empty text is a valid list of no moves, and one ';' may end the list. An empty item anywhere
// else is an error. Numbering in the messages starts at 0, and on failure moves keeps the items
// read before the bad one.
bool parseGameMoves(const std::string& text, std::vector<GameMove>& moves, std::string& error) {
  moves.clear();
  std::size_t pos = 0;
  int index = 0;
  while (pos <= text.size()) {
    const std::size_t end = std::min(text.find(';', pos), text.size());
    std::string item = text.substr(pos, end - pos);
    // Every whitespace character goes, also inside a number, so "1 2" reads as 12. The unsigned
    // char parameter matters because isspace is undefined for negative values.
    item.erase(std::remove_if(item.begin(), item.end(), [](unsigned char ch) { return std::isspace(ch); }),
               item.end());
    pos = end + 1;
    if (item.empty()) {
      if (end >= text.size()) break;
      error = "empty move " + std::to_string(index);
      return false;
    }
    GameMove move;
    if (item[0] == 'b' || item[0] == 'B') {
      std::string why;
      if (!parsePropMove(item, move, why)) {
        error = "move " + std::to_string(index) + " " + why + ": " + item;
        return false;
      }
    } else if (!parseSwapMove(item, move)) {
      // Three commas mean four fields were there and one of them is no valid number; any other
      // count means the shape itself is wrong.
      const bool four = std::count(item.begin(), item.end(), ',') == 3;
      error = "move " + std::to_string(index) + (four ? " has a bad number: " : " needs four numbers: ") + item;
      return false;
    }
    moves.push_back(std::move(move));
    ++index;
    if (end >= text.size()) break;
  }
  return true;
}

// Entries are added to what counts already holds. A booster named twice takes the last number, and
// on a refusal the entries before the bad item stay.
bool parseBoosterCounts(const std::string& text, std::map<int, int>& counts) {
  return eachItem(text, [&](const std::string& item) {
    const std::size_t eq = item.find('=');
    int id = 0;
    if (eq == std::string::npos || !parseBoosterID(item.substr(0, eq), id)) return false;
    const std::string n = item.substr(eq + 1);
    char* stop = nullptr;
    const long count = std::strtol(n.c_str(), &stop, 10);
    if (n.empty() || *stop != '\0' || count < 0 || count > 99999) return false;
    counts[id] = static_cast<int>(count);
    return true;
  });
}

// ids is not cleared first, so entries already in it count for both the duplicate test and the
// limit. The limit is tested after the push, so a refused list can leave one id too many behind;
// use ids only when this returns true.
bool parsePreLevelBoosters(const std::string& text, std::vector<int>& ids) {
  return eachItem(text, [&](const std::string& item) {
    int id = 0;
    if (!parseBoosterID(item, id) || id < kFirstPreLevelBooster || id > kLastPreLevelBooster) return false;
    // Picking a booster twice takes it back on the level-start popup: a list names each once.
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return false;
    ids.push_back(id);
    return ids.size() <= InventoryState::kMaxSelectedProps;
  });
}

// Writes the form parseGameMoves() reads: a swap as "0,1,0,2", a booster with two taps as
// "b1003@2,3>4,5".
std::string gameMoveText(const GameMove& move) {
  if (!move.isProp())
    return std::to_string(move.r1) + "," + std::to_string(move.c1) + "," + std::to_string(move.r2) + "," +
           std::to_string(move.c2);
  std::string out = "b" + std::to_string(move.prop);
  for (std::size_t i = 0; i < move.taps.size(); ++i)
    out += (i == 0 ? "@" : ">") + std::to_string(move.taps[i].first) + "," + std::to_string(move.taps[i].second);
  return out;
}

HeadlessGame::HeadlessGame(Options options, DataMgr* model)
    : options_(options), model_(model ? *model : *DataMgr::GetInstance()) {}

// The registered screen factory and the trace sink hold this pointer, so the screen is taken down
// and the registration reset before the object goes.
HeadlessGame::~HeadlessGame() {
  if (layer() != nullptr) LayerMgr::GetInstance()->removeLayerByState(LayerState::kGame);
  LayerMgr::resetScreenRegistration(LayerState::kGame);
}

// On a level that cannot be loaded it returns before begin(), so no screen is shown and status_
// keeps its earlier value.
bool HeadlessGame::start(const LevelData& level, int number, std::int64_t seed) {
  model_.init();
  model_.setGameLevel(number);
  if (!model_.loadLevel(level)) return false;
  startLoaded(seed);
  return true;
}

bool HeadlessGame::startNumber(int level, std::int64_t seed) {
  // As the level map does: the level's file read into the model by its number.
  model_.init();
  // The number has to be set before the read, because loadDataFromFile() takes no argument and
  // finds the level through the model.
  model_.setGameLevel(level);
  if (!model_.loadDataFromFile()) return false;
  startLoaded(seed);
  return true;
}

// The model starts the level with the seed before begin() builds the screen that shows it.
void HeadlessGame::startLoaded(std::int64_t seed) {
  model_.startLevel(seed);
  begin();
}

// started_ and a Playing status must be set before settle(), which returns at once without them.
// trace_ is not cleared, so its lines run on from one game to the next.
void HeadlessGame::begin() {
  status_ = GameStatus::Playing;
  refusals_.clear();
  played_ = 0;
  started_ = true;
  showScreen();
  settle();
}

// Plays on from the board the model already holds, without startLevel(). The list of initial
// pieces is rebuilt from the board row by row, skipping empty cells, and each piece loses its
// sprite pointer before begin() makes a new screen.
void HeadlessGame::resume() {
  std::vector<Chocolate*>& shown = model_.getInitialChocolates();
  shown.clear();
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c)
      if (Chocolate* p = model_.chocolateAtRowColumn(r, c)) {
        p->setSprite(nullptr);
        shown.push_back(p);
      }
  begin();
}

// The factory copies the trace and tutorial options as they are now, but reads hitObserver_
// through this when it runs. If the manager ends up with no level screen, layer() is null and
// settle() reports Stuck.
void HeadlessGame::showScreen() {
  DataMgr* model = &model_;
  const bool trace = options_.trace;
  const bool tutorials = options_.tutorials;
  LayerMgr::registerScreen(LayerState::kGame, [this, model, trace, tutorials]() -> std::shared_ptr<BaseLayer> {
    auto screen = std::make_shared<GameLayer>(model);
    screen->setTutorialPolicy([tutorials](const DataMgr&) { return tutorials; });
    if (!tutorials) screen->setPropIntroPolicy([](int) { return false; });
    if (trace) screen->setTraceSink([this](double time, const std::string& line) { addTrace(time, line); });
    if (hitObserver_) screen->setHitObserver(hitObserver_);
    return screen->init() ? screen : nullptr;
  });
  LayerMgr* layers = LayerMgr::GetInstance();
  loadInterfaceSheets();
  if (!layers->isStarted()) {
    Director* d = Director::getInstance();
    if (d->getDesignResolutionSize().width != 640 || d->getDesignResolutionSize().height != 960)
      d->setDesignResolutionSize(640, 960, ResolutionPolicy::FixedWidth);
    layers->start(LayerState::kGame, {});
  } else {
    // A level screen still up from an earlier game is removed first, so that a new one is built
    // for the model's present state.
    if (layers->getCurrentState() == LayerState::kGame) layers->removeLayerByState(LayerState::kGame);
    layers->showLayerByState(LayerState::kGame);
  }
  BaseLayer* shown = layers->getLayerByState(LayerState::kGame);
  // The weak pointer tells whether the screen still lives; layer_ is a plain pointer and must be
  // reached through layer(), which checks that.
  screen_ = shown ? shown->weak_from_this() : std::weak_ptr<Node>();
  layer_ = dynamic_cast<GameLayer*>(shown);
  if (layer_) layer_->setEffectsShown(options_.effects);
}

void HeadlessGame::loadInterfaceSheets() {
  // What the loading screen loads before the level-play screen: the common and the level-play sheets. A sheet
  // that cannot be read is reported once, not for every game.
  static std::set<std::string> unreadable;
  for (const int kind : {kResourceCommon, kResourceGame}) {
    std::vector<const ResourceInfo*> sheets;
    ResourceCfg::GetInstance()->getLevelInfoList(sheets, kind, 1);
    for (const ResourceInfo* r : sheets) {
      // The set is static and so shared by all games in the process: a sheet that failed once is
      // not tried again.
      if (r->plist.empty() || unreadable.count(r->plist) != 0) continue;
      if (SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(r->plist)) continue;
      if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(r->plist, r->name)) unreadable.insert(r->plist);
    }
  }
}

GameLayer* HeadlessGame::layer() const { return screen_.expired() ? nullptr : layer_; }

void HeadlessGame::addTrace(double time, const std::string& line) {
  char stamp[32];
  // Seconds with three decimals, right-aligned in nine characters: 12.5 becomes "   12.500", then
  // two spaces and the line.
  std::snprintf(stamp, sizeof stamp, "%9.3f  ", time);
  trace_.push_back(stamp + line);
}

// Kept for screens made later and handed at once to the one showing, so it may be called before or
// after the start.
void HeadlessGame::setHitObserver(GameLayer::HitObserver observer) {
  hitObserver_ = std::move(observer);
  if (GameLayer* l = layer()) l->setHitObserver(hitObserver_);
}

double HeadlessGame::virtualTime() const { return Director::getInstance()->getTotalTime(); }

void HeadlessGame::step() {
  // settle() looks at the board only between these calls, so one jump must not run past a point
  // where a move is awaited; the limit kMaxJump bounds it.
  if (options_.jump)
    app_.advance(kMaxJump);
  else
    app_.step();
}

bool HeadlessGame::isWaiting() const {
  const GameLayer* l = layer();
  return l != nullptr && l->isWaitingForMove();
}

// The first requested popup that decides the game wins, in the order of the layer's list. A
// game-over popup counts only when its data names the no-arrangement layer; otherwise the search
// goes on. With no deciding popup status_ stays as it is.
void HeadlessGame::updateStatus() {
  const GameLayer* l = layer();
  if (l == nullptr) return;
  for (const auto& [state, data] : l->getRequestedPopups()) {
    switch (state) {
      case LayerState::kGameCompletePop: status_ = GameStatus::Won; return;
      case LayerState::kOutMovesPop: status_ = GameStatus::LostMoves; return;
      case LayerState::kNoMoreTime: status_ = GameStatus::LostBomb; return;
      case LayerState::kNoMoreGrid: status_ = GameStatus::LostAnimal; return;
      case LayerState::kGameOverPop: {
        const auto it = data.find(DataMapKey::kLayerID);
        if (it != data.end() && it->second == GameLayer::kNoArrangementLayer) {
          status_ = GameStatus::LostNoArrangement;
          return;
        }
        break;
      }
      default: break;
    }
  }
}

GameStatus HeadlessGame::settle() {
  if (!started_ || isDecided()) return status_;
  // The limit is in seconds of the virtual clock and starts afresh with each call: with a limit of
  // 60 and the clock at 100, the board has until 160.
  const double limit = virtualTime() + options_.settleLimit;
  while (!isDecided()) {
    // The status is refreshed before the waiting test, so a result already requested is not missed
    // when the loop ends.
    updateStatus();
    if (isDecided() || isWaiting()) break;
    if (layer() == nullptr || virtualTime() > limit) {
      SV_LOGE("headless game: the board did not come to rest within %.0f s of play", options_.settleLimit);
      status_ = GameStatus::Stuck;
      break;
    }
    step();
  }
  return status_;
}

// Gives an empty list unless the board waits for a move; it does not settle the board itself. The
// swaps are detected anew first, so the list fits the pieces as they lie now.
std::vector<GameMove> HeadlessGame::possibleMoves() const {
  std::vector<GameMove> out;
  if (!isWaiting()) return out;
  model_.detectPossibleSwaps();
  for (const Swap* s : model_.getPossibleSwaps())
    out.push_back({s->getChocolateA()->getRow(), s->getChocolateA()->getColumn(), s->getChocolateB()->getRow(),
                   s->getChocolateB()->getColumn()});
  return out;
}

bool HeadlessGame::play(const GameMove& move, std::string* reason) {
  const auto refuse = [&](const std::string& why) {
    if (reason) *reason = why;
    if (options_.trace) addTrace(virtualTime(), "refused " + why);
    return false;
  };
  if (!started_) return refuse("not-started");
  // Settling may itself end the game, so the test for a decided game has to come after it.
  settle();
  if (isDecided()) return refuse("finished");
  if (move.isProp()) {
    std::string why;
    if (playProp(move, why)) {
      settle();
      return true;
    }
    settle();
    return refuse(why);
  }
  if (!Board::onBoard(move.r1, move.c1) || !Board::onBoard(move.r2, move.c2)) return refuse("off-board");
  // Row and column distance must add up to 1: (2,3) to (2,4) passes, while the diagonal (2,3) to
  // (3,4) gives 2 and the same cell twice gives 0.
  if (std::abs(move.r1 - move.r2) + std::abs(move.c1 - move.c2) != 1) return refuse("not-neighbours");
  GameLayer* l = layer();
  if (options_.trace) {
    char text[64];
    std::snprintf(text, sizeof text, "touch %d,%d -> %d,%d", move.r1, move.c1, move.r2, move.c2);
    addTrace(virtualTime(), text);
  }
  const Chocolate* a = model_.chocolateAtRowColumn(move.r1, move.c1);
  const Chocolate* b = model_.chocolateAtRowColumn(move.r2, move.c2);
  // Worked out before the touches, while both pieces are still where the move names them.
  // explain() uses it to tell a refused combination from a swap that makes no match.
  const bool combinationRefused = a && b && DataMgr::isCombinationSwap(a, b) &&
                                  (a->isCandyCane() || b->isCandyCane() || a->isFruit() || b->isFruit());
  // A finger: down on the piece, across into the neighbour, up.
  l->clearSwapResponse();
  const Vec2 from = l->cellToWorld(move.r1, move.c1);
  const Vec2 to = l->cellToWorld(move.r2, move.c2);
  app_.touchDown(from);
  app_.touchMove(to);
  app_.touchUp(to);
  // Read straight after the touch, before any step of the clock; clearing it beforehand ensures an
  // answer to an earlier touch is not taken for this one.
  const GameLayer::SwapResponse response = l->getSwapResponse();
  if (response == GameLayer::SwapResponse::None && model_.getSelectedProp() != 0) {
    settle();
    return refuse("booster-chosen");
  }
  if (response == GameLayer::SwapResponse::Swapped) {
    // Accepted swaps are counted here; booster moves return earlier and are not.
    ++played_;
    settle();
    return true;
  }
  // The reason is looked up before settle(), while the board is still as the touch left it.
  const std::string why = explain(response, move, combinationRefused);
  // A refused move may still play its nudge or its there-and-back: the board waits again after it.
  settle();
  return refuse(why);
}

std::string HeadlessGame::explain(GameLayer::SwapResponse response, const GameMove& move,
                                  bool combinationRefused) const {
  // Gives the first thing that keeps a cell from being swapped, or an empty string when it finds
  // none; the callers below then put in a word of their own.
  const auto cellReason = [this](int r, int c) -> std::string {
    const CTile* tile = model_.tileAtRowColumn(r, c);
    if (tile == nullptr) return "hole";
    const Chocolate* piece = model_.chocolateAtRowColumn(r, c);
    if (piece == nullptr) return tile->isBlocked() ? "blocked" : "empty";
    if (piece->isEatAnimal()) return "eating-animal";
    if (!piece->canFallDown(false)) return "locked";
    return std::string();
  };
  using R = GameLayer::SwapResponse;
  switch (response) {
    case R::NotTaken: {
      const std::string why = cellReason(move.r1, move.c1);
      return why.empty() ? "locked" : why;
    }
    // Here the first piece was taken and the trouble lies with the target, so the second cell is
    // examined.
    case R::Bump: {
      const std::string why = cellReason(move.r2, move.c2);
      return why.empty() ? "off-board" : why;
    }
    case R::Nudge: return "locked";
    case R::Invalid: return combinationRefused ? "refused-combination" : "no-match";
    case R::Ignored: return model_.isTutorialRunning() ? "tutorial" : "no-swap";
    case R::None: return model_.isTutorialRunning() ? "tutorial" : "not-waiting";
    case R::Swapped: break;
  }
  return "no-swap";
}

void HeadlessGame::tap(const Vec2& point) {
  app_.touchDown(point);
  app_.touchUp(point);
}

// Waits at most two virtual seconds for the panel to be in place, and returns at once when there
// is none. It steps the app directly, even when the jump option is set, so it can look again after
// each step.
void HeadlessGame::waitForPropPanel() {
  const double limit = virtualTime() + 2.0;
  while (virtualTime() < limit) {
    const auto* panel = dynamic_cast<const PropPop*>(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop));
    if (panel == nullptr || panel->isInPlace()) return;
    app_.step();
  }
}

bool HeadlessGame::playProp(const GameMove& move, std::string& why) {
  using R = GameLayer::PropResponse;
  // All cells are checked before anything is touched, so a bad one does not leave a booster
  // chosen.
  for (const auto& [r, c] : move.taps) {
    if (!Board::onBoard(r, c)) {
      why = "off-board";
      return false;
    }
  }
  GameLayer* l = layer();
  Vec2 button;
  if (!l->getPropButtonWorld(move.prop, button)) {
    why = "not-on-bar";
    return false;
  }
  if (options_.trace) addTrace(virtualTime(), "tap booster " + gameMoveText(move));
  l->clearPropResponse();
  tap(button);
  R response = l->getPropResponse();
  if (response == R::Locked) why = "locked";
  if (response == R::NotOwned) {
    // The player reads the message (no shop yet, or the shop) and closes it before playing on.
    LayerMgr::GetInstance()->removeLayerByState(LayerState::kTipMsgPop);
    LayerMgr::GetInstance()->removeLayerByState(LayerState::kPropShopPop);
    why = "not-owned";
  }
  if (response == R::Used) return true;
  if (response != R::Selected) {
    // A reason set above, "locked" or "not-owned", is kept; any other response becomes
    // "not-waiting".
    if (why.empty()) why = "not-waiting";
    return false;
  }
  if (move.taps.empty()) {
    // A booster without a cell: the panel's confirmation, once the panel is up.
    waitForPropPanel();
    const auto* panel = dynamic_cast<const PropPop*>(LayerMgr::GetInstance()->getPopByState(LayerState::kPropPop));
    if (panel != nullptr && panel->getConfirmButton() != nullptr) {
      const ui::Button* confirm = panel->getConfirmButton();
      const Size size = confirm->getContentSize();
      tap(confirm->convertToWorldSpace({size.width / 2, size.height / 2}));
    }
  }
  for (const auto& [r, c] : move.taps) {
    tap(l->cellToWorld(r, c));
    // Once the booster is used or cancelled the remaining taps are not sent, since they would
    // reach the board as ordinary touches.
    if (l->getPropResponse() == R::Used || l->getPropResponse() == R::Cancelled) break;
  }
  // Taken before the tap that gives the booster up, so a cancellation caused by that tap cannot
  // turn "unfinished" into "no-target".
  response = l->getPropResponse();
  if (response == R::Used) return true;
  // Still chosen: given up with a tap beside the board, as a player who changes their mind.
  if (model_.getSelectedProp() != 0) tap(VisibleRect::leftTop() + Vec2(8, -8));
  why = response == R::Cancelled || response == R::NoEffect ? "no-target" : "unfinished";
  return false;
}

// A refused move does not stop the list. If the move at index 2 of five wins the game, those at 3
// and 4 are recorded as "finished".
void HeadlessGame::playAll(const std::vector<GameMove>& moves) {
  for (std::size_t i = 0; i < moves.size(); ++i) {
    std::string why;
    if (!play(moves[i], &why)) refusals_.push_back({static_cast<int>(i), why});
  }
  settle();
}

int HeadlessGame::movesLeft() const { return model_.getGameValue(); }
int HeadlessGame::score() const { return model_.getGameScore(); }
int HeadlessGame::stars() const { return model_.getGameStar(); }
