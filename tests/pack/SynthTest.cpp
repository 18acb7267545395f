// The synthesiser and the atlas packer on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "app/pack/AtlasPacker.h"
#include "app/pack/SoundPack.h"
#include "app/pack/Synth.h"

namespace {

Synth::Audio renderText(const std::string& json) {
  Synth::Recipe r;
  std::string error;
  EXPECT_TRUE(Synth::parse(json, r, error)) << error;
  return Synth::render(r);
}

double energy(const Synth::Audio& a, double from, double to) {
  const auto b = static_cast<std::size_t>(from * a.rate) * 2, e = std::min(a.samples.size(), static_cast<std::size_t>(to * a.rate) * 2);
  double sum = 0;
  for (std::size_t i = b; i < e; ++i) sum += a.samples[i] * a.samples[i];
  return e > b ? sum / static_cast<double>(e - b) : 0;
}

TEST(Synth, NoteNamesGiveEqualTemperedPitches) {
  const std::pair<const char*, double> good[] = {{"A4", 440.0}, {"A5", 880.0}, {"C4", 261.6256}, {"C#5", 554.3653}, {"Eb3", 155.5635}, {"B0", 30.8677}};
  for (const auto& [name, hz] : good) {
    double got = 0;
    EXPECT_TRUE(Synth::noteFrequency(name, got)) << name;
    EXPECT_NEAR(got, hz, 0.01) << name;
  }
  for (const char* bad : {"H4", "C9", "C", "c4", "C#", "Cb", "A44", ""}) {
    double got = 0;
    EXPECT_FALSE(Synth::noteFrequency(bad, got)) << bad;
  }
}

TEST(Synth, ASineRendersAtItsPitchAndLengthAndIsNormalised) {
  const auto a = renderText(R"({"length": 0.5, "peak": 0.7, "voices": [{"wave": "sine", "freq": 441, "attack": 0, "decay": 0, "sustain": 1, "release": 0}]})");
  ASSERT_EQ(a.frames(), static_cast<std::size_t>(0.5 * Synth::kRate));
  float peak = 0;
  int crossings = 0;
  for (std::size_t i = 0; i < a.frames(); ++i) {
    peak = std::max(peak, std::fabs(a.samples[2 * i]));
    if (i > 0 && (a.samples[2 * i - 2] < 0) != (a.samples[2 * i] < 0)) ++crossings;
  }
  EXPECT_NEAR(peak, 0.7f, 1e-4);
  EXPECT_NEAR(crossings, 441, 3);  // two crossings a period, half a second
  EXPECT_FLOAT_EQ(a.samples[0], a.samples[1]);  // centred: both sides alike
  // A short click keeps its own short length (only spoken words may lengthen a sound).
  const auto click = renderText(R"({"length": 0.12, "voices": [{"freq": [1400, 700], "decay": 0.06}]})");
  EXPECT_EQ(click.frames(), static_cast<std::size_t>(0.12 * Synth::kRate));
}

TEST(Synth, EnvelopesSequencesAndPanShapeTheSound) {
  // A note with a short decay is loud early and silent late.
  const auto pluck = renderText(R"({"length": 1.0, "voices": [{"freq": 300, "attack": 0.001, "decay": 0.1, "release": 0}]})");
  EXPECT_GT(energy(pluck, 0.0, 0.1), 100 * energy(pluck, 0.5, 1.0) + 1e-9);
  // Two notes of a sequence, a rest between: sound, silence, sound.
  const auto seq = renderText(R"({"voices": [{"notes": "A4 . A4", "step": 0.2, "attack": 0.001, "decay": 0.01, "sustain": 1, "release": 0.005}]})");
  EXPECT_NEAR(static_cast<double>(seq.frames()) / seq.rate, 0.605, 0.01);
  EXPECT_GT(energy(seq, 0.05, 0.15), 0.01);
  EXPECT_LT(energy(seq, 0.25, 0.38), 1e-6);
  EXPECT_GT(energy(seq, 0.45, 0.55), 0.01);
  // Panned hard left: nothing on the right.
  const auto left = renderText(R"({"length": 0.2, "voices": [{"freq": 500, "pan": -1, "decay": 0.1}]})");
  double l = 0, r = 0;
  for (std::size_t i = 0; i < left.frames(); ++i) {
    l += std::fabs(left.samples[2 * i]);
    r += std::fabs(left.samples[2 * i + 1]);
  }
  EXPECT_GT(l, 100 * r);
}

TEST(Synth, ALoopCarriesItsTailRoundToTheStart) {
  // A long release on the last note rings past the end; in a loop it is heard at the start instead.
  const std::string recipe = R"({"tempo": 120, "voices": [{"notes": ". . . A4", "attack": 0.001, "decay": 0.05, "sustain": 0.8, "release": 0.3}]})";
  const auto once = renderText(recipe);
  const auto loop = renderText(recipe.substr(0, 1) + R"("loop": true, )" + recipe.substr(1));
  EXPECT_NEAR(static_cast<double>(loop.frames()) / loop.rate, 0.5, 0.001);  // four sixteenths at 120 bpm
  EXPECT_GT(static_cast<double>(once.frames()) / once.rate, 0.7);            // one-shot keeps the release
  EXPECT_LT(energy(once, 0.0, 0.1), 1e-9);
  EXPECT_GT(energy(loop, 0.0, 0.1), 1e-4);
}

TEST(Synth, RenderingIsDeterministicAndFiltersDarkenNoise) {
  const std::string noise = R"({"length": 0.3, "voices": [{"wave": "noise", "decay": 0.3, "sustain": 1}]})";
  const std::string dark = R"({"length": 0.3, "voices": [{"wave": "noise", "decay": 0.3, "sustain": 1, "filter": {"type": "lowpass", "cutoff": 300}}]})";
  const auto a = renderText(noise), b = renderText(noise), c = renderText(dark);
  EXPECT_EQ(a.samples, b.samples);
  // High frequencies show as differences between neighbouring samples.
  auto roughness = [](const Synth::Audio& x) {
    double d = 0, s = 0;
    for (std::size_t i = 2; i < x.samples.size(); i += 2) {
      d += std::fabs(x.samples[i] - x.samples[i - 2]);
      s += std::fabs(x.samples[i]);
    }
    return d / s;
  };
  EXPECT_GT(roughness(a), 5 * roughness(c));
}

TEST(Synth, EncodedSoundsDecodeToTheSameLengthAndLevel) {
  const auto a = renderText(R"({"length": 0.4, "voices": [{"wave": "fm", "note": "C5", "fm": {"ratio": 3, "index": [2, 0]}, "decay": 0.3}]})");
  Synth::Audio back;
  ASSERT_TRUE(SoundPack::decodeOgg(SoundPack::encodeOgg(a), back));
  EXPECT_EQ(back.frames(), a.frames());
  float pa = 0, pb = 0;
  for (float s : a.samples) pa = std::max(pa, std::fabs(s));
  for (float s : back.samples) pb = std::max(pb, std::fabs(s));
  EXPECT_NEAR(pb, pa, 0.1);  // a lossy codec rings a little above the source's peak
  EXPECT_FALSE(SoundPack::decodeOgg("not an ogg file", back));
}

TEST(AtlasPacker, RectanglesArePlacedInsideWithoutTouching) {
  std::mt19937 rng(7);
  std::vector<PixelRect> sizes;
  for (int i = 0; i < 300; ++i) sizes.push_back({0, 0, 1 + static_cast<int>(rng() % 150), 1 + static_cast<int>(rng() % 150)});
  sizes.push_back({0, 0, 700, 20});  // one wide strip
  AtlasPacker::Layout layout;
  ASSERT_TRUE(AtlasPacker::pack(sizes, 2, 4096, layout));
  ASSERT_EQ(layout.places.size(), sizes.size());
  long long used = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const PixelRect& p = layout.places[i];
    EXPECT_EQ(p.w, sizes[i].w);
    EXPECT_EQ(p.h, sizes[i].h);
    EXPECT_TRUE(p.x >= 2 && p.y >= 2 && p.x + p.w + 2 <= layout.width && p.y + p.h + 2 <= layout.height);
    used += static_cast<long long>(p.w + 4) * (p.h + 4);
    for (std::size_t j = 0; j < i; ++j) {
      const PixelRect& q = layout.places[j];
      // Padding on both: at least four pixels between any two.
      EXPECT_FALSE(p.x < q.x + q.w + 4 && q.x < p.x + p.w + 4 && p.y < q.y + q.h + 4 && q.y < p.y + p.h + 4) << i << " " << j;
    }
  }
  EXPECT_GT(static_cast<double>(used) / (static_cast<double>(layout.width) * layout.height), 0.7);  // not wasteful
}

TEST(AtlasPacker, TooMuchForOnePictureIsRefused) {
  AtlasPacker::Layout layout;
  EXPECT_FALSE(AtlasPacker::pack({{0, 0, 5000, 10}}, 2, 4096, layout));
  EXPECT_FALSE(AtlasPacker::pack(std::vector<PixelRect>(40, {0, 0, 1000, 1000}), 2, 4096, layout));
  EXPECT_TRUE(AtlasPacker::pack({}, 2, 4096, layout));
  EXPECT_EQ(layout.width, 0);
}

}  // namespace
