#include "objects/ColourBoard.h"

#include <algorithm>

namespace {

using Bits = ColourBoard::Bits;
constexpr int kStride = ColourBoard::kStride;

Bits buildCellsMask() {
  Bits m = 0;
  for (int r = 0; r < ColourBoard::kRows; ++r)
    for (int c = 0; c < ColourBoard::kColumns; ++c) m |= ColourBoard::one() << ColourBoard::bitOf(r, c);
  return m;
}

int flagIndex(ColourBoard::Flag f) {
  int i = 0;
  while ((1 << i) != f) ++i;
  return i;
}

// Cells y where the two cells beside y along a row (both on one side or one on each side) hold m; and the same
// along a column.
Bits besideInRow(Bits m) { return ((m << 1) & (m << 2)) | ((m << 1) & (m >> 1)) | ((m >> 1) & (m >> 2)); }
Bits besideInColumn(Bits m) {
  return ((m << kStride) & (m << (2 * kStride))) | ((m << kStride) & (m >> kStride)) |
         ((m >> kStride) & (m >> (2 * kStride)));
}

}  // namespace

Bits ColourBoard::cellsMask() {
  static const Bits mask = buildCellsMask();
  return mask;
}

void ColourBoard::set(int r, int c, Traits t) {
  Traits& cell = cells_[static_cast<std::size_t>(r * kColumns + c)];
  if (cell == t) return;
  const Bits b = one() << bitOf(r, c);
  if (cell.slot != kNoKey) keys_[cell.slot] &= ~b;
  if (t.slot != kNoKey) {
    if (t.slot >= keys_.size()) keys_.resize(static_cast<std::size_t>(t.slot) + 1, 0);
    keys_[t.slot] |= b;
  }
  const unsigned changed = static_cast<unsigned>(cell.flags ^ t.flags);
  for (int i = 0; i < kFlagCount; ++i)
    if ((changed >> i) & 1u) flags_[static_cast<std::size_t>(i)] ^= b;
  const bool startsChange = cell.slot != t.slot || ((changed & kStartsRuns) != 0);
  cell = t;
  if (startsChange) refreshStarts(r, c);
}

void ColourBoard::refreshStarts(int r, int c) {
  // A run through this cell starts at most two cells before it along its row or column, and holds this cell's
  // key: the starts there are those of that key alone.
  struct Windows {
    std::array<Bits, kRows * kColumns> across{}, down{};
    Windows() {
      for (int rr = 0; rr < kRows; ++rr)
        for (int cc = 0; cc < kColumns; ++cc)
          for (int k = 0; k <= 2; ++k) {
            const std::size_t i = static_cast<std::size_t>(rr * kColumns + cc);
            if (cc - k >= 0 && cc - k + 2 < kColumns) across[i] |= one() << bitOf(rr, cc - k);
            if (rr - k >= 0 && rr - k + 2 < kRows) down[i] |= one() << bitOf(rr - k, cc);
          }
    }
  };
  static const Windows windows;
  const std::size_t i = static_cast<std::size_t>(r * kColumns + c);
  const Traits& cell = cells_[i];
  Bits across = 0, down = 0;
  if (cell.slot != kNoKey && (cell.flags & kStartsRuns) != 0) {
    const Bits m = keys_[cell.slot];
    across = m & (m >> 1) & (m >> 2);
    down = m & (m >> kStride) & (m >> (2 * kStride));
  }
  startsAcross_ = (startsAcross_ & ~windows.across[i]) | (across & windows.across[i]);
  startsDown_ = (startsDown_ & ~windows.down[i]) | (down & windows.down[i]);
}

void ColourBoard::clear() {
  cells_.fill(Traits{});
  keys_.clear();
  flags_.fill(0);
  startsAcross_ = 0;
  startsDown_ = 0;
}

bool ColourBoard::sameAs(const ColourBoard& other) const {
  if (cells_ != other.cells_ || flags_ != other.flags_ || startsAcross_ != other.startsAcross_ ||
      startsDown_ != other.startsDown_)
    return false;
  const int slots = std::max(slotCount(), other.slotCount());
  for (int s = 0; s < slots; ++s)
    if (keyMask(s) != other.keyMask(s)) return false;
  return true;
}

Bits ColourBoard::flagMask(Flag f) const { return flags_[static_cast<std::size_t>(flagIndex(f))]; }

Bits ColourBoard::inLines(Bits m) {
  const Bits across = m & (m >> 1) & (m >> 2);
  const Bits down = m & (m >> kStride) & (m >> (2 * kStride));
  return (across | (across << 1) | (across << 2) | down | (down << kStride) | (down << (2 * kStride))) & cellsMask();
}

// A pair (x, y = x + k) makes a run through y when the piece of x, arriving at y, finds two more of its key beside
// y on a line that does not pass through x; likewise through x for the piece of y. Two equal keys exchanged change
// no key: then the pair makes a run only where one already stands.
template <int k>
Bits ColourBoard::runPairs() const {
  const Bits testable = flags_[static_cast<std::size_t>(flagIndex(kTestable))];
  Bits pairs = 0;
  for (std::size_t s = kColourBombKey; s < keys_.size(); ++s) {
    const Bits m = keys_[s];
    if (m == 0) continue;
    const Bits movers = m & testable;
    Bits toY, toX;  // cells where a piece of this key arriving from x, respectively from y, stands in a run
    if constexpr (k == 1) {
      const Bits column = besideInColumn(m);
      toY = ((m >> 1) & (m >> 2)) | column;
      toX = ((m << 1) & (m << 2)) | column;
    } else {
      const Bits row = besideInRow(m);
      toY = ((m >> kStride) & (m >> (2 * kStride))) | row;
      toX = ((m << kStride) & (m << (2 * kStride))) | row;
    }
    const Bits exchanged = (movers & (toY >> k)) | ((movers >> k) & toX);
    const Bits same = m & (m >> k);
    Bits standing = 0;
    if ((same & (testable | (testable >> k))) != 0) {
      const Bits lines = inLines(m);
      standing = same & ((testable & (lines >> k)) | ((testable >> k) & lines));
    }
    pairs |= (exchanged & ~same) | standing;
  }
  return pairs;
}

template <int k>
Bits ColourBoard::pairsFor() const {
  const Bits swappable = flagMask(kSwappable);
  const Bits involved = flagMask(kInvolved);
  const Bits bomb = flagMask(kColourBomb);
  const Bits special = flagMask(kStripedOrBomb);
  const Bits animal = flagMask(kUpAnimal);
  const Bits nSwappable = swappable >> k, nInvolved = involved >> k, nBomb = bomb >> k, nAnimal = animal >> k;
  // Both may move; a colour bomb only with a piece that takes part in matches.
  const Bits allowed = swappable & nSwappable & ~(bomb & ~nInvolved);
  // A colour bomb with anything but an up-animal, two specials, or a piece that takes part in matches moved
  // onto a colour bomb: these do something without a run.
  const Bits combination = (bomb & ~nAnimal) | (special & ~bomb & (((special >> k) | nBomb) & ~nAnimal)) |
                           (~bomb & ~special & nBomb & involved & ~animal);
  const Bits open = allowed & ~combination;
  return allowed & cellsMask() & (combination | (open != 0 ? runPairs<k>() : 0));
}

void ColourBoard::swapPairs(Bits& down, Bits& right) const {
  down = pairsFor<kStride>();
  right = pairsFor<1>();
}
