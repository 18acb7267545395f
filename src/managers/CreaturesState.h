#pragma once
// State of the creatures concern of DataMgr: countdown bombs, up-animals, eating animals and clouds, and the
// flags that carry their outcome from one move to the next. A copy of the model maps the pointers held here onto
// its own records (DataMgr::relinkRecords).

#include <vector>

class Chocolate;

// One step an eating animal took in the last creatures' turn (for the animation).
struct EatStep {
  Chocolate* animal = nullptr;
  Chocolate* prey = nullptr;  // the piece eaten, null for a plain move
  int direction = 0;          // 1 up, 2 down, 3 left, 4 right (the side the animal moved to)
};

struct CreaturesState {
  bool bombExploded = false;
  bool animalEscaped = false;
  bool creaturesDue = false;  // set by a performed player swap: creatures act at the end of the move
  int lastCloudCount = 0;     // cloud count stored at the end of the previous move
  int staticCloudCount = 0;   // cloud machines counted when the pieces were first shown
  bool spreadToggle = false;  // flips on each spread attempt while only cloud machines are left
  std::vector<Chocolate*> tickedBombs;  // bombs that counted down in the last tick (for their animation)
  std::vector<Chocolate*> eaten;        // pieces eaten this move
  std::vector<EatStep> eatSteps;
  std::vector<Chocolate*> targets;      // work list of the eating animals' turn
};
