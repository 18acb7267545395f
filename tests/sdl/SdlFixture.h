#pragma once
// Desktop backend tests: an offscreen window (SDL's offscreen driver, software renderer) over a fresh
// engine, pictures made on the fly in a temporary folder, and pixel reads of what was drawn.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Font.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Picture.h"
#include "engine/Texture.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
#define SORVELLE_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVELLE_LEAK_CHECKS 1
#endif
#endif
#if defined(SORVELLE_LEAK_CHECKS)
#include <sanitizer/lsan_interface.h>
#endif

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

class SdlTest : public ::testing::Test {
 protected:
  void SetUp() override { start(540, 810); }
  void TearDown() override {
    scene.reset();
    Director::getInstance()->reset();
    NotificationCenter::getInstance()->clear();
    sdl.reset();
    leakChecks(true);
    resetCaches();
  }

  // Mesa's GL driver keeps allocations to the end of the process that it never frees; they are not ours,
  // so the leak checker looks away while a GL renderer lives (everything else is checked as ever).
  void leakChecks(bool on) {
#if defined(SORVELLE_LEAK_CHECKS)
    if (on && !leakChecks_) __lsan_enable();
    if (!on && leakChecks_) __lsan_disable();
#endif
    leakChecks_ = on;
  }

  // A fresh backend with a window of w x h points and the design resolution of the game; `accelerated`
  // draws with the machine's GL renderer (Mesa's, through EGL, needs no display) instead of SDL's
  // software one.
  void start(int w, int h, bool accelerated = false) {
    scene.reset();
    sdl.reset();
    leakChecks(!accelerated);
    Director::getInstance()->reset();
    NotificationCenter::getInstance()->clear();
    resetCaches();
    // Our pictures first, then the packed folder (fonts and their table).
    FileUtils::getInstance()->setSearchPaths({tmp.path(), SORVELLE_ASSETS});
    FileUtils::getInstance()->setWritablePath(tmp.path() + "writable");
    SdlOptions opt = SdlOptions::offscreenOf(w, h);
    opt.accelerated = accelerated;
    sdl = std::make_unique<SdlApp>(opt);
    ASSERT_TRUE(sdl->init());
    Director* d = Director::getInstance();
    d->setDesignResolutionSize(640, 960, Director::fixedPolicyForFrame(d->getFrameSize()));
    scene = Scene::create();
    d->runWithScene(scene);
  }

  static void resetCaches() {
    TextureCache::getInstance()->removeAllTextures();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    Pictures::reset();
    FontTable::getInstance()->clear();
  }

  // Writes a w x h PNG whose pixel (x, y from the top) is paint(x, y).
  void writePicture(const std::string& name, int w, int h, const std::function<Rgba(int, int)>& paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
      auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < w; ++x) {
        const Rgba c = paint(x, y);
        row[x * 4] = c.r;
        row[x * 4 + 1] = c.g;
        row[x * 4 + 2] = c.b;
        row[x * 4 + 3] = c.a;
      }
    }
    ASSERT_EQ(IMG_SavePNG(s, tmp.file(name).c_str()), 0);
    SDL_FreeSurface(s);
  }
  void writeSolid(const std::string& name, int w, int h, Rgba c) {
    writePicture(name, w, h, [c](int, int) { return c; });
  }

  // Draws the running scene and reads it back.
  void draw() {
    sdl->draw();
    ASSERT_TRUE(sdl->getRenderer().readPixels(pixels, width, height));
  }
  Rgba at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  // Device pixel (y down) of a design point.
  SDL_Point devicePoint(const Vec2& design) const {
    Director* d = Director::getInstance();
    const Size win = d->getWinSize();
    const float offX = (static_cast<float>(width) - win.width * d->getScaleX()) / 2;
    const float offY = (static_cast<float>(height) - win.height * d->getScaleY()) / 2;
    return {static_cast<int>(offX + design.x * d->getScaleX()),
            static_cast<int>(static_cast<float>(height) - offY - design.y * d->getScaleY())};
  }
  Rgba atDesign(const Vec2& p) const {
    const SDL_Point q = devicePoint(p);
    return at(q.x, q.y);
  }
  static bool near(const Rgba& c, int r, int g, int b, int tol = 6) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
  }
  static bool dark(const Rgba& c) { return c.r < 12 && c.g < 12 && c.b < 12; }

  bool leakChecks_ = true;
  TempDir tmp;
  std::unique_ptr<SdlApp> sdl;
  std::shared_ptr<Scene> scene;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
};

inline testing::AssertionResult isNear(const Rgba& c, int r, int g, int b, int tol = 6) {
  if (std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "pixel (" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ") is not near ("
                                     << r << "," << g << "," << b << ")";
}
