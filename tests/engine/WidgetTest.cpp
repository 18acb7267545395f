// Widget touch behaviour: buttons, check boxes, sliders, scroll and page views, edit boxes, menus.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace {

// Plays gestures on real widgets and checks the events, clicks and state that come out. The button
// helper gives each state its own picture, so a test can tell the state from the current texture's
// path.
class WidgetTest : public EngineAssetTest {
 protected:
  std::shared_ptr<ui::Button> button(Vec2 pos) {
    auto b = ui::Button::create("images/button_normal.png", "images/button_pressed.png", "images/button_disabled.png");
    b->setPosition(pos);
    scene->addChild(b);
    return b;
  }
};

// The button is 120 wide and centred on x 300, so it covers 240 to 360: x 500 is outside, 310
// inside. Moves are reported even outside, and where the finger lifts decides between Ended with a
// click and Canceled without one. A touch that begins outside reports nothing, even if it ends on
// the button.
TEST_F(WidgetTest, ButtonTouchSequences) {
  struct Case {
    const char* label;
    std::vector<std::pair<char, Vec2>> steps;  // d(own), m(ove), u(p)
    std::vector<ui::TouchEventType> expected;
    int clicks;
  };
  using T = ui::TouchEventType;
  const std::vector<Case> cases = {
      {"tap inside", {{'d', {300, 300}}, {'u', {300, 300}}}, {T::Began, T::Ended}, 1},
      {"drag out and release", {{'d', {300, 300}}, {'m', {500, 300}}, {'u', {500, 300}}}, {T::Began, T::Moved, T::Canceled}, 0},
      {"out and back in", {{'d', {300, 300}}, {'m', {500, 300}}, {'m', {310, 300}}, {'u', {310, 300}}},
       {T::Began, T::Moved, T::Moved, T::Ended}, 1},
      {"begins outside", {{'d', {100, 100}}, {'u', {300, 300}}}, {}, 0},
  };
  for (const auto& c : cases) {
    auto b = button({300, 300});
    std::vector<ui::TouchEventType> events;
    int clicks = 0;
    b->addTouchEventListener([&](Node*, ui::TouchEventType t) { events.push_back(t); });
    b->addClickEventListener([&](Node*) { ++clicks; });
    for (const auto& [kind, p] : c.steps) {
      if (kind == 'd') app.touchDown(p);
      if (kind == 'm') app.touchMove(p);
      if (kind == 'u') app.touchUp(p);
    }
    EXPECT_EQ(events, c.expected) << c.label;
    EXPECT_EQ(clicks, c.clicks) << c.label;
    // The callbacks refer to this round's events and clicks, so the button has to leave the scene
    // before those go out of scope.
    b->removeFromParent();
  }
}

TEST_F(WidgetTest, DisabledButtonAndPressScaling) {
  auto b = button({300, 300});
  int clicks = 0;
  b->addClickEventListener([&](Node*) { ++clicks; });
  b->setEnabled(false);
  EXPECT_EQ(b->getCurrentTexture(), "images/button_disabled.png");
  app.tap({300, 300});
  EXPECT_EQ(clicks, 0);
  b->setEnabled(true);

  b->setPressedActionEnabled(true);
  // The zoom is added to the normal scale: 1.0 + 0.2 gives the 1.2 expected while pressed.
  b->setZoomScale(0.2f);
  app.touchDown({300, 300});
  EXPECT_EQ(b->getCurrentTexture(), "images/button_pressed.png");
  // The picture changes at the touch itself, but the scale is animated and needs frames to arrive,
  // both here and after the release.
  app.runFrames(10);
  EXPECT_FLOAT_EQ(b->getScale(), 1.2f);
  app.touchUp({300, 300});
  app.runFrames(10);
  EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
  // One click, not two: the tap made while the button was disabled was not kept for later.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->getCurrentTexture(), "images/button_normal.png");
}

TEST_F(WidgetTest, ButtonRemovingItselfOnClickAndClippedParents) {
  std::weak_ptr<Node> weak;
  {
    auto b = button({300, 300});
    weak = b;
    b->addClickEventListener([](Node* self) { self->removeFromParent(); });
  }
  app.tap({300, 300});
  EXPECT_TRUE(weak.expired());

  auto panel = ui::Layout::create();
  panel->setContentSize({100, 100});
  panel->setClippingEnabled(true);
  scene->addChild(panel);
  auto b = ui::Button::create("images/button_normal.png");
  // The button covers x 40 to 160 and the panel ends at 100. A tap at 130 hits the button but not
  // the visible part; a tap at 90 hits both.
  b->setPosition(100, 50);  // half outside the panel
  panel->addChild(b);
  int clicks = 0;
  b->addClickEventListener([&](Node*) { ++clicks; });
  app.tap({130, 50});
  EXPECT_EQ(clicks, 0) << "the clipped-away part takes no touch";
  app.tap({90, 50});
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, CheckBoxAndSlider) {
  auto box = ui::CheckBox::create("images/icon.png", "images/icon.png");
  box->setPosition(100, 100);
  scene->addChild(box);
  std::vector<ui::CheckBox::EventType> events;
  box->addEventListener([&](Node*, ui::CheckBox::EventType t) { events.push_back(t); });
  app.tap({100, 100});
  app.tap({100, 100});
  EXPECT_EQ(events, (std::vector<ui::CheckBox::EventType>{ui::CheckBox::EventType::Selected,
                                                           ui::CheckBox::EventType::Unselected}));

  auto slider = ui::Slider::create("images/button_normal.png", "images/icon.png");  // 120 wide
  slider->setPosition(300, 500);
  scene->addChild(slider);
  int changes = 0;
  slider->addEventListener([&](Node*, ui::Slider::EventType) { ++changes; });
  // The slider covers x 240 to 360. The press at 270 and the two moves each report a change, which
  // makes three; the finger ends at 400, past the right end, and the value stops at 100.
  app.swipe({270, 500}, {400, 500}, 2);
  EXPECT_EQ(slider->getPercent(), 100) << "clamped at the end";
  EXPECT_EQ(changes, 3);
  slider->setPercent(-5);
  EXPECT_EQ(slider->getPercent(), 0);
}

TEST_F(WidgetTest, ScrollAndListViewsStayInBounds) {
  auto list = ui::ListView::create();
  list->setContentSize({200, 100});
  scene->addChild(list);
  for (int i = 0; i < 5; ++i) {
    auto item = ui::Widget::create();
    item->setContentSize({200, 40});
    item->setName("item" + std::to_string(i));
    list->pushBackCustomItem(item);
  }
  // Five items of 40 make 200 in a view of 100, so the container's y runs from -100, with the top
  // showing, to 0, with the bottom showing.
  EXPECT_EQ(list->getInnerContainerSize(), Size(200, 200));
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -100) << "starts at the top";
  // Dragging up by 30 moves the container from -100 to -70. The next drag of 450 would carry it
  // far past 0 and is held there.
  app.swipe({100, 50}, {100, 80}, 3);
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -70);
  app.swipe({100, 50}, {100, 500}, 3);
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0) << "clamped at the bottom";
  list->scrollToTop(0.2f, true);
  app.runFrames(12);
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -100);
  list->removeItem(0);
  // getChildByName looks only at the list's direct children, while findChildByName also searches
  // deeper and so reaches the items.
  EXPECT_EQ(list->getChildByName("item1"), nullptr) << "items live in the inner container";
  EXPECT_EQ(list->getIndex(list->findChildByName("item1")), 0);
  // Four items remain, so index 3 is the last one. Showing it brings the container to its lower
  // limit, 0.
  list->jumpToItem(3);
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
}

TEST_F(WidgetTest, DragStartingOnAButtonInAListScrollsTheList) {
  auto list = ui::ListView::create();
  list->setContentSize({200, 100});
  scene->addChild(list);
  std::vector<std::shared_ptr<ui::Button>> buttons;
  for (int i = 0; i < 4; ++i) {
    auto b = ui::Button::create("images/button_normal.png");  // 120 x 60
    list->pushBackCustomItem(b);
    buttons.push_back(b);
  }
  std::vector<ui::TouchEventType> events;
  int clicks = 0;
  buttons[0]->addTouchEventListener([&](Node*, ui::TouchEventType t) { events.push_back(t); });
  buttons[0]->addClickEventListener([&](Node*) { ++clicks; });
  // Taken once, before anything scrolls. The finger moves relative to this fixed point while the
  // button itself moves away with the list.
  const Vec2 onFirst = buttons[0]->convertToWorldSpaceAR({});
  const float before = list->getInnerContainerPosition().y;
  app.touchDown(onFirst);
  app.touchMove(onFirst + Vec2(0, 5));  // within the slop: still a press
  // Leaving the slop hands the touch from the button to the list. The button has had Began and one
  // Moved and now gets Canceled, with nothing further for the later move and release.
  app.touchMove(onFirst + Vec2(0, 30));
  app.touchMove(onFirst + Vec2(0, 40));
  app.touchUp(onFirst + Vec2(0, 40));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(events, (std::vector<ui::TouchEventType>{ui::TouchEventType::Began, ui::TouchEventType::Moved,
                                                      ui::TouchEventType::Canceled}));
  // The list follows from where the finger was at the last move before the hand-over: 5 to 30
  // gives 25, 30 to 40 gives 10, together 35. The first 5 are not made up.
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, before + 35) << "moves after the hand-over";
  // The button's centre began 30 below the view's top edge. After scrolling up by 35 it is 5 above
  // the edge, so the tap falls on the clipped part.
  app.tap(buttons[0]->convertToWorldSpaceAR({}));
  EXPECT_EQ(clicks, 0) << "scrolled half out: the centre is clipped away";
  list->jumpToTop();
  app.tap(buttons[0]->convertToWorldSpaceAR({}));
  EXPECT_EQ(clicks, 1) << "the next tap is a click again";
}

TEST_F(WidgetTest, PageViewTurnsOnSwipe) {
  auto pages = ui::PageView::create();
  pages->setContentSize({300, 200});
  scene->addChild(pages);
  for (int i = 0; i < 3; ++i) pages->addPage(ui::Layout::create());
  int turns = 0;
  pages->addEventListener([&](Node*, ui::PageView::EventType) { ++turns; });
  // A swipe of 150 across a page 300 wide turns it, and one of 20 does not. Swiping left goes
  // forward, swiping right goes back.
  app.swipe({250, 100}, {100, 100});
  EXPECT_EQ(pages->getCurrentPageIndex(), 1u);
  app.swipe({250, 100}, {230, 100});
  EXPECT_EQ(pages->getCurrentPageIndex(), 1u) << "a short swipe does not turn";
  app.swipe({100, 100}, {250, 100});
  EXPECT_EQ(pages->getCurrentPageIndex(), 0u);
  app.swipe({100, 100}, {250, 100});
  EXPECT_EQ(pages->getCurrentPageIndex(), 0u) << "no page before the first";
  // One turn forward and one back. The short swipe and the swipe before the first page raise no
  // event.
  EXPECT_EQ(turns, 2);
  pages->removePageAtIndex(0);
  EXPECT_EQ(pages->getPages().size(), 2u);
}

TEST_F(WidgetTest, EditBoxTypingRespectsLimitsAndMode) {
  struct Delegate : ui::EditBoxDelegate {
    std::vector<std::string> log;
    void editBoxEditingDidBegin(ui::EditBox*) override { log.push_back("begin"); }
    void editBoxEditingDidEnd(ui::EditBox*) override { log.push_back("end"); }
    void editBoxTextChanged(ui::EditBox*, const std::string& t) override { log.push_back("text " + t); }
    void editBoxReturn(ui::EditBox*) override { log.push_back("return"); }
  } delegate;
  auto edit = ui::EditBox::create({200, 40});
  edit->setPosition(300, 300);
  edit->setDelegate(&delegate);
  edit->setMaxLength(4);
  scene->addChild(edit);
  edit->insertText("ignored");  // not open
  app.tap({300, 300});
  // The line break is dropped, so the delegate hears "ab". The text offered before the box was
  // open produced no event at all.
  edit->insertText("ab\n");
  // The limit counts characters, not bytes: ç takes two bytes in UTF-8, yet d still fits as the
  // fourth character. Only é is cut.
  edit->insertText("çdé");
  edit->closeKeyboard();
  EXPECT_EQ(edit->getText(), "abçd");
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"begin", "text ab", "text abçd", "end", "return"}));
  edit->setInputMode(ui::EditBox::InputMode::Numeric);
  edit->setText("");
  edit->openKeyboard();
  // Numeric mode filters character by character and does not ask for a valid number: the letter
  // goes, and the trailing minus stays.
  edit->insertText("1a2-");
  EXPECT_EQ(edit->getText(), "12-");
}

TEST_F(WidgetTest, MenuActivatesTheItemUnderTheTouch) {
  std::vector<std::string> log;
  auto a = MenuItemImage::create("images/icon.png", "images/button_pressed.png", {}, [&](Node*) { log.push_back("a"); });
  auto b = MenuItemImage::create("images/icon.png", {}, {}, [&](Node*) { log.push_back("b"); });
  ASSERT_TRUE(a && b);
  auto missing = MenuItemImage::create("images/missing.png", {});
  ASSERT_NE(missing, nullptr) << "a missing picture shows as a placeholder";
  EXPECT_TRUE(static_cast<Sprite*>(missing->getNormalImage())->isPlaceholder());
  auto toggle = MenuItemToggle::create({MenuItem::create(), MenuItem::create()}, [&](Node*) { log.push_back("t"); });
  auto menu = Menu::create({a, b});
  menu->addChild(toggle);
  a->setPosition(100, 100);
  b->setPosition(200, 100);
  // The toggle's items have no pictures, so it is given a size by hand for the taps to land on.
  toggle->setContentSize({40, 40});
  toggle->setPosition(300, 100);
  scene->addChild(menu);

  app.touchDown({100, 100});
  EXPECT_TRUE(a->isSelected());
  EXPECT_TRUE(a->getSelectedImage()->isVisible());
  // Sliding moves the selection from a to b within one touch, and the release activates b. That is
  // the single "b" in the log, since b is disabled before its own tap.
  app.touchMove({200, 100});
  EXPECT_FALSE(a->isSelected());
  app.touchUp({200, 100});
  b->setEnabled(false);
  app.tap({200, 100});
  // Each tap steps the toggle on: index 0 to 1, then round to 0 again.
  app.tap({300, 100});
  app.tap({300, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"b", "t", "t"}));
  EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

}  // namespace
