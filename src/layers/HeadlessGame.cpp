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
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "objects/CTile.h"
#include "utils/LevelData.h"

namespace {

// Frames the clock may jump at once: a board at rest with nothing pending jumps no further than this.
constexpr long kMaxJump = 600;

}  // namespace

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

bool parseGameMoves(const std::string& text, std::vector<GameMove>& moves, std::string& error) {
  moves.clear();
  std::size_t pos = 0;
  int index = 0;
  while (pos <= text.size()) {
    const std::size_t end = std::min(text.find(';', pos), text.size());
    std::string item = text.substr(pos, end - pos);
    item.erase(std::remove_if(item.begin(), item.end(), [](unsigned char ch) { return std::isspace(ch); }),
               item.end());
    pos = end + 1;
    if (item.empty()) {
      if (end >= text.size()) break;
      error = "empty move " + std::to_string(index);
      return false;
    }
    int v[4];
    std::size_t at = 0;
    for (int k = 0; k < 4; ++k) {
      const std::size_t comma = k < 3 ? item.find(',', at) : item.size();
      if (comma == std::string::npos) {
        error = "move " + std::to_string(index) + " needs four numbers: " + item;
        return false;
      }
      const std::string num = item.substr(at, comma - at);
      char* stop = nullptr;
      const long value = std::strtol(num.c_str(), &stop, 10);
      if (num.empty() || *stop != '\0' || value < -1000 || value > 1000) {
        error = "move " + std::to_string(index) + " has a bad number: " + item;
        return false;
      }
      v[k] = static_cast<int>(value);
      at = comma + 1;
    }
    moves.push_back({v[0], v[1], v[2], v[3]});
    ++index;
    if (end >= text.size()) break;
  }
  return true;
}

HeadlessGame::HeadlessGame(Options options, DataMgr* model)
    : options_(options), model_(model ? *model : *DataMgr::GetInstance()) {}

HeadlessGame::~HeadlessGame() {
  if (layer() != nullptr) LayerMgr::GetInstance()->removeLayerByState(LayerState::kGame);
  LayerMgr::resetScreenRegistration(LayerState::kGame);
}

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
  model_.setGameLevel(level);
  if (!model_.loadDataFromFile()) return false;
  startLoaded(seed);
  return true;
}

void HeadlessGame::startLoaded(std::int64_t seed) {
  model_.startLevel(seed);
  begin();
}

void HeadlessGame::begin() {
  status_ = GameStatus::Playing;
  refusals_.clear();
  played_ = 0;
  started_ = true;
  showScreen();
  settle();
}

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

void HeadlessGame::showScreen() {
  DataMgr* model = &model_;
  const bool trace = options_.trace;
  const bool tutorials = options_.tutorials;
  LayerMgr::registerScreen(LayerState::kGame, [this, model, trace, tutorials]() -> std::shared_ptr<BaseLayer> {
    auto screen = std::make_shared<GameLayer>(model);
    screen->setTutorialPolicy([tutorials](const DataMgr&) { return tutorials; });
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
    if (layers->getCurrentState() == LayerState::kGame) layers->removeLayerByState(LayerState::kGame);
    layers->showLayerByState(LayerState::kGame);
  }
  BaseLayer* shown = layers->getLayerByState(LayerState::kGame);
  screen_ = shown ? shown->weak_from_this() : std::weak_ptr<Node>();
  layer_ = dynamic_cast<GameLayer*>(shown);
}

void HeadlessGame::loadInterfaceSheets() {
  // What the loading screen loads before the level-play screen: the common and the level-play sheets. A sheet
  // that cannot be read is reported once, not for every game.
  static std::set<std::string> unreadable;
  for (const int kind : {kResourceCommon, kResourceGame}) {
    std::vector<const ResourceInfo*> sheets;
    ResourceCfg::GetInstance()->getLevelInfoList(sheets, kind, 1);
    for (const ResourceInfo* r : sheets) {
      if (r->plist.empty() || unreadable.count(r->plist) != 0) continue;
      if (SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(r->plist)) continue;
      if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(r->plist, r->name)) unreadable.insert(r->plist);
    }
  }
}

GameLayer* HeadlessGame::layer() const { return screen_.expired() ? nullptr : layer_; }

void HeadlessGame::addTrace(double time, const std::string& line) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%9.3f  ", time);
  trace_.push_back(stamp + line);
}

void HeadlessGame::setHitObserver(GameLayer::HitObserver observer) {
  hitObserver_ = std::move(observer);
  if (GameLayer* l = layer()) l->setHitObserver(hitObserver_);
}

double HeadlessGame::virtualTime() const { return Director::getInstance()->getTotalTime(); }

void HeadlessGame::step() {
  if (options_.jump)
    app_.advance(kMaxJump);
  else
    app_.step();
}

bool HeadlessGame::isWaiting() const {
  const GameLayer* l = layer();
  return l != nullptr && l->isWaitingForMove();
}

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
  const double limit = virtualTime() + options_.settleLimit;
  while (!isDecided()) {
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
  settle();
  if (isDecided()) return refuse("finished");
  if (!Board::onBoard(move.r1, move.c1) || !Board::onBoard(move.r2, move.c2)) return refuse("off-board");
  if (std::abs(move.r1 - move.r2) + std::abs(move.c1 - move.c2) != 1) return refuse("not-neighbours");
  GameLayer* l = layer();
  if (options_.trace) {
    char text[64];
    std::snprintf(text, sizeof text, "touch %d,%d -> %d,%d", move.r1, move.c1, move.r2, move.c2);
    addTrace(virtualTime(), text);
  }
  const Chocolate* a = model_.chocolateAtRowColumn(move.r1, move.c1);
  const Chocolate* b = model_.chocolateAtRowColumn(move.r2, move.c2);
  const bool combinationRefused = a && b && DataMgr::isCombinationSwap(a, b) &&
                                  (a->isCandyCane() || b->isCandyCane() || a->isFruit() || b->isFruit());
  // A finger: down on the piece, across into the neighbour, up.
  l->clearSwapResponse();
  const Vec2 from = l->cellToWorld(move.r1, move.c1);
  const Vec2 to = l->cellToWorld(move.r2, move.c2);
  app_.touchDown(from);
  app_.touchMove(to);
  app_.touchUp(to);
  const GameLayer::SwapResponse response = l->getSwapResponse();
  if (response == GameLayer::SwapResponse::Swapped) {
    ++played_;
    settle();
    return true;
  }
  const std::string why = explain(response, move, combinationRefused);
  // A refused move may still play its nudge or its there-and-back: the board waits again after it.
  settle();
  return refuse(why);
}

std::string HeadlessGame::explain(GameLayer::SwapResponse response, const GameMove& move,
                                  bool combinationRefused) const {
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
