#pragma once
// The sound step of the pack: recipes under sound/ (any folder depth, "<base>.json") become
// "sounds/<base>.ogg" in the packed folder, the file the game plays for "<base>.mp3". Recipes that speak are
// spoken by espeak-ng when it is installed; without it their voices alone are rendered (a jingle).

#include <filesystem>
#include <string>

#include "app/pack/Synth.h"

class PackStamps;

namespace SoundPack {

struct Stats {
  int sounds = 0;
  int rendered = 0;
  int spoken = 0;
};

bool pack(const std::filesystem::path& soundDir, const std::filesystem::path& out, PackStamps& stamps, Stats& stats);

// Ogg Vorbis file bytes of the audio; empty on failure.
std::string encodeOgg(const Synth::Audio& audio);
// Decodes Ogg Vorbis bytes into interleaved stereo (a mono file is doubled); false when they are not Vorbis.
bool decodeOgg(const std::string& bytes, Synth::Audio& out);

// The words of a recipe spoken by espeak-ng, mono at the synthesiser's rate; false when the program is
// missing or fails. The program name can be replaced through SORVELLE_ESPEAK (tests use it).
bool speak(const Synth::Recipe& recipe, const std::filesystem::path& scratch, std::vector<float>& out);

}  // namespace SoundPack
