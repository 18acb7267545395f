/*
 * Advances running actions over time and writes their results into the target nodes. The manager
 * steps each action of the active nodes; an interval action turns elapsed time into progress for
 * update, while composites and repeats pass time to their children and hand back what is left. An
 * action must be started before it is stepped, because starting captures the target's current
 * values and resets the flags. A second path jumps over quiet frames: ask for their number first,
 * then skip no more than that.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace {

// Clamps because an easing may push t outside 0..1. From 200 to 100 at t 0.25 gives 175; from 0 to
// 255 at t 1.1 gives about 280, held at 255.
std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, double t) {
  const double v = a + (static_cast<double>(b) - a) * t;
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// ---- base ----

void Action::startWithTarget(Node* target) {
  // The target is a plain pointer and is not owned. Clearing both flags lets the same object run
  // again, which the repeats depend on.
  target_ = target;
  done_ = false;
  stopped_ = false;
}

void Action::stop() {
  // done_ makes later steps hand their time straight back; stopped_ tells a step still on the call
  // stack that it was ended from inside, not by time.
  stopped_ = true;
  done_ = true;
}

void IntervalAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

double IntervalAction::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  // Ten steps of 0.1 sum to slightly less than 1, so without the tolerance a one-second action
  // would need an eleventh step. A zero duration always ends here, so the division below never
  // sees zero.
  if (elapsed_ + kTimeEpsilon >= duration_) {
    update(1.0);
    if (stopped_) return 0;
    done_ = true;
    // The tolerance can end the action a hair early, which would make this negative without the
    // max. A duration of 0.5 with 0.6 elapsed returns about 0.1.
    return std::max(0.0, elapsed_ - duration_);
  }
  update(elapsed_ / duration_);
  return 0;
}

double InstantAction::step(double dt) {
  if (done_) return dt;
  // Marked done before the call, so that stepping this action again from inside the call does not
  // run it twice. The whole dt goes back, since no time is used.
  done_ = true;
  execute();
  return dt;
}

// ---- moves, scales, rotations, fades, tints ----

std::unique_ptr<MoveBy> MoveBy::create(double duration, const Vec2& delta) {
  return std::make_unique<MoveBy>(duration, delta);
}
void MoveBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Read at the start, not at creation, so a move in a sequence begins where the earlier actions
  // left the node.
  start_ = target->getPosition();
}
void MoveBy::update(double t) {
  // Sets the position from the start point instead of adding to it, so rounding does not build up.
  // Two moves running on one node therefore overwrite each other rather than add.
  if (target_) target_->setPosition(start_ + delta_ * static_cast<float>(t));
}

std::unique_ptr<MoveTo> MoveTo::create(double duration, const Vec2& to) {
  return std::make_unique<MoveTo>(duration, to);
}
void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Must follow the base call, which reads start_; until then delta_ is zero.
  delta_ = to_ - start_;
}
void MoveTo::update(double t) {
  // The exact comparison works because IntervalAction::step passes the literal 1.0 at the end.
  if (t == 1.0 && target_) {
    target_->setPosition(to_);
    return;
  }
  MoveBy::update(t);
}

std::unique_ptr<ScaleTo> ScaleTo::create(double duration, float sx, float sy) {
  return std::make_unique<ScaleTo>(duration, sx, sy);
}
void ScaleTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}
void ScaleTo::update(double t) {
  if (!target_) return;
  if (t == 1.0) {
    target_->setScale(endX_, endY_);
    return;
  }
  const float ft = static_cast<float>(t);
  target_->setScale(startX_ + (endX_ - startX_) * ft, startY_ + (endY_ - startY_) * ft);
}

std::unique_ptr<ScaleBy> ScaleBy::create(double duration, float sx, float sy) {
  return std::make_unique<ScaleBy>(duration, sx, sy);
}
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // Recomputed from the current scale at each start, so repeats compound: a factor of 2 takes 1 to
  // 2, then 2 to 4. The factors have their own fields because endX_ and endY_ are overwritten
  // here.
  endX_ = startX_ * byX_;
  endY_ = startY_ * byY_;
}

std::unique_ptr<RotateTo> RotateTo::create(double duration, float degrees) {
  return std::make_unique<RotateTo>(duration, degrees);
}
void RotateTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Turn the short way round.
  start_ = std::fmod(target->getRotation(), 360.f);
  // The remainder lies between -360 and 360, so one correction is enough. From 350 to 10 the
  // difference is -340, which becomes 20; the node ends at 370, the same direction as 10.
  delta_ = std::fmod(end_ - start_, 360.f);
  if (delta_ > 180.f) delta_ -= 360.f;
  if (delta_ < -180.f) delta_ += 360.f;
}
void RotateTo::update(double t) {
  if (target_) target_->setRotation(start_ + delta_ * static_cast<float>(t));
}

std::unique_ptr<RotateBy> RotateBy::create(double duration, float degrees) {
  return std::make_unique<RotateBy>(duration, degrees);
}
void RotateBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  start_ = target->getRotation();
  // end_ holds an amount here, not an angle. It is not reduced, so 720 makes two full turns.
  delta_ = end_;
}

std::unique_ptr<FadeTo> FadeTo::create(double duration, std::uint8_t opacity) {
  return std::make_unique<FadeTo>(duration, opacity);
}
void FadeTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  start_ = target->getOpacity();
}
void FadeTo::update(double t) {
  if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

std::unique_ptr<TintTo> TintTo::create(double duration, const Color3B& to) {
  return std::make_unique<TintTo>(duration, to);
}
void TintTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  start_ = target->getColor();
}
void TintTo::update(double t) {
  if (!target_) return;
  target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}

std::unique_ptr<TintBy> TintBy::create(double duration, int dr, int dg, int db) {
  return std::make_unique<TintBy>(duration, dr, dg, db);
}
void TintBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  start_ = target->getColor();
}
void TintBy::update(double t) {
  if (!target_) return;
  auto channel = [t](std::uint8_t s, int d) {
    // The offset is signed and counts from the starting colour. A channel of 250 with an offset of
    // 20 stops at 255, so a later offset of -20 gives 235, not 250.
    return static_cast<std::uint8_t>(std::clamp(static_cast<long>(std::lround(s + d * t)), 0L, 255L));
  };
  target_->setColor({channel(start_.r, dr_), channel(start_.g, dg_), channel(start_.b, db_)});
}

std::unique_ptr<DelayTime> DelayTime::create(double duration) { return std::make_unique<DelayTime>(duration); }

// ---- easing ----

std::unique_ptr<EaseAction> EaseAction::create(std::unique_ptr<IntervalAction> inner, EaseType type, float rate) {
  // The constructor reads the inner duration, so null must be caught here. Composites drop null
  // children, so the result may be passed on to them.
  if (!inner) return nullptr;
  return std::make_unique<EaseAction>(std::move(inner), type, rate);
}
// The base is initialised before inner_, so the duration is read before the pointer is moved away.
EaseAction::EaseAction(std::unique_ptr<IntervalAction> inner, EaseType type, float rate)
    : IntervalAction(inner->getDuration()), inner_(std::move(inner)), type_(type), rate_(rate) {}
void EaseAction::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // The inner action is started but never stepped: this object keeps the time and drives the inner
  // update directly.
  inner_->startWithTarget(target);
}
void EaseAction::update(double t) {
  inner_->update(Easing::apply(type_, t, rate_));
  if (inner_->isStopped()) stopped_ = true;
}
void EaseAction::stop() {
  inner_->stop();
  IntervalAction::stop();
}

// ---- composites ----

std::unique_ptr<Sequence> Sequence::create(std::vector<ActionPtr> actions) {
  return std::make_unique<Sequence>(std::move(actions));
}
CompositeAction::CompositeAction(std::vector<ActionPtr> actions, bool parallel) : IntervalAction(0) {
  for (auto& a : actions) {
    if (a) actions_.push_back(std::move(a));
  }
  // Children of 0.2 and 0.5 seconds total 0.7 one after another and 0.5 side by side. An endless
  // child makes the total infinite.
  for (const auto& a : actions_) total_ = parallel ? std::max(total_, a->getDuration()) : total_ + a->getDuration();
  duration_ = total_;
}
void Sequence::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // No child is started here. Each starts when its turn comes in step, so it reads the target as
  // its predecessors left it.
  index_ = 0;
  currentStarted_ = false;
}
double Sequence::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  while (index_ < actions_.size()) {
    Action* current = actions_[index_].get();
    if (!currentStarted_) {
      current->startWithTarget(target_);
      currentStarted_ = true;
    }
    // With children of 0.1 and 0.3 and a dt of 0.25, the first returns 0.15 and the second gets it
    // in the same tick. The loop goes on even when nothing is left, so a call placed after a move
    // runs in the tick the move ends.
    dt = current->step(dt);
    // A call inside may have stopped this sequence (or removed its node): go no further.
    if (stopped_) return 0;
    if (!current->isDone()) return 0;
    ++index_;
    currentStarted_ = false;
  }
  done_ = true;
  return dt;
}
void Sequence::update(double t) {
  // Driven by an easing: advance to the eased point in time (never backwards).
  const double target = std::clamp(t, 0.0, 1.0) * total_;
  const double before = elapsed_;
  // The second condition covers progress 1 with no time left to add: calls at the end of the
  // sequence still have to run. An easing that swings back gives a smaller target and is ignored.
  if (target > before || (t >= 1.0 && !done_)) {
    step(std::max(0.0, target - before));
    elapsed_ = std::max(elapsed_, target);
  }
}
void Sequence::stop() {
  // Only a child that has begun is stopped; a waiting one has no target yet or holds state from an
  // earlier run.
  if (index_ < actions_.size() && currentStarted_) actions_[index_]->stop();
  IntervalAction::stop();
}

std::unique_ptr<Spawn> Spawn::create(std::vector<ActionPtr> actions) {
  return std::make_unique<Spawn>(std::move(actions));
}
void Spawn::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // All children start before any is stepped, so they read the same starting values.
  for (auto& a : actions_) a->startWithTarget(target);
}
double Spawn::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  bool all = true;
  for (auto& a : actions_) {
    if (a->isDone()) continue;
    // The child's unused time is ignored; the spawn works out its own remainder from elapsed_ once
    // all children are done.
    a->step(dt);
    if (stopped_) return 0;
    all = all && a->isDone();
  }
  if (!all) return 0;
  done_ = true;
  return std::max(0.0, elapsed_ - total_);
}
void Spawn::update(double t) {
  const double target = std::clamp(t, 0.0, 1.0) * total_;
  // A spawn made only of calls has a total of 0, so the target never exceeds elapsed_; the second
  // condition runs it at progress 1.
  if (target > elapsed_ || (t >= 1.0 && !done_)) {
    const double before = elapsed_;
    step(std::max(0.0, target - before));
  }
}
void Spawn::stop() {
  for (auto& a : actions_) {
    // Finished children are left alone, since stopping an Animate could put its old frame back
    // over a later change.
    if (!a->isDone()) a->stop();
  }
  IntervalAction::stop();
}

std::unique_ptr<Repeat> Repeat::create(ActionPtr inner, unsigned times) {
  if (!inner) return nullptr;
  return std::make_unique<Repeat>(std::move(inner), times);
}
Repeat::Repeat(ActionPtr inner, unsigned times)
    : IntervalAction(inner->getDuration() * times), inner_(std::move(inner)), times_(times) {}
void Repeat::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  count_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}
double Repeat::step(double dt) {
  if (done_) return dt;
  // The inner action was not started in this case and must not be stepped.
  if (times_ == 0) {
    done_ = true;
    return dt;
  }
  elapsed_ += dt;
  while (true) {
    // With an inner action of 0.2 seconds, 5 times and a dt of 0.5, two rounds finish here and the
    // third begins with about 0.1.
    dt = inner_->step(dt);
    if (stopped_) return 0;
    if (!inner_->isDone()) return 0;
    // The last round is not followed by a restart, so the target keeps its end state.
    if (++count_ >= times_) {
      done_ = true;
      return dt;
    }
    // Restarting reads the target's values again, so a repeated MoveBy goes on from where it
    // stopped.
    inner_->startWithTarget(target_);
    // A zero-length inner action repeats within this tick; a timed one only when time is left.
    if (inner_->getDuration() > 0 && dt <= 0) return 0;
  }
}
void Repeat::update(double t) {
  const double target = std::clamp(t, 0.0, 1.0) * duration_;
  if (target > elapsed_ || (t >= 1.0 && !done_)) step(std::max(0.0, target - elapsed_));
}
void Repeat::stop() {
  inner_->stop();
  IntervalAction::stop();
}

std::unique_ptr<RepeatForever> RepeatForever::create(ActionPtr inner) {
  if (!inner) return nullptr;
  return std::make_unique<RepeatForever>(std::move(inner));
}
void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}
double RepeatForever::step(double dt) {
  if (done_) return dt;
  // Zero-length inner actions run once per tick; timed ones may wrap a few times in a long tick.
  for (int guard = 0; guard < 64; ++guard) {
    dt = inner_->step(dt);
    if (stopped_) return 0;
    if (!inner_->isDone()) return 0;
    // Restart before returning, or the next tick would find a finished action that hands its time
    // straight back.
    inner_->startWithTarget(target_);
    if (inner_->getDuration() <= 0 || dt <= 0) return 0;
  }
  // Reached after 64 rounds in one tick; the time still left is dropped. An inner action of 0.01
  // seconds with a dt of 1 loses about 0.36.
  return 0;
}
void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

// ---- frame animation and progress ----

std::unique_ptr<Animate> Animate::create(std::vector<std::string> frameNames, double delayPerFrame, bool restore) {
  if (frameNames.empty()) return nullptr;
  return std::make_unique<Animate>(std::move(frameNames), delayPerFrame, restore);
}
Animate::Animate(std::vector<std::string> frames, double delayPerFrame, bool restore)
    : IntervalAction(delayPerFrame * static_cast<double>(frames.size())), frames_(std::move(frames)),
      restore_(restore) {}
void Animate::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Matches no frame, so the first update sets one even when its index is 0.
  current_ = -1;
  if (auto* sprite = dynamic_cast<Sprite*>(target)) original_ = sprite->getSpriteFrameName();
}
void Animate::update(double t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (!sprite) return;
  const int n = static_cast<int>(frames_.size());
  // With 4 frames, t 0.6 gives index 2. At t 1 the product is 4, which the min brings back to 3; a
  // negative t from an easing ends at 0.
  int index = std::min(n - 1, static_cast<int>(t * n));
  if (index < 0) index = 0;
  if (t >= 1.0 && restore_ && !original_.empty()) {
    sprite->setSpriteFrame(original_);
    current_ = n - 1;
    return;
  }
  // The frame is looked up by name only when the index changes, not on every tick.
  if (index != current_) {
    current_ = index;
    sprite->setSpriteFrame(frames_[static_cast<std::size_t>(index)]);
  }
}
void Animate::stop() {
  // An early stop also restores the original frame when asked to; otherwise the frame now showing
  // stays.
  if (restore_ && !original_.empty()) {
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_);
  }
  IntervalAction::stop();
}

std::unique_ptr<ProgressFromTo> ProgressFromTo::create(double duration, float from, float to) {
  return std::make_unique<ProgressFromTo>(duration, from, to);
}
void ProgressFromTo::update(double t) {
  if (auto* bar = dynamic_cast<ProgressTimer*>(target_)) {
    bar->setPercentage(from_ + (to_ - from_) * static_cast<float>(t));
  }
}
std::unique_ptr<ProgressTo> ProgressTo::create(double duration, float to) {
  return std::make_unique<ProgressTo>(duration, to);
}
void ProgressTo::startWithTarget(Node* target) {
  ProgressFromTo::startWithTarget(target);
  // Replaces the 0 given by the constructor, so the bar runs on from its present value.
  if (auto* bar = dynamic_cast<ProgressTimer*>(target)) from_ = bar->getPercentage();
}

// ---- instant ----

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> fn) { return std::make_unique<CallFunc>(std::move(fn)); }
void CallFunc::execute() {
  // Calling an empty std::function would throw.
  if (fn_) fn_();
}
std::unique_ptr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
  return std::make_unique<CallFuncN>(std::move(fn));
}
void CallFuncN::execute() {
  if (fn_) fn_(target_);
}
void Show::execute() {
  if (target_) target_->setVisible(true);
}
void Hide::execute() {
  if (target_) target_->setVisible(false);
}
void Place::execute() {
  if (target_) target_->setPosition(pos_);
}
void RemoveSelf::execute() {
  // This runs inside the node's own step; the shared pointer held by ActionManager::update keeps
  // the node alive until that step returns.
  if (target_) target_->removeFromParent(true);
}

// ---- manager ----

void ActionManager::registerNode(Node* node) {
  // The flag on the node keeps it in the list once without a search.
  if (node->inActionRegistry_) return;
  node->inActionRegistry_ = true;
  // The list does not keep nodes alive. The node must already be owned by a shared_ptr, or the
  // weak pointer is empty and the next update drops the entry.
  nodes_.push_back({node->weak_from_this(), false});
}

void ActionManager::clear() {
  for (auto& e : nodes_) {
    // Without this reset, registerNode would turn the node away from then on.
    if (auto n = e.node.lock()) n->inActionRegistry_ = false;
  }
  nodes_.clear();
}

bool ActionManager::hasRunningActions() const {
  for (const auto& entry : nodes_) {
    auto n = entry.node.lock();
    if (!n || !n->isActive()) continue;
    for (const auto& e : n->actions_) {
      if (!e.done) return true;
    }
  }
  return false;
}

void ActionManager::update(double dt, std::uint64_t stamp) {
  // Nodes registered by a callback lie beyond count and wait for the next tick. The size is tested
  // as well because a callback may clear the list.
  const std::size_t count = nodes_.size();
  bool compact = false;
  for (std::size_t i = 0; i < count && i < nodes_.size(); ++i) {
    if (nodes_[i].drop) continue;
    std::shared_ptr<Node> node = nodes_[i].node.lock();  // keeps the node alive through its callbacks
    if (!node || node->actions_.empty()) {
      // Lets the node register again with its next action. The entry is only marked, since erasing
      // it now would shift the ones still to be visited.
      if (node) node->inActionRegistry_ = false;
      nodes_[i].drop = true;
      compact = true;
      continue;
    }
    if (!node->isActive()) continue;
    node->actionsStepping_ = true;
    const std::size_t n = node->actions_.size();
    for (std::size_t k = 0; k < n && k < node->actions_.size(); ++k) {
      // An action stamped with this tick began during it and takes its first step on the next one.
      if (node->actions_[k].done || node->actions_[k].stamp == stamp) continue;
      // Tested again for each action, because an earlier one may have deactivated the node.
      if (!node->isActive()) break;
      // A callback may add actions and move the vector's storage, so the step uses the action's
      // own address and the entry is looked up again afterwards.
      Action* action = node->actions_[k].action.get();
      action->step(dt);
      if (action->isDone()) node->actions_[k].done = true;
    }
    node->actionsStepping_ = false;
    node->eraseDoneActions();
  }
  if (compact) {
    std::erase_if(nodes_, [](const Entry& e) { return e.drop; });
  }
}

// ---- fast-forward ----

long IntervalAction::framesBefore(double elapsed, double end, double dt) {
  const double room = end - elapsed - kTimeEpsilon;
  if (room <= 0 || dt <= 0) return 0;
  // From 0 to 1 with a dt of 0.1, the room holds 9 whole frames and 8 are returned; the ninth and
  // tenth are real steps.
  const long n = static_cast<long>(std::floor(room / dt)) - 1;
  return n > 0 ? n : 0;
}

long IntervalAction::quietFrames(double dt) const {
  if (done_ || duration_ <= 0) return 0;
  return framesBefore(elapsed_, duration_, dt);
}

void IntervalAction::skipFrames(double dt, long frames) {
  if (frames <= 0 || done_ || duration_ <= 0) return;
  // addTime sums frame by frame instead of multiplying, so elapsed_ gets the same rounding as real
  // steps.
  addTime(dt, frames);
  update(elapsed_ / duration_);
}

long EaseAction::quietFrames(double dt) const {
  // An eased sequence or repeat steps its children from update: not a plain function of progress.
  if (dynamic_cast<const CompositeAction*>(inner_.get()) || dynamic_cast<const Repeat*>(inner_.get())) return 0;
  return IntervalAction::quietFrames(dt);
}

long Sequence::quietFrames(double dt) const {
  // A child not yet started would start on the next step, so no frame is quiet.
  if (done_ || index_ >= actions_.size() || !currentStarted_) return 0;
  return actions_[index_]->quietFrames(dt);
}

void Sequence::skipFrames(double dt, long frames) {
  if (frames <= 0 || done_ || index_ >= actions_.size() || !currentStarted_) return;
  addTime(dt, frames);
  actions_[index_]->skipFrames(dt, frames);
}

long Spawn::quietFrames(double dt) const {
  if (done_) return 0;
  // Minus one means no running child has been asked yet, which keeps it apart from an answer of 0.
  // Answers of 8 and 3 give 3.
  long n = -1;
  for (const auto& a : actions_) {
    if (a->isDone()) continue;
    const long q = a->quietFrames(dt);
    n = n < 0 ? q : std::min(n, q);
    if (n == 0) return 0;
  }
  return n < 0 ? 0 : n;
}

void Spawn::skipFrames(double dt, long frames) {
  if (frames <= 0 || done_) return;
  addTime(dt, frames);
  for (auto& a : actions_)
    if (!a->isDone()) a->skipFrames(dt, frames);
}

long Repeat::quietFrames(double dt) const {
  if (done_ || times_ == 0) return 0;
  // The end of each round counts as an event, so the inner action's answer is the limit, not the
  // time left in all rounds.
  return inner_->quietFrames(dt);
}

void Repeat::skipFrames(double dt, long frames) {
  if (frames <= 0 || done_ || times_ == 0) return;
  addTime(dt, frames);
  inner_->skipFrames(dt, frames);
}

long RepeatForever::quietFrames(double dt) const { return done_ ? 0 : inner_->quietFrames(dt); }

void RepeatForever::skipFrames(double dt, long frames) {
  if (frames > 0 && !done_) inner_->skipFrames(dt, frames);
}

long ActionManager::quietFrames(double dt, long limit) const {
  // Nodes that are not active do not lower the limit, and skipFrames passes over them too.
  long n = limit;
  for (const auto& entry : nodes_) {
    if (entry.drop) continue;
    auto node = entry.node.lock();
    if (!node || !node->isActive()) continue;
    for (const auto& e : node->actions_) {
      if (e.done) continue;
      n = std::min(n, e.action->quietFrames(dt));
      if (n <= 0) return 0;
    }
  }
  return n;
}

// Give at most the count quietFrames returned for the same dt, with no change in between. More
// would push progress past 1 without marking the action done.
void ActionManager::skipFrames(double dt, long frames) {
  if (frames <= 0) return;
  for (const auto& entry : nodes_) {
    if (entry.drop) continue;
    auto node = entry.node.lock();
    if (!node || !node->isActive()) continue;
    for (auto& e : node->actions_)
      if (!e.done) e.action->skipFrames(dt, frames);
  }
}
