/*
 * Leads the player through a level's tutorial: new boosters, the goals, a swap shown by a finger,
 * lit cells or a help text. onEnter collects the boosters and darkens the screen, then nextStep
 * clears the old drawing and chooses what to show from the guide index. closeCallback moves that
 * index to the next drawable step or ends the tutorial and removes the popup, while skipCallback
 * ends it at once. The index and the running flag live in the model and are also changed by the
 * level screen during swaps and matches, so both sides depend on their meaning.
 */
#include "layers/GuidePop.h"

#include <algorithm>
#include <cmath>

#include "config/LanguageCfg.h"
#include "config/PropCfg.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "layers/GameLayer.h"
#include "layers/TargetListNode.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/LayerMgr.h"
#include "managers/Notifications.h"
#include "managers/SoundNames.h"
#include "objects/CTile.h"
#include "objects/Chocolate.h"
#include "objects/ChocolateSprite.h"

namespace {

constexpr Size kBubbleSize{440, 150};
constexpr Size kHelpBubbleSize{540, 450};
constexpr float kTextWidth = 330.0f;
constexpr float kTextTop = 22.0f;     // from the bubble's top to its text
constexpr float kButtonRow = 84.0f;   // the button's row at the bubble's bottom
constexpr float kMascotWidthFallback = 150.0f;
constexpr float kBoardMiddle = 343.18423f;
constexpr int kHelpLevel = 5;
constexpr int kGoalsLevel = 1;
constexpr int kExitsLevel = 26;    // its light step shows the exits too
constexpr int kHighBubbleLevel = 51;  // its lit cells lie low: the bubble stands higher
const Color3B kTextColour(30, 24, 112);

// The cell rectangle of the piece on (r, c), in scene space; false without a piece sprite.
bool pieceCellContains(const DataMgr& m, int r, int c, const Vec2& point) {
  const Chocolate* p = m.chocolateAtRowColumn(r, c);
  const auto* s = p ? static_cast<const ChocolateSprite*>(p->getSprite()) : nullptr;
  if (s == nullptr) return false;
  // The touch is measured against the picture when the sprite has one. The converted point is
  // relative to the anchor, so half a cell to each side of zero covers a whole cell.
  const Node* frame = s->getPicture() ? static_cast<const Node*>(s->getPicture()) : s;
  const Vec2 local = frame->convertToNodeSpaceAR(point);
  return std::fabs(local.x) <= Board::kCellWidth / 2 && std::fabs(local.y) <= Board::kCellHeight / 2;
}

std::string text(int id) { return LanguageCfg::GetInstance()->getLanguageStringForID(id); }

}  // namespace

GuidePop::GuidePop() {
  // The callback holds this popup's plain pointer, so the destructor must take the observer out
  // again.
  NotificationCenter::getInstance()->addObserver(this, Notification::kGuideOver, [this](const std::string&) { closeCallback(); });
}

GuidePop::~GuidePop() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool GuidePop::init() {
  if (!BasePop::init()) return false;
  setPopType(kPopType);
  setShowMainPop(false);
  // The popup's own backdrop stays clear: the darkening comes from the fade in onEnter and from
  // the layer each step draws.
  setOpacity(0);
  return true;
}

// Null when the current layer is not the level screen; the methods that use it have to test for
// that.
GameLayer* GuidePop::game() const { return dynamic_cast<GameLayer*>(LayerMgr::GetInstance()->getCurrentLayer()); }

bool GuidePop::isStepDrawable(const DataMgr& m, int index, bool logProblems) {
  // Only steps 1 and 2 can be drawn. A higher index is refused here before its step is read.
  if (index != 1 && index != 2) return false;
  const GuideStep& step = m.getGuideStep(index);
  // Always returns false, so a failed check can log and leave in one statement.
  const auto complain = [&](const char* what, int r, int c) {
    if (logProblems)
      SV_LOGW("GuidePop: level %d tutorial step %d: %s at (%d, %d); the step is skipped", m.getGameLevel(), index, what, r, c);
    return false;
  };
  for (const auto& [r, c] : step.lightCells)
    if (!Board::onBoard(r, c) || m.tileAtRowColumn(r, c) == nullptr) return complain("a cell off the board", r, c);
  // Without swap cells the step is drawable if it lights something; a step with neither is not.
  if (step.swapCells.empty()) return !step.lightCells.empty();
  if (step.swapCells.size() != 2) {
    if (logProblems)
      SV_LOGW("GuidePop: level %d tutorial step %d has %zu swap cells, not 2; the step is skipped", m.getGameLevel(),
              index, step.swapCells.size());
    return false;
  }
  for (const auto& [r, c] : step.swapCells) {
    if (!Board::onBoard(r, c) || m.tileAtRowColumn(r, c) == nullptr) return complain("a swap cell off the board", r, c);
    const Chocolate* p = m.chocolateAtRowColumn(r, c);
    if (p == nullptr || !p->canMove()) return complain("no piece to swap", r, c);
  }
  const auto& [r1, c1] = step.swapCells[0];
  const auto& [r2, c2] = step.swapCells[1];
  // Neighbours differ by one in exactly one direction: (3,4) and (3,5) give 0 + 1 and pass, the
  // diagonal (3,4) and (4,5) gives 1 + 1 and fails.
  if (std::abs(r1 - r2) + std::abs(c1 - c2) != 1) return complain("swap cells that are not neighbours", r2, c2);
  return true;
}

// Answers whether opening the popup is worthwhile and moves nothing: the index is advanced later,
// by closeCallback. If the current step lists no cells, only the help level still has something to
// show.
bool GuidePop::hasStepToShow(const DataMgr& m) {
  const int index = m.getGuideIndex();
  const int steps = m.getGuideStepCount();
  const GuideStep* step = index == 1 || index == 2 ? &m.getGuideStep(index) : nullptr;
  if (step != nullptr && (!step->swapCells.empty() || !step->lightCells.empty())) {
    if (isStepDrawable(m, index, true)) return true;
    // A step it cannot draw is passed by: the next one, if any, is tried.
    for (int next = index + 1; next <= steps; ++next)
      if (isStepDrawable(m, next, true)) return true;
    return false;
  }
  return m.getGameLevel() == kHelpLevel;
}

void GuidePop::onEnter() {
  BasePop::onEnter();
  // Entering the scene again must not collect the boosters or start the fade a second time.
  if (entered_) return;
  entered_ = true;
  GameLayer* g = game();
  // Nothing to show closes on the next tick (never while the popup is being added).
  const auto closeSoon = [this] { runAction(Sequence::create(DelayTime::create(0), CallFunc::create([this] { closeCallback(); }))); };
  if (g == nullptr) {
    closeSoon();
    return;
  }
  // Has to come before the test below, since boosters alone are reason enough to stay open when
  // the level has no step to draw.
  collectProps();
  if (props_.empty() && !hasStepToShow(g->getModel())) {
    closeSoon();
    return;
  }
  // The screen darkens, then the step is drawn in its place.
  std::shared_ptr<LayerColor> fade = LayerColor::create(Color4B(0, 0, 0, 0));
  addChild(fade, 0);
  // nextStep runs after the fade has hidden itself, so the step's own dimming takes over without
  // the two adding up.
  fade->runAction(Sequence::create(FadeTo::create(0.25, kDimOpacity), Hide::create(), CallFunc::create([this] { nextStep(); }),
                                   RemoveSelf::create()));
}

void GuidePop::clearStep() {
  // Removal goes by tag. Anything a step adds without one of these three tags stays until it
  // removes itself or the popup closes.
  removeChildByTag(kDimTag);
  removeChildByTag(kBubbleTag);
  removeChildByTag(kPointerTag);
  shown_.clear();
  tipText_.clear();
}

void GuidePop::collectProps() {
  GameLayer* g = game();
  if (g == nullptr) return;
  const DataMgr& m = g->getModel();
  std::vector<const PropInfo*> list;
  PropCfg::GetInstance()->getPropInfoList(list, PropCfg::kTypeBar | PropCfg::kTypePreLevel);
  for (const PropInfo* p : list) {
    // A booster qualifies only on the very level that opens it, and only while its introduction is
    // still due.
    if (PropCfg::getPropOpenLevel(p->id) != m.getGameLevel() || !g->isPropIntroDue(p->id)) continue;
    // A bar booster the bar does not show has nothing to point at: it is not introduced.
    Vec2 at;
    if ((p->type & PropCfg::kTypeBar) != 0 && !g->getPropButtonWorld(p->id, at)) {
      SV_LOGW("GuidePop: level %d introduces booster %d, which the booster bar does not show; not introduced",
              m.getGameLevel(), p->id);
      continue;
    }
    // Marked here, before anything is drawn, but after the test above: a booster skipped for want
    // of a button is not marked as shown.
    PropCfg::GetInstance()->isFirstPropOpened(p->id, true);  // shown once
    props_.push_back(p->id);
  }
}

void GuidePop::showPropIntro() {
  shown_ = "boosters";
  GameLayer* g = game();
  if (g == nullptr) return;
  const int level = g->getModel().getGameLevel();
  std::shared_ptr<LayerColor> dim = LayerColor::create(Color4B(0, 0, 0, kDimOpacity));
  dim->setTag(kDimTag);
  addChild(dim, 0);
  bool onBar = false;
  // Counts the boosters drawn and spaces those without a button 90 apart around the centre: two
  // stand at -45 and 45, three at -90, 0 and 90.
  int i = 0;
  for (int id : props_) {
    const PropInfo* info = PropCfg::GetInstance()->getPropInfoForID(id);
    if (info == nullptr) continue;
    Vec2 at;
    if ((info->type & PropCfg::kTypeBar) != 0 && g->getPropButtonWorld(id, at)) {
      onBar = true;
    } else {
      // A booster picked before a level has no button on this screen: it shows above the bubble.
      at = VisibleRect::center() + Vec2(static_cast<float>(i) * 90.0f - 45.0f * static_cast<float>(props_.size() - 1), 150);
    }
    ++i;
    std::shared_ptr<Sprite> icon = UiNodes::sprite(info->getIcon1PngName(), {80, 80});
    icon->setPosition(at);
    addChild(icon, 1);
    if (auto bubble = SkeletonAnimation::create("daojupaopao.json", "daojupaopao.atlas", 1.0f)) {
      bubble->setPosition(at);
      bubble->setAnimation(0, "daojupaopao", true);
      addChild(bubble, 1);
    }
    // The lock opens over it.
    std::shared_ptr<Sprite> lock = UiNodes::sprite("prop_lock.png", {64, 64});
    lock->setPosition(at);
    addChild(lock, 2);
    // A plain pointer is enough, because the action that uses it is run by the lock itself.
    Sprite* l = lock.get();
    lock->runAction(Sequence::create(DelayTime::create(0.5), CallFunc::create([this, l] {
                                       l->setOpacity(0);
                                       AudioMgr::GetInstance()->playEffect(Sound::kUnlocker);
                                       if (auto suo = SkeletonAnimation::create("suo.json", "suo.atlas", 1.0f)) {
                                         suo->setPosition(l->getPosition());
                                         suo->setTimeScale(1.3f);
                                         suo->setAnimation(0, "suo", false);
                                         suo->runAction(Sequence::create(DelayTime::create(suo->getAnimationDuration("suo")),
                                                                         FadeTo::create(0.25, 0), RemoveSelf::create()));
                                         addChild(suo, 3);
                                       }
                                     })));
  }
  // Each level has its own text, ten ids apart: level 12 reads kPropTextBase + 120.
  const int text = kPropTextBase + 10 * level;
  if (LanguageCfg::GetInstance()->getLanguageStringForID(text).empty()) {
    // Nothing to say: the introduction closes by itself once the locks have opened.
    runAction(Sequence::create(DelayTime::create(2.25), CallFunc::create([this] { confirmCallback(); })));
    return;
  }
  showTips(text, kNextText, VisibleRect::center() + Vec2(kMascotWidthFallback / 4, onBar ? -1.0f : -60.0f),
           &GuidePop::confirmCallback);
}

// Chooses one thing to show, in a fixed order: boosters, the goals on the first level, a swap, lit
// cells, help. If nothing fits, closeCallback looks for a later step or closes the popup.
void GuidePop::nextStep() {
  clearStep();
  GameLayer* g = game();
  if (g == nullptr) return;
  // The list is not emptied, so a popup that opened with boosters shows nothing else.
  if (!props_.empty()) {
    showPropIntro();
    return;
  }
  DataMgr& m = g->getModel();
  const int index = m.getGuideIndex();
  const int steps = m.getGuideStepCount();
  // shownOnce_ goes from 0 to 1 when the goals are introduced and to 2 on the next pass. It is set
  // before showGoalsIntro because that calls nextStep itself when it finds no goal icon; set
  // later, the two would call each other without end.
  if (shownOnce_ == 0 && m.getGameLevel() == kGoalsLevel && index < steps) {
    shownOnce_ = 1;
    showGoalsIntro();
    return;
  }
  if (shownOnce_ == 1) {
    shownOnce_ = 2;
    AudioMgr::GetInstance()->playClickButtonEffect();
  }
  const GuideStep* step = index == 1 || index == 2 ? &m.getGuideStep(index) : nullptr;
  // Checked without logging, since hasStepToShow and closeCallback already log the steps they
  // reject.
  if (step != nullptr && step->swapCells.size() == 2 && isStepDrawable(m, index, false)) {
    showSwapStep(step->swapCells);
  } else if (step != nullptr && step->swapCells.empty() && !step->lightCells.empty() && isStepDrawable(m, index, false)) {
    showLightStep(step->lightCells);
  } else if (m.getGameLevel() == kHelpLevel) {
    showHelp();
  } else {
    closeCallback();
  }
}

void GuidePop::addDimmingOutside(const NodePtr& stencil) {
  std::shared_ptr<ClippingNode> clip = ClippingNode::create(stencil);
  // Inverted, the clip draws the dark layer only where the stencil is not: the stencil's shapes
  // become clear holes. The alpha threshold keeps the faint edges of the mask picture from
  // counting as part of a hole.
  clip->setInverted(true);
  clip->setAlphaThreshold(0.5f);
  clip->setTag(kDimTag);
  clip->addChild(LayerColor::create(Color4B(0, 0, 0, kDimOpacity)));
  addChild(clip, 0);
}

void GuidePop::addDimming(const std::vector<std::pair<int, int>>& holes, bool extraHoles) {
  GameLayer* g = game();
  NodePtr stencil = Node::create();
  for (const auto& [r, c] : holes) {
    std::shared_ptr<Sprite> hole = UiNodes::sprite("tile_mask.png", {Board::kCellWidth, Board::kCellHeight});
    // Slightly smaller than the cell, so a dark rim remains between neighbouring holes.
    hole->setScale(0.9f);
    hole->setPosition(g ? g->cellToWorld(r, c) : Vec2());
    stencil->addChild(hole);
  }
  if (extraHoles && g != nullptr && g->getModel().getGameLevel() == kExitsLevel) {
    // The fruit level also shows the exits along the board's lower edge.
    const Size strip{414, Board::kCellHeight / 2};
    std::shared_ptr<Scale9Sprite> hole = UiNodes::scale9("tile_mask.png", strip);
    hole->setContentSize(strip);
    hole->setPosition(g->getModel().getBoardPosition() + Vec2(276, 0));
    stencil->addChild(hole);
  }
  addDimmingOutside(stencil);
}

// Builds the bubble with its text, mascot and one button, and runs the given method on a press. It
// carries kBubbleTag, so clearStep takes the whole bubble away with its children.
void GuidePop::showTips(int textId, int buttonText, const Vec2& at, void (GuidePop::*action)()) {
  const bool help = textId == kHelpText;
  std::shared_ptr<Scale9Sprite> bubble = UiNodes::scale9("tck_ts_1.png", kBubbleSize);
  const Size own = bubble->getContentSize();
  // Only the 2 by 2 middle stretches, so the rounded frame keeps its shape at any size.
  bubble->setCapInsets(Rect(own.width / 2 - 1, own.height / 2 - 1, 2, 2));
  tipText_ = text(textId);
  std::shared_ptr<Label> label = Label::createWithBMFont("medium_language.fnt", tipText_, TextHAlignment::Center);
  // The wrapping width must be set before the height is measured below, as it decides the number
  // of lines.
  label->setMaxLineWidth(kTextWidth);
  label->setColor(kTextColour);
  label->setScale(0.9f);
  // The text stands in the bubble's upper part, the button below it; the bubble grows to hold a long text.
  const float textHeight = label->getContentSize().height * 0.9f;
  Size size = help ? kHelpBubbleSize : kBubbleSize;
  // The text needs its height plus 22 above and 84 for the button: a text 60 high asks for 166 and
  // stretches the 150 high bubble, one 40 high asks for 146 and does not.
  size.height = std::max(size.height, textHeight + kTextTop + kButtonRow);
  bubble->setContentSize(size);
  bubble->setAnchorPoint({0.5f, 0.5f});
  bubble->setPosition(at);
  bubble->setTag(kBubbleTag);
  label->setAnchorPoint({0.5f, 1.0f});
  label->setPosition(size.width / 2 + 25, size.height - kTextTop);
  bubble->addChild(label, 1);
  std::shared_ptr<Sprite> mascot = UiNodes::sprite("tck_ts_2.png", {kMascotWidthFallback, 170});
  mascot->setAnchorPoint({0.0f, 1.0f});
  mascot->setPosition(-mascot->getContentSize().width / 2, size.height);
  bubble->addChild(mascot, 2);
  // The button at the bubble's lower right.
  std::shared_ptr<Label> word = Label::createWithBMFont("medium_language.fnt", text(buttonText), TextHAlignment::Center);
  word->setScale(0.75f);
  // The word is drawn at three quarters of its size with 40 to spare: a word 120 wide gives a
  // button of 130, one of 80 wide or less gives the minimum of 100.
  const float buttonWidth = std::max(100.0f, word->getContentSize().width * 0.75f + 40);
  std::shared_ptr<Scale9Sprite> normal = UiNodes::scale9("tck_ts_2_04.png", {100, 54});
  std::shared_ptr<Scale9Sprite> pressed = UiNodes::scale9("tck_ts_2_04.png", {100, 54});
  for (Scale9Sprite* face : {normal.get(), pressed.get()}) {
    const Size o = face->getContentSize();
    face->setCapInsets(Rect(o.width / 2 - 1, o.height / 2 - 1, 2, 2));
    face->setContentSize({buttonWidth, o.height});
  }
  pressed->setColor(Color3B(200, 200, 200));
  // The action may remove the popup that owns this button, so a shared pointer keeps the popup
  // alive until the call returns.
  auto item = MenuItemSprite::create(normal, pressed, nullptr, [this, action](Node*) {
    const NodePtr self = getSharedPtr();
    (this->*action)();
  });
  item->setName("button");
  item->setPosition(size.width - buttonWidth / 2 - 10, 20 + normal->getContentSize().height / 2);
  word->setPosition(buttonWidth / 2, normal->getContentSize().height / 2);
  item->addChild(word, 21);
  std::shared_ptr<Menu> menu = Menu::create({item});
  menu->setPosition(0, 0);
  bubble->addChild(menu, 20);
  bubble->setScale(0.0f);
  bubble->runAction(EaseAction::create(ScaleTo::create(0.2, 1.0f), EaseType::BackOut));
  addChild(bubble, 3);
}

void GuidePop::showGoalsIntro() {
  shown_ = "goals";
  GameLayer* g = game();
  Vec2 j;
  bool any = false;
  if (g != nullptr && g->getGoalsList() != nullptr) {
    for (const auto& [id, at] : g->getGoalsList()->getIconPositions()) {
      Vec2 p;
      if (!g->getGoalPosition(id, p)) continue;
      // The first goal found sets the point and each further one is averaged with it: goals at x
      // 100 and 200 give 150. Goals without a position on the screen are left out.
      j = any ? (p + j) * 0.5f : p;
      any = true;
    }
  }
  // With no goal to point at, the introduction is passed over; shownOnce_ is already set, so it is
  // not tried again.
  if (!any) {
    nextStep();
    return;
  }
  // The hole shows the goals with their counts: the bar's goals place, a little larger.
  Size holeSize{120, 80};
  Vec2 holeAt = j - Vec2(0, 10);
  if (Node* area = g->getGoalsArea()) {
    // The hole leaves 15 free on the left and right of the goals and 20 above and below. Without
    // an area the fixed size around the averaged point is used.
    holeSize = Size(area->getContentSize().width + 30, area->getContentSize().height + 40);
    holeAt = g->convertToNodeSpace(area->convertToWorldSpace({area->getContentSize().width / 2, area->getContentSize().height / 2}));
  }
  NodePtr stencil = Node::create();
  std::shared_ptr<Scale9Sprite> hole = UiNodes::scale9("tile_mask.png", holeSize);
  hole->setContentSize(holeSize);
  hole->setPosition(holeAt);
  stencil->addChild(hole);
  addDimmingOutside(stencil);
  std::shared_ptr<Sprite> pointer = UiNodes::sprite("ui_sz.png", {60, 60});
  pointer->setFlippedY(true);
  pointer->setRotation(90);
  pointer->setTag(kPointerTag);
  pointer->setPosition(Vec2(holeAt.x + holeSize.width / 2 + 30, j.y));
  pointer->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5, {50, 0}), MoveBy::create(0.5, {-50, 0}))));
  addChild(pointer, 2);
  const Vec2 centre = VisibleRect::center();
  // The button leads to nextStep and not to closeCallback: the goals are no step of their own, so
  // the guide index must stay where it is.
  showTips(kGoalsIntroText, kNextText, {centre.x + kMascotWidthFallback / 4, pointer->getPosition().y - 200}, &GuidePop::nextStep);
}

void GuidePop::showSwapStep(const std::vector<std::pair<int, int>>& cells) {
  shown_ = "swap";
  GameLayer* g = game();
  if (g == nullptr) return;
  DataMgr& m = g->getModel();
  // The holes come from the step's light cells, not from the cells to swap.
  addDimming(m.getGuideStep(m.getGuideIndex()).lightCells, false);
  const Vec2 pa = g->cellToWorld(cells[0].first, cells[0].second);
  const Vec2 pb = g->cellToWorld(cells[1].first, cells[1].second);
  const Vec2 start = pa + Vec2(10, -10);
  std::shared_ptr<Sprite> finger = UiNodes::sprite("xzt_ch_19.png", {80, 90});
  finger->setAnchorPoint({0.1f, 0.9f});
  finger->setScale(1.2f);
  finger->setPosition(start);
  finger->setTag(kPointerTag);
  Sprite* f = finger.get();
  // One round of the finger takes 3.15 s: it presses on the first cell with a flash of light,
  // slides to the second, fades out and waits.
  std::vector<ActionPtr> round;
  round.push_back(FadeTo::create(0, 255));
  round.push_back(DelayTime::create(0.25));
  round.push_back(EaseAction::create(Spawn::create(ScaleTo::create(0.1, 1.0f), MoveTo::create(0.1, pa)), EaseType::ExponentialOut));
  round.push_back(CallFunc::create([this, pa] {
    if (auto light = SkeletonAnimation::create("guangbo.json", "guangbo.atlas", 1.0f)) {
      light->setPosition(pa);
      light->setAnimation(0, "guangbo", false);
      SkeletonAnimation* l = light.get();
      light->setEndListener([l](TrackEntry*) { l->runAction(RemoveSelf::create()); });
      addChild(light, 1);
    }
  }));
  round.push_back(DelayTime::create(0.5));
  round.push_back(EaseAction::create(MoveTo::create(1.0, pb), EaseType::ExponentialOut));
  round.push_back(DelayTime::create(0.2));
  round.push_back(FadeTo::create(0.1, 0));
  // The finger jumps back while it is invisible; the fade at the head of the next round shows it
  // again at the start.
  round.push_back(CallFunc::create([f, start] {
    f->setPosition(start);
    f->setScale(1.2f);
  }));
  round.push_back(DelayTime::create(1.0));
  finger->runAction(RepeatForever::create(Sequence::create(std::move(round))));
  addChild(finger, 2);
  // The bubble stays clear of the swap: below the board's middle when the swap is above it, else above.
  const Vec2 board = m.getBoardPosition();
  // The height of the swap above the board's lower edge, less one cell, so that the comparison
  // does not depend on where the board stands on the screen.
  const float middleY = (pa.y + pb.y) / 2 - board.y - Board::kCellHeight;
  const Vec2 centre = VisibleRect::center();
  const Vec2 at = centre + Vec2(kMascotWidthFallback / 4, middleY > kBoardMiddle ? -160.0f : 270.0f);
  // Ten ids per level plus the step: level 3, step 2 reads kStepTextBase + 32. The button only
  // skips, because the step is meant to end by the swap itself, when advanceTutorialOnSwap removes
  // the popup.
  showTips(kStepTextBase + 10 * m.getGameLevel() + m.getGuideIndex(), kSkipText, at, &GuidePop::skipCallback);
}

void GuidePop::showLightStep(const std::vector<std::pair<int, int>>& cells) {
  shown_ = "light";
  GameLayer* g = game();
  if (g == nullptr) return;
  DataMgr& m = g->getModel();
  addDimming(cells, true);
  const Vec2 centre = VisibleRect::center();
  const float lift = m.getGameLevel() == kHighBubbleLevel ? 100.0f : -100.0f;
  showTips(kStepTextBase + 10 * m.getGameLevel() + m.getGuideIndex(), kNextText,
           centre + Vec2(kMascotWidthFallback / 4, lift), &GuidePop::confirmCallback);
}

void GuidePop::showHelp() {
  shown_ = "help";
  std::shared_ptr<LayerColor> dim = LayerColor::create(Color4B(0, 0, 0, kDimOpacity));
  dim->setTag(kDimTag);
  addChild(dim, 0);
  // The help text's id also makes showTips choose the large bubble.
  showTips(kHelpText, kNextText, VisibleRect::center() + Vec2(kMascotWidthFallback / 4, 50), &GuidePop::confirmCallback);
}

// True keeps the touch in the popup, false leaves it to the board. Only a touch on a piece in the
// current step's swap cells gets through, and none does while boosters are introduced.
bool GuidePop::onBackdropTouchBegan(const Vec2& point) {
  GameLayer* g = game();
  if (g == nullptr || !props_.empty()) return true;
  const DataMgr& m = g->getModel();
  const int index = m.getGuideIndex();
  if (index != 1 && index != 2) return true;
  for (const auto& [r, c] : m.getGuideStep(index).swapCells)
    if (pieceCellContains(m, r, c, point)) return false;
  return true;
}

void GuidePop::confirmCallback() {
  AudioMgr::GetInstance()->playClickButtonEffect();
  if (GameLayer* g = game()) {
    g->setFirstGuideClose(1);
    // Put beyond the last step, so closeCallback finds nothing further to show and closes, even if
    // a step was left.
    g->getModel().setGuideIndex(g->getModel().getGuideStepCount() + 1);
  }
  closeCallback();
}

void GuidePop::skipCallback() {
  // Removing the layer below may drop the last reference to the popup while this method is still
  // running; the local one holds it until the end.
  const NodePtr self = getSharedPtr();
  AudioMgr::GetInstance()->playClickButtonEffect();
  if (GameLayer* g = game()) {
    // Kind 2 records the tutorial as closed like kind 1, but logs it as skipped instead of
    // completed.
    g->setFirstGuideClose(2);
    g->getModel().setGuideIndex(g->getModel().getGuideStepCount() + 1);
    g->getModel().setTutorialRunning(false);
  }
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kGuidePop);
  NotificationCenter::getInstance()->postNotification(Notification::kShowTip, "1");
}

// Despite its name it may keep the popup open: with two steps and index 1 it moves to 2 and draws
// that step if it can. From the last step on the loop does not run, and the popup closes.
void GuidePop::closeCallback() {
  const NodePtr self = getSharedPtr();
  GameLayer* g = game();
  if (g != nullptr) {
    DataMgr& m = g->getModel();
    // The next step, if there is one the popup can draw; a step it cannot draw is passed by.
    while (m.getGuideIndex() < m.getGuideStepCount()) {
      m.setGuideIndex(m.getGuideIndex() + 1);
      if (isStepDrawable(m, m.getGuideIndex(), true)) {
        AudioMgr::GetInstance()->playClickButtonEffect();
        nextStep();
        return;
      }
    }
    // The first level's tutorial ends here after its last swap: that completes it (it would otherwise come
    // back every time the level is played).
    if (m.getGameLevel() == kGoalsLevel && m.getGuideIndex() > m.getGuideStepCount() && m.isTutorialRunning())
      g->setFirstGuideClose(1);
    // Cleared only after the completion above, whose condition still needs the running flag.
    m.setTutorialRunning(false);
  }
  LayerMgr::GetInstance()->removeLayerByState(LayerState::kGuidePop);
  NotificationCenter::getInstance()->postNotification(Notification::kShowTip, "1");
}
