#pragma once
// The game's end of the bridge to the host side of the app. One operation sends a numbered message to the
// host, one entry point receives the host's messages (always on the engine's main thread), and a few
// direct queries return at once. What the host is (the phone's platform code, our desktop host, a test)
// stays behind HostBridge.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "utils/Singleton.h"

// The host methods the game calls. A bridge that is not installed is a host method that cannot be found.
class HostBridge {
 public:
  virtual ~HostBridge() = default;
  // payload: key 1, value 1, key 2, value 2, ...; null when the game passes no dictionary.
  virtual bool sendMessageFromNative(int id, int status, const std::vector<std::string>* payload) = 0;
  // A folder for downloaded files; empty when there is none.
  virtual std::string getCachePath() = 0;
  virtual bool isConnectionAvailable() = 0;
  virtual bool isTradictionalChinese() = 0;
  // Asks the store to validate the product ids; true means a purchase must not be sent now.
  virtual bool validateProductIdentifiers() = 0;
};

// The login popup takes the outcome of each step of a login.
class LoginInfoListener {
 public:
  virtual ~LoginInfoListener() = default;
  virtual void setLoginInfo(int id, int status) = 0;
};

class ProxyManager : public Singleton<ProxyManager> {
 public:
  using Dictionary = std::map<std::string, std::string>;

  // Host texts larger than this are refused: a damaged or hostile host must not exhaust memory.
  static constexpr std::size_t kMaxContentSize = 4u * 1024u * 1024u;

  ProxyManager() = default;

  // Null: no host (every send returns false, every query its failure value).
  void setBridge(HostBridge* bridge) { bridge_ = bridge; }
  HostBridge* getBridge() const { return bridge_; }

  // ---- game to host ----
  // False when the host cannot be reached or refuses; a purchase (2005) before the store's product list
  // arrived is not sent when the store says so.
  bool sendMessageFromNative(int id, int status, const Dictionary* dictionary = nullptr);
  bool sendMessageFromNative(int id, int status, const Dictionary& dictionary) {
    return sendMessageFromNative(id, status, &dictionary);
  }
  // 9001: the lives-full reminder with the seconds left, when reminders are on (9003 when the lives are
  // full). Any other id is sent as it is.
  void sendLocalNotification(int id);
  // The picture of a player or friend (113).
  void startGetPhotoByID(const std::string& id);
  // The flat form a dictionary travels in; an absent or empty dictionary travels as no array at all.
  static bool toPayload(const Dictionary* dictionary, std::vector<std::string>& out);

  std::string getCahcePath();
  bool isConnectionAvailable();
  bool isTradictionalChinese();
  // False at once once the product list has arrived; else the store's answer to validating the ids.
  bool getProductListInfo();

  // Seconds until the lives are full, for the reminder; the lives clock plugs itself in here. Without
  // one it is worked out from the stored lives and refill start.
  void setRemainingLifeTime(std::function<long()> fn) { remainingLifeTime_ = std::move(fn); }
  long getRemainingLifeTime() const;

  // ---- host to game ----
  // The entry point. A message that is not what its id promises (unknown id, a status the message does
  // not have, content that is not the document it should be, or is too large) is logged once and
  // dropped, before anything changes.
  void sendMessageToNative(int id, int status, const std::string& content);

  // What the messages hand to the social, messages, purchase and upload code; each is plugged in by the
  // code that owns it. A message whose receiver is not plugged in yet still does its own part (flags,
  // notifications) and logs that the rest was not taken.
  struct Receivers {
    std::function<void(const std::string& record)> addMeInfo;          // 103, status 10
    std::function<void(const std::string& list)> addFriendsInfo;       // 104, status 10
    std::function<void(bool sent)> delUserToSendList;                  // 108
    std::function<void(const std::string& requests)> addEmailInfo;     // 110 (empty text on 11)
    std::function<void(const std::string& id)> useEmailInfo;           // 111, status 10
    std::function<void(const std::string& id)> delEmailInfo;           // 111, status 11
    std::function<void(const std::string& data)> updateFriendsInfo;    // 112, status 10
    std::function<void(const std::string& doc, int status)> setPictureState;  // 113
    std::function<void(const std::string& data)> updateMeInfo;         // 116, status 10
    std::function<void()> onLogout;                                    // 2
    std::function<void()> reloadLocalSocial;                           // 126
    std::function<void(const std::string& list)> addRewardedInvites;   // 127, status 10
    std::function<void(const std::string& invite)> addRewardNewInvite; // 128, status 10
    std::function<void(const std::string& price)> setProductPrice;     // 2000
    std::function<void(const std::string& order)> purchaseCompleted;   // 2002
    std::function<void(int status)> purchaseFailed;                    // 2003
  };
  Receivers& getReceivers() { return receivers_; }

  // Back to a fresh process: no bridge, no receivers, no lives clock (tests).
  void reset();

 private:
  bool acceptMessage(int id, int status, const std::string& content) const;
  void handleMessage(int id, int status, const std::string& content);
  void onLoginState(int status);
  void onUploadEnd(int status);
  void onReview(int status);
  void onPurchaseWait(int status);
  void tellLoginPop(int id, int status);
  template <class Fn, class... Args>
  void deliver(int id, const char* what, const Fn& fn, Args&&... args);

  HostBridge* bridge_ = nullptr;
  Receivers receivers_;
  std::function<long()> remainingLifeTime_;
};
