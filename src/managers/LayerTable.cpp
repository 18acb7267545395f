// Where each state id meets its class. A screen or popup that is built adds its line here; a state
// without a class shows nothing.
#include "layers/BackgroundLayer.h"
#include "layers/BasePop.h"
#include "layers/GameLayer.h"
#include "layers/LoadLayer.h"
#include "managers/LayerMgr.h"

void LayerMgr::fillFromTable(Registry& r) {
  r.background = [] { return std::make_shared<BackgroundLayer>(); };

  // Screens.
  r.screens[LayerState::kLoad] = [] { return createInitialised<LoadLayer>(); };
  r.screens[LayerState::kGame] = [] { return createInitialised<GameLayer>(); };

  // Popups.
}
