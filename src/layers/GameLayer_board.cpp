// Building the level: the background, where the board sits, its outline and cells, the ice and portals, the
// belts, the piece layer under the board's clip and its sprites, the information bar with the score bar, and
// the level intro that loads the level's textures and animations and ends in the first turn.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/JsonUtil.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "engine/ui/Widget.h"
#include "config/ResourceCfg.h"
#include "layers/BoardOutline.h"
#include "layers/GameLayer.h"
#include "layers/UiNodes.h"
#include "managers/AnimationPool.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/SoundNames.h"
#include "objects/CTile.h"
#include "objects/CTrack.h"
#include "objects/ChocolateSprite.h"
#include "objects/TrackInfo.h"
#include "utils/EffectCodes.h"
#include "utils/GameType.h"

namespace {

// Heights of the bars the board is centred between.
constexpr float kBoosterBarHeight = 140.0f;
constexpr float kInfoBarFallbackHeight = 150.0f;
constexpr int kInfoBarOrder = 3;
constexpr int kBoardOrder = 4;
constexpr int kIntroOrder = 10000;
// Children of the board node.
constexpr int kTileLayerOrder = 1;
constexpr int kTrackLayerOrder = 2;
constexpr int kIceLayerOrder = 3;
constexpr int kShiftLayerOrder = 4;
constexpr int kLowerEffectOrder = 4;
constexpr int kPieceClipOrder = 6;
constexpr int kEffectLayerOrder = 7;
constexpr int kExitOrder = 20;
constexpr int kPieceLayerOrder = 2;  // in the clip
// Board sprites are drawn at a cell's width over the art's 76 units.
constexpr float kBoardScale = 0.90789473f;
constexpr float kHalfCell = Board::kCellHeight / 2;
// A piece a balloon carried round a belt end grows back to its size in this time after landing.
constexpr double kBalloonLanding = 0.25;
constexpr float kBalloonScale = 0.55f;

}  // namespace

std::shared_ptr<Label> GameLayer::numberLabel(const std::string& font, const std::string& text, float size) {
  // Labels are made when the screen is built (the floating scores in advance), so the font is looked for then.
  if (FileUtils::getInstance()->isFileExist(font))
    if (auto label = Label::createWithBMFont(font, text, TextHAlignment::Center)) return label;
  return Label::createWithSystemFont(text, "Arial", size);
}

void GameLayer::startGame() {
  trace("startGame");
  initBackground();
  showGameInfoNode();
  addBg();
  addTiles();
  addChocolates(true);
  addExit();
  addTracks();
  prepareScoreLabels();
  showGameTargetNode();
  showGoalsLists();
  waitingForBoss_ = false;
  m_.setGameFinished(false);
}

void GameLayer::initBackground() {
  std::string name = m_.getBackgroundName();
  if (name.empty()) name = ResourceCfg::GetInstance()->getBackgroundNameByLevel(m_.getGameLevel());
  if (name.empty() || !FileUtils::getInstance()->isFileExist(name)) name = "Begin background.jpg";
  const Rect visible = VisibleRect::getVisibleRect();
  background_ = UiNodes::sprite(name, {640, 1280});
  // Covers the whole screen whatever its shape: a wide screen scales the picture up to its width.
  const Size size = background_->getContentSize();
  if (size.width > 0 && size.height > 0)
    background_->setScale(std::max({1.0f, visible.size.width / size.width, visible.size.height / size.height}));
  background_->setPosition(VisibleRect::center());
  addChild(background_, 0);
}

void GameLayer::showGameInfoNode() {
  infoNode_ = Node::create();
  const Rect visible = VisibleRect::getVisibleRect();
  std::shared_ptr<Sprite> frame = UiNodes::sprite("ui_uio_3.png", {640, kInfoBarFallbackHeight});
  const Size frameSize = frame->getContentSize();
  // The bar spans the screen; a wider screen stretches the frame, never the things on it.
  frame->setScaleX(std::max(1.0f, visible.size.width / std::max(1.0f, frameSize.width)));
  infoNode_->setContentSize(frameSize);
  infoNode_->setAnchorPoint({0.5f, 1.0f});
  infoNode_->setPosition(VisibleRect::top());
  frame->setPosition(frameSize.width / 2, frameSize.height / 2);
  infoNode_->addChild(frame, 0);
  const float w = frameSize.width, h = frameSize.height;

  // Moves, at the left.
  std::shared_ptr<Sprite> movesWord = UiNodes::sprite("tck_word_moves.png", {91, 36});
  movesWord->setPosition(w * 0.23f, h * 0.76f);
  infoNode_->addChild(movesWord, 2);
  movesLabel_ = numberLabel("game_number.fnt", std::to_string(m_.getGameValue()), 48);
  movesLabel_->setPosition(w * 0.23f, h * 0.47f);
  infoNode_->addChild(movesLabel_, 2);
  NodePtr warning;
  if (auto pulse = SkeletonAnimation::create("bushu.json", "bushu.atlas", 0.7f))
    warning = pulse;
  else
    warning = Node::create();
  warning->setName("MovesWaring");
  warning->setPosition(movesLabel_->getPosition());
  warning->setVisible(false);
  infoNode_->addChild(warning, 1);

  // The goals go in the middle (the goals list joins here), the score bar under them.
  goalsArea_ = Node::create();
  goalsArea_->setName("GoalsArea");
  goalsArea_->setContentSize({w * 0.36f, h * 0.42f});
  goalsArea_->setAnchorPoint({0.5f, 0.5f});
  goalsArea_->setPosition(w * 0.53f, h * 0.66f);
  infoNode_->addChild(goalsArea_, 2);
  buildScoreBar(*infoNode_, {w * 0.53f, h * 0.33f});

  // Score, at the right.
  std::shared_ptr<Sprite> scoreWord = UiNodes::sprite("tck_word_scores.png", {87, 36});
  scoreWord->setPosition(w * 0.85f, h * 0.76f);
  infoNode_->addChild(scoreWord, 2);
  std::shared_ptr<Sprite> scoreBg = UiNodes::sprite("score_bg.png", {180, 50});
  scoreBg->setScale(0.8f);
  scoreBg->setPosition(w * 0.85f, h * 0.47f);
  infoNode_->addChild(scoreBg, 1);
  scoreLabel_ = numberLabel("target_number.fnt", std::to_string(m_.getGameScore()), 32);
  scoreLabel_->setPosition(scoreBg->getPosition());
  infoNode_->addChild(scoreLabel_, 2);

  // Pause, at the far left.
  pauseButton_ = ui::Button::create("ui_uio_1.png", "", "", ui::TextureResType::Plist);
  pauseButton_->setScale(0.72f);
  pauseButton_->setPosition({w * 0.075f, h * 0.6f});
  pauseButton_->addClickEventListener([this](Node*) { clickPauseEvent(); });
  infoNode_->addChild(pauseButton_, 4);
  addChild(infoNode_, kInfoBarOrder);
}

void GameLayer::buildScoreBar(Node& parent, const Vec2& at) {
  constexpr float kBarScale = 0.8f;
  std::shared_ptr<Sprite> frame = UiNodes::sprite("ui_uio_10.png", {300, 32});
  frame->setScale(kBarScale);
  frame->setPosition(at);
  parent.addChild(frame, 1);
  scoreBar_ = ProgressTimer::create(UiNodes::sprite("ui_uio_9.png", {292, 24}));
  scoreBar_->setType(ProgressTimer::Type::Bar);
  scoreBar_->setMidpoint({0, 0.5f});
  scoreBar_->setBarChangeRate({1, 0});
  scoreBar_->setPosition(at);
  scoreBar_->setScale(kBarScale);
  parent.addChild(scoreBar_, 2);
  barBase_ = 0.0f;
  barSpan_ = 1.0f;
  scoreBar_->setPercentage(barPercentFor(m_.getGameScore()));
  // The stars stand on the bar where their scores are.
  const std::array<int, 3>& stars = m_.getStarScores();
  const float barWidth = scoreBar_->getContentSize().width * kBarScale;
  const float maximum = std::max(1.0f, static_cast<float>(stars[2]) * 1.2f);
  for (int i = 0; i < 3; ++i) {
    const float share = std::min(1.0f, static_cast<float>(stars[static_cast<std::size_t>(i)]) / maximum);
    std::shared_ptr<Sprite> marker = UiNodes::sprite("ui_jdt_4.png", {34, 34});
    marker->setName("star" + std::to_string(i + 1));
    marker->setScale(0.8f);
    marker->setPosition(at.x - barWidth / 2 + (barBase_ + share * barSpan_) * barWidth, at.y + 1);
    // Dim until its score is reached.
    marker->setColor(Color3B(110, 86, 70));
    parent.addChild(marker, 3);
    starMarkers_[static_cast<std::size_t>(i)] = marker;
  }
}

float GameLayer::barPercentFor(int score) const {
  const float maximum = std::max(1.0f, static_cast<float>(m_.getStarScores()[2]) * 1.2f);
  return (barBase_ + std::min(static_cast<float>(score) / maximum, 1.0f) * barSpan_) * 100.0f;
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
    tileLayer_ = SpriteBatchNode::create("tiles.png");
    boardNode_->addChild(tileLayer_, kTileLayerOrder);
    buildOutline(*tileLayer_);
    if (m_.getGameType() == GameType::kFruit) addExitMarkers();
  }
  boardNode_->setPosition(visible.origin + Vec2(x, y));
  m_.setBoardPosition(boardNode_->getPosition());
}

void GameLayer::buildOutline(Node& into) const {
  // The outline's corner pictures move into the node that shows them (the tile sheet's batch, or a stencil).
  NodePtr outline = BoardOutline::create(m_);
  const std::vector<NodePtr> corners = outline->getChildren();
  for (const NodePtr& corner : corners) {
    corner->removeFromParent();
    into.addChild(corner);
  }
}

void GameLayer::addExitMarkers() {
  exitLayer_ = Node::create();
  boardNode_->addChild(exitLayer_, kExitOrder);
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      if (!m_.isExitAtRowColumn(r, c)) continue;
      std::shared_ptr<Sprite> arrow = UiNodes::sprite("ui_qaz_2.png", {44, 44});
      arrow->setPosition(DataMgr::pointForRowColumn(r, c) - Vec2(0, kHalfCell));
      arrow->setRotation(180);
      arrow->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.8, {0, -10}), MoveBy::create(0.8, {0, 10}))));
      exitLayer_->addChild(arrow);
    }
}

void GameLayer::addTiles() {
  if (!iceLayer_) {
    // A handle a tile carries now was made by another screen (a model copied while it showed the board).
    for (int r = 0; r < Board::kRows; ++r)
      for (int c = 0; c < Board::kColumns; ++c)
        if (CTile* tile = m_.tileAtRowColumn(r, c)) tile->setIceSprite(nullptr);
    iceLayer_ = Node::create();
    boardNode_->addChild(iceLayer_, kIceLayerOrder);
    shiftLayer_ = Node::create();
    boardNode_->addChild(shiftLayer_, kShiftLayerOrder);
    lowerEffectLayer_ = Node::create();
    boardNode_->addChild(lowerEffectLayer_, kLowerEffectOrder);
  }
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      CTile* tile = m_.tileAtRowColumn(r, c);
      if (tile == nullptr) continue;
      refreshIce(tile);
      if (tile->isBlocked()) {
        // A cell of the board that never takes a piece: a closed slab, so it never reads as a gap to fill.
        std::shared_ptr<Sprite> slab = Sprite::createWithSpriteFrameName("tile_blocked.png");
        slab->setPosition(DataMgr::pointForRowColumn(r, c));
        tileLayer_->addChild(slab, 1);
      }
      if (m_.entranceAtRowColumn(r, c) != 0 && m_.tileAtRowColumn(r - 1, c) != nullptr) {
        // New pieces come in here, below another cell: the way in is marked.
        std::shared_ptr<Sprite> mouth = UiNodes::sprite(m_.entranceAtRowColumn(r, c) == 1 ? "tile_entrance.png" : "tile_entrance2.png", {69, 20});
        mouth->setScale(kBoardScale);
        mouth->setPosition(DataMgr::pointForRowColumn(r, c) + Vec2(0, kHalfCell - 6));
        iceLayer_->addChild(mouth, 9);
      }
      if (tile->hasPortal()) {
        if (auto mouth = SkeletonAnimation::create("chulukou.json", "chulukou.atlas", kBoardScale)) {
          mouth->setPosition(DataMgr::pointForRowColumn(r, c) - Vec2(0, kHalfCell));
          mouth->setAnimation(0, "lukou", true);
          iceLayer_->addChild(mouth, 10);
        }
        addPortalMark(r, c, false);
      }
    }
  addMaskNode(true);
}

void GameLayer::refreshIce(CTile* tile) {
  if (tile == nullptr) return;
  auto* ice = static_cast<Sprite*>(tile->getIceSprite());
  const std::string name = (tile->getLockValue() & 0x10) != 0 || tile->hasLock() ? tile->lockSpriteName() : std::string();
  if (name.empty()) {
    if (ice) {
      ice->removeFromParent();
      tile->setIceSprite(nullptr);
    }
    return;
  }
  if (ice == nullptr) {
    std::shared_ptr<Sprite> made = Sprite::createWithSpriteFrameName(name);
    made->setPosition(DataMgr::pointForRowColumn(tile->getRow(), tile->getColumn()));
    iceLayer_->addChild(made, 1);
    tile->setIceSprite(made.get());
  } else if (ice->getPictureName() != name) {
    ice->setSpriteFrame(name);
  }
}

void GameLayer::addPortalMark(int r, int c, bool exit) {
  // A bright lip at the cell's edge where pieces go in or come out, so a portal reads without its animation.
  std::shared_ptr<Sprite> lip = UiNodes::sprite("ui_qaz_2.png", {44, 44});
  lip->setScale(0.55f);
  lip->setOpacity(200);
  lip->setColor(Color3B(120, 220, 255));
  lip->setRotation(180);
  lip->setPosition(DataMgr::pointForRowColumn(r, c) + Vec2(0, exit ? kHalfCell - 8 : -kHalfCell + 8));
  iceLayer_->addChild(lip, 11);
}

void GameLayer::addMaskNode(bool outline) {
  NodePtr stencil;
  if (outline) {
    stencil = Node::create();
    buildOutline(*stencil);
  } else {
    stencil = UiNodes::sprite("Begin background.jpg", VisibleRect::getVisibleRect().size);
  }
  if (!pieceClip_) {
    pieceClip_ = ClippingNode::create(stencil);
    pieceClip_->setContentSize({Board::kWidth, Board::kHeight});
    pieceClip_->setAlphaThreshold(0.65f);
    pieceClip_->setInverted(false);
    boardNode_->addChild(pieceClip_, kPieceClipOrder);
  } else {
    pieceClip_->setStencil(stencil);
  }
}

void GameLayer::addExit() {
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      const CTile* tile = m_.tileAtRowColumn(r, c);
      if (tile == nullptr || !tile->hasPortal()) continue;
      const int tr = tile->getPortalTargetRow(), tc = tile->getPortalTargetColumn();
      if (!Board::onBoard(tr, tc)) continue;
      if (auto mouth = SkeletonAnimation::create("chulukou.json", "chulukou.atlas", kBoardScale)) {
        mouth->setPosition(DataMgr::pointForRowColumn(tr, tc) + Vec2(0, kHalfCell));
        mouth->setAnimation(0, "chukou", true);
        iceLayer_->addChild(mouth, 10);
      }
      addPortalMark(tr, tc, true);
      // Sparkles drift from the way in to the way out.
      std::shared_ptr<ParticleSystem> sparks = ParticleSystem::create("lizi.plist");
      if (sparks) {
        const Vec2 from = DataMgr::pointForRowColumn(r, c) - Vec2(0, kHalfCell);
        const Vec2 to = DataMgr::pointForRowColumn(tr, tc) + Vec2(0, kHalfCell);
        sparks->setPosition((from + to) * 0.5f);
        sparks->setScale(0.5f);
        iceLayer_->addChild(sparks, 12);
      }
    }
}

void GameLayer::addTracks() {
  trackSprites_.clear();
  if (!m_.hasTracks() || m_.getTrackList().empty()) return;
  if (!trackLayer_) {
    trackLayer_ = SpriteBatchNode::create("tracks.png");
    boardNode_->addChild(trackLayer_, kTrackLayerOrder);
  }
  int number = 0;
  for (const TrackList& track : m_.getTrackList()) {
    const std::size_t n = track.size();
    for (std::size_t i = 0; i < n; ++i) {
      const TrackInfo& e = track[i];
      if (e.isJump()) {
        // A belt end: the balloon that carries pieces round to the other end waits there.
        const Vec2 at = DataMgr::pointForRowColumn(e.getRow(), e.getColumn());
        if (auto balloon = SkeletonAnimation::create("paopao002.json", "paopao002.atlas", 1.0f)) {
          static const char* const kSkins[] = {"blue", "green", "red"};
          balloon->setSkin(kSkins[number % 3]);
          balloon->setAnimation(0, "daiji", true);
          balloon->setPosition(at);
          shiftLayer_->addChild(balloon, 1);
        }
        continue;
      }
      // The previous real entry of a loop is the last one; an open line's head takes its own direction.
      const TrackInfo* previous = nullptr;
      for (std::size_t k = i; k-- > 0;)
        if (!track[k].isJump()) {
          previous = &track[k];
          break;
        }
      TrackSegment seg;
      seg.track.setTrackInfo(previous ? previous->getType() : 0, e.getType());
      seg.sprite = Sprite::createWithSpriteFrameName(seg.track.getCurrentFrame());
      seg.sprite->setAnchorPoint({seg.track.getAnchorX(), seg.track.getAnchorY()});
      seg.sprite->setFlippedX(seg.track.isFlippedX());
      seg.sprite->setFlippedY(seg.track.isFlippedY());
      seg.sprite->setPosition(DataMgr::pointForRowColumn(e.getRow(), e.getColumn()));
      trackLayer_->addChild(seg.sprite);
      trackSprites_.push_back(std::move(seg));
    }
    ++number;
  }
}

void GameLayer::startTrackAnimations() {
  for (TrackSegment& seg : trackSprites_) {
    seg.track.stopPlayAnimation();
    if (!seg.track.startPlayAnimation()) continue;
    seg.sprite->stopAllActionsByTag(CTrack::kAnimationTag);
    // One turn of the belt: its frames in order, back at rest on the first.
    std::vector<ActionPtr> frames;
    for (int f = 1; f <= CTrack::kAnimationFrames; ++f) {
      const std::string name = seg.track.frameName(f);
      Sprite* sprite = seg.sprite.get();
      frames.push_back(CallFunc::create([sprite, name] { sprite->setSpriteFrame(name); }));
      frames.push_back(DelayTime::create(CTrack::kFrameDelay));
    }
    const std::string first = seg.track.frameName(1);
    Sprite* sprite = seg.sprite.get();
    CTrack* track = &seg.track;
    frames.push_back(CallFunc::create([sprite, first, track] {
      sprite->setSpriteFrame(first);
      track->stopPlayAnimation();
    }));
    seg.sprite->runAction(Sequence::create(std::move(frames)))->setTag(CTrack::kAnimationTag);
  }
}

namespace {

// One cell along a belt's direction (1 right, -1 left, 2 up, -2 down), on the board.
Vec2 beltStep(int type) {
  switch (type) {
    case TrackInfo::kRight: return {Board::kCellWidth, 0};
    case TrackInfo::kLeft: return {-Board::kCellWidth, 0};
    case TrackInfo::kUp: return {0, Board::kCellHeight};
    case TrackInfo::kDown: return {0, -Board::kCellHeight};
    default: return {};
  }
}

}  // namespace

bool GameLayer::presentTrackShift(double duration) {
  bool carried = false;
  // What rode round a belt end: the first real entry of every open line now holds the last one's contents.
  for (const TrackList& track : m_.getTrackList()) {
    const TrackInfo* first = nullptr;
    const TrackInfo* last = nullptr;
    bool open = false;
    for (const TrackInfo& e : track) {
      if (e.isJump()) {
        open = true;
        continue;
      }
      if (!first) first = &e;
      last = &e;
    }
    if (!open || first == nullptr || first == last) continue;
    const Vec2 from = DataMgr::pointForRowColumn(last->getRow(), last->getColumn());
    const Vec2 to = DataMgr::pointForRowColumn(first->getRow(), first->getColumn());
    const Vec2 out = beltStep(last->getType()), in = beltStep(first->getType());
    std::vector<NodePtr> leaving, arriving;
    Chocolate* piece = m_.chocolateAtRowColumn(first->getRow(), first->getColumn());
    // A loose piece comes in under a balloon, a little smaller, and grows back when it has landed.
    const bool balloon = piece != nullptr && !piece->hasCloud() && !piece->isBox() && !piece->isStatic();
    const double landing = balloon ? kBalloonLanding : 0.0;
    auto* sprite = piece ? static_cast<ChocolateSprite*>(piece->getSprite()) : nullptr;
    if (sprite) {
      leaving.push_back(sprite->clone());
      arriving.push_back(sprite->clone());
      sprite->stopAllActionsByTag(ChocolateSprite::kMoveTag);
      sprite->setPosition(to);
      sprite->setVisible(false);
      sprite->runAction(Sequence::create(DelayTime::create(duration + landing), Show::create()));
    }
    CTile* tile = m_.tileAtRowColumn(first->getRow(), first->getColumn());
    if (auto* ice = tile ? static_cast<Sprite*>(tile->getIceSprite()) : nullptr) {
      for (std::vector<NodePtr>* copies : {&leaving, &arriving}) {
        std::shared_ptr<Sprite> copy = Sprite::createWithSpriteFrameName(ice->getPictureName());
        copies->insert(copies->begin(), copy);
      }
      ice->stopAllActions();
      ice->setPosition(to);
      ice->setVisible(false);
      ice->runAction(Sequence::create(DelayTime::create(duration + landing), Show::create()));
    }
    // Each copy travels inside a clip of one cell: out through the end cell, in through the start cell.
    const auto travel = [this, duration](const Vec2& cell, const Vec2& start, const Vec2& by, std::vector<NodePtr>& copies,
                                         double stay) {
      auto window = Scale9Sprite::createWithSpriteFrameName("tile_mask.png", Rect(20, 20, 29, 36));
      window->setContentSize({Board::kCellWidth, Board::kCellHeight});
      window->setPosition(cell);
      std::shared_ptr<ClippingNode> clip = ClippingNode::create(window);
      clip->setAlphaThreshold(0.65f);
      int z = 1;
      for (const NodePtr& copy : copies) {
        copy->setPosition(start);
        copy->runAction(MoveBy::create(duration, by));
        clip->addChild(copy, z++);
      }
      clip->runAction(Sequence::create(DelayTime::create(duration + stay), RemoveSelf::create()));
      shiftLayer_->addChild(clip, 2);
      return clip.get();
    };
    travel(from, from, out, leaving, 0.0);
    if (!balloon || !sprite) {
      travel(to, to - in, in, arriving, 0.0);
      continue;
    }
    carried = true;
    NodePtr copy = arriving.back();
    copy->setScale(0.8f);
    copy->runAction(Sequence::create(DelayTime::create(duration), ScaleTo::create(kBalloonLanding, 1.0f)));
    float burst = 0;
    SkeletonAnimation* bubble = nullptr;
    EffectPlay ride;
    ride.pool = "paopao";
    ride.animation = "qiqiu";
    ride.layer = shiftLayer_.get();
    ride.at = to - in;
    ride.z = 3;
    ride.loop = true;
    ride.madeAt = kBalloonScale;
    bubble = playEffectAnimation(std::move(ride));
    if (bubble) {
      burst = std::max(0.0f, bubble->getAnimationDuration("baozha"));
      bubble->runAction(MoveBy::create(duration, in));
      // Landed: the balloon bursts and goes back to its pool.
      effectLayer_->runAction(Sequence::create(DelayTime::create(duration), CallFunc::create([this, bubble, burst] {
        bubble->setAnimation(0, "baozha", false);
        playEffect(Sound::kBreakBubble);
        effectLayer_->runAction(Sequence::create(DelayTime::create(burst + 0.01), CallFunc::create([this, bubble] { recycleEffect(bubble); })));
      })));
    }
    travel(to, to - in, in, arriving, kBalloonLanding);
  }
  // The ice rides with its tile.
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      CTile* tile = m_.tileAtRowColumnNew(r, c);
      auto* ice = tile ? static_cast<Node*>(tile->getIceSprite()) : nullptr;
      if (ice == nullptr) continue;
      const Vec2 centre = DataMgr::pointForRowColumn(r, c);
      if (ice->getPosition() == centre) continue;
      ice->stopAllActions();
      ice->runAction(MoveTo::create(duration, centre));
    }
  startTrackAnimations();
  return carried;
}

void GameLayer::buildPieceLayer() {
  pieceLayer_ = Layer::create();
  pieceLayer_->setContentSize({Board::kWidth, Board::kHeight});
  pieceClip_->addChild(pieceLayer_, kPieceLayerOrder);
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
  addMonsters();
  showButton(true, true);
}

ChocolateSprite* GameLayer::addSpriteForChocolate(Chocolate* piece, int r, int c, int z) {
  std::shared_ptr<ChocolateSprite> sprite = ChocolateSprite::create();
  ++pieceSpritesMade_;
  sprite->initChocolate(piece);
  sprite->setPosition(DataMgr::pointForRowColumn(r, c));
  pieceLayer_->addChild(sprite, z);
  piece->setSprite(sprite.get());
  if (m_.isAnimationsAllowed() && effectsShown_) sprite->startAnimation();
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
  std::shared_ptr<Sprite> panel = UiNodes::sprite("ui_k_5.png", {560, 300});
  panel->setName("intro_panel");
  const Vec2 centre = VisibleRect::center();
  const Size size = panel->getContentSize();
  panel->setPosition(centre.x, VisibleRect::top().y + size.height / 2);
  panel->runAction(EaseAction::create(MoveTo::create(0.5, centre), EaseType::BackOut));
  // The level's number over the goals; the goals list stands at the right, the mascot at the left.
  std::shared_ptr<Label> title = Label::createWithBMFont("level_number.fnt", "Level " + std::to_string(m_.getGameLevel()), TextHAlignment::Center);
  if (!title) title = Label::createWithSystemFont("Level " + std::to_string(m_.getGameLevel()), "Arial", 36);
  title->setName("intro_title");
  title->setPosition(size.width * 0.5f, size.height * 0.86f);
  panel->addChild(title, 2);
  NodePtr goals = Node::create();
  goals->setName("intro_goals");
  goals->setContentSize({size.width * 0.5f, size.height * 0.5f});
  goals->setAnchorPoint({0.5f, 0.5f});
  goals->setPosition(size.width * 0.65f, size.height * 0.55f);
  panel->addChild(goals, 2);
  if (auto mascot = SkeletonAnimation::create("xiaolong.json", "xiaolong.atlas", 1.0f)) {
    mascot->setPosition(size.width * 0.3f, size.height * 0.65f);
    mascot->setAnimation(0, "biyan", true);
    panel->addChild(mascot, 10);
  } else {
    // Without the mascot's animation its picture greets the player.
    std::shared_ptr<Sprite> mascotPicture = UiNodes::sprite("tck_ts_2.png", {90, 110});
    mascotPicture->setPosition(size.width * 0.2f, size.height * 0.5f);
    panel->addChild(mascotPicture, 10);
  }
  introLayer_->addChild(panel);
  addChild(introLayer_, kIntroOrder);
  m_.setAnimationsAllowed(false);
  runAfter(1.0, [this] { delayFinished(); });
}

namespace {

// The sheets an animation's atlas names (its pictures); false when the atlas is not there.
bool atlasSheets(const std::string& atlas, std::vector<std::string>& sheets) {
  if (atlas.empty()) return false;
  std::string text;
  FileUtils* fu = FileUtils::getInstance();
  if (!fu->readFile(atlas, text, FileUtils::kMaxTextAssetSize) &&
      !fu->readFile("animations/" + atlas, text, FileUtils::kMaxTextAssetSize))
    return false;
  rapidjson::Document doc;
  if (!JsonUtil::parseObject(text, doc, "atlas " + atlas)) return false;
  const auto list = doc.FindMember("sheets");
  if (list == doc.MemberEnd() || !list->value.IsArray()) return false;
  for (const auto& sheet : list->value.GetArray())
    if (sheet.IsString()) sheets.emplace_back(sheet.GetString());
  return true;
}

bool isSheet(const std::string& file) { return file.size() > 6 && file.compare(file.size() - 6, 6, ".plist") == 0; }

}  // namespace

void GameLayer::delayFinished() {
  // The level's animations show pictures of the sheets their atlases name: a sheet not loaded yet is one of
  // the level's textures (loaded now, released with the screen). An entry without an atlas names its picture.
  std::vector<std::string> textures;
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  const auto add = [&textures](const std::string& file) {
    if (std::find(textures.begin(), textures.end(), file) == textures.end()) textures.push_back(file);
  };
  for (int type : m_.getResourceTypes()) {
    std::vector<const ResourceInfo*> infos;
    ResourceCfg::GetInstance()->getLevelInfoList(infos, kResourceAnimation, type);
    for (const ResourceInfo* info : infos) {
      std::vector<std::string> sheets;
      if (atlasSheets(info->plist, sheets)) {
        for (const std::string& sheet : sheets)
          if (!frames->isSpriteFramesWithFileLoaded(sheet)) add(sheet);
        continue;
      }
      const std::string file = info->name + ".png";
      if (FileUtils::getInstance()->isFileExist(file)) {
        add(file);
      } else {
        static std::set<std::string> reported;
        if (reported.insert(file).second)
          SV_LOGW("GameLayer: level animation '%s' has neither its atlas '%s' nor its picture '%s'", info->name.c_str(),
                  info->plist.c_str(), file.c_str());
      }
    }
  }
  if (textures.empty()) {
    // The level's pools are filled all the same: its effects must not make animations during a move.
    fillLevelPools();
    runAfter(0.5, [this] { finishIntro(); });
    return;
  }
  texturesPending_ = static_cast<int>(textures.size());
  // Each load is a turn step: the intro waits for the last.
  for (const std::string& file : textures) {
    runAfter(0, [this, file] {
      if (isSheet(file))
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(file);
      else
        TextureCache::getInstance()->addImage(file);
      levelTextures_.push_back(file);
      loadAnimationCallBack();
    });
  }
}

void GameLayer::loadAnimationCallBack() {
  if (--texturesPending_ > 0) return;
  fillLevelPools();
  runAfter(1.5, [this] { finishIntro(); });
}

void GameLayer::fillLevelPools() {
  if (!effectsShown_) return;
  AnimationPool* pools = AnimationPool::GetInstance();
  // Stones are no resource type of their own; a board that holds them breaks them open with shards.
  std::vector<AnimationPoolEntry> extra;
  if (m_.getStoneCount() > 0) extra.push_back({"suipian", 10, kBoardScale});
  // The balloons that carry pieces round the belts' ends.
  if (m_.hasTracks()) extra.push_back({"paopao", 4, kBalloonScale});
  pools->calcAnimation(m_.getResourceTypes(), extra);
  for (const AnimationPoolEntry& entry : pools->getLevelTable()) {
    AnimationPoolEntry plusOne = entry;
    plusOne.count = entry.count + 1;
    pools->warmUp(plusOne);
  }
}

void GameLayer::releaseLevel() {
  recycleAllEffects();
  AnimationPool::GetInstance()->cleanAnimation();
  for (const std::string& file : levelTextures_) {
    if (isSheet(file))
      SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(file);
    else
      TextureCache::getInstance()->removeTextureForKey(file);
  }
  levelTextures_.clear();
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
  startAllAnimation();
  // The clouds over the first board roll in.
  for (int r = 0; r < Board::kRows; ++r)
    for (int c = 0; c < Board::kColumns; ++c) {
      const Chocolate* piece = m_.chocolateAtRowColumn(r, c);
      if (piece && piece->hasCloud() && !piece->isCloudStatic()) postAnimationWithInfoNew(r, c, EffectCode::kCloudSpread, "1");
    }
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
