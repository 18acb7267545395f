#pragma once
// The look of one conveyor track segment, without drawing: which image family shows the segment, how it is
// mirrored and anchored, and whether its belt animation runs. The board screen turns this into a sprite.

#include <string>

class CTrack {
 public:
  static constexpr int kAnimationTag = 1000;
  static constexpr int kAnimationFrames = 20;
  static constexpr float kFrameDelay = 0.015f;

  // incoming: the direction the contents move when they enter the cell (the previous entry's type);
  // outgoing: the direction they leave it (this entry's type). Directions as in TrackInfo.
  void setTrackInfo(int incoming, int outgoing);
  // Starts the belt animation unless it already runs; returns whether it was started now.
  bool startPlayAnimation();
  void stopPlayAnimation() { playing_ = false; }

  const std::string& getFamily() const { return family_; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  float getAnchorX() const { return anchorX_; }
  float getAnchorY() const { return anchorY_; }
  bool isPlaying() const { return playing_; }
  // Frame n (1-based) of the family, "b2t01.png" for frame 1.
  std::string frameName(int n) const;
  const std::string& getCurrentFrame() const { return frame_; }

 private:
  std::string family_ = "b2t";
  std::string frame_ = "b2t01.png";
  bool flipX_ = false;
  bool flipY_ = false;
  float anchorX_ = 0.5f;
  float anchorY_ = 0.5f;
  bool playing_ = false;
};
