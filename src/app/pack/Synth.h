#pragma once
// A small synthesiser for the game's sounds: oscillators (sine, triangle, square, saw, noise, two-operator
// FM), envelopes, pitch sweeps, vibrato, resonant filters with sweeping cutoff, note sequences, echo and
// reverb. A sound is described by a readable recipe (JSON, see assets/sound/README.md); rendering is
// deterministic, so the same recipe always gives the same samples.

#include <string>
#include <vector>

namespace Synth {

constexpr int kRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw, Noise, Fm };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Range {
  double from = 0, to = 0;
};

struct Note {
  double start = 0;        // seconds into the sound
  double length = 0;       // seconds the note is held (release follows)
  std::vector<double> hz;  // one pitch, or several for a chord
};

struct Voice {
  Wave wave = Wave::Sine;
  Range freq{440, 440};
  bool expSweep = true;
  double start = 0, length = -1;  // -1: to the end of the sound
  double attack = 0.005, decay = 0.1, sustain = 0, release = 0.05;
  double gain = 0.5, pan = 0, duty = 0.5;
  double fmRatio = 2;
  Range fmIndex{0, 0};
  double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
  FilterType filter = FilterType::None;
  Range cutoff{2000, 2000};
  double q = 0.707;
  std::vector<Note> notes;  // empty: one note from start for length at freq
  unsigned seed = 1;        // noise generator
};

struct Recipe {
  double length = 0;  // seconds
  double peak = 0.8;  // peak level after normalising
  bool loop = false;  // the tail wraps round to the start, so the sound loops without a seam
  double echoDelay = 0, echoFeedback = 0, echoMix = 0;
  double reverbMix = 0, reverbRoom = 0.5;
  std::vector<Voice> voices;
  // Spoken words, when the speech program is there; the voices are then laid over the speech.
  std::string speakText, speakVoice = "en-us";
  int speakPitch = 50, speakSpeed = 160;
  double speakGain = 1.0;
};

// Interleaved stereo samples in -1..1.
struct Audio {
  int rate = kRate;
  std::vector<float> samples;  // left, right, left, right, ...
  std::size_t frames() const { return samples.size() / 2; }
};

// Parses a recipe; false with a one-line reason in `error`.
bool parse(const std::string& json, Recipe& out, std::string& error);

// Renders the voices, adds `speech` (mono at kRate, may be empty), applies echo and reverb, folds the tail of
// a loop, fades the ends of a one-shot sound and normalises to the recipe's peak.
Audio render(const Recipe& recipe, const std::vector<float>& speech = {});

// The frequency of a note name ("A4" = 440 Hz, "C#5", "Eb3"); false for anything else.
bool noteFrequency(const std::string& name, double& hz);

}  // namespace Synth
