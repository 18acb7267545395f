/*
 * Sizes scenes and layers to the window once, at construction; a colour layer gets that size from
 * the Layer constructor first and then the one passed to create, with its colour split into RGB
 * and opacity.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

Scene::Scene() {
  setAnchorPoint({0, 0});
  setContentSize(Director::getInstance()->getWinSize());
}
std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

Layer::Layer() {
  setAnchorPoint({0, 0});
  setContentSize(Director::getInstance()->getWinSize());
}
std::shared_ptr<Layer> Layer::create() { return std::make_shared<Layer>(); }

std::shared_ptr<LayerColor> LayerColor::create(const Color4B& color) {
  const Size win = Director::getInstance()->getWinSize();
  return create(color, win.width, win.height);
}

std::shared_ptr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
  auto layer = std::make_shared<LayerColor>();
  layer->setContentSize({width, height});
  layer->setColor({color.r, color.g, color.b});
  layer->setOpacity(color.a);
  return layer;
}
