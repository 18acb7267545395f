#pragma once
// A colour bitboard of the board: what the run and swap rules read of the piece on every cell, kept as one bit
// mask per run key and one per property, so that "is there any run" and "which swaps do something" are a few
// shifts and ands instead of a walk over the pieces.
//
// The model keeps it up to date: every change of the piece board goes through DataMgr's cell setter, and a
// piece tells its model (PieceWatcher) when anything the rules read of it changes. A cell's traits are what the
// rules read of a piece, BoardRuns being the definition: its run key, whether a run can be tested at it, whether
// it may take part in a swap, and its special kind. Cell i (row r, column c) is bit r * 10 + c; the tenth bit of
// every row stays clear, so a shift along a row never carries a cell into the next row's first column.

#include <array>
#include <cstdint>
#include <vector>

class ColourBoard {
 public:
  __extension__ typedef unsigned __int128 Bits;

  static constexpr int kStride = 10;
  static constexpr int kRows = 9;
  static constexpr int kColumns = 9;

  // Run key slots: 0 no key (no piece, or a piece that takes no part in matches or has no listed colour), 1 a
  // colour bomb, t + 1 the pieces of type index t.
  static constexpr int kNoKey = 0;
  static constexpr int kColourBombKey = 1;
  static constexpr int slotOfType(int typeIndex) { return typeIndex + 1; }
  static constexpr int typeOfSlot(int slot) { return slot - 1; }

  // Properties of a cell's piece.
  enum Flag : std::uint8_t {
    kTestable = 1,      // a run can be tested at it (BoardRuns::canHaveRun)
    kSwappable = 2,     // it may take part in a swap: no cloud, hard chain or box, not an eating animal
    kInvolved = 4,      // it takes part in matches (Chocolate::isInvolved(true))
    kColourBomb = 8,
    kStripedOrBomb = 16,
    kUpAnimal = 32,
    kStartsRuns = 64,   // its key is a listed base colour: three in a line are a run the match rules remove
  };
  static constexpr int kFlagCount = 7;

  struct Traits {
    std::uint16_t slot = kNoKey;
    std::uint8_t flags = 0;
    bool operator==(const Traits& o) const { return slot == o.slot && flags == o.flags; }
    bool operator!=(const Traits& o) const { return !(*this == o); }
  };

  static constexpr int bitOf(int r, int c) { return r * kStride + c; }
  static int lowestBit(Bits b) {
    const auto low = static_cast<std::uint64_t>(b);
    return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(b >> 64));
  }
  static constexpr Bits one() { return 1; }
  // Every cell bit of the board.
  static Bits cellsMask();

  // The traits of cell (r, c) become t.
  void set(int r, int c, Traits t);
  const Traits& at(int r, int c) const { return cells_[static_cast<std::size_t>(r * kColumns + c)]; }
  // Every cell empty.
  void clear();
  // The same traits on every cell (and so the same masks).
  bool sameAs(const ColourBoard& other) const;

  // The cells of a run key; 0 for a slot no cell holds.
  Bits keyMask(int slot) const { return slot < static_cast<int>(keys_.size()) ? keys_[static_cast<std::size_t>(slot)] : 0; }
  int slotCount() const { return static_cast<int>(keys_.size()); }
  Bits flagMask(Flag f) const;

  // Cells where three equal keys of a listed base colour start along the row (across) or down the column: the
  // first cells of the runs the match rules remove. Kept as cells change, so asking costs nothing.
  Bits runStartsAcross() const { return startsAcross_; }
  Bits runStartsDown() const { return startsDown_; }

  // The pairs whose exchange does something by the swap rules: a special combination, or a run through either
  // cell after the exchange. Bit of the upper (down) or left (right) cell of each pair.
  void swapPairs(Bits& down, Bits& right) const;

 private:
  // Cells of key slot m that lie in a line of three or more equal keys along their row or column.
  static Bits inLines(Bits m);
  // Pairs (x, x + K) exchanged for a run, K = 1 (right) or kStride (down).
  template <int K>
  Bits runPairs() const;
  template <int K>
  Bits pairsFor() const;
  // The run starts that may have changed with cell (r, c).
  void refreshStarts(int r, int c);

  std::array<Traits, kRows * kColumns> cells_{};
  std::vector<Bits> keys_;  // by slot, grown as slots appear
  std::array<Bits, kFlagCount> flags_{};
  Bits startsAcross_ = 0;
  Bits startsDown_ = 0;
};
