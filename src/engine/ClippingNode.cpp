/*
 * Passes enter and exit on to the stencil, which is held outside the child list, and keeps it in
 * step when it is swapped.
 */
#include "engine/ClippingNode.h"

std::shared_ptr<ClippingNode> ClippingNode::create(const NodePtr& stencil) {
  auto c = std::make_shared<ClippingNode>();
  c->setStencil(stencil);
  return c;
}

ClippingNode::~ClippingNode() = default;

void ClippingNode::setStencil(const NodePtr& stencil) {
  // The old stencil exits before its pointer is replaced. The new one enters now only if this node
  // is running; otherwise onEnter does it later.
  if (stencil_ && stencil_->isRunning()) stencil_->onExit();
  stencil_ = stencil;
  if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
  if (stencil_) stencil_->onExit();
  Node::onExit();
}
