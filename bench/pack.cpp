// The asset pipeline: drawing one piece and one big picture, packing an atlas, rendering a tune, and the whole
// pack of the repository's assets into a fresh folder (the step every clean build runs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/pack/AtlasPacker.h"
#include "app/pack/Image.h"
#include "app/pack/SoundPack.h"
#include "app/pack/SvgRaster.h"
#include "app/pack/Synth.h"

namespace fs = std::filesystem;

namespace {

const fs::path kArt = fs::path(SORVELLE_SOURCE_DIR) / "assets";

// Returns the whole file as bytes; a file that cannot be opened gives an empty string, not an
// error.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_DrawPiece(benchmark::State& state) {
  // Read once before the loop, so the timing covers turning the SVG text into pixels but no disk
  // access.
  const std::string svg = read(kArt / "art/pieces/choc_red_5b.svg");
  for (auto _ : state) benchmark::DoNotOptimize(SvgRaster::render(svg, 2.0).image.pixels.data());
}
BENCHMARK(BM_DrawPiece)->Unit(benchmark::kMillisecond);

void BM_DrawMapStageAndEncode(benchmark::State& state) {
  const std::string svg = read(kArt / "art/pictures/map_stage3.jpg.svg");
  // Rasterising and PNG encoding are timed together; only the encoded size is kept.
  for (auto _ : state) benchmark::DoNotOptimize(ImageOps::encodePng(SvgRaster::render(svg, 1.0).image).size());
}
BENCHMARK(BM_DrawMapStageAndEncode)->Unit(benchmark::kMillisecond);

void BM_PackAtlas500(benchmark::State& state) {
  // The fixed seed gives the same 500 rectangles in every run.
  std::mt19937 rng(3);
  std::vector<PixelRect> sizes;
  // The remainders set the ranges: widths from 20 to 159, heights from 20 to 179.
  for (int i = 0; i < 500; ++i) sizes.push_back({0, 0, 20 + static_cast<int>(rng() % 140), 20 + static_cast<int>(rng() % 160)});
  AtlasPacker::Layout layout;
  for (auto _ : state) benchmark::DoNotOptimize(AtlasPacker::pack(sizes, 2, 4096, layout));
}
BENCHMARK(BM_PackAtlas500)->Unit(benchmark::kMillisecond);

void BM_RenderAndEncodeLevelTune(benchmark::State& state) {
  Synth::Recipe recipe;
  std::string error;
  // Parsed once, outside the loop; each iteration renders the recipe anew and encodes the result.
  Synth::parse(read(kArt / "sound/music/game-rvk.json"), recipe, error);
  for (auto _ : state) benchmark::DoNotOptimize(SoundPack::encodeOgg(Synth::render(recipe)).size());
  state.counters["seconds_of_sound"] = recipe.length;
}
BENCHMARK(BM_RenderAndEncodeLevelTune)->Unit(benchmark::kMillisecond);

// The whole pack as the build runs it, into a fresh folder each time.
void BM_PackEverythingFromScratch(benchmark::State& state) {
  // The process ID in the name keeps two runs at the same time out of each other's folder.
  const fs::path out = fs::temp_directory_path() / ("sorvelle-bench-pack-" + std::to_string(::getpid()));
  // The quotes keep paths with spaces whole. All output is discarded, so the exit status is the
  // only sign of failure.
  const std::string cmd = std::string("'") + SORVELLE_TOOL + "' pack '" + kArt.string() + "' '" + out.string() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    state.PauseTiming();
    // Deleting the previous result is not part of the pack, so it happens with the clock paused.
    fs::remove_all(out);
    state.ResumeTiming();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("pack failed");
  }
  fs::remove_all(out);
}
// A single iteration, so the reported time is that of one complete pack.
BENCHMARK(BM_PackEverythingFromScratch)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
