/*
 * Drives the game tick by tick and maps the design resolution onto the frame. mainLoop swaps in a
 * waiting scene, then runs actions and the scheduler under one tick stamp; getQuietFrames and
 * skipFrames together replace runs of ticks in which nothing fires. Accepted frame and design
 * sizes pass through updateView, whose scales, window size and generation number feed convertToGL
 * and the cached visible rectangle.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"

Director* Director::getInstance() {
  // Never destroyed: nodes released during process exit still reach the scheduler.
  static Director* instance = new Director();
  return instance;
}

Director::Director() : dispatcher_(std::make_unique<EventDispatcher>()) { updateView(); }

Director::~Director() = default;

void Director::runWithScene(const std::shared_ptr<Scene>& scene) {
  if (!scene) return;
  if (runningScene_) {
    replaceScene(scene);
    return;
  }
  runningScene_ = scene;
  runningScene_->onEnter();
}

void Director::replaceScene(const std::shared_ptr<Scene>& scene) {
  if (!scene) return;
  if (!runningScene_) {
    runWithScene(scene);
    return;
  }
  // Waiting for the next tick keeps the running scene alive while its own callbacks finish. A
  // second call before that tick overwrites the first, whose scene then never enters.
  nextScene_ = scene;
}

void Director::setNextScene() {
  if (!nextScene_) return;
  // Both pointers move before any callback runs. getRunningScene therefore returns the new scene
  // while the old one exits, and a replaceScene made inside onExit or onEnter stays queued for the
  // next tick.
  std::shared_ptr<Scene> old = std::move(runningScene_);
  runningScene_ = std::move(nextScene_);
  if (old) {
    old->onExit();
    old->cleanup();
  }
  runningScene_->onEnter();
}

bool Director::mainLoop(double dt) {
  if (!animating_) return false;
  ++totalFrames_;
  // The stamp advances before the swap, so onEnter already sees this tick's number. The swap in
  // turn comes before the pause check, so a paused director still changes scenes and counts
  // frames, but adds no time.
  ++stamp_;
  setNextScene();
  if (paused_) return true;
  totalTime_ += dt;
  inTick_ = true;
  scheduler_.beginTick(stamp_);
  // Actions first, then per-frame updates, then timers.
  actionManager_.update(dt, stamp_);
  scheduler_.update(dt, stamp_);
  inTick_ = false;
  return true;
}

long Director::getQuietFrames(double dt, long limit) const {
  // A waiting scene rules out skipping, because only mainLoop performs the swap.
  if (!animating_ || paused_ || nextScene_ || limit <= 0) return 0;
  // The scheduler first: a per-frame update, the common case while pieces fall, ends the question at once.
  const long timers = scheduler_.quietFrames(dt, limit);
  if (timers <= 0) return 0;
  // The scheduler's answer becomes the limit for the actions: with limit 100 and 40 quiet ticks of
  // timers, the actions are asked for at most 40, so the result suits both.
  return actionManager_.quietFrames(dt, timers);
}

// frames must not exceed what getQuietFrames returned for the same dt; that is not checked here.
void Director::skipFrames(double dt, long frames) {
  if (frames <= 0 || !animating_ || paused_) return;
  actionManager_.skipFrames(dt, frames);
  scheduler_.skipFrames(dt, frames);
  // Time is added tick by tick to reproduce mainLoop's rounding: ten additions of 0.1 give
  // 0.9999999999999999, while one multiplication gives 1.
  for (long i = 0; i < frames; ++i) {
    ++totalFrames_;
    ++stamp_;
    totalTime_ += dt;
  }
}

void Director::setFrameSize(float width, float height) {
  // A zero side would make a scale zero, and the fixed policies and convertToGL divide by the
  // scales.
  if (width <= 0 || height <= 0) {
    SV_LOGW("Director: frame size %.0f x %.0f refused", static_cast<double>(width), static_cast<double>(height));
    return;
  }
  frameSize_ = {width, height};
  updateView();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0 || height <= 0) {
    SV_LOGW("Director: design size %.0f x %.0f refused", static_cast<double>(width), static_cast<double>(height));
    return;
  }
  designSize_ = {width, height};
  policy_ = policy;
  updateView();
}

// Orientation does not matter, as the longer side is always divided by the shorter. 768 x 1024
// gives 1.333 and fixed height; 640 x 960 gives 1.5, just over the limit, and fixed width.
ResolutionPolicy Director::fixedPolicyForFrame(const Size& frame) {
  const float longSide = std::max(frame.width, frame.height);
  const float shortSide = std::min(frame.width, frame.height);
  if (shortSide <= 0) return ResolutionPolicy::FixedWidth;
  return longSide / shortSide < kWideAspectLimit ? ResolutionPolicy::FixedHeight : ResolutionPolicy::FixedWidth;
}

// For a 640 x 960 design in a 1080 x 1920 frame, sx is 1.6875 and sy is 2. NoBorder takes 2 for
// both, ShowAll 1.6875. FixedWidth also takes 1.6875 but stretches the window height to about
// 1137.8 units, so the frame is filled without distortion.
void Director::updateView() {
  float sx = frameSize_.width / designSize_.width;
  float sy = frameSize_.height / designSize_.height;
  winSize_ = designSize_;
  switch (policy_) {
    case ResolutionPolicy::ExactFit: break;
    case ResolutionPolicy::NoBorder: sx = sy = std::max(sx, sy); break;
    case ResolutionPolicy::ShowAll: sx = sy = std::min(sx, sy); break;
    case ResolutionPolicy::FixedHeight:
      sx = sy;
      winSize_.width = frameSize_.width / sx;
      break;
    case ResolutionPolicy::FixedWidth:
      sy = sx;
      winSize_.height = frameSize_.height / sy;
      break;
  }
  scaleX_ = sx;
  scaleY_ = sy;
  ++viewGeneration_;
}

// Only NoBorder cuts part of the window off. In the example at updateView, 1080 / 2 leaves 540 of
// 640 units visible, starting at x = 50.
Size Director::getVisibleSize() const {
  if (policy_ == ResolutionPolicy::NoBorder) return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
  return winSize_;
}

Vec2 Director::getVisibleOrigin() const {
  if (policy_ == ResolutionPolicy::NoBorder) {
    const Size v = getVisibleSize();
    return {(winSize_.width - v.width) / 2, (winSize_.height - v.height) / 2};
  }
  return {0, 0};
}

Vec2 Director::convertToGL(const Vec2& framePoint) const {
  // The design area is centred in the frame (borders under ShowAll, overflow under NoBorder).
  const float viewW = winSize_.width * scaleX_;
  const float viewH = winSize_.height * scaleY_;
  const float offX = (frameSize_.width - viewW) / 2;
  const float offY = (frameSize_.height - viewH) / 2;
  // Subtracting from the frame height flips the y axis. Under NoBorder the offset is negative:
  // with a view 1280 wide in a 1080 frame it is -100, so frame x 0 maps to 100 / 2 = 50, the
  // visible origin.
  return {(framePoint.x - offX) / scaleX_, (frameSize_.height - framePoint.y - offY) / scaleY_};
}

void Director::captureScreen(const std::string& fileName,
                             std::function<void(bool succeeded, const std::string& fullPath)> done) {
  const bool plain = !fileName.empty() && fileName.find('/') == std::string::npos &&
                     fileName.find('\\') == std::string::npos && fileName != "." && fileName != "..";
  // An empty path marks a refused name, so refusals also reach the callback on the next tick
  // rather than inside this call.
  const std::string path = plain ? FileUtils::getInstance()->getWritablePath() + fileName : std::string();
  scheduler_.performOnNextTick([this, path, done = std::move(done)] {
    bool ok = false;
    if (path.empty()) {
      SV_LOGE("Director: screenshot name refused");
    } else if (!capturer_) {
      SV_LOGW("Director: no renderer; screenshot %s not taken", path.c_str());
    } else {
      ok = capturer_(path);
      if (!ok) SV_LOGE("Director: screenshot %s failed", path.c_str());
    }
    if (done) done(ok, path);
  });
}

void Director::reset() {
  // The scene exits and is released while the scheduler, actions and dispatcher still hold their
  // entries; clearing them afterwards also removes whatever its teardown added.
  std::shared_ptr<Scene> old = std::move(runningScene_);
  nextScene_.reset();
  if (old) {
    old->onExit();
    old->cleanup();
  }
  old.reset();
  scheduler_.clear();
  actionManager_.clear();
  dispatcher_->removeAllEventListeners();
  dispatcher_->setEnabled(true);
  animationInterval_ = 1.0 / 60.0;
  animating_ = true;
  paused_ = false;
  ticksPerFrame_ = 1;
  displayStats_ = false;
  endRequested_ = false;
  inTick_ = false;
  totalTime_ = 0;
  totalFrames_ = 0;  // the tick stamp keeps counting: nodes held elsewhere may carry stamps
  frameSize_ = {640, 960};
  designSize_ = {640, 960};
  policy_ = ResolutionPolicy::ExactFit;
  language_ = "en";
  capturer_ = nullptr;
  hasView_ = false;
  viewTitle_.clear();
  // This raises the view generation instead of zeroing it, so a rectangle cached before the reset
  // cannot pass as current.
  updateView();
}

// ---- visible rectangle ----

namespace {

struct VisibleCache {
  Rect rect;
  std::uint64_t generation = 0;
  bool ready = false;
};

// Recomputes only when the generation differs from the cached one. The reference points at the
// shared cache, so its contents change after the next view change.
const Rect& visibleRect() {
  static VisibleCache cache;
  Director* d = Director::getInstance();
  if (!cache.ready || cache.generation != d->getViewGeneration()) {
    const Vec2 o = d->getVisibleOrigin();
    const Size s = d->getVisibleSize();
    cache.rect = Rect(o.x, o.y, s.width, s.height);
    cache.generation = d->getViewGeneration();
    cache.ready = true;
  }
  return cache.rect;
}

}  // namespace

Rect VisibleRect::getVisibleRect() { return visibleRect(); }
// Design y grows upwards, so the top anchors use the maximum y.
Vec2 VisibleRect::left() { const Rect& r = visibleRect(); return {r.getMinX(), r.getMidY()}; }
Vec2 VisibleRect::right() { const Rect& r = visibleRect(); return {r.getMaxX(), r.getMidY()}; }
Vec2 VisibleRect::top() { const Rect& r = visibleRect(); return {r.getMidX(), r.getMaxY()}; }
Vec2 VisibleRect::bottom() { const Rect& r = visibleRect(); return {r.getMidX(), r.getMinY()}; }
Vec2 VisibleRect::center() { const Rect& r = visibleRect(); return {r.getMidX(), r.getMidY()}; }
Vec2 VisibleRect::leftTop() { const Rect& r = visibleRect(); return {r.getMinX(), r.getMaxY()}; }
Vec2 VisibleRect::rightTop() { const Rect& r = visibleRect(); return {r.getMaxX(), r.getMaxY()}; }
Vec2 VisibleRect::leftBottom() { const Rect& r = visibleRect(); return {r.getMinX(), r.getMinY()}; }
Vec2 VisibleRect::rightBottom() { const Rect& r = visibleRect(); return {r.getMaxX(), r.getMinY()}; }
Vec2 VisibleRect::centerNode(const Node* node) {
  if (!node) return {};
  return {node->getContentSize().width / 2, node->getContentSize().height / 2};
}
