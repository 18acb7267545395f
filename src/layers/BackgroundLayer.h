#pragma once
// The one background under every screen, kept for the whole run: the title picture behind the loading
// and home screens; in state 7 the scrolling map of one stage, with its level buttons and stars, the
// current-level marker, the avatars and the animated decorations, where the unlock of the next level and
// the flight to the next stage play after a win. The level play screen draws its own background, so there
// it shows nothing.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layers/BaseLayer.h"

class Event;
class SkeletonAnimation;
class Sprite;
class SpriteBatchNode;
class Touch;
namespace ui {
class ScrollView;
}

// One map decoration of the table: skeleton file pair and the animation it plays.
struct LevelAnimation {
  std::string json;
  std::string atlas;
  std::string animation;
};

// A person drawn on the map: the player or a friend, at the level they have reached.
struct MapUser {
  std::string id;
  std::string picName;  // empty: the default picture
  int passedLevel = 0;  // the highest level passed
  bool self = false;
  int order = 0;        // draw order of a friend's avatar
};

class BackgroundLayer : public BaseLayer {
 public:
  static constexpr const char* kTitlePicture = "Begin background.jpg";
  static constexpr int kPictureTag = 100;
  static constexpr int kBatchCapacity = 200;
  static constexpr float kPressedScale = 1.25f;
  static constexpr const char* kMarkerName = "maxlevel";
  static constexpr int kSelfAvatarOrder = 100000000;

  BackgroundLayer();
  ~BackgroundLayer() override;
  const char* getTypeName() const override { return "BackgroundLayer"; }

  // Every screen change: what was shown for the last state goes, then what this state shows comes.
  virtual void setState(int state);
  int getState() const { return state_; }

  // ---- the level map ----
  // Forgets the player's avatar and rebuilds the map.
  void delayUpdateNewStage(float dt);
  void delayUpdateNewStage2();
  // Observer of "NOTIFICATION_UPDATE_STAGE": the map is rebuilt on the next tick.
  void updateNewStage();
  // Observer of "NOTIFICATION_NEXT_LEVEL" ("level|popup id|popup value").
  void playNewLevelAnimation(const std::string& payload);
  void openNewLevelAnimation(Node* button, int popId, int popValue);
  void openBalloomNewLevelAnimation(int level, int popId, int popValue);
  void delayshowLayerByState(int popId, int popValue);
  void showBalloon();
  std::shared_ptr<Sprite> createLevelSprite(int level, int playMaxLevel, int type, int stars, const Vec2& position);

  bool onLevelTouchBegan(Sprite* button, Touch* touch);
  void onLevelTouchMoved(Sprite* button, Touch* touch);
  void onLevelTouchEnded(Sprite* button, Touch* touch);

  // The people drawn on the map. Until the friends list exists it holds the player alone.
  void setUserList(std::vector<MapUser> users) {
    users_ = std::move(users);
    usersGiven_ = true;
  }
  const std::vector<MapUser>& getUserList() const { return users_; }
  const std::map<int, LevelAnimation>& getDecorationTable() const { return decorations_; }

  // ---- what is built, for the screen above and for tests ----
  bool isMapBuilt() const { return content_ != nullptr; }
  int getDisplayedStage() const { return displayedStage_; }
  ui::ScrollView* getScrollView() const { return scroll_; }
  Node* getStageLayout() const { return stageLayout_.get(); }
  Node* getContentLayout() const { return content_.get(); }
  SpriteBatchNode* getBatchNode() const { return batch_.get(); }
  Node* getAvatar() const { return avatar_.get(); }
  int getPendingLevel() const { return pending_.level; }
  // The button of an open level, or null.
  Sprite* getLevelButton(int level) const;
  // Vertical scroll position: 0 the top of the map, 100 its bottom.
  float getScrollPercent() const;
  float getButtonHeight() const { return buttonHeight_; }

 private:
  struct Pending {
    int level = -1;
    int popId = 0;
    int popValue = 0;
  };

  void showTitlePicture();
  void fillDecorationTable();
  void clearMap();
  NodePtr loadStageLayout(int stage, int playMax);
  void addLevel(int level, int playMax, bool reached);
  void addLockedLevel(int level, const Vec2& at, int type);
  void addStars(const Vec2& at, int stars);
  void addAvatars(int level, const Vec2& at);
  NodePtr makeAvatar(const MapUser& user, bool self);
  void addDecorations(int stage);
  void aimScroll(float buttonY);
  void jumpScroll();
  void listenToButton(const std::shared_ptr<Sprite>& button);
  void runUnlock(Sprite* button, float delay, int popId, int popValue);
  void defaultUsers();

  int state_ = LayerState::kNone;
  ui::ScrollView* scroll_ = nullptr;
  NodePtr stageLayout_;
  NodePtr content_;
  std::shared_ptr<SpriteBatchNode> batch_;
  NodePtr avatar_;
  float buttonHeight_ = 0;
  int displayedStage_ = 0;
  Sprite* pressed_ = nullptr;
  Vec2 touchStart_;
  Pending pending_;
  float scrollTarget_ = -1;  // the inner container's wanted y, or negative for a percent target
  float scrollPercent_ = 100;
  float mapScale_ = 1;  // the map drawn larger on screens wider than it
  std::vector<MapUser> users_;
  bool usersGiven_ = false;
  std::map<int, LevelAnimation> decorations_;
};
