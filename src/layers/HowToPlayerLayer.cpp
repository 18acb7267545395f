/*
 * Runs the help popup: one page index, index_, drives the page view, the row of dots and the two
 * arrows. The first showing, the arrows and a swipe all go through turnTo, which clamps the index,
 * moves the pages, repaints the dots and then refreshes the arrows. A missing layout makes init
 * fail, while a missing page view or dot list is skipped wherever it is used.
 */
#include "layers/HowToPlayerLayer.h"

#include "engine/Action.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "layers/UiNodes.h"
#include "managers/AudioMgr.h"

namespace {

constexpr const char* kDotOn = "star.png";
constexpr const char* kDotOff = "star_empty.png";
constexpr float kDotSize = 30;

}  // namespace

bool HowToPlayerLayer::init() {
  if (!BasePop::init()) return false;
  layout_ = UiNodes::loadLayout(kLayout);
  if (!layout_) return false;
  setLayoutPanel(layout_);
  pages_ = UiNodes::find<ui::PageView>(layout_.get(), "PageView_Help");
  dots_ = UiNodes::find<ui::ListView>(layout_.get(), "ListView_Num");
  for (const char* name : {"Button_Left", "Button_Right", "Button_Close"}) {
    if (auto* b = UiNodes::find<ui::Button>(layout_.get(), name))
      b->addClickEventListener([this](Node* sender) { touchEvent(sender); });
  }
  if (dots_) {
    // One dot per page, so pages_ must be found before this loop; without a page view the count is
    // 0 and no dot is made.
    for (std::size_t i = 0; i < getPageCount(); ++i) {
      auto dot = ui::ImageView::create(kDotOff);
      dot->ignoreContentAdaptWithSize(false);
      dot->setContentSize({kDotSize, kDotSize});
      dots_->pushBackCustomItem(dot);
    }
    // The row of dots stands centred under the pages: the list is made as wide as its dots.
    float used = 0;
    // Four dots with a margin of 10, for example, need 4 * 30 + 3 * 10 = 150. A row wider than the
    // list leaves the list's width as it is, and turnTo scrolls it instead.
    for (const NodePtr& d : dots_->getItems()) used += d->getContentSize().width;
    if (!dots_->getItems().empty()) used += dots_->getItemsMargin() * static_cast<float>(dots_->getItems().size() - 1);
    if (used > 0 && used < dots_->getContentSize().width) {
      dots_->setContentSize({used, dots_->getContentSize().height});
      dots_->doLayout();
    }
  }
  if (pages_) {
    // A swipe turns the page as the arrows do.
    pages_->addEventListener([this](Node*, ui::PageView::EventType) {
      // turnTo stores index_ before it moves the pages, so an event for a turn it began itself
      // finds the two equal and starts nothing new.
      if (pages_->getCurrentPageIndex() != index_) turnTo(pages_->getCurrentPageIndex(), true);
    });
  }
  // Every dot is made unlit, so this first call lights the right one and sets the arrows, with no
  // motion.
  turnTo(0, false);
  return true;
}

std::size_t HowToPlayerLayer::getPageCount() const { return pages_ ? pages_->getPages().size() : 0; }

void HowToPlayerLayer::turnTo(std::size_t index, bool animated) {
  const std::size_t count = getPageCount();
  if (count == 0) return;
  // The right arrow passes index_ + 1 unchecked and relies on this: with five pages, index 5
  // becomes 4. The early return above keeps count - 1 from wrapping round when there are no pages.
  index_ = std::min(index, count - 1);
  if (pages_ && pages_->getCurrentPageIndex() != index_) {
    if (animated) {
      pages_->scrollToPage(index_, kTurnTime);
    } else {
      pages_->setCurrentPageIndex(index_);
    }
  }
  if (dots_) {
    const auto& items = dots_->getItems();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (auto* dot = dynamic_cast<ui::ImageView*>(items[i].get())) dot->loadTexture(i == index_ ? kDotOn : kDotOff);
    // Spreads the pages evenly over the scroll range: the third of five gives 2 * 100 / 4 = 50. A
    // single page takes 0, which avoids dividing by zero.
    const float percent = count > 1 ? static_cast<float>(index_) * 100.f / static_cast<float>(count - 1) : 0;
    if (animated) {
      dots_->scrollToPercentHorizontal(percent, kTurnTime, false);
    } else {
      dots_->jumpToPercentHorizontal(percent);
    }
  }
  showArrows();
}

void HowToPlayerLayer::showArrows() {
  const std::size_t count = getPageCount();
  if (Node* left = layout_->findChildByName("Button_Left")) left->setVisible(index_ > 0);
  if (Node* right = layout_->findChildByName("Button_Right")) right->setVisible(count > 0 && index_ + 1 < count);
}

void HowToPlayerLayer::touchEvent(Node* sender) {
  const std::string name = sender ? sender->getName() : std::string();
  AudioMgr::GetInstance()->playClickButtonEffect();
  if (name == "Button_Left") {
    // index_ is unsigned: 0 - 1 would wrap to a huge number, which turnTo would clamp to the last
    // page.
    if (index_ > 0) turnTo(index_ - 1, true);
  } else if (name == "Button_Right") {
    turnTo(index_ + 1, true);
  } else if (name == "Button_Close") {
    closeShrinking();
  }
}

void HowToPlayerLayer::closeShrinking() { shrinkAway(layout_.get(), kTurnTime); }

void HowToPlayerLayer::closeFinishedCallback(Node* /*sender*/) { removeFromParent(); }
