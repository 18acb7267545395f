#pragma once
// State ids name every screen and popup; the maps that travel with them when they are shown.

#include <map>
#include <string>

namespace LayerState {

inline constexpr int kNone = 0;

// Screens (children of the root scene, one at a time).
inline constexpr int kLoad = 5;
inline constexpr int kMain = 6;
inline constexpr int kLevel = 7;
inline constexpr int kGame = 8;

// Popups on the root scene: they survive screen changes.
inline constexpr int kLoginPop = 10;
inline constexpr int kTipMsgPop = 134;

// Popups on the current screen, drawn in the order of their ids.
inline constexpr int kMenuPop = 101;
inline constexpr int kSettingPop = 102;
inline constexpr int kHowToPlayerLayer = 103;
inline constexpr int kEmailPop = 104;
inline constexpr int kFriendPop = 105;
inline constexpr int kShuffleTip = 106;
inline constexpr int kPausePop = 107;
inline constexpr int kPropPop = 108;
inline constexpr int kGameUpPop = 109;
inline constexpr int kGameOverPop = 110;
inline constexpr int kOutMovesPop = 112;
inline constexpr int kGameCompletePop = 113;
inline constexpr int kGuidePop = 114;
inline constexpr int kBalloonPop = 115;
inline constexpr int kGameClearedPop = 116;
inline constexpr int kTargetListPop = 117;
inline constexpr int kInviteRewardPop = 118;
inline constexpr int kReceiveRewardPop = 119;
inline constexpr int kDailyBonus2Pop = 121;
inline constexpr int kGetExteaMovesPop = 122;
inline constexpr int kNoMoreTime = 123;
inline constexpr int kNoMoreGrid = 124;
inline constexpr int kPropShopPop = 125;
inline constexpr int kNoMoreLives = 127;
inline constexpr int kLifeShopPop = 128;
inline constexpr int kAskFriendsPop = 129;
inline constexpr int kOneTO1Pop = 130;
inline constexpr int kOneTO2Pop = 131;
inline constexpr int kOneTO12Pop = 132;
inline constexpr int kCoinShopPop = 133;
inline constexpr int kConnectFacebookPop = 135;
inline constexpr int kLoadingPop = 136;
inline constexpr int kWaitingPop = 137;
inline constexpr int kBuyWaitPop = 138;

// Ids of the popups a screen may hold (111, 120 and 126 name nothing).
inline constexpr int kFirstScreenPop = 101;
inline constexpr int kLastScreenPop = 138;

// Draw orders on the root scene, and of a popup on its screen (its id above this base).
inline constexpr int kBackgroundOrder = 0;
inline constexpr int kScreenOrder = 1;
inline constexpr int kRootPopOrder = 2;
inline constexpr int kScreenPopOrderBase = 1000;

// A state id below 100 other than the login popup names a screen; everything else a popup.
constexpr bool isScreen(int state) { return state < 100 && state != kLoginPop; }
constexpr bool isRootPop(int state) { return state == kLoginPop || state == kTipMsgPop; }

}  // namespace LayerState

// Message codes of the message box (state 134), handed under "POP_ID".
namespace TipCode {

inline constexpr int kBuySuccess = 11;    // the items received, in a row
inline constexpr int kBuyFailure = 12;
inline constexpr int kBuyCancelled = 13;
inline constexpr int kOrderWorking = 14;  // a purchase is still in progress
inline constexpr int kInviteAbout = 15;
inline constexpr int kFreeGift = 16;      // the first-win gift of level 15
inline constexpr int kAboutUs = 17;
inline constexpr int kLogout = 18;        // the log-out question
inline constexpr int kExitGame = 19;      // the quit question
inline constexpr int kPermission = 21;    // the host asks for a permission
inline constexpr int kUnavailable = 22;   // a feature this build does not have yet

}  // namespace TipCode

// Small integers handed to a screen or popup when it is shown, by key.
using DataMap = std::map<std::string, long>;
// Only popups receive it: per key, a map of codes (the message box reads its message codes under "POP_ID").
using CodeMap = std::map<std::string, std::map<int, int>>;

namespace DataMapKey {

inline constexpr const char* kLayerID = "LAYER_ID";  // a state id to go to or come back to
inline constexpr const char* kPopID = "POP_ID";      // a popup state id, or a message code of the message box
inline constexpr const char* kPopType = "POP_TYPE";
inline constexpr const char* kPopValue = "POP_VALUE";
inline constexpr const char* kPropID = "PROP_ID";    // a booster id 1001..1015

}  // namespace DataMapKey
