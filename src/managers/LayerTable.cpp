// Where each state id meets its class. A screen or popup that is built adds its line here; a state
// without a class shows nothing.
#include "layers/BackgroundLayer.h"
#include "layers/BalloonPop.h"
#include "layers/BasePop.h"
#include "layers/ContinuePops.h"
#include "layers/GameCompletePop.h"
#include "layers/GameLayer.h"
#include "layers/GoalPops.h"
#include "layers/GuidePop.h"
#include "layers/HowToPlayerLayer.h"
#include "layers/LevelEndPops.h"
#include "layers/LevelLayer.h"
#include "layers/LifePops.h"
#include "layers/LoadLayer.h"
#include "layers/LoadingPop.h"
#include "layers/MainLayer.h"
#include "layers/MenuPop.h"
#include "layers/PropPop.h"
#include "layers/SettingPop.h"
#include "layers/TipMsgPop.h"
#include "layers/WaitingPop.h"
#include "managers/LayerMgr.h"

// Writes into the registry it is given and must not call registry(), which runs this function
// while setting itself up. Only factories are stored; nothing is constructed until a state is
// shown, and each show builds a new object. Ids already in r are overwritten and others are left
// alone, so callers pass an empty registry to get the table by itself.
void LayerMgr::fillFromTable(Registry& r) {
  // The background is only constructed, without the init check that createInitialised makes for
  // the entries below.
  r.background = [] { return std::make_shared<BackgroundLayer>(); };

  // Screens.
  r.screens[LayerState::kLoad] = [] { return createInitialised<LoadLayer>(); };
  // If init fails the factory returns null, and showScreen logs an error and leaves no screen in
  // place.
  r.screens[LayerState::kMain] = [] { return createInitialised<MainLayer>(); };
  r.screens[LayerState::kLevel] = [] { return createInitialised<LevelLayer>(); };
  r.screens[LayerState::kGame] = [] { return createInitialised<GameLayer>(); };

  // Popups.
  r.pops[LayerState::kMenuPop] = [] { return createInitialised<MenuPop>(); };
  r.pops[LayerState::kSettingPop] = [] { return createInitialised<SettingPop>(); };
  r.pops[LayerState::kHowToPlayerLayer] = [] { return createInitialised<HowToPlayerLayer>(); };
  r.pops[LayerState::kBalloonPop] = [] { return createInitialised<BalloonPop>(); };
  // Registered like the other popups; its place on the root scene comes from isRootPop, not from
  // this table.
  r.pops[LayerState::kTipMsgPop] = [] { return createInitialised<TipMsgPop>(); };
  r.pops[LayerState::kLoadingPop] = [] { return createInitialised<LoadingPop>(); };
  r.pops[LayerState::kWaitingPop] = [] { return createInitialised<WaitingPop>(); };
  // LayerMgr also posts kShowProp when asked to show or remove this one.
  r.pops[LayerState::kPropPop] = [] { return createInitialised<PropPop>(); };
  r.pops[LayerState::kPausePop] = [] { return createInitialised<PausePop>(); };
  r.pops[LayerState::kGameUpPop] = [] { return createInitialised<GameUpPop>(); };
  r.pops[LayerState::kGameOverPop] = [] { return createInitialised<GameOverPop>(); };
  r.pops[LayerState::kOutMovesPop] = [] { return createInitialised<OutMovesPop>(); };
  r.pops[LayerState::kGameCompletePop] = [] { return createInitialised<GameCompletePop>(); };
  r.pops[LayerState::kGameClearedPop] = [] { return createInitialised<GameClearedPop>(); };
  r.pops[LayerState::kGetExteaMovesPop] = [] { return createInitialised<GetExteaMovesPop>(); };
  r.pops[LayerState::kNoMoreTime] = [] { return createInitialised<NoMoreTime>(); };
  r.pops[LayerState::kNoMoreGrid] = [] { return createInitialised<NoMoreGrid>(); };
  r.pops[LayerState::kNoMoreLives] = [] { return createInitialised<NoMoreLives>(); };
  // An id without an entry, such as kCoinShopPop (133), makes hasClass return false, and showing
  // it only logs a line. The order of the entries has no effect, because the maps are keyed by id.
  r.pops[LayerState::kLifeShopPop] = [] { return createInitialised<LifeShopPop>(); };
  r.pops[LayerState::kShuffleTip] = [] { return createInitialised<ShuffleTip>(); };
  r.pops[LayerState::kTargetListPop] = [] { return createInitialised<TargetListPop>(); };
  r.pops[LayerState::kGuidePop] = [] { return createInitialised<GuidePop>(); };
}
