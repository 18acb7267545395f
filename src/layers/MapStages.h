#pragma once
// The level map's stages: 50 levels each, five of them (the last two hold only the game-cleared button
// after level 150). A stage is reached once the play-max level has passed into it; until then it shows
// its locked look, and its locked map pictures are the ones loaded.

#include <cstdio>
#include <string>

namespace MapStages {

inline constexpr int kLevelsPerStage = 50;
inline constexpr int kStageCount = 5;
inline constexpr int kMapPictureKind = 2;  // the resource table's map pictures
inline constexpr int kEveryStage = 1;      // map pictures every stage shows
inline constexpr int kLockedBit = 0x400;

// The stage a level lies on: ceil(level / 50).
constexpr int stageOfLevel(int level) { return level <= 0 ? 1 : (level + kLevelsPerStage - 1) / kLevelsPerStage; }
constexpr int firstLevelOf(int stage) { return (stage - 1) * kLevelsPerStage + 1; }
constexpr int lastLevelOf(int stage) { return stage * kLevelsPerStage; }

// The player may play a level of the stage.
constexpr bool isStageReached(int stage, int playMaxLevel) { return playMaxLevel > (stage - 1) * kLevelsPerStage; }

// The resource type of the stage's own map pictures: one bit per stage, plus the locked bit for the look of
// a stage not reached. One rule with the layout choice, so the pictures loaded are the ones shown.
constexpr int mapPictureType(int stage, int playMaxLevel) {
  return (2 << (stage - 1)) | (isStageReached(stage, playMaxLevel) ? 0 : kLockedBit);
}

// "LevelBg<stage>Layer.csb", or "LevelBg<stage>_1Layer.csb" for a stage not reached.
inline std::string stageLayoutName(int stage, int playMaxLevel) {
  char name[40];
  std::snprintf(name, sizeof name, isStageReached(stage, playMaxLevel) ? "LevelBg%dLayer.csb" : "LevelBg%d_1Layer.csb",
                stage);
  return name;
}

}  // namespace MapStages
