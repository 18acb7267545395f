#pragma once
// Shows its children only where the stencil node draws (alpha above the threshold), or only outside
// it when inverted. The stencil is not a child: it enters and exits with the clipping node.

#include <memory>

#include "engine/Node.h"

class ClippingNode : public Node {
 public:
  static std::shared_ptr<ClippingNode> create(const NodePtr& stencil = nullptr);
  ~ClippingNode() override;
  const char* getTypeName() const override { return "ClippingNode"; }

  Node* getStencil() const { return stencil_.get(); }
  void setStencil(const NodePtr& stencil);
  float getAlphaThreshold() const { return alphaThreshold_; }
  void setAlphaThreshold(float t) { alphaThreshold_ = t; }
  bool isInverted() const { return inverted_; }
  void setInverted(bool on) { inverted_ = on; }

  void onEnter() override;
  void onExit() override;

 private:
  NodePtr stencil_;
  float alphaThreshold_ = 1.f;
  bool inverted_ = false;
};
