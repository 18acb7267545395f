// The colour bitboard: every write of the piece board and every change of a piece on it reaches the bitboard
// the match and swap queries read.

#include "managers/BoardRuns.h"
#include "managers/DataMgr.h"

ColourBoard::Traits DataMgr::traitsOf(const Chocolate* p) {
  ColourBoard::Traits t;
  if (p == nullptr) return t;
  // Pieces keep their traits until what the rules read of them changes: a piece that only falls or is swapped
  // is not asked again.
  std::uint32_t word = 0;
  if (p->getDerivedWord(word)) {
    t.slot = static_cast<std::uint16_t>(word >> 8);
    t.flags = static_cast<std::uint8_t>(word & 0xFF);
    return t;
  }
  const int key = BoardRuns::runKey(p);
  if (key == PieceID::kColourBombType)
    t.slot = ColourBoard::kColourBombKey;
  else if (key > 0)
    t.slot = static_cast<std::uint16_t>(ColourBoard::slotOfType(key));
  std::uint8_t f = 0;
  if (BoardRuns::canHaveRun(p)) f |= ColourBoard::kTestable;
  if (!p->hasLockOrChain(false) && !p->isEatAnimal()) f |= ColourBoard::kSwappable;
  if (p->isInvolved(true)) f |= ColourBoard::kInvolved;
  if (p->isSpecialSameChocolate()) f |= ColourBoard::kColourBomb;
  if (p->isSpecialFourChocolate() || p->isSpecialBombChocolate()) f |= ColourBoard::kStripedOrBomb;
  if (p->isUpAnimal()) f |= ColourBoard::kUpAnimal;
  // A run starts on a listed base colour followed by two more of its type.
  const ChocolateInfo* entry = p->getPieceList() != nullptr ? p->getPieceList()->entryForType(key) : nullptr;
  if (key > 0 && entry != nullptr && entry->hasType(kChocolateTypeBase)) f |= ColourBoard::kStartsRuns;
  t.flags = f;
  p->setDerivedWord((static_cast<std::uint32_t>(t.slot) << 8) | t.flags);
  return t;
}

void DataMgr::refreshCell(int index) {
  board_.colours.set(index / Board::kColumns, index % Board::kColumns,
                     traitsOf(board_.pieces[static_cast<std::size_t>(index)]));
}

void DataMgr::setPieceAt(int index, Chocolate* piece) {
  board_.pieces[static_cast<std::size_t>(index)] = piece;
  refreshCell(index);
}

void DataMgr::leavePieceCell(const Chocolate* piece) {
  const int r = piece->getRow(), c = piece->getColumn();
  if (Board::onBoard(r, c) && board_.pieces[static_cast<std::size_t>(Board::index(r, c))] == piece)
    setPieceAt(Board::index(r, c), nullptr);
}

void DataMgr::pieceChanged(const Chocolate& piece) {
  // A piece off the board, or one given a cell it does not stand on yet, changes nothing on the bitboard.
  const int r = piece.getRow(), c = piece.getColumn();
  if (Board::onBoard(r, c) && board_.pieces[static_cast<std::size_t>(Board::index(r, c))] == &piece)
    refreshCell(Board::index(r, c));
}

bool DataMgr::isColourBoardCurrent() const {
  ColourBoard fresh;
  for (int i = 0; i < Board::kCells; ++i)
    fresh.set(i / Board::kColumns, i % Board::kColumns, traitsOf(board_.pieces[static_cast<std::size_t>(i)]));
  return fresh.sameAs(board_.colours);
}
