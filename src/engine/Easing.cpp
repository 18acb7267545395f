/*
 * Turns linear progress into a shaped value through one switch on the curve type. apply settles
 * both ends before the switch, so they come out exact whatever the formula would give there.
 * In-out curves other than the sine one hand their "in" formula to inOut, which plays it forwards
 * and then reflected. Back and elastic results can leave 0..1 on the way.
 */
#include "engine/Easing.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;
// inOut halves the dip of its curve; the larger constant makes up for that, so BackInOut still
// dips by about 0.1, as BackIn does.
constexpr double kBackInOut = kBack * 1.525;

double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

double elasticOut(double t, double period) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  // A quarter period of shift makes the sine -1 at t = 0, so the curve starts from 0.
  const double s = period / 4;
  return std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

double elasticIn(double t, double period) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  const double s = period / 4;
  const double u = t - 1;
  return -std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / period);
}

// Mirrors an "in" curve into an in-out one.
template <class F>
double inOut(double t, F in) {
  // Both halves meet at 0.5 only if in(1) is 1. Squaring gives 0.125 at t = 0.25 and 0.875 at
  // 0.75.
  return t < 0.5 ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
}

double powIn(double t, double p) { return std::pow(t, p); }

}  // namespace

namespace Easing {

double apply(EaseType type, double t, double rate) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (rate <= 0 && (type == EaseType::In || type == EaseType::Out || type == EaseType::InOut)) rate = 2;
  switch (type) {
    case EaseType::Linear: return t;
    case EaseType::In: return std::pow(t, rate);
    // The inverse of In, not its mirror: at t = 0.25 and rate 2 this gives 0.5, where QuadOut
    // gives 0.4375.
    case EaseType::Out: return std::pow(t, 1 / rate);
    case EaseType::InOut: return inOut(t, [rate](double u) { return std::pow(u, rate); });
    case EaseType::SineIn: return 1 - std::cos(t * kPi / 2);
    case EaseType::SineOut: return std::sin(t * kPi / 2);
    case EaseType::SineInOut: return -0.5 * (std::cos(kPi * t) - 1);
    case EaseType::QuadIn: return powIn(t, 2);
    case EaseType::QuadOut: return 1 - powIn(1 - t, 2);
    case EaseType::QuadInOut: return inOut(t, [](double u) { return powIn(u, 2); });
    case EaseType::CubicIn: return powIn(t, 3);
    case EaseType::CubicOut: return 1 - powIn(1 - t, 3);
    case EaseType::CubicInOut: return inOut(t, [](double u) { return powIn(u, 3); });
    case EaseType::QuartIn: return powIn(t, 4);
    case EaseType::QuartOut: return 1 - powIn(1 - t, 4);
    case EaseType::QuartInOut: return inOut(t, [](double u) { return powIn(u, 4); });
    case EaseType::QuintIn: return powIn(t, 5);
    case EaseType::QuintOut: return 1 - powIn(1 - t, 5);
    case EaseType::QuintInOut: return inOut(t, [](double u) { return powIn(u, 5); });
    // The plain exponential never reaches its ends exactly; rescale so 0 and 1 are hit.
    case EaseType::ExponentialIn: return (std::pow(2, 10 * (t - 1)) - std::pow(2, -10)) / (1 - std::pow(2, -10));
    case EaseType::ExponentialOut: return (1 - std::pow(2, -10 * t)) / (1 - std::pow(2, -10));
    case EaseType::ExponentialInOut:
      return inOut(t, [](double u) { return (std::pow(2, 10 * (u - 1)) - std::pow(2, -10)) / (1 - std::pow(2, -10)); });
    case EaseType::CircleIn: return 1 - std::sqrt(1 - t * t);
    case EaseType::CircleOut: return std::sqrt(1 - (t - 1) * (t - 1));
    case EaseType::CircleInOut: return inOut(t, [](double u) { return 1 - std::sqrt(1 - u * u); });
    // Negative until t reaches about 0.63; at 0.5 it is about -0.088.
    case EaseType::BackIn: return t * t * ((kBack + 1) * t - kBack);
    case EaseType::BackOut: {
      const double u = t - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case EaseType::BackInOut:
      return inOut(t, [](double u) { return u * u * ((kBackInOut + 1) * u - kBackInOut); });
    case EaseType::ElasticIn: return elasticIn(t, rate > 0 ? rate : 0.3);
    case EaseType::ElasticOut: return elasticOut(t, rate > 0 ? rate : 0.3);
    case EaseType::ElasticInOut: {
      const double period = rate > 0 ? rate : 0.45;
      // The period applies to the doubled progress, so 0.45 spans 0.225 of t.
      return inOut(t, [period](double u) { return elasticIn(u, period); });
    }
    case EaseType::BounceIn: return 1 - bounceOut(1 - t);
    case EaseType::BounceOut: return bounceOut(t);
    case EaseType::BounceInOut: return inOut(t, [](double u) { return 1 - bounceOut(1 - u); });
  }
  return t;
}

}  // namespace Easing
