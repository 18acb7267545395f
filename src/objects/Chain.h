#pragma once
// A match: the pieces of one run or of crossing runs, the piece that becomes a special, and the chain's score.

#include <vector>

#include "utils/RecordPool.h"

class Chocolate;

class Chain : public PoolRecord {
 public:
  static constexpr int kHorizontal = 1;
  static constexpr int kVertical = 2;
  static constexpr int kCorner = 3;  // L or T: the lines meet at an end of both
  static constexpr int kCross = 4;   // lines crossing elsewhere
  static constexpr int kColourTargets = 5;  // pieces picked by a colour bomb

  // Empties the list and zeroes every other field, the in-use flag included.
  void resetChainNew();

  std::vector<Chocolate*>& getChocolates() { return pieces_; }
  const std::vector<Chocolate*>& getChocolates() const { return pieces_; }
  std::size_t size() const { return pieces_.size(); }
  bool empty() const { return pieces_.empty(); }
  bool contains(const Chocolate* piece) const;
  // Appends piece unless it is null or already present; returns whether it was added.
  bool addChocolate(Chocolate* piece);

  Chocolate* getMainChocolate() const { return main_; }
  void setMainChocolate(Chocolate* p) { main_ = p; }
  Chocolate* getCenterChocolate() const { return centre_; }
  void setCenterChocolate(Chocolate* p) { centre_ = p; }
  int getChainType() const { return kind_; }
  void setChainType(int kind) { kind_ = kind; }
  int getSpecialCount() const { return specialCount_; }
  void setSpecialCount(int n) { specialCount_ = n; }
  bool getFlag1() const { return flag1_; }
  void setFlag1(bool v) { flag1_ = v; }
  bool getFlag2() const { return flag2_; }
  void setFlag2(bool v) { flag2_ = v; }
  int getTotalScore() const { return total_; }
  void setTotalScore(int s) { total_ = s; }

  // Scores the chain: each piece rescored for this length with the combo multiplier, the total their sum; unless
  // keepSpecialCount, recounts the striped and bomb specials. The model picks the main piece
  // (DataMgr::chainFinished).
  void chainFinished(bool keepSpecialCount, int combo);

 private:
  std::vector<Chocolate*> pieces_;
  Chocolate* main_ = nullptr;
  Chocolate* centre_ = nullptr;
  int kind_ = 0;
  int specialCount_ = 0;
  bool flag1_ = false;
  bool flag2_ = false;
  int total_ = 0;
};
