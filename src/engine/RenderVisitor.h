#pragma once
// The walk a renderer makes over the tree: every visible node in draw order with its world transform,
// cascaded opacity and colour, and the clipping regions it lies in.

#include <cstdint>

#include "engine/Types.h"

class Node;
class ClippingNode;

struct DrawState {
  AffineTransform world;
  std::uint8_t opacity = 255;  // after cascading
  Color3B color;               // after cascading
  int clipDepth = 0;           // clipping nodes enclosing this node
  std::uint32_t drawIndex = 0; // position in the draw order of this walk
};

class NodeVisitor {
 public:
  virtual ~NodeVisitor() = default;
  virtual void visitNode(Node& node, const DrawState& state) = 0;
  // Around the children of a clipping node; stencilState is the stencil's own state.
  virtual void beginClip(ClippingNode& /*clip*/, Node* /*stencil*/, const DrawState& /*stencilState*/) {}
  virtual void endClip(ClippingNode& /*clip*/) {}
  // Around the children of a container that clips them to its own content rectangle (a layout with
  // clipping on, scroll views); state is the container's own.
  virtual void beginRectClip(Node& /*node*/, const DrawState& /*state*/) {}
  virtual void endRectClip(Node& /*node*/) {}
};

// Walks root and its visible subtree; root's parent transform is the identity.
void walkDrawTree(Node& root, NodeVisitor& visitor);
