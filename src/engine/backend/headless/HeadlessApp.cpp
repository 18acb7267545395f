/*
 * Drives the director by hand, one fixed frame interval at a time, with no window and no real
 * time. step() is the core: the run methods loop over it, and advance() skips quiet frames before
 * calling it. Input goes straight to the event dispatcher at the moment of the call, without a
 * frame passing. Lookups and dumps start at the director's running scene. launch() has to come
 * first for the app's hooks to be called, and they stop after terminate().
 */
#include "engine/backend/headless/HeadlessApp.h"

#include <cmath>
#include <cstdio>

#include "engine/Action.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Node.h"

HeadlessApp::HeadlessApp() = default;

// Only the pointer is kept, so the app must live as long as its hooks may be called. Launching
// again clears the terminated state but leaves the clock and frame counts running on.
bool HeadlessApp::launch(Application& app) {
  app_ = &app;
  terminated_ = false;
  return app.applicationDidFinishLaunching();
}

void HeadlessApp::enterBackground() {
  if (app_ && !terminated_) app_->applicationDidEnterBackground();
}

void HeadlessApp::enterForeground() {
  if (app_ && !terminated_) app_->applicationWillEnterForeground();
}

void HeadlessApp::terminate() {
  if (terminated_) return;
  // Set before the hook runs, so a terminate() call from inside the hook returns at once.
  terminated_ = true;
  if (app_) app_->applicationWillTerminate();
}

bool HeadlessApp::step() {
  if (terminated_) return false;
  Director* d = Director::getInstance();
  const double dt = d->getAnimationInterval();
  // Clock and counters move before the main loop, so code that reads them during the frame already
  // sees this frame included.
  clock_.advance(dt);
  ++frames_;
  ++stepped_;
  const bool ran = d->mainLoop(dt);
  if (d->isEndRequested()) {
    terminate();
    return false;
  }
  return ran;
}

// With maxFrames 10 and 4 quiet frames, 4 are skipped, one is stepped and 5 is returned; the frame
// count grows by 5, the stepped count by 1.
long HeadlessApp::advance(long maxFrames) {
  if (terminated_) return 0;
  Director* d = Director::getInstance();
  const double dt = d->getAnimationInterval();
  const long quiet = d->getQuietFrames(dt, maxFrames - 1);
  if (quiet > 0) {
    d->skipFrames(dt, quiet);
    // Repeated adding gives the same rounding as stepping frame by frame; a single add of dt *
    // quiet could differ in the last bits.
    for (long i = 0; i < quiet; ++i) clock_.advance(dt);
    frames_ += static_cast<std::uint64_t>(quiet);
  }
  step();
  return quiet + 1;
}

void HeadlessApp::runFrames(int frames) {
  for (int i = 0; i < frames; ++i) step();
}

// Rounding to nearest keeps a quotient such as 59.9999 from losing a frame. The interval must not
// be zero.
void HeadlessApp::runSeconds(double seconds) {
  const double interval = Director::getInstance()->getAnimationInterval();
  runFrames(static_cast<int>(std::lround(seconds / interval)));
}

bool HeadlessApp::isIdle() const {
  Director* d = Director::getInstance();
  return !d->getActionManager()->hasRunningActions() && !d->getScheduler()->hasPendingOneShots();
}

// Idleness is tested before each step, so an idle game runs no frame, and once more after the last
// one.
bool HeadlessApp::runUntilIdle(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (isIdle()) return true;
    step();
  }
  return isIdle();
}

void HeadlessApp::touchDown(const Vec2& p, int id) { Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(id, p); }
void HeadlessApp::touchMove(const Vec2& p, int id) { Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(id, p); }
void HeadlessApp::touchUp(const Vec2& p, int id) { Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(id, p); }
void HeadlessApp::touchCancel(int id) { Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(id); }

void HeadlessApp::tap(const Vec2& p, int id) {
  touchDown(p, id);
  touchUp(p, id);
}

void HeadlessApp::swipe(const Vec2& from, const Vec2& to, int steps, int id) {
  touchDown(from, id);
  // At least one move is sent, which also avoids dividing by zero. Four steps from x 0 to 100
  // visit 25, 50, 75 and 100, all without a frame in between.
  const int n = steps > 0 ? steps : 1;
  for (int i = 1; i <= n; ++i) touchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)), id);
  touchUp(to, id);
}

void HeadlessApp::pressBack() {
  EventDispatcher* ed = Director::getInstance()->getEventDispatcher();
  ed->dispatchKey(KeyCode::Back, true);
  ed->dispatchKey(KeyCode::Back, false);
}

Node* HeadlessApp::findByTag(int tag) const {
  Scene* s = Director::getInstance()->getRunningScene();
  if (!s) return nullptr;
  return s->getTag() == tag ? s : s->findChildByTag(tag);
}

Node* HeadlessApp::findByName(const std::string& name) const {
  Scene* s = Director::getInstance()->getRunningScene();
  if (!s) return nullptr;
  return s->getName() == name ? s : s->findChildByName(name);
}

std::string HeadlessApp::dumpTree() const { return dumpTree(Director::getInstance()->getRunningScene()); }

namespace {

void dumpNode(Node* n, int depth, std::string& out) {
  char buf[256];
  // Prints depth * 2 spaces, then the type. The name is appended to the string directly, so its
  // length is not bound by the buffer.
  std::snprintf(buf, sizeof buf, "%*s%s", depth * 2, "", n->getTypeName());
  out += buf;
  if (!n->getName().empty()) out += " name=\"" + n->getName() + "\"";
  if (n->getTag() != Node::kInvalidTag) out += " tag=" + std::to_string(n->getTag());
  std::snprintf(buf, sizeof buf, " z=%d pos=(%g,%g) size=(%g,%g)", n->getLocalZOrder(),
                static_cast<double>(n->getPositionX()), static_cast<double>(n->getPositionY()),
                static_cast<double>(n->getContentSize().width), static_cast<double>(n->getContentSize().height));
  out += buf;
  if (!n->isVisible()) out += " hidden";
  if (n->getOpacity() != 255) out += " opacity=" + std::to_string(n->getOpacity());
  if (n->getNumberOfRunningActions() > 0) out += " actions=" + std::to_string(n->getNumberOfRunningActions());
  out += '\n';
  // Children are put in order first, since the dump promises draw order; this reorders the live
  // tree's lists.
  n->sortAllChildren();
  for (const auto& c : n->getChildren()) dumpNode(c.get(), depth + 1, out);
}

}  // namespace

std::string HeadlessApp::dumpTree(Node* root) {
  std::string out;
  if (root) dumpNode(root, 0, out);
  return out;
}
