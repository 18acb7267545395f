#pragma once
// The director runs the frame loop: one tick advances the scheduler and the actions by the frame
// interval handed in by the backend's clock. It holds the running scene and the design resolution.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Action.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

class Node;
class Scene;
class EventDispatcher;

// How the design resolution maps onto the device frame.
enum class ResolutionPolicy {
  ExactFit,     // stretched to the frame
  NoBorder,     // fills the frame, cut at the long side
  ShowAll,      // fits inside the frame, with borders
  FixedHeight,  // design height kept, width follows the frame's aspect
  FixedWidth,   // design width kept, height follows the frame's aspect
};

class Director {
 public:
  static Director* getInstance();

  Scheduler* getScheduler() { return &scheduler_; }
  ActionManager* getActionManager() { return &actionManager_; }
  EventDispatcher* getEventDispatcher() { return dispatcher_.get(); }

  // ---- scenes ----
  // Starts the first scene at once.
  void runWithScene(const std::shared_ptr<Scene>& scene);
  // The new scene takes over at the start of the next tick (the old one exits then).
  void replaceScene(const std::shared_ptr<Scene>& scene);
  Scene* getRunningScene() const { return runningScene_.get(); }
  std::shared_ptr<Scene> getRunningSceneShared() const { return runningScene_; }

  // ---- frame loop ----
  void setAnimationInterval(double seconds) { animationInterval_ = seconds > 0 ? seconds : animationInterval_; }
  double getAnimationInterval() const { return animationInterval_; }
  // Stop/restart of the frame loop (app in background / back).
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // Paused: ticks still count but scheduler and actions hold.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // Ticks the real-time loop runs for each frame interval of real time (1 normally): a scene that plays
  // something out faster without changing it (the same ticks of the same length, only more of them per
  // frame) raises it and puts it back.
  void setTicksPerFrame(int ticks) { ticksPerFrame_ = ticks >= 1 ? ticks : 1; }
  int getTicksPerFrame() const { return ticksPerFrame_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  // The game asks for the end of the app; the backend ends it after the current frame.
  void end() { endRequested_ = true; }
  bool isEndRequested() const { return endRequested_; }
  bool isDisplayStats() const { return displayStats_; }

  // One tick of dt seconds; false (and nothing happens) while the loop is stopped.
  bool mainLoop(double dt);
  // Fast-forward for the headless clock. getQuietFrames: how many ticks of dt may pass in which nothing but
  // smooth motion and waiting happens (no timer fires, no action reaches a step's end, no per-frame update is
  // registered), at most limit. skipFrames lets that many pass at once, leaving every action, timer and
  // counter exactly as that many ticks would.
  long getQuietFrames(double dt, long limit) const;
  void skipFrames(double dt, long frames);
  std::uint64_t getTotalFrames() const { return totalFrames_; }
  // Seconds passed through ticks.
  double getTotalTime() const { return totalTime_; }
  // Number of the tick being run (or the last one run); what is added now waits for the next.
  std::uint64_t getTickStamp() const { return stamp_; }
  bool isInTick() const { return inTick_; }

  // ---- screen ----
  // The window (view) the game draws into; a desktop backend makes one at start, headless runs get one
  // when start-up asks for it. The title is kept for the backend.
  bool hasView() const { return hasView_; }
  void createView(const std::string& title) {
    hasView_ = true;
    viewTitle_ = title;
  }
  const std::string& getViewTitle() const { return viewTitle_; }
  void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  // The portrait policy for a device frame: fixed height when its long side over its short side is below
  // kWideAspectLimit (tablets and other wide screens), fixed width otherwise.
  static constexpr float kWideAspectLimit = 1.499f;
  static ResolutionPolicy fixedPolicyForFrame(const Size& frame);
  const Size& getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // Design-space size of the whole window after the policy.
  const Size& getWinSize() const { return winSize_; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  // Device pixels per design unit.
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Frame (device) point to design point; the frame's y axis points down.
  Vec2 convertToGL(const Vec2& framePoint) const;
  // Bumped on every change of frame size or design resolution.
  std::uint64_t getViewGeneration() const { return viewGeneration_; }

  // Device language (a short code such as "en"); the host sets it.
  void setLanguageCode(const std::string& code) { language_ = code; }
  const std::string& getLanguageCode() const { return language_; }

  // ---- screenshots ----
  // A backend that draws installs a capturer: it writes the current picture to fullPath and says
  // whether it succeeded. Without one (headless) a capture fails.
  using ScreenCapturer = std::function<bool(const std::string& fullPath)>;
  void setScreenCapturer(ScreenCapturer capturer) { capturer_ = std::move(capturer); }
  // Captures into the writable folder under fileName (a plain name; paths are refused). The callback
  // comes on the next tick with the outcome and the full path.
  void captureScreen(const std::string& fileName, std::function<void(bool succeeded, const std::string& fullPath)> done);

  // Back to the state of a fresh process: no scene, nothing scheduled, default view and loop.
  void reset();

  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

 private:
  Director();
  ~Director();
  void updateView();
  void setNextScene();

  Scheduler scheduler_;
  ActionManager actionManager_;
  std::unique_ptr<EventDispatcher> dispatcher_;
  std::shared_ptr<Scene> runningScene_;
  std::shared_ptr<Scene> nextScene_;

  double animationInterval_ = 1.0 / 60.0;
  bool animating_ = true;
  bool paused_ = false;
  int ticksPerFrame_ = 1;
  bool displayStats_ = false;
  bool endRequested_ = false;
  bool inTick_ = false;
  std::uint64_t totalFrames_ = 0;
  std::uint64_t stamp_ = 0;
  double totalTime_ = 0;

  Size frameSize_{640, 960};
  Size designSize_{640, 960};
  Size winSize_{640, 960};
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
  float scaleX_ = 1, scaleY_ = 1;
  std::uint64_t viewGeneration_ = 0;
  std::string language_ = "en";
  ScreenCapturer capturer_;
  bool hasView_ = false;
  std::string viewTitle_;
};

// The visible part of the window in design units and its nine anchor points. Taken from the director
// on first use and again whenever the view changes.
class VisibleRect {
 public:
  static Rect getVisibleRect();
  static Vec2 left();
  static Vec2 right();
  static Vec2 top();
  static Vec2 bottom();
  static Vec2 center();
  static Vec2 leftTop();
  static Vec2 rightTop();
  static Vec2 leftBottom();
  static Vec2 rightBottom();
  // Half the node's content size (its centre in its own space).
  static Vec2 centerNode(const Node* node);
};
