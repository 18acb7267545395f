#pragma once
// A candidate swap of two neighbouring pieces (upper or left piece first).

#include "utils/RecordPool.h"

class Chocolate;

class Swap : public PoolRecord {
 public:
  void recycleSwap() {
    first_ = nullptr;
    second_ = nullptr;
    value_ = 0;
    setInUse(false);
    markBlank();
  }

  Chocolate* getChocolateA() const { return first_; }
  Chocolate* getChocolateB() const { return second_; }
  void setChocolates(Chocolate* a, Chocolate* b) { first_ = a; second_ = b; }
  int getValue() const { return value_; }
  void setValue(int v) { value_ = v; }

 private:
  Chocolate* first_ = nullptr;
  Chocolate* second_ = nullptr;
  int value_ = 0;
};
