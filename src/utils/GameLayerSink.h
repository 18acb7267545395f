#pragma once
// The model's one way to the level-play screen: numbered requests with a small payload. The screen implements
// the sink and registers it with its model (DataMgr::setGameLayer); it carries every request out on the next
// tick, never inside the model's call. A model without a screen (tools, bots, copies) drops the requests.

#include <cstdio>
#include <string>
#include <variant>

// One posted effect: row, column, effect number and a short text ("1" when there is none).
struct AnimateInfo {
  int row = -1;
  int column = -1;
  int effect = 0;
  std::string text = "1";
};

// Request ids and what their payload holds.
namespace GameLayerCallback {
constexpr int kUpdateScore = 1;     // none: refresh the score label and bar
constexpr int kPlayAnimation = 2;   // AnimateInfo: play the effect at the cell
constexpr int kPlayEffect = 3;      // text: a sound effect name (ignored when empty)
constexpr int kPlayScore = 4;       // text scoreText(): a floating score in a piece's colour
constexpr int kPlayTarget = 5;      // text targetText(): one goal item counted and shown
constexpr int kStartBlastTime = 6;  // none: the set-off timer of the pending special list

// "x|y|score|red|green|blue" and "code|x|y": the fields are read with atoi, separated by "|".
inline std::string scoreText(int x, int y, int score, int red, int green, int blue) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%d|%d|%d|%d|%d|%d", x, y, score, red, green, blue);
  return buf;
}
inline std::string targetText(int code, int x, int y) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d|%d|%d", code, x, y);
  return buf;
}
}  // namespace GameLayerCallback

using GameLayerPayload = std::variant<std::monostate, std::string, AnimateInfo>;

class GameLayerSink {
 public:
  virtual ~GameLayerSink() = default;
  // A request of the model (GameLayerCallback ids); carried out on the next tick.
  virtual void callbackForID(int id, const GameLayerPayload& payload) = 0;
};
