#pragma once
// Scenes and layers: full-window containers anchored at their bottom-left corner.

#include <memory>

#include "engine/Node.h"

class Scene : public Node {
 public:
  static std::shared_ptr<Scene> create();
  Scene();
  const char* getTypeName() const override { return "Scene"; }
};

class Layer : public Node {
 public:
  static std::shared_ptr<Layer> create();
  Layer();
  const char* getTypeName() const override { return "Layer"; }
};

// A filled rectangle; its colour's alpha is the node's opacity.
class LayerColor : public Layer {
 public:
  static std::shared_ptr<LayerColor> create(const Color4B& color);
  static std::shared_ptr<LayerColor> create(const Color4B& color, float width, float height);
  const char* getTypeName() const override { return "LayerColor"; }
  Color4B getFillColor() const { return {getColor().r, getColor().g, getColor().b, getOpacity()}; }
};
