/*
 * Carries numbered messages between the game and its host. Outgoing calls end in the
 * sendMessageFromNative that takes a dictionary pointer, which flattens the dictionary and hands
 * it to the installed bridge. An incoming message is first held against a table of rules, and only
 * one that passes reaches the switch in handleMessage, which sets session flags, posts
 * notifications and gives the content to plugged-in receivers. Bridge, receivers and lives clock
 * are shared state that must be plugged in before a message needs them; a missing receiver costs
 * only its own share of the message.
 */
#include "managers/ProxyManager.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

#include <rapidjson/document.h>

#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "layers/BasePop.h"
#include "managers/AudioMgr.h"
#include "managers/DataMgr.h"
#include "managers/HostMessages.h"
#include "managers/LayerMgr.h"
#include "managers/LayerState.h"
#include "managers/Notifications.h"
#include "managers/SessionState.h"
#include "utils/SettingKeys.h"
#include "utils/Utils.h"
#include "utils/XmlDefault.h"

namespace {

// What the content of a host message must be for the message to be taken.
enum class Content {
  Any,                 // not read
  Text,                // read as plain text
  Number,              // a decimal integer
  JsonObject,          // a JSON object
  JsonObjectOrEmpty,   // a JSON object, or nothing at all
  JsonArrayOrEmpty,    // a JSON array, or nothing at all
};

// One row of the rule table. The content is checked only when the message's status equals
// contentStatus, or at every status for -1. So a failed player record may carry any text, while a
// successful one must be empty or a JSON object.
struct MessageRule {
  int id;
  const char* name;
  // The list does not own its numbers. The arrays behind the braces live as long as the table at
  // namespace scope, but a rule built in a function and returned would be left with dangling
  // statuses.
  std::initializer_list<int> statuses;  // empty: any status
  Content content;
  int contentStatus;  // the status at which the content is read; -1: every status
};

using namespace HostStatus;

// A new message needs a row here and a case in handleMessage: without the row it is dropped as
// unknown, without the case it is accepted and does nothing. The search stops at the first row
// with the id, so a second row for the same id would have no effect.
const MessageRule kRules[] = {
    {ToNative::kLogin, "login result", {kSuccess, kFailure}, Content::Any, -1},
    {ToNative::kLogout, "logout result", {kSuccess, kFailure}, Content::Any, -1},
    {ToNative::kEndApp, "end the app", {}, Content::Any, -1},
    {ToNative::kLoginState, "login state", {kSuccess, kFailure}, Content::Any, -1},
    // An empty record, friends list or server game data is a valid answer (a player with no friends, no data
    // on the server yet): the message still does its part, so the login goes on.
    {ToNative::kMeRecord, "player record", {kPending, kSuccess, kFailure}, Content::JsonObjectOrEmpty, kSuccess},
    {ToNative::kFriendsList, "friends list", {kSuccess, kFailure}, Content::JsonObjectOrEmpty, kSuccess},
    {ToNative::kLivesSent, "lives sent", {kSuccess, kFailure}, Content::Any, -1},
    {ToNative::kRequests, "open requests", {kSuccess, kFailure}, Content::JsonObjectOrEmpty, kSuccess},
    {ToNative::kRequestDone, "request done", {kSuccess, kFailure}, Content::Text, -1},
    {ToNative::kFriendsGameData, "friends' game data", {kSuccess, kFailure}, Content::JsonObject, kSuccess},
    {ToNative::kPicture, "picture", {}, Content::JsonObject, -1},
    {ToNative::kPermission, "permission", {kSuccess, kFailure}, Content::Any, -1},
    {ToNative::kServerGameData, "server game data", {}, Content::JsonObjectOrEmpty, kSuccess},
    {ToNative::kUploadEnd, "upload end", {kPending, kSuccess, kFailure}, Content::Any, -1},
    {ToNative::kReview, "review answer", {kSuccess, kFailure, kAskLater}, Content::Any, -1},
    {ToNative::kPermission2, "permission", {kSuccess, kFailure}, Content::Any, -1},
    {ToNative::kShowMessage, "show message", {}, Content::Any, -1},
    {ToNative::kReloadLocal, "reload local files", {}, Content::Any, -1},
    {ToNative::kRewardedInvites, "rewarded invites", {kSuccess, kFailure}, Content::JsonArrayOrEmpty, kSuccess},
    {ToNative::kNewInvite, "new invite", {kSuccess, kFailure}, Content::JsonObjectOrEmpty, kSuccess},
    {ToNative::kInviteCount, "invite count", {kSuccess, kFailure}, Content::Number, kSuccess},
    {ToNative::kProductPrice, "product price", {}, Content::JsonObjectOrEmpty, -1},
    {ToNative::kUpdateButtons, "update buttons", {}, Content::Any, -1},
    {ToNative::kPurchaseDone, "purchase completed", {}, Content::JsonObject, -1},
    {ToNative::kPurchaseFailed, "purchase not completed", {}, Content::Any, -1},
    {ToNative::kPurchaseWait, "purchase wait", {}, Content::Any, -1},
    {ToNative::kBackKey, "back key", {}, Content::Any, -1},
};

const MessageRule* ruleFor(int id) {
  for (const MessageRule& r : kRules)
    if (r.id == id) return &r;
  return nullptr;
}

// Text after the end of the JSON value counts as a parse error, and so does an empty text.
bool parseJson(const std::string& text, rapidjson::Document& doc) {
  // Iterative parsing: a deeply nested document cannot exhaust the stack.
  doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  return !doc.HasParseError();
}

// Accepts an optional minus followed by digits. A plus sign, a blank or a decimal point fails;
// leading zeros pass.
bool isDecimal(const std::string& text) {
  // Eighteen characters keep the value below 10^18, which fits a signed 64-bit number.
  if (text.empty() || text.size() > 18) return false;
  std::size_t i = text[0] == '-' ? 1 : 0;
  // A lone "-" has no digits: i is 1 and so is the size.
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// Why a content is not what the rule asks for; null when it is.
const char* contentProblem(const MessageRule& rule, int status, const std::string& content) {
  // At another status than the rule's, the content is not looked at, however malformed it is.
  if (rule.contentStatus != -1 && rule.contentStatus != status) return nullptr;
  rapidjson::Document doc;
  switch (rule.content) {
    case Content::Any:
    case Content::Text: return nullptr;
    case Content::Number: return isDecimal(content) ? nullptr : "not a number";
    case Content::JsonObjectOrEmpty:
      // Emptiness has to be tested before parsing, since the parser reports an empty text as an
      // error.
      if (content.empty()) return nullptr;
      [[fallthrough]];
    // Valid JSON of another kind is refused too: "[]" parses but is not an object.
    case Content::JsonObject: return parseJson(content, doc) && doc.IsObject() ? nullptr : "not a JSON object";
    case Content::JsonArrayOrEmpty:
      if (content.empty()) return nullptr;
      return parseJson(content, doc) && doc.IsArray() ? nullptr : "not a JSON array";
  }
  return nullptr;
}

// Tests only that the names are present at the top level; the values may be of any type, null
// included.
bool hasMembers(const std::string& content, std::initializer_list<const char*> names) {
  rapidjson::Document doc;
  if (!parseJson(content, doc) || !doc.IsObject()) return false;
  for (const char* n : names)
    if (!doc.HasMember(n)) return false;
  return true;
}

}  // namespace

// ---- game to host ----

bool ProxyManager::toPayload(const Dictionary* dictionary, std::vector<std::string>& out) {
  // Cleared first, so that a reused vector keeps no old pairs even when the answer is false.
  out.clear();
  if (!dictionary || dictionary->empty()) return false;
  out.reserve(dictionary->size() * 2);
  // The map is walked in key order, not in order of insertion: b=2 and a=1 travel as a, 1, b, 2.
  for (const auto& [key, value] : *dictionary) {
    out.push_back(key);
    out.push_back(value);
  }
  return true;
}

bool ProxyManager::sendMessageFromNative(int id, int status, const Dictionary* dictionary) {
  // Logged before the bridge is looked at, so an attempt without a host is counted as well.
  if (id == ToHost::kLogin) Analytics::getInstance()->logEvent("login_facebook", "login", "", 0);
  // True here means that the purchase must wait. Without a bridge the query gives false, and the
  // check below ends the call instead.
  if (id == ToHost::kBuy && getProductListInfo()) {
    SV_LOGI("purchase held back: the store's product list has not arrived");
    return false;
  }
  if (!bridge_) {
    SV_LOGD("no host: message %d not sent", id);
    return false;
  }
  std::vector<std::string> payload;
  const bool hasPayload = toPayload(dictionary, payload);
  // The payload is a local vector, so the pointer is good only during this call; a bridge that
  // works later must copy the strings.
  return bridge_->sendMessageFromNative(id, status, hasPayload ? &payload : nullptr);
}

long ProxyManager::getRemainingLifeTime() const {
  if (remainingLifeTime_) return remainingLifeTime_();
  return DataMgr::GetInstance()->getTotalRemainingTime();
}

void ProxyManager::sendLocalNotification(int id) {
  if (id != ToHost::kLivesReminder) {
    sendMessageFromNative(id, HostStatus::kNone);
    return;
  }
  // With reminders off, neither a reminder nor a cancellation is sent.
  if (!AudioMgr::GetInstance()->getOpenNotification()) return;
  const long left = getRemainingLifeTime();
  // With nothing left to wait for, a reminder would be pointless, so a cancellation goes out
  // instead. 0 seconds sends kCancelReminder; 90 sends kLivesReminder with remainingTime "90".
  if (left <= 0) {
    sendMessageFromNative(ToHost::kCancelReminder, HostStatus::kNone);
    return;
  }
  sendMessageFromNative(ToHost::kLivesReminder, HostStatus::kNone, Dictionary{{"remainingTime", std::to_string(left)}});
}

void ProxyManager::startGetPhotoByID(const std::string& id) {
  sendMessageFromNative(ToHost::kFetchPicture, HostStatus::kNone, Dictionary{{"fbId", id}});
}

std::string ProxyManager::getCahcePath() { return bridge_ ? bridge_->getCachePath() : std::string(); }
bool ProxyManager::isConnectionAvailable() { return bridge_ && bridge_->isConnectionAvailable(); }
bool ProxyManager::isTradictionalChinese() { return bridge_ && bridge_->isTradictionalChinese(); }

// Tells whether a purchase has to be held back. The session flag is set by handleMessage when a
// price document with both expected members arrives; from then on the store is not asked again.
bool ProxyManager::getProductListInfo() {
  if (SessionState::GetInstance()->hasProductList()) return false;
  return bridge_ && bridge_->validateProductIdentifiers();
}

// The bridge is only forgotten, not deleted, because the manager does not own it. Assigning a
// fresh Receivers also releases whatever the plugged-in functions had captured.
void ProxyManager::reset() {
  bridge_ = nullptr;
  receivers_ = Receivers();
  remainingLifeTime_ = nullptr;
}

// ---- host to game ----

bool ProxyManager::acceptMessage(int id, int status, const std::string& content) const {
  const MessageRule* rule = ruleFor(id);
  if (!rule) {
    SV_LOGW("host message %d (status %d) dropped: unknown id", id, status);
    return false;
  }
  // Size is tested before the content, so an oversized text does not reach the JSON parser.
  // Exactly 4,194,304 bytes still pass.
  if (content.size() > kMaxContentSize) {
    SV_LOGW("host message %d (%s) dropped: %zu bytes of content, more than %zu", id, rule->name, content.size(),
            kMaxContentSize);
    return false;
  }
  if (rule->statuses.size() > 0) {
    bool known = false;
    for (int s : rule->statuses) known = known || s == status;
    if (!known) {
      SV_LOGW("host message %d (%s) dropped: status %d", id, rule->name, status);
      return false;
    }
  }
  // The log gives the size and the reason but not the content itself.
  if (const char* problem = contentProblem(*rule, status, content)) {
    SV_LOGW("host message %d (%s) dropped: content of %zu bytes is %s", id, rule->name, content.size(), problem);
    return false;
  }
  return true;
}

// handleMessage relies on this gate: it does not check ids, statuses or document types again, so a
// new caller must go through acceptMessage as well.
void ProxyManager::sendMessageToNative(int id, int status, const std::string& content) {
  if (!acceptMessage(id, status, content)) return;
  handleMessage(id, status, content);
}

// Runs the receiver at once, inside the handling of the message, so it is done before the steps
// that follow in the same case. fn refers to the member of receivers_ itself: a receiver must not
// replace itself or call reset() while it runs.
template <class Fn, class... Args>
void ProxyManager::deliver(int id, const char* what, const Fn& fn, Args&&... args) {
  if (fn) {
    fn(std::forward<Args>(args)...);
    return;
  }
  SV_LOGI("host message %d: %s not taken (nothing receives it yet)", id, what);
}

void ProxyManager::tellLoginPop(int id, int status) {
  // dynamic_cast of null is null, so a login pop-up that is not there and one that is no
  // LoginInfoListener are both passed over quietly.
  if (auto* pop = dynamic_cast<LoginInfoListener*>(LayerMgr::GetInstance()->getPopByState(LayerState::kLoginPop)))
    pop->setLoginInfo(id, status);
}

void ProxyManager::onLoginState(int status) {
  SessionState* session = SessionState::GetInstance();
  session->setLogin(status == kSuccess);
  // After a failure sync is marked ready at once. After a success it is left alone here, and the
  // server game data message marks it.
  if (status == kFailure) session->setSyncReady(true);
  // Reading first spares a write when the setting already is -1.
  if (status == kSuccess && Utils::getIntegerForKey(SettingKeys::kConnectPrompt, SettingKeys::kDefaultConnectPrompt) != -1)
    Utils::setIntegerForKey(SettingKeys::kConnectPrompt, -1);
  NotificationCenter::getInstance()->postNotification(Notification::kPopNum);
}

void ProxyManager::onUploadEnd(int status) {
  DataMgr* model = DataMgr::GetInstance();
  // Pending opens an upload; a later success or failure closes it. The sequence pending, success
  // reaches uploadGameDataComplete, while a success on its own is dropped below.
  if (status == kPending) {
    model->setUploadInFlight(true);
    return;
  }
  // An answer to an upload that is not in flight (a repeated or stray answer) would merge local changes
  // the server never received, and they would never be uploaded.
  if (!model->isUploadInFlight()) {
    SV_LOGW("host message %d (upload end, status %d) dropped: no upload in flight", ToNative::kUploadEnd, status);
    return;
  }
  if (status == kSuccess)
    model->uploadGameDataComplete();
  else
    model->uploadGameDataFailed();
}

// "Ask later" sets the countdown to 5; success and failure both store -1.
void ProxyManager::onReview(int status) {
  // The review countdown always lives in the device store, whoever is logged in.
  XmlDefault::getInstance()->setIntegerForKey(SettingKeys::kReviewCount, status == kAskLater ? 5 : -1);
}

// Success means that the wait begins and opens the pop-up. Any other status ends it, and does
// nothing when no such pop-up is found.
void ProxyManager::onPurchaseWait(int status) {
  LayerMgr* layers = LayerMgr::GetInstance();
  if (status == kSuccess) {
    layers->showLayerByState(LayerState::kBuyWaitPop);
    return;
  }
  if (BasePop* wait = layers->getPopByState(LayerState::kBuyWaitPop)) wait->clickCloseCallback(nullptr);
}

// Expects a message that acceptMessage has passed. Where a case both delivers content and posts a
// notification, the delivery comes first, so that listeners find the new data in place.
void ProxyManager::handleMessage(int id, int status, const std::string& content) {
  NotificationCenter* nc = NotificationCenter::getInstance();
  SessionState* session = SessionState::GetInstance();
  Receivers& r = receivers_;
  switch (id) {
    case ToNative::kLogin:
      // The content is read here although the rule leaves it unchecked: "1" counts as a new user,
      // anything else, even empty, as an old one. A failure is logged as such whatever the
      // content.
      Analytics::getInstance()->logEvent("login_facebook", "loginResult",
                                         status == kFailure ? "loginFailed" : (content == "1" ? "newUser" : "oldUser"), 0);
      onLoginState(status);
      // The pop-up is shown first because tellLoginPop looks it up and does nothing when there is
      // none.
      LayerMgr::GetInstance()->showLayerByState(LayerState::kLoginPop);
      tellLoginPop(id, status);
      break;
    case ToNative::kLoginState: onLoginState(status); break;
    case ToNative::kLogout:
      deliver(id, "logout", r.onLogout);
      nc->postNotification(Notification::kPopNum);
      session->setSyncReady(true);
      // The steps above run for a failed logout too; only a successful one is told to the login
      // pop-up.
      if (status == kSuccess) tellLoginPop(id, status);
      break;
    case ToNative::kEndApp: Director::getInstance()->end(); break;
    case ToNative::kMeRecord:
      SV_LOGI("host message 103: player record of %zu bytes", content.size());
      // Pending already counts as logged in. A failure leaves the flag as it was.
      if (status == kPending || status == kSuccess) session->setLogin(true);
      if (status == kSuccess) deliver(id, "player record", r.addMeInfo, content);
      tellLoginPop(id, status);
      break;
    case ToNative::kFriendsList:
      if (status == kSuccess) deliver(id, "friends list", r.addFriendsInfo, content);
      nc->postNotification(Notification::kUpdateFriend);
      break;
    case ToNative::kLivesSent: deliver(id, "lives sent", r.delUserToSendList, status == kSuccess); break;
    case ToNative::kRequests:
      SV_LOGI("host message 110: open requests of %zu bytes", content.size());
      // The receiver is called on failure as well, but with an empty text, because content sent
      // with a failure has not been checked.
      deliver(id, "open requests", r.addEmailInfo, status == kSuccess ? content : std::string());
      nc->postNotification(Notification::kUpdateEmail);
      break;
    case ToNative::kRequestDone:
      if (status == kSuccess)
        deliver(id, "used request", r.useEmailInfo, content);
      else
        deliver(id, "dropped request", r.delEmailInfo, content);
      nc->postNotification(Notification::kUpdateEmail);
      break;
    case ToNative::kFriendsGameData:
      // Only success posts kUpdateFriendFinished; kUpdateFriend and the login pop-up hear of both
      // outcomes.
      if (status == kSuccess) {
        deliver(id, "friends' game data", r.updateFriendsInfo, content);
        nc->postNotification(Notification::kUpdateFriendFinished);
      }
      nc->postNotification(Notification::kUpdateFriend);
      tellLoginPop(id, status);
      break;
    case ToNative::kPicture: deliver(id, "picture state", r.setPictureState, content, status); break;
    case ToNative::kPermission:
    case ToNative::kPermission2: session->setPermission(status == kSuccess); break;
    case ToNative::kServerGameData:
      SV_LOGI("host message 116: server game data of %zu bytes", content.size());
      if (status == kSuccess) deliver(id, "server game data", r.updateMeInfo, content);
      // Either outcome ends the wait for server data. This message may carry any status, and one
      // that is neither reaches only the login pop-up.
      if (status == kSuccess || status == kFailure) {
        session->setSyncReady(true);
        nc->postNotification(Notification::kLoginSucceed);
      }
      tellLoginPop(id, status);
      break;
    case ToNative::kUploadEnd: onUploadEnd(status); break;
    case ToNative::kReview: onReview(status); break;
    case ToNative::kShowMessage:
      // Not over the loading screen, nor before any screen is up: the message box would stand alone.
      if (LayerMgr::GetInstance()->getCurrentLayer() && LayerMgr::GetInstance()->getCurrentState() != LayerState::kLoad)
        LayerMgr::GetInstance()->showLayerByState(LayerState::kTipMsgPop, DataMap{{DataMapKey::kPopID, TipCode::kPermission}});
      break;
    case ToNative::kReloadLocal: deliver(id, "reload of the friends and messages files", r.reloadLocalSocial); break;
    case ToNative::kRewardedInvites:
      if (status == kSuccess) deliver(id, "rewarded invites", r.addRewardedInvites, content);
      break;
    case ToNative::kNewInvite:
      if (status == kSuccess) deliver(id, "new invite", r.addRewardNewInvite, content);
      break;
    case ToNative::kInviteCount:
      // The rule checks for a number only at success, so only then can the text be converted: "12"
      // is logged as 12.
      if (status == kSuccess)
        Analytics::getInstance()->logEvent("invite_rewards", "invite", "inviteFriends", std::strtol(content.c_str(), nullptr, 10));
      break;
    case ToNative::kProductPrice:
      // The rule lets an empty price through; it ends here without reaching the receiver.
      if (content.empty()) break;
      // Both members must be present for the product list to count as arrived, which lets
      // purchases go out without asking the store. A document such as {} sets no flag but is still
      // delivered.
      if (hasMembers(content, {"productId", "productPrice"})) session->setProductList(true);
      deliver(id, "product price", r.setProductPrice, content);
      break;
    case ToNative::kUpdateButtons: nc->postNotification(Notification::kUpdateBtn); break;
    case ToNative::kPurchaseDone: deliver(id, "completed purchase", r.purchaseCompleted, content); break;
    case ToNative::kPurchaseFailed: deliver(id, "failed purchase", r.purchaseFailed, status); break;
    case ToNative::kPurchaseWait: onPurchaseWait(status); break;
    case ToNative::kBackKey: LayerMgr::GetInstance()->goBack(); break;
    // Each id in kRules has a case above, so accepted messages do not end here at present.
    default: break;
  }
}
