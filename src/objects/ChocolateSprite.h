#pragma once
// The visual of one piece on the level-play board: a node standing at its cell centre, holding the piece's
// picture (a frame named by the piece tables) and running the piece's small motions on that picture. The screen
// keeps the node in its piece layer and sets its position and draw order; the piece keeps an opaque handle to it
// (Chocolate::getSprite), which the rules never use.
//
// Every small motion runs on the picture as the action tagged kMotionTag, so a new motion replaces the one
// running: the landing bounce, the squash after a shuffle, the jump, the shake and the hint nudge.
//
// What stands on the piece is drawn as children of the sprite, back to front: the cloud's floor, the box's
// floor, the piece picture, the box or shell, the chain, the cloud.

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

class Chocolate;
class Label;
class SkeletonAnimation;

class ChocolateSprite : public Node {
 public:
  // Draw orders of a piece sprite in the piece layer.
  static constexpr int kBoardOrder = 48;      // standing on the board
  static constexpr int kNewOrder = 102;       // made for a piece that enters from above
  static constexpr int kMovedOrder = 100;     // the piece the player moves
  static constexpr int kPartnerOrder = 90;    // the piece it changes places with
  static constexpr int kShuffleOrder = 999;   // travelling to its new cell in a shuffle
  // Children.
  static constexpr int kCloudBelowOrder = 1;
  static constexpr int kLockBgOrder = 2;
  static constexpr int kPictureOrder = 3;
  static constexpr int kLockOrder = 5;
  static constexpr int kChainOrder = 6;
  static constexpr int kCloudOrder = 7;
  static constexpr int kOwnAnimationTag = 999; // a cloud machine's animation on its cloud picture
  static constexpr int kMotionTag = 100;      // the picture's running motion
  static constexpr int kMoveTag = 345;        // a slide of the whole sprite into its cell
  static constexpr int kSelectTag = 676;      // the selection frame
  static constexpr int kSelectOrder = 0;
  static constexpr int kBombLabelTag = 998;   // a countdown bomb's number, in the creature container
  static constexpr int kIdleTag = 669;        // the next step of an own animation's idle cycle
  static constexpr int kClimbOrder = 90;      // a climbing up-animal
  static constexpr float kClimbTime = 0.3f;   // what a climb counts for the turn
  static constexpr float kSlideTime = 0.13333334f;

  static std::shared_ptr<ChocolateSprite> create();
  ChocolateSprite() = default;
  const char* getTypeName() const override { return "ChocolateSprite"; }

  // Binds the sprite to its piece, makes the picture when the piece has one, and refreshes it.
  void initChocolate(Chocolate* piece);
  Chocolate* getChocolate() const { return piece_; }
  // The picture node (null for a piece without a picture).
  Sprite* getPicture() const { return picture_.get(); }
  // Shows the piece's current picture (a piece whose identity changed shows its new form); hidden when the piece
  // has no picture name. full also refreshes what stands on the piece (the board presentation fills that in).
  void updateChocolate(bool full);
  // The frame the picture shows now.
  const std::string& getPictureName() const { return pictureName_; }
  // The layers standing on the piece (null while the piece has none of that kind).
  Sprite* getLockPicture() const { return lock_.get(); }
  Sprite* getLockBackground() const { return lockBg_.get(); }
  Sprite* getChainPicture() const { return chain_.get(); }
  Sprite* getCloudPicture() const { return cloud_.get(); }
  Sprite* getCloudBelowPicture() const { return cloudBelow_.get(); }
  // Builds the cloud pictures of a clouded piece, shown or hidden (a new cloud is shown by its spreading
  // effect); a cloud machine's picture stays clear and its idle animation plays in it. False without a cloud.
  bool initCloud(bool visible);
  // Cloud machine: the puff, then the idle loop again; without puff only the loop (re)starts.
  void playCloudMachineAnimation(bool puff);
  // A fresh sprite showing the same piece picture and cloud, bound to no piece (the copies that travel
  // around a belt end).
  std::shared_ptr<ChocolateSprite> clone() const;

  // ---- motions ----
  // Landing bounce after a fall that travelled `points` path points.
  void startDropStopAnimation(int points);
  void stopDropStopAnimation();
  // Squash after a shuffle.
  void startBufferingAnimation();
  void startJumpingAnimation();
  // The hint: a nudge towards the partner cell (1 left, 2 right, 3 up, 4 down), three times, then 6 s of rest,
  // until stopped. Nothing while already highlighted.
  void startHighightedAnimation(int code);
  // The shake while two colour bombs combine (not for fruit or clouded pieces); direction is +1 or -1.
  void startShakeChocolate(int direction);
  // Ends the hint and puts the picture back (scale 1, at the sprite's origin).
  void stopHighlightedAnimation();
  bool isHighlighted() const { return highlighted_; }

  // The selection frame around a piece the player has picked (the free switch's first piece); only for a piece
  // that can fall. Off removes it.
  void setSelectBg(bool on);
  bool hasSelectBg() const { return getChildByTag(kSelectTag) != nullptr; }
  // ---- the creatures' own animations (ChocolateSprite_creatures.cpp) ----
  // Starts the piece's own animation: an up-animal's penguin, an eating animal's beaver, a countdown bomb's
  // fuse and number; any other piece shows its plain picture. From then on a refresh restarts it.
  void startAnimation();
  bool hasAnimationsStarted() const { return animated_; }
  // The up-animal's or creature's skeletal animation (null when it has none).
  SkeletonAnimation* getOwnAnimation() const;
  // The node the eating animal's or bomb's animation and the bomb's number stand in (null without one).
  Node* getCreatureContainer() const { return container_.get(); }
  Label* getBombLabel() const;
  // Up-animal: idle kinds 1 and 2 for loops rounds (returns their length), 5 the collection.
  float playUpAnimationForType(int kind, int loops);
  // Up-animal climb: the sprite stands on its new cell at once and the animation climbs there from below.
  float playUpClimb(const Vec2& cell);
  // Eating animal: idle kinds 1 to 3, 5 the removal.
  void playEatAnimationForType(int kind, int loops);
  // Eating animal step onto cell (direction 1 up, 2 down, 3 left, 4 right), biting the prey's sprite, which
  // leaves at the animation's event (not at its end). Returns what the step counts for the turn.
  float playEatStep(ChocolateSprite* prey, const Vec2& cell, int direction);
  // A sprite whose piece has left the board but which stays until another display removes it (an eaten prey).
  void holdForRemoval();
  // Rewrites a bomb's number from its countdown.
  void updateBombLabel();
  // A sprite playing its removal animation, bound to no piece any more.
  bool isRemoving() const { return removing_; }
  // Plays a sound (the level screen's throttled player; nothing when unset).
  static void setSoundPlayer(std::function<void(const std::string&)> player);

  // Removal when the piece leaves the board. code is the blast code of the hit that removed it (0 for any other
  // removal); the creatures' own removal animations take their codes, every other code removes the sprite now.
  void removeChocolateSpriteNew(int code);

 private:
  void showPicture(const std::string& name);
  void stopMotion();
  // The layer picture at z shows frame name (made when missing); an empty name removes it.
  void setLayer(std::shared_ptr<Sprite>& layer, const std::string& name, int z);
  void removeLayer(std::shared_ptr<Sprite>& layer);
  void refreshLayers(bool full);
  void refreshBomb();
  void clearOwnAnimation();
  void ensureContainer();
  void shrinkAway(double after);
  void releasePrey();
  static void playSound(const std::string& name);

  Chocolate* piece_ = nullptr;
  std::shared_ptr<Sprite> picture_;
  std::shared_ptr<Sprite> lockBg_, lock_, chain_, cloud_, cloudBelow_;
  std::string pictureName_;
  bool highlighted_ = false;
  bool animated_ = false;
  bool removing_ = false;
  NodePtr container_;
  ChocolateSprite* prey_ = nullptr;
};
