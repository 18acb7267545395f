#pragma once
// Headless backend: a virtual clock stepped frame by frame as fast as the machine allows, input at
// design points, and the lookups and tree dump that scene tests, tools and bots need.

#include <cstdint>
#include <string>

#include "engine/Types.h"

class Application;
class Director;
class Node;

// Time that passes only when the backend advances it.
class VirtualClock {
 public:
  double now() const { return now_; }
  void advance(double dt) { now_ += dt; }
  void reset() { now_ = 0; }

 private:
  double now_ = 0;
};

class HeadlessApp {
 public:
  HeadlessApp();

  VirtualClock& getClock() { return clock_; }

  // The app's life, as the desktop backend runs it on launch, focus and close. launch() runs the start-up
  // routine once; false when it refuses to start.
  bool launch(Application& app);
  void enterBackground();
  void enterForeground();
  // The end of the app (also when the game asks for it during a frame); once only.
  void terminate();
  bool isTerminated() const { return terminated_; }

  // One frame of the director's frame interval; false when the frame loop is stopped or the app has ended.
  bool step();
  void runFrames(int frames);
  // Frames that cover the given time (rounded to whole frames).
  void runSeconds(double seconds);
  // One frame, after letting the quiet frames before it pass at once (at most maxFrames - 1 of them): while
  // nothing but waiting and smooth motion happens the clock jumps to the frame before the next timer or action
  // that acts. The game goes exactly as frame by frame. Returns the frames that passed; 0 when the app has ended.
  long advance(long maxFrames);
  // Runs until no action runs and no one-shot timer waits (repeating timers and per-frame updates do
  // not count); returns false when maxFrames pass first.
  bool runUntilIdle(int maxFrames = 36000);
  bool isIdle() const;
  // Frames that passed (jumped ones included), and frames that were run one by one.
  std::uint64_t getFrameCount() const { return frames_; }
  std::uint64_t getSteppedFrameCount() const { return stepped_; }

  // Input at design points.
  void touchDown(const Vec2& p, int id = 0);
  void touchMove(const Vec2& p, int id = 0);
  void touchUp(const Vec2& p, int id = 0);
  void touchCancel(int id = 0);
  void tap(const Vec2& p, int id = 0);
  // Down at from, moves in steps, up at to.
  void swipe(const Vec2& from, const Vec2& to, int steps = 4, int id = 0);
  void pressBack();

  // In the running scene (the scene itself included).
  Node* findByTag(int tag) const;
  Node* findByName(const std::string& name) const;
  std::string dumpTree() const;
  // One line per node, children indented by two spaces, in draw order.
  static std::string dumpTree(Node* root);

 private:
  VirtualClock clock_;
  std::uint64_t frames_ = 0;
  std::uint64_t stepped_ = 0;
  Application* app_ = nullptr;
  bool terminated_ = false;
};
