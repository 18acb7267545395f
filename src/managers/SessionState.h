#pragma once
// What the shell knows about this run of the app beside the game model: the login attempt and its
// outcome, the host's permissions, the store's product list, the screen's shape and the reload clock of
// the messages. None of it is saved; start-up clears it.

#include "utils/Singleton.h"

class SessionState : public Singleton<SessionState> {
 public:
  SessionState() = default;

  // A player is logged in.
  bool getLogin() const { return f_.login; }
  void setLogin(bool on) { f_.login = on; }
  // The host granted the social permission.
  bool getPermission() const { return f_.permission; }
  void setPermission(bool on) { f_.permission = on; }
  // The login attempt has ended, one way or the other: uploads may start.
  bool isSyncReady() const { return f_.syncReady; }
  void setSyncReady(bool on) { f_.syncReady = on; }
  // The store's first price has arrived.
  bool hasProductList() const { return f_.productList; }
  void setProductList(bool on) { f_.productList = on; }
  // The device frame is wider than 2:3 (tablets): the level screen scales its background to the width.
  bool isWideAspect() const { return f_.wideAspect; }
  void setWideAspect(bool on) { f_.wideAspect = on; }
  // A won level waits to show its unlock animation on the map.
  bool isNextLevelAnimation() const { return f_.nextLevelAnimation; }
  void setNextLevelAnimation(bool on) { f_.nextLevelAnimation = on; }
  // When the host was last asked for every incoming request, seconds since 1970.
  long getReloadAllMsgTime() const { return f_.reloadAllMsgTime; }
  void setReloadAllMsgTime(long t) { f_.reloadAllMsgTime = t; }

  void reset() { f_ = {}; }

 private:
  struct Flags {
    bool login = false;
    bool permission = false;
    bool syncReady = false;
    bool productList = false;
    bool wideAspect = false;
    bool nextLevelAnimation = false;
    long reloadAllMsgTime = 0;
  };
  Flags f_;
};
