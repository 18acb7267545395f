// Desktop backend, software renderer, 540 x 810: drawing a frame of 81 pieces and 500 particles; the
// launch of the gallery to its first frame; the gallery's resident memory and draw calls. The frame is
// drawn with the packed atlases (2 pixels per design unit, trimmed frames) and with a sheet made here
// (one pixel per unit, untrimmed), so a change of the art and a change of the renderer can be told
// apart; the gallery shows the packed art.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game/Showcase.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Picture.h"
#include "engine/Texture.h"
#include "engine/backend/sdl/SdlApp.h"
#include "engine/backend/sdl/SdlRenderer.h"

namespace {

// A sheet with the six plain pieces and the outline pieces, and the index naming them.
std::string makeArt() {
  static std::string dir;
  if (!dir.empty()) return dir;
  dir = (std::filesystem::temp_directory_path() / "sorvelle-bench-art").string() + "/";
  std::filesystem::create_directories(dir + "sheets");
  // Frames of 76 x 84: one cell of the board at the sprites' scale of 69 / 76.
  const int cell = 76, cellH = 84, cols = 8;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, cell * cols, cellH * 7, 32, SDL_PIXELFORMAT_RGBA32);
  std::string frames, index;
  auto add = [&](const std::string& name, int slot, Uint32 colour, bool round) {
    const int x0 = (slot % cols) * cell, y0 = (slot / cols) * cellH;
    for (int y = 0; y < cellH; ++y) {
      for (int x = 0; x < cell; ++x) {
        const float dx = static_cast<float>(x) - cell / 2.f, dy = static_cast<float>(y) - cellH / 2.f;
        const bool in = !round || dx * dx + dy * dy < 34.f * 34.f;
        static_cast<Uint32*>(s->pixels)[(y0 + y) * s->w + x0 + x] = in ? colour : 0;
      }
    }
    if (!frames.empty()) frames += ",";
    frames += "\"" + name + "\": {\"frame\": [" + std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(cell) +
              "," + std::to_string(cellH) + "]}";
    if (!index.empty()) index += ",";
    index += "\"" + name + "\": \"sheets/bench.plist\"";
  };
  // Every piece picture the board shows (plain, striped, bomb and colour-bomb forms).
  const std::vector<std::string> pieces = showcase::piecePictures();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    add(pieces[i], static_cast<int>(i), 0xFF2040E0u + static_cast<Uint32>(i % 6) * 0x1F3000u, true);
  }
  const int first = static_cast<int>(pieces.size());
  for (int m = 1; m < 16; ++m) add("tile_" + std::to_string(m) + ".png", first + m, 0xC0603020u, false);
  IMG_SavePNG(s, (dir + "sheets/bench.png").c_str());
  SDL_FreeSurface(s);
  std::ofstream(dir + "sheets/bench.json") << "{\"texture\": \"bench.png\", \"frames\": {" << frames << "}}";
  std::ofstream(dir + "sheets/index.json") << "{" << index << "}";
  return dir;
}

enum class Art { Packed, Made };

struct Backend {
  explicit Backend(Art art = Art::Packed, int w = 540, int h = 810) {
    Log::setThreshold(LogLevel::Error);
    Director::getInstance()->reset();
    FileUtils::getInstance()->setSearchPaths({SORVELLE_ASSETS});
    if (art == Art::Made) {
      FileUtils::getInstance()->setSearchPaths({makeArt(), SORVELLE_ASSETS});
    }
    Pictures::reset();
    app = std::make_unique<SdlApp>(SdlOptions::offscreenOf(w, h));
    app->init();
  }
  ~Backend() {
    Director::getInstance()->reset();
    TextureCache::getInstance()->removeAllTextures();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
  }
  std::unique_ptr<SdlApp> app;
};

void BM_FrameOf81PiecesAnd500Particles(benchmark::State& state) {
  Backend b(state.range(1) == 0 ? Art::Packed : Art::Made);
  showcase::setUpView();
  // 0: the 81 pieces and the particles alone; 1: the whole board (backgrounds, outline) unclipped;
  // 2: the whole board with the pieces clipped by the outline, as the level screen draws it.
  const int variant = static_cast<int>(state.range(0));
  const bool clipped = variant == 2;
  auto scene = showcase::makeBoardScene(500);
  if (variant == 0 || variant >= 3) {
    std::vector<NodePtr> drop;
    for (const auto& c : scene->getChildren()) {
      if (c->getName() != "board") drop.push_back(c);
    }
    for (const auto& c : scene->getChildByName("board")->getChildren()) {
      if (c->getName().empty()) drop.push_back(c);  // the outline
    }
    for (const auto& c : drop) c->removeFromParent();
  }
  if (!clipped) {
    // The same pieces drawn straight onto the screen, without the board outline's mask.
    Node* board = scene->getChildByName("board");
    auto* clip = board->getChildByName("pieceClip");
    auto pieces = clip->getChildren();
    for (const auto& p : pieces) {
      p->removeFromParent(false);
      board->addChild(p, 6);
    }
    clip->removeFromParent();
  }
  if (variant >= 3) {
    // 3: the pieces alone; 4: the particles alone.
    for (const auto& c : scene->getChildByName("board")->getChildren()) {
      const bool piece = c->getName().rfind("piece_", 0) == 0;
      if ((variant == 3 && !piece) || (variant == 4 && piece)) c->setVisible(false);
    }
    scene->getChildByName("board")->getChildByName("sparkles")->setVisible(variant == 4);
  }
  Director::getInstance()->runWithScene(scene);
  b.app->stepFrames(120);  // particles at full count
  auto* ps = static_cast<ParticleSystem*>(scene->getChildByName("board")->getChildByName("sparkles"));
  for (auto _ : state) {
    b.app->draw();
  }
  const auto& st = b.app->getRenderer().getStats();
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["quads"] = st.quads;
  state.counters["particles"] = static_cast<double>(ps->getParticleCount());
  state.counters["masked_clips"] = st.maskedClips;
}
// Second argument: 0 the packed atlases, 1 the sheet made here.
BENCHMARK(BM_FrameOf81PiecesAnd500Particles)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_GalleryLaunchToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Backend b;
    showcase::ShowcaseApp app(showcase::ShowcaseApp::Kind::Gallery);
    app.applicationDidFinishLaunching();
    b.app->stepFrames(1);
    b.app->draw();
    state.counters["first_frame_ms"] = b.app->getFirstFrameMs();
  }
}
BENCHMARK(BM_GalleryLaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

long residentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

void BM_GalleryResidentMemory(benchmark::State& state) {
  Backend b;
  showcase::ShowcaseApp app(showcase::ShowcaseApp::Kind::Gallery);
  app.applicationDidFinishLaunching();
  b.app->stepFrames(60);
  for (auto _ : state) {
    b.app->stepFrames(1);
    b.app->draw();
  }
  state.counters["resident_MB"] = static_cast<double>(residentKb()) / 1024.0;
  state.counters["draw_calls"] = b.app->getRenderer().getStats().drawCalls;
  state.counters["quads"] = b.app->getRenderer().getStats().quads;
}
BENCHMARK(BM_GalleryResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
