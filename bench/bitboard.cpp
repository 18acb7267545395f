// The model's two board queries against a plain bitboard of our own, on the same boards: "is there any run"
// (removeMatches on a board without one) and "which swaps make a run" (detectPossibleSwaps).
//
// The reference knows only plain colours: one 81-bit mask per colour, cell (r, c) at bit 9 r + c, and masks of
// the columns a shift may start from, so that nothing wraps from one row into the next. Before the benchmarks run,
// it is checked against the model on thousands of boards (the model's first boards, which hold no run, and boards
// of random colours, which do); a disagreement ends the program with the board that shows it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "config/ChocolateCfg.h"
#include "config/TileCfg.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "managers/DataMgr.h"
#include "utils/levelparser.h"

namespace {

constexpr int kColours = 6;

// ---------------------------------------------------------------------------------------------------------------
// The reference

__extension__ typedef unsigned __int128 Mask;

constexpr Mask bit(int r, int c) { return static_cast<Mask>(1) << (9 * r + c); }

// Cells whose column is at most maxColumn (a run along a row may start there).
Mask columnsUpTo(int maxColumn) {
  Mask m = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c <= maxColumn; ++c) m |= bit(r, c);
  return m;
}
Mask columnsFrom(int minColumn) {
  Mask m = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = minColumn; c < 9; ++c) m |= bit(r, c);
  return m;
}

const Mask kAll = columnsUpTo(8);
const Mask kUpTo6 = columnsUpTo(6);
const Mask kUpTo7 = columnsUpTo(7);
const Mask kFrom1 = columnsFrom(1);
const Mask kFrom2 = columnsFrom(2);

struct ReferenceBoard {
  std::array<Mask, kColours> colour{};  // colour k + 1
};

// Cells in a line of three or more of m along a row or a column.
Mask inLines(Mask m) {
  const Mask across = m & (m >> 1) & (m >> 2) & kUpTo6;
  const Mask down = m & (m >> 9) & (m >> 18);
  return across | (across << 1) | (across << 2) | down | (down << 9) | (down << 18);
}

bool anyRun(const ReferenceBoard& b) {
  // Without a branch per colour: every colour's run starts together, tested once.
  Mask across = 0, down = 0;
  for (const Mask m : b.colour) {
    across |= m & (m >> 1) & (m >> 2);
    down |= m & (m >> 9) & (m >> 18);
  }
  return ((across & kUpTo6) | down) != 0;
}

// Pairs whose exchange leaves a run through one of the two cells; bit of the upper (down) or left (right) cell.
void runSwaps(const ReferenceBoard& b, Mask& down, Mask& right) {
  down = right = 0;
  for (const Mask m : b.colour) {
    // Cells (masked to the board) that have two pieces of m beside them in the given arrangement.
    const Mask l1 = (m << 1) & kFrom1, l2 = (m << 2) & kFrom2;  // the cell 1 (2) to the left holds m
    const Mask r1 = (m >> 1) & kUpTo7, r2 = (m >> 2) & kUpTo6;  // the cell 1 (2) to the right holds m
    const Mask u1 = m << 9, u2 = m << 18;                       // the cell 1 (2) above holds m
    const Mask d1 = m >> 9, d2 = m >> 18;                       // the cell 1 (2) below holds m
    const Mask rowPair = (l1 & l2) | (l1 & r1) | (r1 & r2);
    const Mask columnPair = (u1 & u2) | (u1 & d1) | (d1 & d2);
    // A piece of m arriving from the left, the right, above or below, and what it finds at its new cell.
    const Mask fromLeft = (r1 & r2) | columnPair, fromRight = (l1 & l2) | columnPair;
    const Mask fromAbove = (d1 & d2) | rowPair, fromBelow = (u1 & u2) | rowPair;
    const Mask sameRight = m & (m >> 1) & kUpTo7, sameDown = m & (m >> 9);
    const Mask lines = inLines(m);
    // x left of y: the piece of x moves right onto y, the piece of y moves left onto x.
    const Mask moveRight = (m & (fromLeft >> 1) & kUpTo7) | ((m >> 1) & kUpTo7 & fromRight);
    const Mask moveDown = (m & (fromAbove >> 9)) | ((m >> 9) & fromBelow);
    // Two pieces of m exchanged change nothing: a run is there or not.
    right |= (moveRight & ~sameRight) | (sameRight & (lines | (lines >> 1)));
    down |= (moveDown & ~sameDown) | (sameDown & (lines | (lines >> 9)));
  }
  down &= kAll;
  right &= kAll & kUpTo7;
}

// ---------------------------------------------------------------------------------------------------------------
// Boards

std::string fullLevel() {
  std::string tiles = "[";
  for (int r = 0; r < 9; ++r) tiles += std::string(r ? "," : "") + "[1,1,1,1,1,1,1,1,1]";
  return R"({"tiles":)" + tiles + R"(],"chocolates":[1,2,3,4,5,6],"value":20})";
}

// A model with a full board of the six colours loaded (no piece yet).
std::unique_ptr<DataMgr> loadedModel() {
  static bool tables = [] {
    Log::setSink([](LogLevel, const std::string&) {});
    FileUtils::getInstance()->setSearchPaths({std::string(SORVELLE_FIXTURES) + "/board/"});
    ChocolateCfg::GetInstance()->init("chocolate.xml");
    TileCfg::GetInstance()->init("tile.xml");
    return true;
  }();
  (void)tables;
  auto m = std::make_unique<DataMgr>();
  m->init();
  levelparser parser;
  parser.loadJsonText(fullLevel(), "bench level");
  m->loadLevel(parser.getLevelData());
  return m;
}

// The model's first board for a seed: random colours with no run of three.
void dealFirstBoard(DataMgr& m, long seed) {
  m.seedRandom(seed);
  std::vector<Chocolate*> pieces;
  m.createInitialChocolate(pieces);
}

void drawColours(DataMgr& m, const std::array<int, 81>& colours) {
  for (int i = 0; i < 81; ++i) m.createChocolateAtRowColumn(i / 9, i % 9, colours[static_cast<std::size_t>(i)], 0, 0, 0);
}

ReferenceBoard referenceOf(const DataMgr& m) {
  ReferenceBoard b;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      const Chocolate* p = m.chocolateAtRowColumn(r, c);
      if (p != nullptr && p->getChocolateID() >= 1 && p->getChocolateID() <= kColours)
        b.colour[static_cast<std::size_t>(p->getChocolateID() - 1)] |= bit(r, c);
    }
  return b;
}

// The reference's pairs in the model's order.
std::vector<std::pair<int, int>> referencePairs(const ReferenceBoard& b) {
  Mask down, right;
  runSwaps(b, down, right);
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < 81; ++i) {
    if ((down >> i) & 1) out.emplace_back(i, i + 9);
    if ((right >> i) & 1) out.emplace_back(i, i + 1);
  }
  return out;
}

std::vector<std::pair<int, int>> modelPairs(DataMgr& m) {
  m.detectPossibleSwaps();
  std::vector<std::pair<int, int>> out;
  for (const Swap* s : m.getPossibleSwaps())
    out.emplace_back(s->getChocolateA()->getRow() * 9 + s->getChocolateA()->getColumn(),
                     s->getChocolateB()->getRow() * 9 + s->getChocolateB()->getColumn());
  return out;
}

bool modelHasRun(DataMgr& m) {
  std::vector<Chain*> chains;
  m.removeMatches(chains, true);
  const bool any = !chains.empty();
  for (Chain* c : chains) m.recycleChain(c);
  return any;
}

[[noreturn]] void disagree(const char* what, const DataMgr& m) {
  std::fprintf(stderr, "reference and model disagree on %s for this board:\n", what);
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) std::fprintf(stderr, " %d", m.chocolateAtRowColumn(r, c)->getChocolateID());
    std::fprintf(stderr, "\n");
  }
  std::exit(1);
}

// Thousands of boards: first boards of the level start, and random colours (with runs and equal neighbours).
void checkAgainstModel() {
  auto m = loadedModel();
  std::mt19937 rng(20270111);
  int boards = 0, withRuns = 0;
  std::size_t pairs = 0;
  for (int k = 0; k < 6000; ++k) {
    if (k % 2 == 0) {
      dealFirstBoard(*m, k + 1);
    } else {
      std::array<int, 81> colours{};
      const int used = 3 + static_cast<int>(rng() % 4);
      for (int& c : colours) c = 1 + static_cast<int>(rng() % static_cast<unsigned>(used));
      drawColours(*m, colours);
    }
    const ReferenceBoard b = referenceOf(*m);
    const bool run = anyRun(b);
    if (run != modelHasRun(*m)) disagree("any run", *m);
    const auto expected = referencePairs(b);
    if (expected != modelPairs(*m)) disagree("the possible swaps", *m);
    ++boards;
    withRuns += run ? 1 : 0;
    pairs += expected.size();
  }
  std::fprintf(stderr, "reference agrees with the model on %d boards (%d with runs, %zu swaps)\n", boards, withRuns,
               pairs);
}

// ---------------------------------------------------------------------------------------------------------------
// Benchmarks: the same 16 first boards (no run) for both sides, taken in turn.

constexpr int kBoards = 16;

struct Boards {
  std::vector<std::unique_ptr<DataMgr>> models;
  std::vector<ReferenceBoard> reference;
  Boards() {
    for (int k = 0; k < kBoards; ++k) {
      models.push_back(loadedModel());
      dealFirstBoard(*models.back(), 1000 + k);
      reference.push_back(referenceOf(*models.back()));
    }
  }
};

Boards& boards() {
  static Boards b;
  return b;
}

void BM_ReferenceAnyRun(benchmark::State& state) {
  const std::vector<ReferenceBoard>& b = boards().reference;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(anyRun(b[i]));
    i = (i + 1) % kBoards;
  }
}
BENCHMARK(BM_ReferenceAnyRun);

void BM_ModelRemoveMatchesNoRun(benchmark::State& state) {
  std::vector<std::unique_ptr<DataMgr>>& models = boards().models;
  std::vector<Chain*> chains;
  std::size_t i = 0;
  for (auto _ : state) {
    models[i]->removeMatches(chains, false);
    benchmark::DoNotOptimize(chains.data());
    i = (i + 1) % kBoards;
  }
}
BENCHMARK(BM_ModelRemoveMatchesNoRun);

void BM_ReferenceSwaps(benchmark::State& state) {
  const std::vector<ReferenceBoard>& b = boards().reference;
  std::size_t i = 0;
  std::vector<std::pair<int, int>> out;
  out.reserve(64);
  for (auto _ : state) {
    // The list of pairs, as the model builds its list of swap records.
    Mask down, right;
    runSwaps(b[i], down, right);
    out.clear();
    for (Mask all = down | right; all != 0; all &= all - 1) {
      const auto low = static_cast<std::uint64_t>(all);
      const int at = low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(all >> 64));
      if ((down >> at) & 1) out.emplace_back(at, at + 9);
      if ((right >> at) & 1) out.emplace_back(at, at + 1);
    }
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) % kBoards;
  }
}
BENCHMARK(BM_ReferenceSwaps);

void BM_ModelDetectPossibleSwaps(benchmark::State& state) {
  std::vector<std::unique_ptr<DataMgr>>& models = boards().models;
  std::size_t i = 0, swaps = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(models[i]->detectPossibleSwaps());
    swaps += models[i]->getPossibleSwaps().size();
    i = (i + 1) % kBoards;
  }
  state.counters["swaps"] = benchmark::Counter(static_cast<double>(swaps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ModelDetectPossibleSwaps);

}  // namespace

int main(int argc, char** argv) {
  checkAgainstModel();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
