#pragma once
// One entry of a conveyor track, and the building of the tracks from the level's "tracks" grid.
//
// A cell's track value W (1..81) names the next cell of its track: row (W-1)/9, column (W-1)%9.

#include <array>
#include <vector>

// A board position as floats; a jump entry carries +100000 on its row.
struct TrackPoint {
  float row = 0.0f;
  float column = 0.0f;
  bool operator==(const TrackPoint&) const = default;
};

class TrackInfo {
 public:
  // Offset added to the row of an entry that only marks the wrap-around at a belt end.
  static constexpr float kJumpOffset = 100000.0f;

  // Directions towards the next entry.
  static constexpr int kRight = 1;
  static constexpr int kLeft = -1;
  static constexpr int kUp = 2;
  static constexpr int kDown = -2;

  TrackInfo() = default;
  TrackInfo(TrackPoint position, TrackPoint second, int type) : position_(position), second_(second), type_(type) {}

  const TrackPoint& getPosition() const { return position_; }
  void setPosition(TrackPoint p) { position_ = p; }
  const TrackPoint& getSecondPoint() const { return second_; }
  void setSecondPoint(TrackPoint p) { second_ = p; }
  int getType() const { return type_; }
  void setType(int type) { type_ = type; }
  int getDrawTag() const { return drawTag_; }
  void setDrawTag(int tag) { drawTag_ = tag; }

  bool isJump() const { return position_.row >= kJumpOffset; }
  // Board cell of a real entry (for a jump entry: the cell it marks).
  int getRow() const { return static_cast<int>(isJump() ? position_.row - kJumpOffset : position_.row); }
  int getColumn() const { return static_cast<int>(position_.column); }

  // Direction from (r, c) to (nr, nc): 1 right, -1 left, 2 up, -2 down; 0 for the same cell.
  static int directionBetween(int r, int c, int nr, int nc);

 private:
  TrackPoint position_;
  TrackPoint second_;
  int type_ = 0;
  int drawTag_ = 0;
};

using TrackList = std::vector<TrackInfo>;

// Per cell index (row * 9 + column): the track value of the cell, 0 when the cell has no tile or no track.
using TrackGrid = std::array<int, 81>;

// Builds every track of the grid. Open lines are started at their head (a cell no other track cell leads to) so
// that a line is never split; what remains are loops, started at their first cell in row order. A cell belongs to
// at most one track. Belt ends (both ends of an open line, and a loop whose closing link is not between
// neighbouring cells) get jump entries for the wrap-around drawing: one before the first real entry and one after
// the last.
std::vector<TrackList> buildTrackLists(const TrackGrid& grid);

// Number of entries that carry contents (jump entries excluded).
int countRealEntries(const TrackList& track);
