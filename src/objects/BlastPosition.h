#pragma once
// One blast on one cell. Positions come from the model's pool and live in the lists of a BlastItem until the
// queue step that pops their item recycles them (which also releases the cell's fall-down counter).

#include "utils/RecordPool.h"

class BlastPosition : public PoolRecord {
 public:
  BlastPosition() { resetBlastPosition(); }

  // Back to the free state: cell -1/-1, blast on, bomb radius 2, scores 0, label shown, no effect, not in use.
  void resetBlastPosition();
  // The position is (r, c) with the same side flag.
  bool isExist(int r, int c, bool side) const { return row_ == r && column_ == c && side_ == side; }

  int getRow() const { return row_; }
  int getColumn() const { return column_; }
  void setRowColumn(int r, int c) {
    row_ = r;
    column_ = c;
  }
  bool isSide() const { return side_; }
  void setSide(bool side) { side_ = side; }
  bool isBlast() const { return blast_; }
  void setBlast(bool blast) { blast_ = blast; }
  int getBombRadius() const { return bombRadius_; }
  void setBombRadius(int radius) { bombRadius_ = radius; }
  // Chain total shown on the chain's main piece.
  int getScoreValue() const { return scoreValue_; }
  void setScoreValue(int value) { scoreValue_ = value; }
  // Score a piece is worth when a special blast hits it (60 for every position a special makes).
  int getSpecialScoreValue() const { return specialScoreValue_; }
  void setSpecialScoreValue(int value) { specialScoreValue_ = value; }
  bool isShowScore() const { return showScore_; }
  void setShowScore(bool show) { showScore_ = show; }
  int getAnimationCode() const { return animationCode_; }
  void setAnimationCode(int code) { animationCode_ = code; }

 private:
  int row_ = -1;
  int column_ = -1;
  bool side_ = false;
  bool blast_ = true;
  int bombRadius_ = 2;
  int scoreValue_ = 0;
  int specialScoreValue_ = 0;
  bool showScore_ = true;
  int animationCode_ = 0;
};
