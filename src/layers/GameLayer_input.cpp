// Touches into swap requests, the hint after the player has been idle, and the pause entries.
//
// A touch that begins on a piece that can be moved selects it; the first other cell the finger enters decides
// the direction (the column is compared first, so a diagonal slide counts as horizontal) and asks for one swap
// with the neighbour in that direction, however far the finger went. One touch makes at most one request.

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "layers/GameLayer.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/SoundNames.h"
#include "objects/ChocolateSprite.h"

namespace {

// Null when there is no piece. The cast is unchecked, so it relies on a piece's sprite being a
// ChocolateSprite.
ChocolateSprite* spriteOf(const Chocolate* p) { return p ? static_cast<ChocolateSprite*>(p->getSprite()) : nullptr; }

// One key for both scheduling and cancelling, so stopShowTip can drop a hint that is still
// waiting.
constexpr const char* kTipKey = "swap_tip";

// The cell rectangle around a piece's centre, in its picture's node space.
bool insidePieceCell(const Chocolate* piece, const Vec2& worldPoint) {
  const ChocolateSprite* s = spriteOf(piece);
  // An empty cell or a piece without a sprite never contains the point, so it cannot satisfy a
  // guide step.
  if (s == nullptr) return false;
  const Node* frame = s->getPicture() ? static_cast<const Node*>(s->getPicture()) : s;
  Vec2 local = frame->convertToNodeSpaceAR(worldPoint);
  return std::fabs(local.x) <= Board::kCellWidth / 2 && std::fabs(local.y) <= Board::kCellHeight / 2;
}

}  // namespace

bool GameLayer::onTouchBegan(const Vec2& point) {
  // With a prop chosen no piece is selected here; onTouchEnded applies the prop where the finger
  // lifts.
  if (m_.getGameFinished() || m_.getSelectedProp() != 0) return true;
  Vec2 p = pieceLayer_->convertToNodeSpace(point);
  // The call rewrites p from a layer point to a cell, the column in x and the row in y, and fails
  // off the board.
  if (!DataMgr::rowColumnForPoint(p)) {
    swapResponse_ = SwapResponse::NotTaken;
    return false;
  }
  const Chocolate* piece = m_.chocolateAtRowColumn(static_cast<int>(p.y), static_cast<int>(p.x));
  if (piece == nullptr || !piece->canFallDown(false)) {
    swapResponse_ = SwapResponse::NotTaken;
    return false;
  }
  selected_ = p;
  swapRequested_ = false;
  return true;
}

void GameLayer::onTouchMoved(const Vec2& point) {
  if (m_.getGameFinished() || m_.getSelectedProp() != 0) return;
  if (m_.isTutorialRunning()) {
    const int index = m_.getGuideIndex();
    const auto& cells = m_.getGuideStep(index).swapCells;
    if ((index == 1 || index == 2) && cells.empty()) return;
    // In guide steps 1 and 2 the finger counts only inside one of the step's swap cells. Elsewhere
    // the selection is kept, so the same touch can still reach one.
    if (index == 1 || index == 2) {
      const bool onStep = std::any_of(cells.begin(), cells.end(), [&](const std::pair<int, int>& cell) {
        return insidePieceCell(m_.chocolateAtRowColumn(cell.first, cell.second), point);
      });
      if (!onStep) return;
    }
  }
  Vec2 p = pieceLayer_->convertToNodeSpace(point);
  // A selection of -1 means that nothing was picked or that this touch has already made its
  // request.
  if (selected_.x < 0 || selected_.y < 0 || !DataMgr::rowColumnForPoint(p)) return;
  int dx = 0, dy = 0;
  // From column 4, row 3, a finger now at column 6, row 5 gives dx = 1 and dy = 0, so the
  // neighbour asked for is column 5, row 3.
  if (p.x < selected_.x)
    dx = -1;
  else if (p.x > selected_.x)
    dx = 1;
  else if (p.y < selected_.y)
    dy = -1;
  else if (p.y > selected_.y)
    dy = 1;
  else
    return;
  trySwap(dx, dy);
  // Cleared only after trySwap, which reads the selection for its starting cell.
  selected_ = {-1, -1};
}

void GameLayer::onTouchEnded(const Vec2& point) {
  if (m_.getSelectedProp() != 0 && !m_.getGameFinished()) {
    applySelectedProp(point);
    return;
  }
  if (!m_.getGameFinished()) selected_ = {-1, -1};
}

void GameLayer::trySwap(int dx, int dy) {
  const int column = static_cast<int>(selected_.x) + dx;
  const int row = static_cast<int>(selected_.y) + dy;
  // Off the board only the response is set: no slide, no sound, and the buttons stay as they are.
  if (!Board::onBoard(row, column)) {
    swapResponse_ = SwapResponse::Bump;
    return;
  }
  Chocolate* a = m_.chocolateAtRowColumn(static_cast<int>(selected_.y), static_cast<int>(selected_.x));
  Chocolate* b = m_.chocolateAtRowColumn(row, column);
  if (a == nullptr) return;
  if (b != nullptr && !b->isEatAnimal()) {
    startSwap(a, b);
    return;
  }
  // A bump: towards the empty cell or the eating animal and back.
  trace("bump " + std::to_string(a->getRow()) + "," + std::to_string(a->getColumn()));
  swapResponse_ = SwapResponse::Bump;
  showButton(false, true);
  if (ChocolateSprite* s = spriteOf(a)) {
    const Vec2 from = DataMgr::pointForRowColumn(a->getRow(), a->getColumn());
    // A fifth of the way to the neighbour's centre.
    const Vec2 d = (DataMgr::pointForRowColumn(row, column) - from) * 0.2f;
    s->setLocalZOrder(ChocolateSprite::kMovedOrder);
    // Place puts the sprite exactly on its centre after the two opposite moves;
    // slideSpritesToCells compares positions for equality, so a rounding remainder would count as
    // displaced.
    s->runAction(Sequence::create(MoveBy::create(0.06666667, d), MoveBy::create(0.06666667, {-d.x, -d.y}),
                                  Place::create(from)));
  }
  // Timed on the layer for both halves of the bump, about 0.13 seconds, so it also runs when the
  // piece has no sprite.
  runAfter(2 * 0.06666667, [this] { animateInvalidSwapCompletion(); });
  playEffect(Sound::kMatchInvalid);
}

// ---------------------------------------------------------------------------------------------------------------
// The hint

void GameLayer::startShowTip() {
  // Stopping first restarts the idle delay and takes down a hint already showing.
  stopShowTip();
  if (m_.getGameFinished() || m_.isEndBonusRunning() || m_.isTutorialRunning() || m_.getSelectedProp() != 0) return;
  scheduleOnce([this](float dt) { animateSwapTip(dt); }, static_cast<float>(kHintDelay), kTipKey);
}

void GameLayer::stopShowTip() {
  unschedule(kTipKey);
  // The tip list is the record of which pieces are highlighted, so it is cleared only after their
  // animations stop.
  for (const Chocolate* p : m_.getTipChocolates())
    if (ChocolateSprite* s = spriteOf(p)) s->stopHighlightedAnimation();
  m_.clearTipChocolates();
}

void GameLayer::animateSwapTip(float /*dt*/) {
  // Checked again because a tutorial may have begun during the delay.
  if (m_.isTutorialRunning()) return;
  m_.detectTipChocolate();
  const std::vector<Chocolate*>& tip = m_.getTipChocolates();
  if (tip.size() < 2) return;
  trace("hint " + std::to_string(tip.size()));
  bool byColumn = true;
  // Picks the axis that splits the pieces. Both counts include tip[0] itself, so sameRow == 1
  // means it stands alone in its row.
  if (tip.size() >= 3) {
    const auto sameRow = std::count_if(tip.begin(), tip.end(), [&](const Chocolate* p) { return p->getRow() == tip[0]->getRow(); });
    const auto sameColumn =
        std::count_if(tip.begin(), tip.end(), [&](const Chocolate* p) { return p->getColumn() == tip[0]->getColumn(); });
    if (sameRow == 3)
      byColumn = true;
    else if (sameColumn == 3)
      byColumn = false;
    else
      byColumn = sameRow == 1;
  } else {
    byColumn = tip[0]->getColumn() != tip[1]->getColumn();
  }
  int low = 9, high = -1;
  for (const Chocolate* p : tip) {
    const int v = byColumn ? p->getColumn() : p->getRow();
    low = std::min(low, v);
    high = std::max(high, v);
  }
  const float middle = static_cast<float>(low + high) / 2.0f;
  for (const Chocolate* p : tip) {
    ChocolateSprite* s = spriteOf(p);
    if (s == nullptr) continue;
    const float v = static_cast<float>(byColumn ? p->getColumn() : p->getRow());
    // Pieces beyond the middle get 1 or 3, the rest 2 or 4. Split by columns 3, 4 and 5, the
    // middle is 4: column 5 gets 1, while 3 and 4 get 2.
    const int code = byColumn ? (v > middle ? 1 : 2) : (v > middle ? 3 : 4);
    s->startHighightedAnimation(code);
  }
}

// Any text other than exactly "1", an empty one included, passes false.
void GameLayer::animateStartSwapTip(const std::string& text) { showButton(text == "1", false); }

// ---------------------------------------------------------------------------------------------------------------
// Pause

void GameLayer::clickPauseEvent() {
  AudioMgr::GetInstance()->playClickButtonEffect();
  // Shown directly, since delayShowLayer has no case for the pause popup and would ignore it.
  showPopup(LayerState::kPausePop);
}
