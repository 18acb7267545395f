// Building the level: where the board sits, the piece layer and its sprites, the information bar, and the level
// intro that ends in the first turn.
//
// The board presentation proper (background, outline and cells, ice, exits, portals, tracks and belts, the goals
// panel, the score bar) is filled in on top of these: the turn cycle needs only the board node's place, the piece
// layer with its touch listener, one sprite per piece, and the moves and score labels.

#include <algorithm>
#include <map>
#include <set>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/ui/Widget.h"
#include "config/ResourceCfg.h"
#include "layers/GameLayer.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/SoundNames.h"
#include "objects/ChocolateSprite.h"

namespace {

// Heights of the bars the board is centred between.
constexpr float kBoosterBarHeight = 140.0f;
constexpr float kInfoBarFallbackHeight = 150.0f;
constexpr int kInfoBarOrder = 3;
constexpr int kBoardOrder = 4;
constexpr int kPieceLayerOrder = 6;
constexpr int kEffectLayerOrder = 7;
constexpr int kIntroOrder = 10000;

}  // namespace

std::shared_ptr<Label> GameLayer::numberLabel(const std::string& font, const std::string& text, float size) {
  // A font that is not there is looked for once, not for every floating score.
  static std::map<std::string, bool> present;
  auto it = present.find(font);
  if (it == present.end()) it = present.emplace(font, FileUtils::getInstance()->isFileExist(font)).first;
  if (it->second)
    if (auto label = Label::createWithBMFont(font, text, TextHAlignment::Center)) return label;
  return Label::createWithSystemFont(text, "Arial", size);
}

void GameLayer::startGame() {
  trace("startGame");
  showGameInfoNode();
  addBg();
  addTiles();
  addChocolates(true);
  addExit();
  addTracks();
  showGameTargetNode();
  waitingForBoss_ = false;
  m_.setGameFinished(false);
}

void GameLayer::showGameInfoNode() {
  infoNode_ = Node::create();
  const Rect visible = VisibleRect::getVisibleRect();
  std::shared_ptr<Sprite> frame = UiNodes::sprite("ui_uio_3.png", {visible.size.width, kInfoBarFallbackHeight});
  const Size frameSize = frame->getContentSize();
  infoNode_->setContentSize(frameSize);
  infoNode_->setAnchorPoint({0.5f, 1.0f});
  infoNode_->setPosition(VisibleRect::top());
  frame->setPosition(frameSize.width / 2, frameSize.height / 2);
  infoNode_->addChild(frame, 0);

  movesLabel_ = numberLabel("game_number.fnt", std::to_string(m_.getGameValue()), 32);
  movesLabel_->setPosition(frameSize.width * 0.12f, frameSize.height * 0.42f);
  infoNode_->addChild(movesLabel_, 2);
  // Shown while few moves are left (its skeletal animation comes with the board presentation).
  NodePtr warning = Node::create();
  warning->setName("MovesWaring");
  warning->setPosition(movesLabel_->getPosition());
  warning->setVisible(m_.getGameValue() <= 5);
  infoNode_->addChild(warning, 3);

  scoreLabel_ = numberLabel("target_number.fnt", std::to_string(m_.getGameScore()), 32);
  scoreLabel_->setPosition(frameSize.width * 0.88f, frameSize.height * 0.42f);
  infoNode_->addChild(scoreLabel_, 2);

  pauseButton_ = ui::Button::create("ui_uio_1.png", "", "", ui::TextureResType::Plist);
  pauseButton_->setPosition({frameSize.width - 40.0f, frameSize.height - 40.0f});
  pauseButton_->addClickEventListener([this](Node*) { clickPauseEvent(); });
  infoNode_->addChild(pauseButton_, 4);
  addChild(infoNode_, kInfoBarOrder);
}

void GameLayer::addBg() {
  const Rect visible = VisibleRect::getVisibleRect();
  const float infoHeight = infoNode_ ? infoNode_->getContentSize().height : kInfoBarFallbackHeight;
  const int minRow = m_.getBoardMinRow(), maxRow = m_.getBoardMaxRow();
  const int minColumn = m_.getBoardMinColumn(), maxColumn = m_.getBoardMaxColumn();
  // The used part of the grid, centred across and between the two bars, 10 lower.
  const float x = (visible.size.width - Board::kWidth) / 2 +
                  static_cast<float>(8 - maxColumn - minColumn) * Board::kCellWidth / 2;
  const float y = static_cast<float>(static_cast<int>((visible.size.height - kBoosterBarHeight - Board::kHeight - infoHeight) / 2)) +
                  kBoosterBarHeight - static_cast<float>(8 - maxRow - minRow) * Board::kCellHeight / 2 - 10;
  if (!boardNode_) {
    boardNode_ = Node::create();
    boardNode_->setContentSize({Board::kWidth, Board::kHeight});
    addChild(boardNode_, kBoardOrder);
  }
  boardNode_->setPosition(visible.origin + Vec2(x, y));
}

void GameLayer::addTiles() {}
void GameLayer::addExit() {}
void GameLayer::addTracks() {}

void GameLayer::buildPieceLayer() {
  pieceLayer_ = Layer::create();
  pieceLayer_->setContentSize({Board::kWidth, Board::kHeight});
  boardNode_->addChild(pieceLayer_, kPieceLayerOrder);
  effectLayer_ = Node::create();
  boardNode_->addChild(effectLayer_, kEffectLayerOrder);
  addTouchListener();
}

void GameLayer::addTouchListener() {
  auto listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t->getLocation()); };
  listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t->getLocation()); };
  listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t->getLocation()); };
  listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t->getLocation()); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, pieceLayer_.get());
}

void GameLayer::addChocolates(bool /*first*/) {
  if (!pieceLayer_) buildPieceLayer();
  for (Chocolate* piece : m_.getInitialChocolates()) {
    if (piece == nullptr || !piece->isInUse() || piece->getSprite() != nullptr) continue;
    addSpriteForChocolate(piece, piece->getRow(), piece->getColumn(), ChocolateSprite::kBoardOrder);
  }
  showButton(true, true);
}

ChocolateSprite* GameLayer::addSpriteForChocolate(Chocolate* piece, int r, int c, int z) {
  std::shared_ptr<ChocolateSprite> sprite = ChocolateSprite::create();
  sprite->initChocolate(piece);
  sprite->setPosition(DataMgr::pointForRowColumn(r, c));
  pieceLayer_->addChild(sprite, z);
  piece->setSprite(sprite.get());
  return sprite.get();
}

Vec2 GameLayer::cellToWorld(int r, int c) const {
  return pieceLayer_->convertToWorldSpace(DataMgr::pointForRowColumn(r, c));
}

void GameLayer::animateBuffering(Chocolate* piece, bool jump) {
  auto* s = piece ? static_cast<ChocolateSprite*>(piece->getSprite()) : nullptr;
  if (s == nullptr) return;
  if (jump)
    s->startJumpingAnimation();
  else
    s->startBufferingAnimation();
}

// ---------------------------------------------------------------------------------------------------------------
// The level intro: the goals panel slides in, the level's textures load, the panel slides out, the first turn.

void GameLayer::showGameTargetNode() {
  trace("intro");
  Director::getInstance()->getEventDispatcher()->setEnabled(false);
  playEffect(Sound::kDialogSlideIn);
  introLayer_ = Layer::create();
  std::shared_ptr<Sprite> panel = UiNodes::sprite("ui_k_5.png", {560, 420});
  panel->setName("intro_panel");
  const Vec2 centre = VisibleRect::center();
  panel->setPosition(centre.x, VisibleRect::top().y + panel->getContentSize().height / 2);
  panel->runAction(EaseAction::create(MoveTo::create(0.5, centre), EaseType::BackOut));
  introLayer_->addChild(panel);
  addChild(introLayer_, kIntroOrder);
  m_.setAnimationsAllowed(false);
  runAfter(1.0, [this] { delayFinished(); });
}

void GameLayer::delayFinished() {
  std::vector<std::string> textures;
  for (int type : m_.getResourceTypes()) {
    std::vector<const ResourceInfo*> infos;
    ResourceCfg::GetInstance()->getLevelInfoList(infos, kResourceAnimation, type);
    for (const ResourceInfo* info : infos) {
      const std::string file = info->name + ".png";
      if (std::find(textures.begin(), textures.end(), file) != textures.end()) continue;
      if (FileUtils::getInstance()->isFileExist(file)) {
        textures.push_back(file);
      } else {
        static std::set<std::string> reported;
        if (reported.insert(file).second) SV_LOGW("GameLayer: level texture '%s' not found", file.c_str());
      }
    }
  }
  if (textures.empty()) {
    runAfter(0.5, [this] { finishIntro(); });
    return;
  }
  texturesPending_ = static_cast<int>(textures.size());
  // Each load is a turn step: the intro waits for the last.
  for (const std::string& file : textures) {
    runAfter(0, [this, file] {
      TextureCache::getInstance()->addImage(file);
      loadAnimationCallBack();
    });
  }
}

void GameLayer::loadAnimationCallBack() {
  if (--texturesPending_ > 0) return;
  runAfter(1.5, [this] { finishIntro(); });
}

void GameLayer::finishIntro() {
  playEffect(Sound::kDialogSlideOut);
  if (Node* panel = introLayer_ ? introLayer_->getChildByName("intro_panel") : nullptr) {
    const float rise = VisibleRect::getVisibleRect().size.height * 0.75f;
    panel->runAction(EaseAction::create(MoveBy::create(0.5, {0, rise}), EaseType::BackInOut));
  }
  runAfter(0.5, [this] {
    if (introLayer_) introLayer_->removeFromParent();
    introLayer_.reset();
    delayInitGame();
  });
}

void GameLayer::delayInitGame() {
  trace("delayInitGame");
  m_.setAnimationsAllowed(true);
  // The boosters picked before the level go onto the board; +3 moves holds the first turn back a little.
  const double delay = applyPreLevelProps();
  if (delay > 0)
    runAfter(delay, [this] { finishedInitGame(); });
  else
    finishedInitGame();
}

void GameLayer::finishedInitGame() {
  trace("finishedInitGame");
  handleMatches(true, true, false);
  if (firstGuide_) {
    firstGuide_ = false;
    showButton(false, true);
    runAfter(0.75, [this] { delayShowGuide2(); });
  } else if (m_.isTutorialRunning()) {
    showButton(false, true);
    runAfter(0.1, [this] { delayShowGuide(); });
  }
}
