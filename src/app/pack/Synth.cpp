/*
 * Turns a JSON recipe into finished stereo samples in two stages. parse() checks the text and
 * settles what depends on time, so that each voice leaves it with notes in seconds and hertz and
 * the recipe with a positive length. render() then adds up the notes of all voices, mixes in
 * speech, applies echo and reverb, folds or fades the ends and scales the peak. It relies on the
 * ranges parse() enforces, such as an echo feedback below 1. Noise comes from fixed seeds, so the
 * same recipe and speech give the same samples.
 */
#include "app/pack/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include <rapidjson/document.h>

#include "engine/JsonUtil.h"

namespace Synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxLength = 120.0;

// ---- parsing ----

struct Parser {
  // The first failure. The checks below can be called one after another without looking at their
  // results, because parse() tests this before it uses the values.
  std::string error;

  bool fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }

  // A missing key is no error: out keeps the default the caller put there, and it is written only
  // after the check has passed. The negated comparison would refuse a NaN too.
  bool number(const rapidjson::Value& obj, const char* key, double& out, double lo, double hi, const std::string& where) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;
    if (!it->value.IsNumber()) return fail(where + "\"" + key + "\" must be a number");
    const double v = it->value.GetDouble();
    if (!(v >= lo && v <= hi)) {
      std::ostringstream s;
      s << where << "\"" << key << "\" must lie between " << lo << " and " << hi;
      return fail(s.str());
    }
    out = v;
    return true;
  }

  // A number or a pair [from, to].
  bool range(const rapidjson::Value& obj, const char* key, Range& out, double lo, double hi, const std::string& where) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;
    const auto& v = it->value;
    double a = 0, b = 0;
    if (v.IsNumber()) {
      // One number makes both ends equal, which sweep() treats as a constant. A pair may run in
      // either direction, so a sweep can fall.
      a = b = v.GetDouble();
    } else if (v.IsArray() && v.Size() == 2 && v[0].IsNumber() && v[1].IsNumber()) {
      a = v[0].GetDouble();
      b = v[1].GetDouble();
    } else {
      return fail(where + "\"" + key + "\" must be a number or [from, to]");
    }
    if (!(a >= lo && a <= hi && b >= lo && b <= hi)) {
      std::ostringstream s;
      s << where << "\"" << key << "\" must lie between " << lo << " and " << hi;
      return fail(s.str());
    }
    out = {a, b};
    return true;
  }

  bool word(const rapidjson::Value& obj, const char* key, std::string& out, const std::string& where) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;
    if (!it->value.IsString()) return fail(where + "\"" + key + "\" must be a text");
    out = it->value.GetString();
    return true;
  }

  // Lays tokens end to end from startAt, each lasting step seconds times its ":n". With step 0.125
  // from 0, "C4:2 . E4+G4" gives C4 at 0 for 0.25 s, a rest, and a two-note chord at 0.375. "x"
  // stands for baseHz, and t runs on across repeats.
  bool notes(const std::string& text, double step, int repeat, double startAt, double baseHz, Voice& v, const std::string& where) {
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;)
      if (t != "|") tokens.push_back(t);
    double t = startAt;
    for (int r = 0; r < repeat; ++r) {
      for (const auto& tok : tokens) {
        std::string name = tok;
        int steps = 1;
        const auto colon = tok.find(':');
        if (colon != std::string::npos) {
          name = tok.substr(0, colon);
          char* end = nullptr;
          const long n = std::strtol(tok.c_str() + colon + 1, &end, 10);
          if (*end != '\0' || n < 1 || n > 256) return fail(where + "bad note length in '" + tok + "'");
          steps = static_cast<int>(n);
        }
        const double len = steps * step;
        if (name != "." && name != "-") {
          Note note{t, len, {}};
          std::istringstream parts(name);
          for (std::string p; std::getline(parts, p, '+');) {
            double hz = 0;
            if (p == "x") {
              hz = baseHz;
            } else if (!noteFrequency(p, hz)) {
              return fail(where + "unknown note '" + p + "'");
            }
            note.hz.push_back(hz);
          }
          v.notes.push_back(note);
        }
        t += len;
      }
    }
    return true;
  }
};

bool parseWave(const std::string& s, Wave& w) {
  static const std::pair<const char*, Wave> kWaves[] = {{"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square},
                                                        {"saw", Wave::Saw},   {"noise", Wave::Noise},       {"fm", Wave::Fm}};
  for (const auto& [name, wave] : kWaves)
    if (s == name) {
      w = wave;
      return true;
    }
  return false;
}

// ---- rendering ----

double noteOn(double t, const Voice& v, double held) {
  // Level while the note is held: up to 1 in the attack, then a straight fall to sustain. With
  // attack 0.01, decay 0.1 and sustain 0.5, t = 0.06 is halfway through the decay and gives 0.75.
  // With decay 0 the decay branch is not reached, so nothing is divided by zero.
  double level;
  if (t < v.attack) {
    level = v.attack > 0 ? t / v.attack : 1;
  } else if (t < v.attack + v.decay) {
    level = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
  } else {
    level = v.sustain;
  }
  if (t <= held) return level;
  return 0;  // the caller handles release from the level at note-off
}

// Release starts from the level reached at note-off, so a note let go during its attack does not
// jump. The fall is squared: halfway through, a quarter of that level is left.
double envelope(double t, const Voice& v, double held) {
  if (t < 0) return 0;
  if (t <= held) return noteOn(t, v, held);
  if (v.release <= 0) return 0;
  const double x = (t - held) / v.release;
  if (x >= 1) return 0;
  const double atOff = noteOn(held, v, held);
  return atOff * (1 - x) * (1 - x);
}

// Band-limited step correction for the square and saw waves.
double polyBlep(double t, double dt) {
  // t is the phase from 0 to 1 and dt its advance per sample; only samples next to the wrap are
  // changed. At t = 0 the result is -1, which lifts the saw from -1 to 0, the middle of its jump,
  // and so reduces aliasing.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Second-order filter whose defaults pass the input through. z1 and z2 carry the signal's past and
// set() leaves them alone, so the cutoff can move during a note without a restart.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  void set(FilterType type, double cutoff, double q) {
    cutoff = std::clamp(cutoff, 20.0, kRate * 0.45);
    const double w = 2 * kPi * cutoff / kRate, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
    const double a0 = 1 + alpha;
    switch (type) {
      case FilterType::Lowpass:
        b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        break;
      case FilterType::Highpass:
        b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
        break;
      case FilterType::Bandpass:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
      case FilterType::None:
        b0 = a0, b1 = b2 = 0;
        break;
    }
    b0 /= a0, b1 /= a0, b2 /= a0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
  }
  double run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// An exponential sweep moves by equal ratios: 200 to 800 is at 400 halfway, where a linear one is
// at 500. It needs both ends above zero and falls back to linear otherwise. Clamping x holds the
// end value through a note's release.
double sweep(const Range& r, double x, bool exponential) {
  if (r.from == r.to) return r.from;
  x = std::clamp(x, 0.0, 1.0);
  if (exponential && r.from > 0 && r.to > 0) return r.from * std::pow(r.to / r.from, x);
  return r.from + (r.to - r.from) * x;
}

// One note of a voice, mono, added into `out` (stereo) from frame `at`.
void renderNote(const Voice& v, const Note& note, std::uint32_t& noise, std::vector<float>& out) {
  const double total = note.length + v.release;
  const long first = std::lround(note.start * kRate);
  const long count = std::lround(total * kRate);
  const long frames = static_cast<long>(out.size() / 2);
  std::vector<double> phase(note.hz.size(), 0.0), modPhase(note.hz.size(), 0.0);
  Biquad filter;
  const bool filtered = v.filter != FilterType::None;
  // Equal-power panning, scaled so that the centre leaves the gain alone: pan 0 gives a factor of
  // 1 on both sides, pan 1 gives 0 on the left and about 1.41 on the right.
  const double left = v.gain * std::sqrt((1 - v.pan) / 2) * std::sqrt(2.0);
  const double right = v.gain * std::sqrt((1 + v.pan) / 2) * std::sqrt(2.0);
  // The sweep as a factor on each note's pitch: freq 400 to 200 gives 0.5, so a note of a sequence
  // falls an octave while held. A plain voice, whose one note parse() sets to freq.from, gets its
  // sweep the same way.
  const double ratio = v.freq.from > 0 ? v.freq.to / v.freq.from : 1;
  const bool sequenced = !v.notes.empty();
  for (long i = 0; i < count; ++i) {
    const long at = first + i;
    if (at >= frames) break;
    const double t = static_cast<double>(i) / kRate;
    const double x = note.length > 0 ? t / note.length : 1;
    const double env = envelope(t, v, note.length);
    // New coefficients only every 16 samples save sines and cosines; i = 0 sets them before the
    // first sample is filtered.
    if (filtered && (i % 16) == 0) filter.set(v.filter, sweep(v.cutoff, x, true), v.q);
    double s = 0;
    if (v.wave == Wave::Noise) {
      // noise belongs to the caller and runs on across the notes of a voice, so repeated hits
      // differ. The unsigned arithmetic wraps at 32 bits, and the top 24 bits map to -1 up to just
      // under 1.
      noise = noise * 1664525u + 1013904223u;
      s = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
    } else {
      double bend = 1;
      if (sequenced && ratio != 1) bend = v.expSweep ? std::pow(ratio, std::clamp(x, 0.0, 1.0)) : 1 + (ratio - 1) * std::clamp(x, 0.0, 1.0);
      if (v.vibratoDepth > 0) bend *= std::pow(2.0, v.vibratoDepth * std::sin(2 * kPi * v.vibratoRate * t) / 12);
      for (std::size_t k = 0; k < note.hz.size(); ++k) {
        const double hz = (sequenced ? note.hz[k] : sweep(v.freq, x, v.expSweep)) * bend;
        const double dt = hz / kRate;
        double p = phase[k];
        double o = 0;
        switch (v.wave) {
          case Wave::Sine:
            o = std::sin(2 * kPi * p);
            break;
          case Wave::Triangle:
            o = 4 * std::fabs(p - 0.5) - 1;
            break;
          case Wave::Saw:
            o = 2 * p - 1 - polyBlep(p, dt);
            break;
          case Wave::Square: {
            // A square has two steps, a rise at phase 0 and a fall at duty, with corrections of
            // opposite sign. q is the phase counted from the fall: with p = 0.1 and duty 0.5 it is
            // 0.6 after wrapping.
            o = p < v.duty ? 1 : -1;
            o += polyBlep(p, dt);
            double q = p - v.duty;
            if (q < 0) q += 1;
            o -= polyBlep(q, dt);
            break;
          }
          case Wave::Fm: {
            const double index = sweep(v.fmIndex, x, false);
            o = std::sin(2 * kPi * p + index * std::sin(2 * kPi * modPhase[k]));
            modPhase[k] += dt * v.fmRatio;
            modPhase[k] -= std::floor(modPhase[k]);
            break;
          }
          case Wave::Noise:
            break;
        }
        // Phase is accumulated rather than computed from t, so a changing pitch causes no jumps.
        // Keeping only the fraction holds it in the 0 to 1 range the waves and polyBlep() expect.
        p += dt;
        phase[k] = p - std::floor(p);
        s += o;
      }
      if (note.hz.size() > 1) s /= std::sqrt(static_cast<double>(note.hz.size()));
    }
    if (filtered) s = filter.run(s);
    // The envelope comes after the filter, so the filter's ringing fades with the note too.
    s *= env;
    if (at < 0) continue;
    out[2 * at] += static_cast<float>(s * left);
    out[2 * at + 1] += static_cast<float>(s * right);
  }
}

void echo(std::vector<float>& buf, double delay, double feedback, double mix) {
  // Counted in floats, two per frame, so it is even and left echoes land on the left. It is at
  // least one frame, so wet[i - d] has been computed by the time it is read.
  const std::size_t d = static_cast<std::size_t>(std::max(1.0, delay * kRate)) * 2;
  std::vector<float> wet(buf.size(), 0.f);
  for (std::size_t i = 0; i < buf.size(); ++i) {
    // wet holds the dry sound plus its repeats: with feedback 0.5 an impulse gives 1, 0.5, 0.25 at
    // successive delays. It dies away only while feedback is below 1.
    const float back = i >= d ? wet[i - d] : 0.f;
    wet[i] = static_cast<float>(buf[i] + feedback * back);
  }
  // The wet line starts one delay late: only echoes are added, never the dry sound twice.
  for (std::size_t i = d; i < buf.size(); ++i) buf[i] += static_cast<float>(mix * wet[i - d]);
}

// A small Schroeder reverb: four damped combs and two all-passes per side, side lengths a little apart.
void reverb(std::vector<float>& buf, double room, double mix) {
  static const int kComb[4] = {1116, 1188, 1277, 1356};
  static const int kAll[2] = {556, 441};
  // Runs from 0.7 for the smallest room to 0.98 for the largest; staying below 1 lets the combs
  // die away.
  const double feedback = 0.7 + 0.28 * std::clamp(room, 0.0, 1.0);
  const double damp = 0.3;
  const std::size_t frames = buf.size() / 2;
  for (int side = 0; side < 2; ++side) {
    const int spread = side * 23;
    std::vector<double> wet(frames, 0.0);
    for (int c = 0; c < 4; ++c) {
      std::vector<double> line(static_cast<std::size_t>(kComb[c] + spread), 0.0);
      std::size_t pos = 0;
      double low = 0;
      for (std::size_t i = 0; i < frames; ++i) {
        // line[pos] is the oldest value and its slot is then overwritten, which makes the delay
        // the length of the line. low loses treble on each round, and the 0.25 makes room for four
        // combs that add up in wet.
        const double y = line[pos];
        low = y * (1 - damp) + low * damp;
        line[pos] = buf[2 * i + side] * 0.25 + low * feedback;
        pos = (pos + 1) % line.size();
        wet[i] += y;
      }
    }
    // The combs run side by side on the input; the all-passes run one after the other over wet,
    // replacing it in place.
    for (int a = 0; a < 2; ++a) {
      std::vector<double> line(static_cast<std::size_t>(kAll[a] + spread), 0.0);
      std::size_t pos = 0;
      for (std::size_t i = 0; i < frames; ++i) {
        const double b = line[pos];
        const double y = -wet[i] + b;
        line[pos] = wet[i] + b * 0.5;
        pos = (pos + 1) % line.size();
        wet[i] = y;
      }
    }
    for (std::size_t i = 0; i < frames; ++i) buf[2 * i + side] += static_cast<float>(mix * wet[i]);
  }
}

}  // namespace

// Counts semitones with C4 as 60 and A4 as 69, which is 440 Hz. C#4 is 5 * 12 + 1 = 61, about
// 277.2 Hz. hz is written only on success.
bool noteFrequency(const std::string& name, double& hz) {
  if (name.size() < 2) return false;
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return false;
  int semis = kSemis[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semis;
    ++i;
  } else if (name[i] == 'b') {
    --semis;
    ++i;
  }
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
  const int octave = name[i] - '0';
  const int midi = (octave + 1) * 12 + semis;
  hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

// Works in passes, since a voice without a length can be filled in only once the whole length is
// known: read the voices, find the latest end, fix out.length, then give plain voices their note.
// On failure error is set and out may be half filled.
bool parse(const std::string& json, Recipe& out, std::string& error) {
  out = {};
  Parser p;
  rapidjson::Document doc;
  if (!JsonUtil::parseDocument(json, doc, error) || !doc.IsObject()) {
    if (error.empty()) error = "not a JSON object";
    return false;
  }
  double length = 0, tempo = 120, stepsPerBeat = 4;
  p.number(doc, "length", length, 0.01, kMaxLength, "");
  p.number(doc, "peak", out.peak, 0.05, 1.0, "");
  p.number(doc, "tempo", tempo, 20, 400, "");
  p.number(doc, "steps_per_beat", stepsPerBeat, 1, 16, "");
  if (auto it = doc.FindMember("loop"); it != doc.MemberEnd()) {
    if (!it->value.IsBool()) p.fail("\"loop\" must be true or false");
    else out.loop = it->value.GetBool();
  }
  if (auto it = doc.FindMember("echo"); it != doc.MemberEnd()) {
    if (!it->value.IsObject()) {
      p.fail("\"echo\" must be an object");
    } else {
      p.number(it->value, "delay", out.echoDelay, 0.01, 2, "echo: ");
      p.number(it->value, "feedback", out.echoFeedback, 0, 0.9, "echo: ");
      p.number(it->value, "mix", out.echoMix, 0, 1, "echo: ");
    }
  }
  if (auto it = doc.FindMember("reverb"); it != doc.MemberEnd()) {
    if (!it->value.IsObject()) {
      p.fail("\"reverb\" must be an object");
    } else {
      p.number(it->value, "mix", out.reverbMix, 0, 1, "reverb: ");
      p.number(it->value, "room", out.reverbRoom, 0, 1, "reverb: ");
    }
  }
  if (auto it = doc.FindMember("speak"); it != doc.MemberEnd()) {
    if (!it->value.IsObject()) {
      p.fail("\"speak\" must be an object");
    } else {
      const auto& s = it->value;
      p.word(s, "text", out.speakText, "speak: ");
      p.word(s, "voice", out.speakVoice, "speak: ");
      double pitch = out.speakPitch, speed = out.speakSpeed;
      p.number(s, "pitch", pitch, 0, 99, "speak: ");
      p.number(s, "speed", speed, 80, 450, "speak: ");
      p.number(s, "gain", out.speakGain, 0, 4, "speak: ");
      out.speakPitch = static_cast<int>(pitch);
      out.speakSpeed = static_cast<int>(speed);
      for (char c : out.speakText + out.speakVoice)
        if (static_cast<unsigned char>(c) < 0x20) p.fail("speak: control characters are not allowed");
      if (out.speakText.empty()) p.fail("speak: \"text\" is missing");
      if (out.speakVoice.empty() || out.speakVoice[0] == '-') p.fail("speak: \"voice\" must name a voice");
    }
  }
  auto voices = doc.FindMember("voices");
  if (voices == doc.MemberEnd() || !voices->value.IsArray() || voices->value.Empty()) p.fail("\"voices\" must be a list of at least one voice");
  double end = 0;
  if (p.error.empty()) {
    // Seconds per step: 60 / 120 / 4 = 0.125 with the defaults.
    const double defaultStep = 60.0 / tempo / stepsPerBeat;
    unsigned seed = 1;
    for (rapidjson::SizeType i = 0; i < voices->value.Size() && p.error.empty(); ++i) {
      const auto& jv = voices->value[i];
      const std::string where = "voice " + std::to_string(i + 1) + ": ";
      if (!jv.IsObject()) {
        p.fail(where + "must be an object");
        break;
      }
      Voice v;
      v.seed = seed++;
      std::string wave = "sine", sweepKind = "exp", filter, notes, note;
      p.word(jv, "wave", wave, where);
      if (!parseWave(wave, v.wave)) p.fail(where + "unknown wave '" + wave + "' (sine, triangle, square, saw, noise, fm)");
      p.word(jv, "note", note, where);
      if (!note.empty()) {
        double hz = 0;
        if (!noteFrequency(note, hz)) p.fail(where + "unknown note '" + note + "'");
        v.freq = {hz, hz};
      }
      p.range(jv, "freq", v.freq, 1, 20000, where);
      p.word(jv, "sweep", sweepKind, where);
      if (sweepKind != "exp" && sweepKind != "linear") p.fail(where + "\"sweep\" is exp or linear");
      v.expSweep = sweepKind == "exp";
      p.number(jv, "start", v.start, 0, kMaxLength, where);
      p.number(jv, "length", v.length, 0.001, kMaxLength, where);
      p.number(jv, "attack", v.attack, 0, 10, where);
      p.number(jv, "decay", v.decay, 0, 20, where);
      p.number(jv, "sustain", v.sustain, 0, 1, where);
      p.number(jv, "release", v.release, 0, 10, where);
      p.number(jv, "gain", v.gain, 0, 4, where);
      p.number(jv, "pan", v.pan, -1, 1, where);
      p.number(jv, "duty", v.duty, 0.05, 0.95, where);
      if (auto fm = jv.FindMember("fm"); fm != jv.MemberEnd()) {
        if (!fm->value.IsObject()) p.fail(where + "\"fm\" must be an object");
        else {
          p.number(fm->value, "ratio", v.fmRatio, 0.01, 32, where + "fm: ");
          p.range(fm->value, "index", v.fmIndex, 0, 50, where + "fm: ");
        }
      }
      if (auto vib = jv.FindMember("vibrato"); vib != jv.MemberEnd()) {
        if (!vib->value.IsObject()) p.fail(where + "\"vibrato\" must be an object");
        else {
          p.number(vib->value, "rate", v.vibratoRate, 0, 40, where + "vibrato: ");
          p.number(vib->value, "depth", v.vibratoDepth, 0, 12, where + "vibrato: ");
        }
      }
      if (auto flt = jv.FindMember("filter"); flt != jv.MemberEnd()) {
        if (!flt->value.IsObject()) p.fail(where + "\"filter\" must be an object");
        else {
          p.word(flt->value, "type", filter, where + "filter: ");
          if (filter == "lowpass") v.filter = FilterType::Lowpass;
          else if (filter == "highpass") v.filter = FilterType::Highpass;
          else if (filter == "bandpass") v.filter = FilterType::Bandpass;
          else p.fail(where + "filter: unknown type '" + filter + "' (lowpass, highpass, bandpass)");
          p.range(flt->value, "cutoff", v.cutoff, 20, 20000, where + "filter: ");
          p.number(flt->value, "q", v.q, 0.1, 30, where + "filter: ");
        }
      }
      p.word(jv, "notes", notes, where);
      if (!notes.empty() && p.error.empty()) {
        double step = defaultStep, repeat = 1;
        p.number(jv, "step", step, 0.005, 10, where);
        p.number(jv, "repeat", repeat, 1, 512, where);
        if (p.notes(notes, step, static_cast<int>(repeat), v.start, v.freq.from, v, where) && v.notes.empty())
          p.fail(where + "\"notes\" holds only rests");
        // In a loop the release is left out, as render() folds it over the start; counting it
        // would lengthen each round.
        for (const auto& n : v.notes) end = std::max(end, n.start + n.length + (out.loop ? 0 : v.release));
        if (out.loop && !v.notes.empty()) {
          // A loop's length is the end of its longest sequence, rests included.
          std::istringstream in(notes);
          double steps = 0;
          for (std::string t; in >> t;) {
            if (t == "|") continue;
            const auto c = t.find(':');
            steps += c == std::string::npos ? 1 : std::atof(t.c_str() + c + 1);
          }
          // With step 0.125, "C4:2 . . ." makes 5 steps and 0.625 s, although its last note ends
          // at 0.25.
          end = std::max(end, v.start + steps * step * repeat);
        }
      } else if (p.error.empty()) {
        v.notes.clear();
      }
      out.voices.push_back(v);
    }
  }
  if (!p.error.empty()) {
    error = p.error;
    return false;
  }
  // Plain voices are known by their empty list, so they must not get their note yet. A length
  // below zero counts as not stated: in a sound of 2 s, a voice with start 0.5 and release 0.3 is
  // then held for 1.2 s.
  for (auto& v : out.voices) {
    if (v.notes.empty()) {
      const double held = v.length >= 0 ? v.length : std::max(0.0, (length > 0 ? length : v.attack + v.decay) - v.start - v.release);
      end = std::max(end, v.start + held + v.release);
    }
  }
  out.length = length > 0 ? length : end;
  if (!(out.length > 0) || out.length > kMaxLength) {
    error = "the sound has no length: give \"length\" or voices that end";
    return false;
  }
  // Works out the held time again with the settled out.length and adds the single note that
  // render() will play.
  for (auto& v : out.voices) {
    if (v.notes.empty()) {
      const double held = v.length >= 0 ? v.length : std::max(0.0, out.length - v.start - v.release);
      v.notes.push_back({v.start, held, {v.freq.from}});
    }
  }
  return true;
}

// The order matters: voices and speech first, then echo, then reverb over the echoes too, and the
// peak last, so gains count only relative to each other.
Audio render(const Recipe& recipe, const std::vector<float>& speech) {
  Audio audio;
  double length = recipe.length;
  const double speechSeconds = static_cast<double>(speech.size()) / kRate;
  // Speech may lengthen a one-shot sound, leaving 0.3 s after the last word; a loop keeps its
  // length.
  if (!speech.empty() && speechSeconds + 0.3 > length && !recipe.loop) length = speechSeconds + 0.3;
  const double tail = recipe.loop ? 4.0 : 0.0;
  const std::size_t frames = static_cast<std::size_t>(std::lround(length * kRate));
  std::vector<float> buf(static_cast<std::size_t>(std::lround((length + tail) * kRate)) * 2, 0.f);
  for (const auto& v : recipe.voices) {
    std::uint32_t noise = 0x9E3779B9u * v.seed;
    for (const auto& n : v.notes) renderNote(v, n, noise, buf);
  }
  for (std::size_t i = 0; i < speech.size() && 2 * i + 1 < buf.size(); ++i) {
    const float s = static_cast<float>(speech[i] * recipe.speakGain);
    buf[2 * i] += s;
    buf[2 * i + 1] += s;
  }
  if (recipe.echoMix > 0) echo(buf, recipe.echoDelay, recipe.echoFeedback, recipe.echoMix);
  if (recipe.reverbMix > 0) reverb(buf, recipe.reverbRoom, recipe.reverbMix);
  audio.samples.assign(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(frames * 2));
  // The modulo also covers a tail longer than the loop: at 1.5 s length, a frame at 4 s lands at 1
  // s.
  if (recipe.loop) {
    // What rings on past the end is heard again at the start of the next round.
    for (std::size_t i = frames * 2; i < buf.size(); ++i) audio.samples[i % (frames * 2)] += buf[i];
  } else {
    // 10 ms at each end, or a quarter of a very short sound, ramp from and to silence to avoid
    // clicks. Loops skip this, as the dip would be heard in each round.
    const std::size_t fade = std::min<std::size_t>(frames / 4, kRate / 100);
    for (std::size_t i = 0; i < fade; ++i) {
      const float g = static_cast<float>(i) / static_cast<float>(fade);
      audio.samples[2 * i] *= g;
      audio.samples[2 * i + 1] *= g;
      audio.samples[2 * (frames - 1 - i)] *= g;
      audio.samples[2 * (frames - 1 - i) + 1] *= g;
    }
  }
  float peak = 0;
  for (float s : audio.samples) peak = std::max(peak, std::fabs(s));
  // A silent sound is left as it is, which avoids dividing by zero. With a recipe peak of 0.5 and
  // a loudest sample of 2, k is 0.25.
  if (peak > 0) {
    const float k = static_cast<float>(recipe.peak) / peak;
    for (float& s : audio.samples) s *= k;
  }
  return audio;
}

}  // namespace Synth
