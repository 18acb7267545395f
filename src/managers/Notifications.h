/*
 * Gives posters and observers one shared constant per notification, so a mistyped name fails to
 * compile instead of silently matching nothing. The payload carries no mark of its kind, so both
 * sides must agree on its form from the name alone.
 */
#pragma once
// Every notification name the game posts or observes, named once. Payloads are short texts: a decimal
// number, three numbers joined by vertical bars ("%d|%d|%d"), or a player id.

namespace Notification {

inline constexpr const char* kClosePop = "NOTIFICATION_CLOSE_POP";
// The payload "16|117|0" would mean level 16, popup 117 and popup value 0; the order of the fields
// is fixed.
inline constexpr const char* kNextLevel = "NOTIFICATION_NEXT_LEVEL";            // level|popup id|popup value
inline constexpr const char* kUpdateStage = "NOTIFICATION_UPDATE_STAGE";
inline constexpr const char* kLoadStage = "NOTIFICATION_LOAD_STAGE";
inline constexpr const char* kUpdateLayout = "NOTIFICATION_UPDATE_LAYOUT";
inline constexpr const char* kShowMenu = "NOTIFICATION_SHOW_MENU";
inline constexpr const char* kShowCoinLife = "NOTIFICATION_SHOW_COINLIFE";      // 1 show, other hide
inline constexpr const char* kUpdateActivity = "NOTIFICATION_UPDATE_ACTIVITY";
// ModelEvents::kUpdateProp is an alias of this constant, so a change to the text reaches both.
inline constexpr const char* kUpdateProp = "NOTIFICATION_UPDATE_PROP";          // the item whose count changed
inline constexpr const char* kUpdateBtn = "NOTIFICATION_UPDATE_BTN";
inline constexpr const char* kPopNum = "NOTIFICATION_POP_NUM";
inline constexpr const char* kLoginSucceed = "NOTIFICATION_LOGIN_SUCCEED";
inline constexpr const char* kUpdateInviteState = "NOTIFICATION_UPDATE_INVITE_STATE";
inline constexpr const char* kRemoveListItem = "NOTIFICATION_REMOVE_LIST_ITEM";  // a player id
// This name and the next two lack the NOTIFICATION_ prefix, so code must not rely on the prefix to
// recognise a notification.
inline constexpr const char* kUpdateFriendFinished = "UPDATE_FRIEND_FINISHED";
inline constexpr const char* kUpdateFriend = "UPDATE_FRIEND";
inline constexpr const char* kUpdateEmail = "UPDATE_EMAIL";
inline constexpr const char* kSelectProp = "NOTIFICATION_SELECT_PROP";
// LayerMgr posts "1" before it looks up or attaches the popup, and "0" before it removes it, so
// the payload tells an observer more than the node tree does at that moment.
inline constexpr const char* kShowProp = "NOTIFICATION_SHOW_PROP";              // 1 shown, 0 removed
// This text begins with the whole of kUpdateProp's text, so names must be compared in full and not
// by their start.
inline constexpr const char* kUpdatePropTxt = "NOTIFICATION_UPDATE_PROP_TXT";
inline constexpr const char* kConfirmRearrange = "NOTIFICATION_CONFIRM_REARRANGE";
inline constexpr const char* kShowTip = "NOTIFICATION_SHOW_TIP";
inline constexpr const char* kShuffleChocolate = "NOTIFICATION_SHUFFLE_CHOCOLATE";
inline constexpr const char* kUpdateMoves = "NOTIFICATION_UPDATE_MOVES";
inline constexpr const char* kExchangeFinished = "NOTIFICATION_EXCHANGE_FINISHED";
inline constexpr const char* kGuideOver = "NOTIFICATION_GUIDE_OVER";
inline constexpr const char* kRemoveWinAnimate = "NOTIFICATION_REMOVE_WIN_ANIMATE";
inline constexpr const char* kPlayBombAnim = "NOTIFICATION_PLAY_BOMB_ANIM";
inline constexpr const char* kPlayUpAnimalAnim = "NOTIFICATION_PLAY_UPANIMAL_ANIM";
// The payload "3|4|2" would mean row 3, column 4 and effect 2.
inline constexpr const char* kPlayAnimation = "NOTIFICATION_PLAY_ANIMATION";    // row|column|effect
inline constexpr const char* kUpdateTarget = "NOTIFICATION_UPDATE_TARGET";
// Like kUpdatePropTxt, this one extends another name, kUpdateTarget, and is a separate
// notification.
inline constexpr const char* kUpdateTargetNum = "NOTIFICATION_UPDATE_TARGET_NUM";
inline constexpr const char* kCancelUseProp = "NOTIFICATION_CANCEL_USEPROP";
inline constexpr const char* kSwapAnimal = "NOTIFICATION_SWAP_ANIMAL";
inline constexpr const char* kRemovePop = "NOTIFICATION_REMOVE_POP";
inline constexpr const char* kSelectItem = "NOTIFICATION_SELECT_ITEM";
inline constexpr const char* kUpdateTile = "NOTIFICATION_UPDATE_TILE";
inline constexpr const char* kUpdateChain = "NOTIFICATION_UPDATE_CHAIN";
inline constexpr const char* kUpdateGuide = "NOTIFICATION_UPDATE_GUIDE";

}  // namespace Notification
