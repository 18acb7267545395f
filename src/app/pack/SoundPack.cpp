/*
 * Makes a compressed file from each sound recipe and skips those whose inputs have not changed.
 * pack() drives the run: it parses a recipe, chains a hash over what shapes the result, and asks
 * the stamps whether the output still matches. If not, speak() may run an external program for the
 * words, Synth mixes them with the voices, and encodeOgg() yields the bytes for an atomic write.
 * The stamp is recorded only after that write succeeds, so a failed sound is tried again.
 * decodeOgg() is the reverse path and takes no part in pack().
 */
#include "app/pack/SoundPack.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "app/pack/PackCodeStamp.h"
#include "app/pack/PackStamps.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"

extern char** environ;

namespace fs = std::filesystem;

namespace SoundPack {

namespace {

// Outputs of older pipeline code are made again.
const char* const kCodeStamp = SORVELLE_PACK_CODE_STAMP;

void appendPage(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// A 16-bit PCM WAV file (what espeak-ng writes) as mono samples at its own rate.
bool readWav(const std::string& bytes, std::vector<float>& mono, int& rate) {
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
  // Little-endian reads; the casts to unsigned char keep bytes above 0x7F from being
  // sign-extended. E8 03 gives 232 + 3 * 256 = 1000.
  auto u16 = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8)); };
  auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  std::size_t at = 12;
  int channels = 0, bits = 0;
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    std::size_t size = u32(at + 4);
    const std::size_t body = at + 8;
    // The format has to come before the samples: a data chunk met first finds channels still 0 and
    // is refused.
    if (id == "fmt " && body + 16 <= bytes.size()) {
      channels = static_cast<int>(u16(body + 2));
      rate = static_cast<int>(u32(body + 4));
      bits = static_cast<int>(u16(body + 14));
    } else if (id == "data") {
      if (channels < 1 || bits != 16 || rate < 8000) return false;
      size = std::min(size, bytes.size() - body);  // espeak-ng leaves the size open when writing to a pipe
      const std::size_t count = size / 2 / static_cast<std::size_t>(channels);
      mono.resize(count);
      for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<std::int16_t>(u16(body + 2 * i * static_cast<std::size_t>(channels)));
        mono[i] = static_cast<float>(v) / 32768.f;
      }
      return true;
    }
    // RIFF pads chunks to an even length: after a 5-byte body the next chunk begins 6 bytes from
    // the body's start.
    at = body + size + (size & 1);
  }
  return false;
}

}  // namespace

// Feeds the samples to libvorbis in blocks and collects the finished Ogg pages. audio.samples must
// hold interleaved stereo; a rate the encoder refuses gives an empty string.
std::string encodeOgg(const Synth::Audio& audio) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Quality 0.4 (about 110 kbit/s stereo): clean for effects and music, a tenth of the WAV size.
  if (vorbis_encode_init_vbr(&vi, 2, audio.rate, 0.4f) != 0) {
    vorbis_info_clear(&vi);
    return {};
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "sorvelle-tool pack");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x53525631);  // fixed serial: the same recipe gives the same file
  std::string out;
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  // The three Vorbis headers go in first and in this order. Flushing them before any sound makes
  // the audio start on a fresh page, as the Vorbis mapping for Ogg demands.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);
  const std::size_t frames = audio.frames();
  std::size_t done = 0;
  bool eos = false;
  while (!eos) {
    // 10000 frames go in as 4096, 4096 and 1808, then a chunk of 0. That zero tells the encoder
    // the sound is over, so that it marks its last packet; without it the end-of-stream page that
    // ends this loop would not come.
    const std::size_t chunk = std::min<std::size_t>(4096, frames - done);
    if (chunk == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
      for (std::size_t i = 0; i < chunk; ++i) {
        buffer[0][i] = audio.samples[2 * (done + i)];
        buffer[1][i] = audio.samples[2 * (done + i) + 1];
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
      done += chunk;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        while (!eos && ogg_stream_pageout(&os, &page) != 0) {
          appendPage(out, page);
          if (ogg_page_eos(&page) != 0) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

namespace {

struct MemoryFile {
  const std::string* bytes;
  std::size_t at;
};

// Behaves like fread() for vorbisfile: a short count near the end, then 0, which means end of
// file. As m->at cannot pass the size, the subtraction does not wrap.
std::size_t memRead(void* ptr, std::size_t size, std::size_t n, void* src) {
  auto* m = static_cast<MemoryFile*>(src);
  const std::size_t want = size * n;
  const std::size_t take = std::min(want, m->bytes->size() - m->at);
  std::memcpy(ptr, m->bytes->data() + m->at, take);
  m->at += take;
  return size ? take / size : 0;
}

}  // namespace

bool decodeOgg(const std::string& bytes, Synth::Audio& out) {
  MemoryFile mf{&bytes, 0};
  OggVorbis_File vf;
  // Only reading is offered. Without a seek function vorbisfile treats the input as a plain
  // stream, and without a close function ov_clear() leaves the source alone.
  const ov_callbacks callbacks{memRead, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&mf, &vf, nullptr, 0, callbacks) != 0) return false;
  const vorbis_info* vi = ov_info(&vf, -1);
  out = {};
  out.rate = static_cast<int>(vi->rate);
  const int channels = vi->channels;
  bool ok = channels >= 1;
  int section = 0;
  while (ok) {
    float** pcm = nullptr;
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == 0) break;
    if (n < 0) {
      ok = false;
      break;
    }
    for (long i = 0; i < n; ++i) {
      out.samples.push_back(pcm[0][i]);
      out.samples.push_back(pcm[channels > 1 ? 1 : 0][i]);
    }
  }
  ov_clear(&vf);
  return ok;
}

// Runs the program, waits for it, reads the WAV it left in scratch and resamples that. out is
// emptied first and filled last, so a failure leaves it empty; pack() relies on this when it tests
// speech.empty().
bool speak(const Synth::Recipe& recipe, const fs::path& scratch, std::vector<float>& out) {
  out.clear();
  if (recipe.speakText.empty()) return false;
  const char* program = std::getenv("SORVELLE_ESPEAK");
  const std::string prog = program && *program ? program : "espeak-ng";
  const std::string wav = (scratch / ".speech.wav").string();
  const std::string pitch = std::to_string(recipe.speakPitch), speed = std::to_string(recipe.speakSpeed);
  // Fixed arguments, no shell: the recipe's words are one argument after "--".
  std::vector<std::string> args = {prog, "-v", recipe.speakVoice, "-p", pitch, "-s", speed, "-w", wav, "--", recipe.speakText};
  // posix_spawnp() wants a null-ended array of writable pointers. These point into args, so args
  // must not change before the spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::remove(wav.c_str());
    return false;
  }
  std::string bytes;
  const bool read = readWholeFile(wav, bytes);
  std::remove(wav.c_str());
  std::vector<float> mono;
  int rate = 0;
  if (!read || !readWav(bytes, mono, rate) || mono.empty()) return false;
  // To the synthesiser's rate, linearly.
  const double step = static_cast<double>(rate) / Synth::kRate;
  // step counts input samples per output sample. With a rate half of Synth::kRate it is 0.5:
  // output 3 reads x = 1.5, midway between samples 1 and 2. The min() on b keeps the last outputs
  // inside mono.
  const std::size_t n = static_cast<std::size_t>(static_cast<double>(mono.size()) / step);
  out.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) * step;
    const std::size_t a = static_cast<std::size_t>(x);
    const std::size_t b = std::min(a + 1, mono.size() - 1);
    const double t = x - static_cast<double>(a);
    out[i] = static_cast<float>(mono[a] * (1 - t) + mono[b] * t);
  }
  return true;
}

// A bad recipe is reported and skipped while the others go on, and the result is then false. A
// missing folder is no error. stamps.save() is not called here; that is up to the caller.
bool pack(const fs::path& soundDir, const fs::path& out, PackStamps& stamps, Stats& stats) {
  std::error_code ec;
  if (!fs::is_directory(soundDir, ec)) return true;
  std::vector<fs::path> recipes;
  for (const auto& e : fs::recursive_directory_iterator(soundDir, ec))
    if (e.path().extension() == ".json") recipes.push_back(e.path());
  // Directory order is not fixed; sorting makes the same recipe win each time when two share a
  // base name.
  std::sort(recipes.begin(), recipes.end());
  bool ok = true;
  std::map<std::string, fs::path> seen;
  fs::create_directories(out / "sounds", ec);
  // Whether speech is on decides what a speaking recipe turns into.
  bool speechChecked = false, speechWorks = false;
  for (const auto& file : recipes) {
    const std::string base = file.stem().string();
    // Outputs are named by base name alone, so a/hit.json and b/hit.json would write the same
    // file. The second is refused.
    auto [it, fresh] = seen.emplace(base, file);
    if (!fresh) {
      std::fprintf(stderr, "%s: sound '%s' is already made by %s\n", file.string().c_str(), base.c_str(), it->second.string().c_str());
      ok = false;
      continue;
    }
    ++stats.sounds;
    std::string text, error;
    Synth::Recipe recipe;
    if (!readWholeFile(file.string(), text, FileUtils::kMaxTextAssetSize, &error)) {
      std::fprintf(stderr, "%s: %s\n", file.string().c_str(), error.c_str());
      ok = false;
      continue;
    }
    if (!Synth::parse(text, recipe, error)) {
      std::fprintf(stderr, "%s: %s\n", file.string().c_str(), error.c_str());
      ok = false;
      continue;
    }
    std::vector<float> speech;
    if (!recipe.speakText.empty() && !speechChecked) {
      speechChecked = true;
      // The first recipe that speaks doubles as the probe, and its outcome holds for the whole
      // run. The samples stay in speech, so its words need not be spoken twice.
      speechWorks = speak(recipe, out, speech);
      if (!speechWorks) std::printf("pack: espeak-ng is not available; spoken sounds are rendered from their voices alone\n");
    }
    // Where the game looks for the sound it names "<base>.mp3".
    const std::string name = AudioEngine::packedSoundFile(base + ".mp3");
    // Chained over code stamp, recipe text and, for recipes that speak, whether speech works:
    // installing the program later changes the hash, so those sounds are made again.
    std::uint64_t h = hashBytes(text, hashBytes(kCodeStamp));
    if (!recipe.speakText.empty()) h = hashBytes(speechWorks ? "spoken" : "unspoken", h);
    if (stamps.isCurrent(name, h)) continue;
    // Dropped before the work starts, so a failure below leaves no stamp that would call the old
    // file current.
    stamps.forget(name);
    if (!recipe.speakText.empty() && speechWorks && speech.empty() && !speak(recipe, out, speech)) {
      std::fprintf(stderr, "%s: espeak-ng could not speak \"%s\"\n", file.string().c_str(), recipe.speakText.c_str());
      ok = false;
      continue;
    }
    if (!speech.empty()) ++stats.spoken;
    const std::string bytes = encodeOgg(Synth::render(recipe, speech));
    ++stats.rendered;
    if (bytes.empty() || !FileUtils::writeFileAtomic((out / name).string(), bytes, &error)) {
      std::fprintf(stderr, "%s: cannot write %s%s%s\n", file.string().c_str(), (out / name).string().c_str(),
                   error.empty() ? "" : ": ", error.c_str());
      ok = false;
      continue;
    }
    stamps.record(name, h);
  }
  return ok;
}

}  // namespace SoundPack
