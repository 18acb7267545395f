#pragma once
// The help pages (state 103): one rule of play a page, turned with the arrows or a swipe, with a row of
// dots that shows which page is open.

#include <cstddef>

#include "layers/BasePop.h"

namespace ui {
class PageView;
class ListView;
}  // namespace ui

class HowToPlayerLayer : public BasePop {
 public:
  static constexpr const char* kLayout = "HowToPlayLayer.csb";
  static constexpr float kTurnTime = 0.25f;

  HowToPlayerLayer() = default;
  const char* getTypeName() const override { return "HowToPlayerLayer"; }

  bool init() override;
  void closeFinishedCallback(Node* sender) override;
  void touchEvent(Node* sender);

  std::size_t getPageIndex() const { return index_; }
  std::size_t getPageCount() const;
  Node* getLayout() const { return layout_.get(); }

 private:
  void turnTo(std::size_t index, bool animated);
  void showArrows();
  void closeShrinking();

  NodePtr layout_;
  ui::PageView* pages_ = nullptr;
  ui::ListView* dots_ = nullptr;
  std::size_t index_ = 0;
};
