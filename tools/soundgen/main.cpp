// soundgen: writes the game's sound effects and music loops as 16-bit mono WAV files.
//   soundgen <output folder>      e.g. soundgen build/debug/resources/Sounds
// The build runs it; the engine finds the files by resource path ("Sounds/Shot").

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Music.h"

namespace {

bool Write(const std::filesystem::path& file, const soundgen::Samples& samples) {
    SF_INFO info{};
    info.samplerate = soundgen::kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) {
        std::fprintf(stderr, "soundgen: cannot write %s: %s\n", file.c_str(), sf_strerror(nullptr));
        return false;
    }
    const auto frames = static_cast<sf_count_t>(samples.size());
    const bool ok = sf_writef_float(out, samples.data(), frames) == frames;
    if (!ok) std::fprintf(stderr, "soundgen: short write to %s: %s\n", file.c_str(), sf_strerror(out));
    return sf_close(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    for (const auto& sounds : {soundgen::MakeEffects(), soundgen::MakeMusic()})
        for (const soundgen::Effect& effect : sounds)
            if (!Write(folder / (effect.name + ".wav"), effect.samples)) return 1;
    return 0;
}
