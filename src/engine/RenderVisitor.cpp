/*
 * Walks a node tree depth first and reports each visible node to a visitor with its accumulated
 * state. childState derives a child's state from its parent's, and walk recurses with it, placing
 * clip calls around the nodes they cover. One counter runs through the whole walk to number the
 * nodes.
 */
#include "engine/RenderVisitor.h"

#include "engine/ClippingNode.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace {

DrawState childState(const Node& node, const DrawState& parent, bool parentCascadesOpacity, bool parentCascadesColor) {
  DrawState s;
  s.world = parent.world.concat(node.getNodeToParentTransform());
  const unsigned base = parentCascadesOpacity ? parent.opacity : 255u;
  // Opacity multiplies as a fraction of 255, rounded down: 128 under 128 gives 64.
  s.opacity = static_cast<std::uint8_t>(node.getOpacity() * base / 255u);
  const Color3B pc = parentCascadesColor ? parent.color : Color3B::white();
  const Color3B c = node.getColor();
  s.color = {static_cast<std::uint8_t>(c.r * pc.r / 255u), static_cast<std::uint8_t>(c.g * pc.g / 255u),
             static_cast<std::uint8_t>(c.b * pc.b / 255u)};
  s.clipDepth = parent.clipDepth;
  return s;
}

void walk(Node& node, const DrawState& state, NodeVisitor& v, std::uint32_t& index) {
  // Sorting must come first: the two loops below expect children with negative z-order at the
  // front.
  node.sortAllChildren();
  const auto& kids = node.getChildren();
  auto* clip = dynamic_cast<ClippingNode*>(&node);
  DrawState inner = state;
  if (clip) {
    Node* stencil = clip->getStencil();
    // The stencil is placed like a child but keeps the outer clipDepth, since it defines the clip
    // rather than lying in it.
    DrawState st = stencil ? childState(*stencil, state, node.isCascadeOpacityEnabled(), node.isCascadeColorEnabled()) : state;
    v.beginClip(*clip, stencil, st);
    ++inner.clipDepth;
  }
  auto* layout = clip ? nullptr : dynamic_cast<ui::Layout*>(&node);
  const bool rectClip = layout && layout->isClippingEnabled();
  std::size_t i = 0;
  auto visitChild = [&](std::size_t k) {
    Node& child = *kids[k];
    if (!child.isVisible()) return;
    walk(child, childState(child, inner, node.isCascadeOpacityEnabled(), node.isCascadeColorEnabled()), v, index);
  };
  DrawState self = state;
  if (rectClip) {
    // The container's own background is drawn inside its clip too.
    v.beginRectClip(node, state);
    ++inner.clipDepth;
  }
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visitChild(i);
  // Numbered after the children behind it: with one child at -1 and one at 0, they get 0 and 2 and
  // the node gets 1.
  self.drawIndex = index++;
  v.visitNode(node, self);
  for (; i < kids.size(); ++i) visitChild(i);
  if (rectClip) v.endRectClip(node);
  if (clip) v.endClip(*clip);
}

}  // namespace

void walkDrawTree(Node& root, NodeVisitor& visitor) {
  if (!root.isVisible()) return;
  DrawState s;
  s.world = root.getNodeToParentTransform();
  s.opacity = root.getOpacity();
  s.color = root.getColor();
  std::uint32_t index = 0;
  walk(root, s, visitor, index);
}
