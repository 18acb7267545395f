/*
 * Builds small trees of pictures moved by actions and hangs them on skeleton nodes. play() sets
 * the animation, then dress() takes the skeleton's file name, finds a maker for it in looks() and
 * hands it a Play with the length of one run in seconds. The makers derive their timings from that
 * length, except unlock(), which runs on fixed times. The length is worked out when the look is
 * built, so a time scale set later has no effect on it until the next play() or restart().
 */
#include "layers/SkeletonLooks.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Skeleton.h"
#include "layers/UiNodes.h"

namespace {

// Everything a look needs to know about what it shows.
struct Play {
  // Lets one maker serve several animations of a skeleton: giftBag(), the orb's size and the
  // crystal ball's season are chosen by it.
  std::string animation;
  bool loop = false;
  float seconds = 1;  // one run of the animation at the skeleton's time scale
};

using LookMaker = std::function<NodePtr(const Play&)>;

// The position is relative to the node the picture is then added to. For a direct child of the
// look that means relative to the skeleton, since dress() gives the look no offset of its own.
std::shared_ptr<Sprite> picture(const std::string& name, const Size& fallback, const Vec2& at = {}) {
  auto s = UiNodes::sprite(name, fallback);
  s->setPosition(at);
  return s;
}

// The result never finishes, so it has to stand alone or as the last step of a Sequence, as in
// fountain(), where a delay runs once before it.
ActionPtr forever(ActionPtr a) { return RepeatForever::create(std::move(a)); }

// ---- the level map ----

// The glow under the button of the level to play, pulsing, with sparkles running round it.
NodePtr marker(const Play& p) {
  auto look = Node::create();
  auto ring = picture("map_marker_ring.png", {140, 140});
  // One pulse takes one run: half of it to grow to 1.12 and dim to 170, half to shrink to 0.94 and
  // return to full opacity.
  const float half = p.seconds / 2;
  ring->runAction(forever(Sequence::create(Spawn::create(EaseAction::create(ScaleTo::create(half, 1.12f), EaseType::SineInOut),
                                                         FadeTo::create(half, 170)),
                                           Spawn::create(EaseAction::create(ScaleTo::create(half, 0.94f), EaseType::SineInOut),
                                                         FadeTo::create(half, 255)))));
  look->addChild(ring);
  auto orbit = Node::create();
  for (int i = 0; i < 3; ++i) {
    // 2.0944 radians is a third of a circle, so the three sparks start at (54, 0), (-27, 47) and
    // (-27, -47).
    const float a = static_cast<float>(i) * 2.0944f;
    auto spark = picture("map_spark.png", {28, 28}, {54 * std::cos(a), 54 * std::sin(a)});
    spark->setScale(0.8f);
    spark->runAction(forever(Sequence::create(FadeTo::create(half, 120), FadeTo::create(half, 255))));
    orbit->addChild(spark);
  }
  // The sparks hang on this node and not on the look, so turning it carries them round while they
  // go on with their own fading. A round takes three runs.
  orbit->runAction(forever(RotateBy::create(p.seconds * 3, 360)));
  look->addChild(orbit, 1);
  return look;
}

// The padlock of a level being opened shakes and bursts into sparkles. The skeleton stands 33 above the
// button, so the lock sits on the button.
NodePtr unlock(const Play&) {
  auto look = Node::create();
  const Vec2 button{2, -33};
  auto lock = picture("map_lock.png", {64, 72}, button);
  // The shake takes 0.06 + 0.08 + 0.08 + 0.06 = 0.28 seconds, then the lock swells and fades for
  // 0.18. It plays once and stays in the tree, fully faded.
  lock->runAction(Sequence::create(RotateTo::create(0.06f, -14), RotateTo::create(0.08f, 14), RotateTo::create(0.08f, -10),
                                   RotateTo::create(0.06f, 0),
                                   Spawn::create(EaseAction::create(ScaleTo::create(0.18f, 1.7f), EaseType::QuadOut),
                                                 FadeOut::create(0.18f))));
  look->addChild(lock, 1);
  for (int i = 0; i < 8; ++i) {
    // 0.7854 radians is 45 degrees, which spreads the eight sparks evenly round the lock.
    const float a = static_cast<float>(i) * 0.7854f;
    auto spark = picture("map_spark.png", {28, 28}, button);
    spark->setScale(0.3f);
    spark->setOpacity(0);
    // The wait of 0.26 seconds starts the sparks just before the lock bursts at 0.28; change both
    // together. The inner sequence, 0.1 + 0.12, matches the 0.22 of the move, so a spark is gone
    // when it stops.
    spark->runAction(Sequence::create(DelayTime::create(0.26f), FadeIn::create(0.01f),
                                      Spawn::create(EaseAction::create(MoveBy::create(0.22f, {62 * std::cos(a), 62 * std::sin(a)}),
                                                                       EaseType::QuadOut),
                                                    ScaleTo::create(0.22f, 1.f), Sequence::create(DelayTime::create(0.1f), FadeOut::create(0.12f)))));
    look->addChild(spark, 2);
  }
  return look;
}

NodePtr fountain(const Play& p) {
  auto look = Node::create();
  look->addChild(picture("deco_fountain.png", {150, 120}));
  auto jet = picture("deco_fountain_jet.png", {40, 110}, {0, 26});
  // Anchored at its foot, the jet grows and sinks upward from the basin instead of stretching both
  // ways from its middle.
  jet->setAnchorPoint({0.5f, 0});
  const float half = p.seconds / 2;
  jet->runAction(forever(Sequence::create(EaseAction::create(ScaleTo::create(half, 1.f, 1.12f), EaseType::SineInOut),
                                          EaseAction::create(ScaleTo::create(half, 1.f, 0.86f), EaseType::SineInOut))));
  look->addChild(jet, -1);
  for (int i = 0; i < 4; ++i) {
    // Even drops fly left and odd ones right, each farther than the one before: -30, 42, -54 and
    // 66.
    const float side = i % 2 ? 1.f : -1.f;
    auto drop = picture("deco_drop.png", {16, 20}, {0, 120});
    const float delay = p.seconds * static_cast<float>(i) / 4;
    const float flight = p.seconds * 0.55f;
    drop->setOpacity(0);
    // The delay stands outside the endless part, so it is waited for once and keeps the drops a
    // quarter run apart. Place brings the drop back to the top at each round; without it the
    // relative moves would carry it farther away every time. The path needs the sideways and the
    // vertical MoveBy to add up: the drop rises 18, falls 96 and so ends at 120 - 78 = 42. The
    // last delay fills up the rest of the run after the flight.
    drop->runAction(Sequence::create(
        DelayTime::create(delay),
        forever(Sequence::create(Place::create({0, 120}), FadeIn::create(0.01f),
                                 Spawn::create(MoveBy::create(flight, {side * (30 + 12 * static_cast<float>(i)), 0}),
                                               Sequence::create(EaseAction::create(MoveBy::create(flight * 0.4f, {0, 18}), EaseType::QuadOut),
                                                                EaseAction::create(MoveBy::create(flight * 0.6f, {0, -96}), EaseType::QuadIn)),
                                               Sequence::create(DelayTime::create(flight * 0.7f), FadeOut::create(flight * 0.3f))),
                                 DelayTime::create(p.seconds - flight)))));
    look->addChild(drop, 1);
  }
  return look;
}

NodePtr windmill(const Play& p) {
  auto look = Node::create();
  look->addChild(picture("deco_windmill.png", {120, 190}));
  auto sails = picture("deco_windmill_sails.png", {190, 190}, {0, 51});
  sails->runAction(forever(RotateBy::create(p.seconds, 360)));
  look->addChild(sails, 1);
  return look;
}

NodePtr waterwheel(const Play& p) {
  auto look = Node::create();
  // The higher z-order draws the base over the wheel, although it is added first.
  look->addChild(picture("deco_waterwheel_base.png", {170, 100}, {0, -5}), 1);
  auto wheel = picture("deco_waterwheel.png", {130, 130}, {0, 15});
  // The angle has the opposite sign to the windmill's, so the wheel turns the other way.
  wheel->runAction(forever(RotateBy::create(p.seconds, -360)));
  look->addChild(wheel);
  return look;
}

NodePtr lightningOrb(const Play& p, float scale) {
  auto look = Node::create();
  look->setScale(scale);
  auto glow = picture("particle_glow.png", {64, 64}, {0, 14});
  glow->setScale(1.9f);
  look->addChild(glow, -1);
  look->addChild(picture("deco_orb.png", {100, 124}));
  auto bolt = picture("deco_orb_bolt.png", {60, 70}, {0, 14});
  const float t = p.seconds;
  // Makes a new sequence at each call, because the bolt and the glow each need an action of their
  // own. The same timings keep the two flashing together.
  auto flicker = [t] {
    // The fades take 0.2 seconds in all and the pauses 0.12 + 0.08 + 0.2 + 0.6 = 1 times t, less
    // 0.2 in the last one, so a round lasts exactly t. That last pause is 0.4 seconds at t = 1 and
    // stays above zero while t is more than a third of a second.
    return Sequence::create(FadeTo::create(0.04f, 255), DelayTime::create(t * 0.12f), FadeTo::create(0.04f, 50),
                            DelayTime::create(t * 0.08f), FadeTo::create(0.04f, 230), DelayTime::create(t * 0.2f),
                            FadeTo::create(0.08f, 0), DelayTime::create(t * 0.6f - 0.2f));
  };
  bolt->runAction(forever(flicker()));
  glow->runAction(forever(flicker()));
  look->addChild(bolt, 1);
  return look;
}

// The crystal ball at the end of the road glows, shakes and flashes: the way to the next stage opens.
NodePtr crystalBall(const Play& p, const Color3B& season) {
  auto look = Node::create();
  const Vec2 ball{0, 80};
  auto glow = picture("deco_crystal_glow.png", {220, 220}, ball);
  glow->setScale(0);
  glow->setColor(season);
  const float t = p.seconds;
  // The three parts take 0.6, 0.15 and 0.25 of the run: the glow opens to 1.6, flares to 2.4 and
  // fades, turning all the while.
  glow->runAction(Sequence::create(Spawn::create(EaseAction::create(ScaleTo::create(t * 0.6f, 1.6f), EaseType::QuadOut),
                                                 RotateBy::create(t * 0.6f, 90)),
                                   Spawn::create(ScaleTo::create(t * 0.15f, 2.4f), RotateBy::create(t * 0.15f, 30)),
                                   Spawn::create(FadeOut::create(t * 0.25f), RotateBy::create(t * 0.25f, 30))));
  look->addChild(glow, -1);
  auto crystal = picture("deco_crystal.png", {150, 190}, {0, 55});
  // The colour multiplies the picture's own, so the tint to white at the end of the sequence below
  // takes the season's shade away.
  crystal->setColor(season);
  // After a wait of 0.2 the four shakes take 0.1 of the run each and end at 0.6, just as the glow
  // flares. Setting the crystal upright and tinting it bring that to 0.7.
  crystal->runAction(Sequence::create(DelayTime::create(t * 0.2f),
                                      Repeat::create(Sequence::create(RotateTo::create(t * 0.05f, -4), RotateTo::create(t * 0.05f, 4)), 4),
                                      RotateTo::create(t * 0.03f, 0), TintTo::create(t * 0.07f, {255, 255, 255})));
  look->addChild(crystal);
  for (int i = 0; i < 10; ++i) {
    // 0.6283 radians is 36 degrees, a tenth of a circle for each of the ten sparks.
    const float a = static_cast<float>(i) * 0.6283f;
    auto spark = picture("map_spark.png", {28, 28}, ball);
    spark->setOpacity(0);
    // The sparks leave at 0.62 of the run, during the flare, and have faded by about 0.92, before
    // the glow is quite gone.
    spark->runAction(Sequence::create(DelayTime::create(t * 0.62f), FadeIn::create(0.01f),
                                      Spawn::create(EaseAction::create(MoveBy::create(t * 0.3f, {120 * std::cos(a), 120 * std::sin(a)}),
                                                                       EaseType::QuadOut),
                                                    Sequence::create(DelayTime::create(t * 0.15f), FadeOut::create(t * 0.15f)))));
    look->addChild(spark, 2);
  }
  return look;
}

NodePtr house(const Play& p) {
  auto look = Node::create();
  look->addChild(picture("deco_house.png", {150, 150}));
  for (int i = 0; i < 2; ++i) {
    const Vec2 chimney{29, 58};
    auto puff = picture("deco_smoke.png", {40, 40}, chimney);
    puff->setOpacity(0);
    const float t = p.seconds;
    // The second puff starts half a run after the first, so smoke is always on its way. Each round
    // first puts the puff back on the chimney, small and visible again, because the move is
    // relative and the last round left it large and faded out.
    puff->runAction(Sequence::create(
        DelayTime::create(t * 0.5f * static_cast<float>(i)),
        forever(Sequence::create(Place::create(chimney), ScaleTo::create(0, 0.35f), FadeTo::create(0.01f, 220),
                                 Spawn::create(MoveBy::create(t, {14, 60}), ScaleTo::create(t, 1.1f),
                                               Sequence::create(DelayTime::create(t * 0.4f), FadeOut::create(t * 0.6f)))))));
    // Drawn behind the house, so the smoke seems to come out of the chimney.
    look->addChild(puff, -1);
  }
  return look;
}

NodePtr fallingLeaves(const Play& p) {
  auto look = Node::create();
  for (int i = 0; i < 4; ++i) {
    // The leaves start at -45, -15, 15 and 45.
    const float x = -45 + 30 * static_cast<float>(i);
    auto leaf = picture("deco_leaf.png", {30, 24}, {x, 70});
    leaf->setOpacity(0);
    const float t = p.seconds;
    // Neighbouring leaves sway, and turn, in opposite directions.
    const float sway = i % 2 ? 18.f : -18.f;
    // A round fills one run: 0.1 to appear, 0.8 to fall and 0.1 to fade. The two sways cancel out,
    // so a leaf comes down below its start, from 70 to -60, having turned 18 * 8 = 144 degrees one
    // way or the other.
    leaf->runAction(Sequence::create(
        DelayTime::create(t * 0.25f * static_cast<float>(i)),
        forever(Sequence::create(Place::create({x, 70}), FadeIn::create(t * 0.1f),
                                 Spawn::create(MoveBy::create(t * 0.8f, {0, -130}),
                                               Sequence::create(EaseAction::create(MoveBy::create(t * 0.4f, {sway, 0}), EaseType::SineInOut),
                                                                EaseAction::create(MoveBy::create(t * 0.4f, {-sway, 0}), EaseType::SineInOut)),
                                               RotateBy::create(t * 0.8f, sway * 8)),
                                 FadeOut::create(t * 0.1f)))));
    look->addChild(leaf);
  }
  return look;
}

// The balloon rises into the screen from below, hangs a moment, and flies off the top. The skeleton stands
// at three quarters of the screen's height.
NodePtr balloonFlight(const Play& p) {
  auto look = Node::create();
  const float h = VisibleRect::getVisibleRect().size.height;
  // With the skeleton at three quarters of the height, the screen's bottom edge is at -0.75h here
  // and its top edge at 0.25h. A balloon 300 high, centred 200 below the bottom, starts 50 clear
  // of it. It stops at -0.25h, the middle of the screen, and ends 260 above the top.
  auto balloon = picture("map_balloon.png", {200, 300}, {0, -0.75f * h - 200});
  const float t = p.seconds;
  balloon->runAction(Sequence::create(EaseAction::create(MoveTo::create(t * 0.45f, {0, -0.25f * h}), EaseType::QuadOut),
                                      DelayTime::create(t * 0.15f),
                                      EaseAction::create(MoveTo::create(t * 0.4f, {0, 0.25f * h + 260}), EaseType::QuadIn)));
  // A second action on the same node is fine because it changes only the rotation, while the
  // flight changes only the position. The rocking has no end of its own and goes on after the
  // flight.
  balloon->runAction(forever(Sequence::create(EaseAction::create(RotateTo::create(t * 0.2f, -5), EaseType::SineInOut),
                                              EaseAction::create(RotateTo::create(t * 0.2f, 5), EaseType::SineInOut))));
  look->addChild(balloon);
  return look;
}

NodePtr spinner(const Play& p) {
  auto look = Node::create();
  auto dots = picture("ui_loading_2.png", {80, 80});
  dots->runAction(forever(RotateBy::create(p.seconds, 360)));
  look->addChild(dots);
  return look;
}

// ---- the message box ----

NodePtr giftBag(const Play& p) {
  auto look = Node::create();
  auto bag = picture("gift_bag.png", {170, 180});
  // This animation drops the bag in once from 420 above and lets it bounce to rest. Any other name
  // gets the endless bobbing.
  if (p.animation == "qiandai") {
    bag->setPosition(0, 420);
    bag->runAction(EaseAction::create(MoveTo::create(p.seconds, {0, 0}), EaseType::BounceOut));
  } else {
    const float half = p.seconds / 2;
    // The moves of 10 up and 10 down cancel out, so the bag does not drift however long it bobs.
    bag->runAction(forever(Sequence::create(Spawn::create(EaseAction::create(MoveBy::create(half, {0, 10}), EaseType::SineInOut),
                                                          ScaleTo::create(half, 1.03f, 0.98f)),
                                            Spawn::create(EaseAction::create(MoveBy::create(half, {0, -10}), EaseType::SineInOut),
                                                          ScaleTo::create(half, 1.f, 1.f)))));
  }
  look->addChild(bag);
  return look;
}

NodePtr rewardRays(const Play& p) {
  auto look = Node::create();
  auto rays = picture("reward_rays.png", {300, 300});
  rays->setScale(0);
  const float t = p.seconds;
  // The rays spring out a little beyond 1.2 and settle there within 0.3 of the run. In the other
  // 0.7 they keep turning, hold for 0.3 and fade for 0.4, so they vanish as the run ends.
  rays->runAction(Sequence::create(Spawn::create(EaseAction::create(ScaleTo::create(t * 0.3f, 1.2f), EaseType::BackOut),
                                                 RotateBy::create(t * 0.3f, 30)),
                                   Spawn::create(RotateBy::create(t * 0.7f, 60), Sequence::create(DelayTime::create(t * 0.3f), FadeOut::create(t * 0.4f)))));
  look->addChild(rays);
  return look;
}

NodePtr propBubble(const Play& p) {
  auto look = Node::create();
  auto bubble = picture("prop_bubble.png", {110, 110});
  const float half = p.seconds / 2;
  // Width and height change in opposite directions, which makes the bubble wobble instead of
  // pulse.
  bubble->runAction(forever(Sequence::create(EaseAction::create(ScaleTo::create(half, 1.06f, 0.96f), EaseType::SineInOut),
                                             EaseAction::create(ScaleTo::create(half, 0.96f, 1.05f), EaseType::SineInOut))));
  look->addChild(bubble);
  return look;
}

// The offer buttons' gifts hop.
NodePtr giftJump(const Play& p, bool withGift) {
  auto look = Node::create();
  const float t = p.seconds;
  if (withGift) {
    auto gift = picture("ui_oyu_8.png", {100, 100});
    // Up, down, squash and recover take 0.3 + 0.3 + 0.1 + 0.3 of the run. The hop plays once; it
    // needs another play() or restart() to come again.
    gift->runAction(Sequence::create(EaseAction::create(MoveBy::create(t * 0.3f, {0, 22}), EaseType::QuadOut),
                                     EaseAction::create(MoveBy::create(t * 0.3f, {0, -22}), EaseType::QuadIn),
                                     ScaleTo::create(t * 0.1f, 1.1f, 0.9f), ScaleTo::create(t * 0.3f, 1.f, 1.f)));
    look->addChild(gift);
  }
  for (int i = 0; i < 3; ++i) {
    auto spark = picture("map_spark.png", {28, 28}, {-30 + 30 * static_cast<float>(i), 46 - 10 * static_cast<float>(i % 2)});
    spark->setScale(0);
    // The sparks follow one another 0.05 seconds apart. Starting at scale 0 keeps them out of
    // sight until their turn.
    spark->runAction(Sequence::create(DelayTime::create(t * 0.25f + 0.05f * static_cast<float>(i)), ScaleTo::create(t * 0.2f, 0.8f),
                                      FadeOut::create(t * 0.3f)));
    look->addChild(spark, 1);
  }
  return look;
}

// The file's name without folder and last extension: "map/fengche.json" gives "fengche". A path
// without a slash is taken from its start, and a name without a dot stays whole.
std::string baseName(const std::string& json) {
  std::string name = json.substr(json.find_last_of('/') == std::string::npos ? 0 : json.find_last_of('/') + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Keyed by the base name of the skeleton's file, not by the animation, so a key has to follow a
// renamed file. The table is built at the first call and shared from then on.
const std::map<std::string, LookMaker>& looks() {
  static const std::map<std::string, LookMaker> table = {
      {"bushu", marker},
      {"kaiqiguanka", unlock},
      {"pengquanchi", fountain},
      {"fengche", windmill},
      {"shuiche", waterwheel},
      {"shandianqiu", [](const Play& p) { return lightningOrb(p, p.animation == "shandianqiu_xiaoqiu" ? 0.7f : 1.f); }},
      {"shuijingqiu",
       [](const Play& p) {
         static const std::map<std::string, Color3B> seasons = {{"shuijingqiu_xiatian", {255, 236, 160}},
                                                                {"shuijingqiu_qiutian", {255, 190, 140}},
                                                                {"shuijingqiu_dongtian", {200, 230, 255}},
                                                                {"shuijingqiu_chuntian", {220, 255, 200}}};
         const auto it = seasons.find(p.animation);
         // An animation without a season gets white, which leaves the pictures in their own
         // colours.
         return crystalBall(p, it == seasons.end() ? Color3B::white() : it->second);
       }},
      {"fangzi", house},
      {"diaoluo", fallingLeaves},
      {"skeleton", balloonFlight},
      {"loading", spinner},
      {"qiandai", giftBag},
      {"goumaitishi", rewardRays},
      {"daojupaopao", propBubble},
      {"tiaodonglibao", [](const Play& p) { return giftJump(p, false); }},
      {"libao", [](const Play& p) { return giftJump(p, true); }},
  };
  return table;
}

void dress(SkeletonAnimation* skeleton, const std::string& animation, bool loop) {
  // Taken away before the lookup, so a skeleton that has no maker does not keep an old look, and
  // two looks never pile up.
  skeleton->removeChildByName(SkeletonLooks::kLookName);
  const auto it = looks().find(baseName(skeleton->getJsonFile()));
  if (it == looks().end()) return;
  Play p;
  p.animation = animation;
  p.loop = loop;
  const float length = skeleton->getAnimationDuration(animation);
  const float scale = skeleton->getTimeScale();
  // A 2 second animation at time scale 0.5 gives 4 seconds. A length or scale of zero or less
  // gives 1 second instead, which keeps the division valid and the actions from getting no time at
  // all.
  p.seconds = length > 0 && scale > 0 ? length / scale : 1.f;
  NodePtr look = it->second(p);
  // The next dress() finds the look by this name in order to replace it.
  look->setName(SkeletonLooks::kLookName);
  skeleton->addChild(look);
}

}  // namespace

namespace SkeletonLooks {

TrackEntry* play(SkeletonAnimation* skeleton, const std::string& animation, bool loop) {
  if (!skeleton) return nullptr;
  TrackEntry* entry = skeleton->setAnimation(0, animation, loop);
  // When the animation cannot be set, dress() is not reached and the look of the one before stays.
  if (entry) dress(skeleton, animation, loop);
  return entry;
}

// Builds the look anew, so its actions begin at zero, but leaves the animation on the track alone.
// With no track entry to test, hasAnimation() does the check that play() makes on its result.
void restart(SkeletonAnimation* skeleton, const std::string& animation, bool loop) {
  if (skeleton && skeleton->hasAnimation(animation)) dress(skeleton, animation, loop);
}

}  // namespace SkeletonLooks
