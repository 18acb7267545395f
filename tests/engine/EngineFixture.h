#pragma once
// Fresh engine state per test: director reset, a running scene, a headless app to step frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/NotificationCenter.h"
#include "engine/backend/headless/HeadlessApp.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::getInstance()->reset();
    NotificationCenter::getInstance()->clear();
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
  }
  void TearDown() override {
    scene.reset();
    Director::getInstance()->reset();
    NotificationCenter::getInstance()->clear();
  }

  // A node of the given size at a position, anchored at its centre, added to a parent.
  static NodePtr box(Node* parent, const std::string& name, Vec2 pos, Size size, int z = 0) {
    auto n = Node::create();
    n->setName(name);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setContentSize(size);
    n->setPosition(pos);
    if (parent) parent->addChild(n, z);
    return n;
  }

  std::shared_ptr<Scene> scene;
  HeadlessApp app;
};

#include "engine/Analytics.h"
#include "engine/FileUtils.h"
#include "engine/Font.h"
#include "engine/Picture.h"
#include "engine/KeyValueStore.h"
#include "engine/Skeleton.h"
#include "engine/Texture.h"
#include "support/TempDir.h"

// As above, with the engine sample assets as the only search path and a fresh writable folder.
class EngineAssetTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FileUtils::getInstance()->setSearchPaths({std::string(SORVELLE_FIXTURES) + "/engine"});
    FileUtils::getInstance()->setWritablePath(tmp.path());
    resetCaches();
  }
  void TearDown() override {
    EngineTest::TearDown();
    resetCaches();
  }
  static void resetCaches() {
    TextureCache::getInstance()->removeAllTextures();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    SkeletonManifest::getInstance()->clear();
    Pictures::reset();
    FontTable::getInstance()->clear();
    KeyValueStore::getInstance()->reset();
    Analytics::getInstance()->reset();
  }

  TempDir tmp;
};
