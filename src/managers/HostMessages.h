#pragma once
// The numbered messages between the game and the host side of the app, and their status codes. The same
// number can mean different things in the two directions, so each direction has its own names.

namespace HostStatus {

inline constexpr int kNone = 0;        // every message the game sends, except the review request
inline constexpr int kPending = 9;     // review request; upload in flight; player record without data
inline constexpr int kSuccess = 10;
inline constexpr int kFailure = 11;
inline constexpr int kAskLater = 12;   // review: ask again in five starts
inline constexpr int kPurchaseFailed = 2;
inline constexpr int kPurchaseCancelled = 3;
inline constexpr int kPurchaseOther = 4;

}  // namespace HostStatus

// Game to host.
namespace ToHost {

inline constexpr int kLogin = 1;
inline constexpr int kLogout = 2;
inline constexpr int kForeground = 6;
inline constexpr int kBackground = 8;
inline constexpr int kLoginState = 101;
inline constexpr int kInviteDialog = 106;
inline constexpr int kSendLives = 108;
inline constexpr int kAskLives = 109;
inline constexpr int kDropRequests = 111;
inline constexpr int kFriendsGameData = 112;
inline constexpr int kFetchPicture = 113;
inline constexpr int kPermission = 115;
inline constexpr int kUploadScores = 117;
inline constexpr int kUploadProgress = 118;
inline constexpr int kUploadItem = 119;
inline constexpr int kUploadEnd = 120;
inline constexpr int kReview = 121;
inline constexpr int kStorePage = 123;
inline constexpr int kReportPurchase = 1006;
inline constexpr int kReportStoredPurchase = 1007;
inline constexpr int kPurchaseRecord = 1008;
inline constexpr int kBuy = 2005;
inline constexpr int kQuit = 2008;
inline constexpr int kDimension = 2009;
inline constexpr int kResultPopup = 3000;
inline constexpr int kLivesReminder = 9001;
inline constexpr int kAppState = 9002;
inline constexpr int kCancelReminder = 9003;
inline constexpr int kForegroundDone = 9004;
inline constexpr int kContactByEmail = 9999;

}  // namespace ToHost

// Host to game.
namespace ToNative {

inline constexpr int kLogin = 1;
inline constexpr int kLogout = 2;
inline constexpr int kEndApp = 10;
inline constexpr int kLoginState = 101;
inline constexpr int kMeRecord = 103;
inline constexpr int kFriendsList = 104;
inline constexpr int kLivesSent = 108;
inline constexpr int kRequests = 110;
inline constexpr int kRequestDone = 111;
inline constexpr int kFriendsGameData = 112;
inline constexpr int kPicture = 113;
inline constexpr int kPermission = 115;
inline constexpr int kServerGameData = 116;
inline constexpr int kUploadEnd = 120;
inline constexpr int kReview = 121;
inline constexpr int kPermission2 = 122;
inline constexpr int kShowMessage = 125;
inline constexpr int kReloadLocal = 126;
inline constexpr int kRewardedInvites = 127;
inline constexpr int kNewInvite = 128;
inline constexpr int kInviteCount = 129;
inline constexpr int kProductPrice = 2000;
inline constexpr int kUpdateButtons = 2001;
inline constexpr int kPurchaseDone = 2002;
inline constexpr int kPurchaseFailed = 2003;
inline constexpr int kPurchaseWait = 2004;
inline constexpr int kBackKey = 10000;

}  // namespace ToNative
