#pragma once
// What the screens' skeletal animations look like while our skeleton player keeps only their timing: each
// animation the map, the message box and the small popups play gets a look made of pictures moved by
// actions (a turning windmill, a spurting fountain, the pulsing marker of the level to play, a padlock that
// bursts, the balloon's flight, ...), held by the skeleton node as its child "look", so it moves, shows,
// hides and goes with it. When the player draws the animations themselves, play() only sets the animation.

#include <string>

class SkeletonAnimation;
struct TrackEntry;

namespace SkeletonLooks {

inline constexpr const char* kLookName = "look";

// Sets the animation on track 0 and dresses the skeleton in that animation's look (replacing the last
// one). Null, and no look, when the skeleton has no such animation.
TrackEntry* play(SkeletonAnimation* skeleton, const std::string& animation, bool loop);

// The look again from its start (an animation shown only after a wait starts there).
void restart(SkeletonAnimation* skeleton, const std::string& animation, bool loop);

}  // namespace SkeletonLooks
