#pragma once
// Easing curves: map progress t in 0..1 to eased progress; every curve maps 0 to 0 and 1 to 1.

enum class EaseType {
  Linear,
  In,     // t^rate
  Out,    // t^(1/rate)
  InOut,  // t^rate mirrored
  SineIn,
  SineOut,
  SineInOut,
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  QuartIn,
  QuartOut,
  QuartInOut,
  QuintIn,
  QuintOut,
  QuintInOut,
  ExponentialIn,
  ExponentialOut,
  ExponentialInOut,
  CircleIn,
  CircleOut,
  CircleInOut,
  BackIn,
  BackOut,
  BackInOut,
  ElasticIn,
  ElasticOut,
  ElasticInOut,
  BounceIn,
  BounceOut,
  BounceInOut,
};

namespace Easing {

// rate: the power of In/Out/InOut (2 when 0), the period of the elastic curves (0.3, or 0.45 for
// in-out, when 0); ignored elsewhere.
double apply(EaseType type, double t, double rate = 0.0);

}  // namespace Easing
