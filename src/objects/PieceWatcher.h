#pragma once
// Told by a piece when something the match and swap rules read of it changes (its identity, layers, or whether it
// stands still), so that its model can keep what it derives from the board up to date.

class Chocolate;

class PieceWatcher {
 public:
  virtual void pieceChanged(const Chocolate& piece) = 0;

 protected:
  PieceWatcher() = default;
  PieceWatcher(const PieceWatcher&) = default;
  PieceWatcher& operator=(const PieceWatcher&) = default;
  ~PieceWatcher() = default;
};
