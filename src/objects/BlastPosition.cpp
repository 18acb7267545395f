/*
 * Restores a pooled position's defaults, so that no blast inherits values from its previous use.
 */
#include "objects/BlastPosition.h"

void BlastPosition::resetBlastPosition() {
  row_ = -1;
  column_ = -1;
  side_ = false;
  blast_ = true;
  bombRadius_ = 2;
  scoreValue_ = 0;
  specialScoreValue_ = 0;
  showScore_ = true;
  animationCode_ = 0;
  setInUse(false);
  markBlank();
}
