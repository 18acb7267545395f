#pragma once
// Actions change a node over time. Time reaches an action only through ticks: an action run now takes
// its first step on the next tick, so a delay of 0 in a sequence means "the next tick", never "now".
// A sequence hands the time left over by a finished step to the next one within the same tick.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Easing.h"
#include "engine/Types.h"

class Node;
class Action;
using ActionPtr = std::unique_ptr<Action>;

class Action {
 public:
  static constexpr int kInvalidTag = -1;
  static constexpr double kForever = std::numeric_limits<double>::infinity();
  // Tolerance for "the elapsed time reached the duration" under summed frame intervals.
  static constexpr double kTimeEpsilon = 1e-6;

  virtual ~Action() = default;

  // (Re)starts the action on a target; called when run and each time a repeat restarts it.
  virtual void startWithTarget(Node* target);
  // Advances by dt seconds; returns the part of dt not used once the action is done (0 otherwise).
  virtual double step(double dt) = 0;
  virtual bool isDone() const { return done_; }
  // Ends the action early; a composite stops its running part and never continues.
  virtual void stop();
  bool isStopped() const { return stopped_; }
  virtual double getDuration() const { return 0.0; }

  // Fast-forward (the headless clock's jump). quietFrames: how many frames of dt seconds may pass before the
  // action does anything but advance smoothly: a step ending, the next step starting, a call running, the end.
  // 0 when that may happen on the next frame, or when the action cannot tell. skipFrames lets that many quiet
  // frames pass, leaving the action and its target exactly as that many steps of dt would.
  virtual long quietFrames(double /*dt*/) const { return 0; }
  virtual void skipFrames(double /*dt*/, long /*frames*/) {}

  Node* getTarget() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;
  int tag_ = kInvalidTag;
  bool done_ = false;
  bool stopped_ = false;
};

// An action with a finite duration, driven by progress 0..1.
class IntervalAction : public Action {
 public:
  explicit IntervalAction(double duration) : duration_(duration > 0 ? duration : 0) {}
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  double getDuration() const override { return duration_; }
  double getElapsed() const { return elapsed_; }
  // Sets the state at progress t (0 start, 1 end; easings may go slightly beyond).
  virtual void update(double t) = 0;
  // A plain interval action's state is a function of its progress alone, so quiet frames only move time on.
  long quietFrames(double dt) const override;
  void skipFrames(double dt, long frames) override;

 protected:
  // Frames of dt before elapsed reaches the end, keeping one frame's margin so that the end always comes in a
  // real step.
  static long framesBefore(double elapsed, double end, double dt);
  void addTime(double dt, long frames) {
    for (long i = 0; i < frames; ++i) elapsed_ += dt;
  }
  double duration_;
  double elapsed_ = 0;
};

// Happens at once, when first stepped.
class InstantAction : public Action {
 public:
  double step(double dt) override;

 protected:
  virtual void execute() = 0;
};

// ---- interval actions ----

class MoveBy : public IntervalAction {
 public:
  static std::unique_ptr<MoveBy> create(double duration, const Vec2& delta);
  MoveBy(double duration, const Vec2& delta) : IntervalAction(duration), delta_(delta) {}
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  Vec2 delta_;
  Vec2 start_;
};

class MoveTo : public MoveBy {
 public:
  static std::unique_ptr<MoveTo> create(double duration, const Vec2& to);
  MoveTo(double duration, const Vec2& to) : MoveBy(duration, {}), to_(to) {}
  void startWithTarget(Node* target) override;
  // Lands exactly on the target (start + (to - start) may miss it by rounding).
  void update(double t) override;

 private:
  Vec2 to_;
};

class ScaleTo : public IntervalAction {
 public:
  static std::unique_ptr<ScaleTo> create(double duration, float s) { return create(duration, s, s); }
  static std::unique_ptr<ScaleTo> create(double duration, float sx, float sy);
  ScaleTo(double duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  float endX_, endY_;
  float startX_ = 1, startY_ = 1;
};

class ScaleBy : public ScaleTo {
 public:
  static std::unique_ptr<ScaleBy> create(double duration, float s) { return create(duration, s, s); }
  static std::unique_ptr<ScaleBy> create(double duration, float sx, float sy);
  ScaleBy(double duration, float sx, float sy) : ScaleTo(duration, sx, sy), byX_(sx), byY_(sy) {}
  void startWithTarget(Node* target) override;

 private:
  float byX_, byY_;
};

class RotateTo : public IntervalAction {
 public:
  static std::unique_ptr<RotateTo> create(double duration, float degrees);
  RotateTo(double duration, float degrees) : IntervalAction(duration), end_(degrees) {}
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  float end_;
  float start_ = 0;
  float delta_ = 0;
};

class RotateBy : public RotateTo {
 public:
  static std::unique_ptr<RotateBy> create(double duration, float degrees);
  RotateBy(double duration, float degrees) : RotateTo(duration, degrees) {}
  void startWithTarget(Node* target) override;
};

class FadeTo : public IntervalAction {
 public:
  static std::unique_ptr<FadeTo> create(double duration, std::uint8_t opacity);
  FadeTo(double duration, std::uint8_t opacity) : IntervalAction(duration), end_(opacity) {}
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  std::uint8_t end_;
  std::uint8_t start_ = 255;
};

// Fade to full opacity / to nothing.
struct FadeIn {
  static std::unique_ptr<FadeTo> create(double duration) { return FadeTo::create(duration, 255); }
};
struct FadeOut {
  static std::unique_ptr<FadeTo> create(double duration) { return FadeTo::create(duration, 0); }
};

class TintTo : public IntervalAction {
 public:
  static std::unique_ptr<TintTo> create(double duration, const Color3B& to);
  TintTo(double duration, const Color3B& to) : IntervalAction(duration), end_(to) {}
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  Color3B end_;
  Color3B start_;
};

class TintBy : public IntervalAction {
 public:
  static std::unique_ptr<TintBy> create(double duration, int dr, int dg, int db);
  TintBy(double duration, int dr, int dg, int db) : IntervalAction(duration), dr_(dr), dg_(dg), db_(db) {}
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  int dr_, dg_, db_;
  Color3B start_;
};

class DelayTime : public IntervalAction {
 public:
  static std::unique_ptr<DelayTime> create(double duration);
  explicit DelayTime(double duration) : IntervalAction(duration) {}
  void update(double) override {}
};

// Eases the progress of an interval action.
class EaseAction : public IntervalAction {
 public:
  static std::unique_ptr<EaseAction> create(std::unique_ptr<IntervalAction> inner, EaseType type,
                                            float rate = 0.f);
  EaseAction(std::unique_ptr<IntervalAction> inner, EaseType type, float rate);
  void startWithTarget(Node* target) override;
  void update(double t) override;
  void stop() override;
  long quietFrames(double dt) const override;
  IntervalAction* getInner() const { return inner_.get(); }

 private:
  std::unique_ptr<IntervalAction> inner_;
  EaseType type_;
  float rate_;
};

// Holds the children of a sequence or spawn.
class CompositeAction : public IntervalAction {
 public:
  template <class... A>
  static std::vector<ActionPtr> list(A&&... actions) {
    std::vector<ActionPtr> out;
    (out.push_back(std::forward<A>(actions)), ...);
    return out;
  }
  double getDuration() const override { return total_; }

 protected:
  CompositeAction(std::vector<ActionPtr> actions, bool parallel);
  std::vector<ActionPtr> actions_;
  double total_ = 0;
};

// Children one after another.
class Sequence : public CompositeAction {
 public:
  static std::unique_ptr<Sequence> create(std::vector<ActionPtr> actions);
  template <class... A>
  static std::unique_ptr<Sequence> create(A&&... actions) {
    return create(list(std::forward<A>(actions)...));
  }
  explicit Sequence(std::vector<ActionPtr> actions) : CompositeAction(std::move(actions), false) {}
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  void update(double t) override;
  void stop() override;
  long quietFrames(double dt) const override;
  void skipFrames(double dt, long frames) override;

 private:
  std::size_t index_ = 0;
  bool currentStarted_ = false;
};

// Children side by side; done when the longest is.
class Spawn : public CompositeAction {
 public:
  static std::unique_ptr<Spawn> create(std::vector<ActionPtr> actions);
  template <class... A>
  static std::unique_ptr<Spawn> create(A&&... actions) {
    return create(list(std::forward<A>(actions)...));
  }
  explicit Spawn(std::vector<ActionPtr> actions) : CompositeAction(std::move(actions), true) {}
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  void update(double t) override;
  void stop() override;
  long quietFrames(double dt) const override;
  void skipFrames(double dt, long frames) override;
};

// The inner action `times` times.
class Repeat : public IntervalAction {
 public:
  static std::unique_ptr<Repeat> create(ActionPtr inner, unsigned times);
  Repeat(ActionPtr inner, unsigned times);
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  void update(double t) override;
  void stop() override;
  long quietFrames(double dt) const override;
  void skipFrames(double dt, long frames) override;
  unsigned getCompletedCount() const { return count_; }

 private:
  ActionPtr inner_;
  unsigned times_;
  unsigned count_ = 0;
};

class RepeatForever : public Action {
 public:
  static std::unique_ptr<RepeatForever> create(ActionPtr inner);
  explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  void stop() override;
  long quietFrames(double dt) const override;
  void skipFrames(double dt, long frames) override;
  double getDuration() const override { return kForever; }

 private:
  ActionPtr inner_;
};

// Shows the frames of a sprite one after another (sprite frame names, seconds per frame).
class Animate : public IntervalAction {
 public:
  static std::unique_ptr<Animate> create(std::vector<std::string> frameNames, double delayPerFrame,
                                         bool restoreOriginalFrame = false);
  Animate(std::vector<std::string> frames, double delayPerFrame, bool restore);
  void startWithTarget(Node* target) override;
  void update(double t) override;
  void stop() override;
  int getCurrentFrameIndex() const { return current_; }

 private:
  std::vector<std::string> frames_;
  bool restore_;
  int current_ = -1;
  std::string original_;
};

// Percentage of a progress timer over time.
class ProgressFromTo : public IntervalAction {
 public:
  static std::unique_ptr<ProgressFromTo> create(double duration, float from, float to);
  ProgressFromTo(double duration, float from, float to) : IntervalAction(duration), from_(from), to_(to) {}
  void update(double t) override;

 protected:
  float from_, to_;
};

class ProgressTo : public ProgressFromTo {
 public:
  static std::unique_ptr<ProgressTo> create(double duration, float to);
  ProgressTo(double duration, float to) : ProgressFromTo(duration, 0, to) {}
  void startWithTarget(Node* target) override;
};

// ---- instant actions ----

class CallFunc : public InstantAction {
 public:
  static std::unique_ptr<CallFunc> create(std::function<void()> fn);
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

 protected:
  void execute() override;

 private:
  std::function<void()> fn_;
};

// Calls with the target node.
class CallFuncN : public InstantAction {
 public:
  static std::unique_ptr<CallFuncN> create(std::function<void(Node*)> fn);
  explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}

 protected:
  void execute() override;

 private:
  std::function<void(Node*)> fn_;
};

class Show : public InstantAction {
 public:
  static std::unique_ptr<Show> create() { return std::make_unique<Show>(); }

 protected:
  void execute() override;
};

class Hide : public InstantAction {
 public:
  static std::unique_ptr<Hide> create() { return std::make_unique<Hide>(); }

 protected:
  void execute() override;
};

class Place : public InstantAction {
 public:
  static std::unique_ptr<Place> create(const Vec2& p) { return std::make_unique<Place>(p); }
  explicit Place(const Vec2& p) : pos_(p) {}

 protected:
  void execute() override;

 private:
  Vec2 pos_;
};

// Removes the target from its parent (with cleanup).
class RemoveSelf : public InstantAction {
 public:
  static std::unique_ptr<RemoveSelf> create() { return std::make_unique<RemoveSelf>(); }

 protected:
  void execute() override;
};

// Steps the actions of every active node once per tick, in the order nodes first ran an action.
class ActionManager {
 public:
  void registerNode(Node* node);
  // Nodes with actions that would advance now (active nodes).
  bool hasRunningActions() const;
  void update(double dt, std::uint64_t stamp);
  // The fewest quiet frames of any running action (limit when none runs), and letting that many pass.
  long quietFrames(double dt, long limit) const;
  void skipFrames(double dt, long frames);
  void clear();
  std::size_t getRegisteredCount() const { return nodes_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Node> node;
    bool drop = false;
  };
  std::vector<Entry> nodes_;
};
