#pragma once
// The level's goals as icons with counts: large on the start-of-level panel (type 1, the goal counts), small in
// the information bar (type 2), where each count follows the play and a tick replaces it when the goal is met.
//
// A type 2 list follows the goal notifications ("NOTIFICATION_UPDATE_TARGET" and "..._NUM", the goal identity as
// text). Each rewrites the goal's label from the model's own count, so a goal item is shown as counted exactly
// when the model counted it, however many notifications come for it; the second also pulses the icon (not
// during the end bonus).

#include <map>
#include <memory>
#include <string>

#include "engine/Node.h"

class DataMgr;
struct GoalEntry;
class Label;
class Sprite;

class TargetListNode : public Node {
 public:
  static constexpr int kStartPanel = 1;
  static constexpr int kInfoBar = 2;

  static std::shared_ptr<TargetListNode> create(DataMgr& model, int type);
  TargetListNode(DataMgr& model, int type);
  ~TargetListNode() override;
  const char* getTypeName() const override { return "TargetListNode"; }
  void onEnter() override;

  // Builds the list (once; entering the scene builds it too).
  void build();
  int getListType() const { return type_; }
  float getIconScale() const { return scale_; }
  // The icon of a goal (null for an identity without one) and, in the bar, its label and tick.
  Sprite* getIcon(int id) const;
  Label* getLabel(int id) const;
  Sprite* getTick(int id) const;
  Sprite* getBackground() const { return background_.get(); }
  // Where a goal's icon stands on screen (false without an icon).
  bool getIconWorldPosition(int id, Vec2& out) const;
  // The goals' icon positions in list coordinates, by identity (the bar's list only).
  const std::map<int, Vec2>& getIconPositions() const { return positions_; }

  // Items of a goal counted by the model but still flying to the list: the list shows them when they land.
  void addInFlight(int id, int delta);

  void updateTarget(const std::string& text);
  void updateTargetNum(const std::string& text);

 private:
  // The icon of the next goal of the list (index counts the goals), or null when it has none.
  std::shared_ptr<Sprite> iconFor(const GoalEntry& goal, int& index) const;
  void buildBar();
  void buildPanel();
  // The label's text for a goal, from the model's count: done/total or what remains, by the list's layout.
  std::string labelText(int id) const;
  // Shows the goal's state; false when the goal has no icon.
  bool refresh(int id);
  int shownRemaining(const GoalEntry& goal) const;
  void pulse(int id);

  DataMgr& m_;
  int type_;
  float scale_ = 1.0f;
  bool built_ = false;
  std::shared_ptr<Sprite> background_;
  std::map<int, Vec2> positions_;
  std::map<int, int> inFlight_;
};
