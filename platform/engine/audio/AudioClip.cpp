/*
 * Builds clips from silence, from samples in memory or from decoded files, and copies samples in
 * and out of them as a ring. Each route to a clip passes ValidFormat before the constructor runs,
 * and samples from outside have non-finite values replaced by 0, so a clip holds whole frames of
 * finite samples. Load checks the path, locates the file, asks the world's cache and decodes only
 * when no living clip is found there.
 */
#include "platform/engine/audio/AudioClip.h"

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/io/LogText.h"
#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {

namespace T = AudioTunables;

// Clips loaded from files in this world, by file path, while someone holds them.
struct ClipCache {
    // Weak pointers keep the cache from prolonging a clip's life. An expired entry stays in the
    // map until the same file is loaded again and overwrites it.
    std::map<std::string, std::weak_ptr<AudioClip>> clips;
};
WorldLocal<ClipCache> g_cache;

// Reports the first problem found. The frame count is taken as long long so that a length read
// from a file is judged before it is narrowed to int.
bool ValidFormat(std::string_view name, long long frames, int channels, int frequency) {
    std::string problem;
    if (frames <= 0) {
        problem = "no samples";
    } else if (channels < 1 || channels > T::kMaxChannels) {
        problem = std::to_string(channels) + " channels (1.." + std::to_string(T::kMaxChannels) + ")";
    } else if (frequency < T::kMinFrequency || frequency > T::kMaxFrequency) {
        problem = std::to_string(frequency) + " Hz (" + std::to_string(T::kMinFrequency) + ".." +
                  std::to_string(T::kMaxFrequency) + ")";
    } else if (static_cast<unsigned long long>(frames) * static_cast<unsigned>(channels) >
               T::kMaxClipSamples) {
        problem = std::to_string(frames) + " frames of " + std::to_string(channels) + " channels is too long";
    }
    if (problem.empty()) return true;
    Log::Error("AudioClip " + QuoteForLog(name) + ": " + problem);
    return false;
}

void Sanitize(std::span<float> samples) {
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0.f;
}

// The error_code overload makes an unreadable or missing path count as no file instead of
// throwing.
bool RegularFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// Tries every spelling under one root before moving to the next, so a match by extension in the
// resources folder wins over an exact match in the generated one.
std::optional<std::filesystem::path> Locate(std::string_view path) {
    std::vector<std::filesystem::path> roots{Resources::Root()};
#ifdef SANDBOX_GENERATED_RESOURCES_DIR
    roots.emplace_back(SANDBOX_GENERATED_RESOURCES_DIR);
#endif
    for (const std::filesystem::path& root : roots) {
        const std::filesystem::path base = root / std::filesystem::path(path);
        if (RegularFile(base)) return base;
        for (std::string_view extension : T::kClipExtensions) {
            std::filesystem::path candidate = base;
            // Appends instead of replacing the extension, so a name that itself contains a dot
            // keeps all its parts.
            candidate += extension;
            if (RegularFile(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

std::shared_ptr<AudioClip> Decode(const std::filesystem::path& file) {
    const std::string shown = QuoteForLog(file.string());
    // libsndfile expects the format field to be zero when a file is opened for reading, which the
    // braces ensure.
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (!sound) {
        // Without a handle, sf_strerror(nullptr) gives the reason the last open failed.
        Log::Error("AudioClip: cannot decode " + shown + ": " + sf_strerror(nullptr));
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip;
    // The header's numbers are checked before they size the buffer, so an absurd length is refused
    // without allocating for it.
    if (ValidFormat(file.string(), info.frames, info.channels, info.samplerate)) {
        std::vector<float> samples(static_cast<std::size_t>(info.frames) *
                                   static_cast<std::size_t>(info.channels));
        // sf_readf_float counts in frames, not single samples, while the buffer must hold frames
        // times channels.
        const sf_count_t read = sf_readf_float(sound, samples.data(), info.frames);
        if (read <= 0) {
            Log::Error("AudioClip: no samples could be read from " + shown);
        } else {
            if (read < info.frames) {
                Log::Warning("AudioClip: " + shown + " ends after " + std::to_string(read) + " of " +
                             std::to_string(info.frames) + " frames");
                // A short file keeps what was read. If a stereo header promises 1000 frames and
                // 600 arrive, the buffer shrinks from 2000 to 1200 samples, so no false silence is
                // left at the end.
                samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
            }
            clip =
                AudioClip::Create(file.stem().string(), std::move(samples), info.channels, info.samplerate);
        }
    }
    // The branches above set `clip` instead of returning, so that each of them reaches this close.
    sf_close(sound);
    return clip;
}

}  // namespace

// The initializers depend on the members' declaration order: samples_ is filled before frames_ is
// computed from it. The divisor is the parameter because channels_ is not set yet at that point.
// Callers must have validated the channel count, since 0 would divide by zero.
AudioClip::AudioClip(Key, std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      frames_(static_cast<int>(samples_.size() / static_cast<std::size_t>(channels))),
      channels_(channels),
      frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    if (!ValidFormat(name, lengthSamples, channels, frequency)) return nullptr;
    // The length is in frames, so 1000 stereo frames need 2000 floats.
    std::vector<float> samples(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels),
                               0.f);
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(samples), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    // The channel test comes first to avoid a modulo by zero. An invalid count falls through with
    // 0 frames and is refused by ValidFormat.
    if (channels >= 1 && samples.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Error("AudioClip " + QuoteForLog(name) + ": " + std::to_string(samples.size()) +
                   " samples do not make whole frames of " + std::to_string(channels) + " channels");
        return nullptr;
    }
    const long long frames =
        channels >= 1 ? static_cast<long long>(samples.size() / static_cast<std::size_t>(channels)) : 0;
    if (!ValidFormat(name, frames, channels, frequency)) return nullptr;
    Sanitize(samples);
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(samples), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    // Must come before Locate: joining a root with an absolute path would discard the root.
    if (!Resources::IsSafePath(path)) {
        Log::Error("AudioClip: refused path " + QuoteForLog(path) +
                   " (a resource path is relative, without \"..\", backslashes or NUL)");
        return nullptr;
    }
    std::optional<std::filesystem::path> file = Locate(path);
    if (!file) return nullptr;
    // Without a current world there is no cache, and each call decodes the file anew.
    ClipCache* cache = WorldLocalStorage::Current() ? &g_cache.Get() : nullptr;
    // The key is the located file, normalized, so different spellings of one path, such as "a/./b"
    // and "a/b", share an entry.
    const std::string key = file->lexically_normal().string();
    if (cache) {
        auto it = cache->clips.find(key);
        if (it != cache->clips.end()) {
            if (std::shared_ptr<AudioClip> alive = it->second.lock()) return alive;
        }
    }
    std::shared_ptr<AudioClip> clip = Decode(*file);
    // Failures are not remembered, so a file that could not be decoded is tried again on the next
    // call.
    if (clip && cache) cache->clips[key] = clip;
    return clip;
}

// Shared by GetData and SetData, which call it before touching a sample. The count may be 0 or
// exceed the clip's length, since both wrap round.
bool AudioClip::CheckRange(std::size_t count, int offsetSamples, const char* what) const {
    if (offsetSamples < 0 || offsetSamples >= frames_) {
        Log::Error("AudioClip " + QuoteForLog(name_) + "." + what + ": offset " +
                   std::to_string(offsetSamples) + " is outside 0.." + std::to_string(frames_ - 1));
        return false;
    }
    if (count % static_cast<std::size_t>(channels_) != 0) {
        Log::Error("AudioClip " + QuoteForLog(name_) + "." + what + ": " + std::to_string(count) +
                   " samples do not make whole frames of " + std::to_string(channels_) + " channels");
        return false;
    }
    return true;
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    if (!CheckRange(out.size(), offsetSamples, "GetData")) return false;
    // In a stereo clip of 4 frames, offset 3 starts at sample 6; copying 4 samples reads 6, 7, 0
    // and 1.
    std::size_t at = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_);
    for (float& s : out) {
        s = samples_[at];
        if (++at == samples_.size()) at = 0;
    }
    return true;
}

// Data longer than the clip wraps over what this call has already written, so the last samples
// win.
bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (!CheckRange(data.size(), offsetSamples, "SetData")) return false;
    std::size_t at = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_);
    for (float s : data) {
        samples_[at] = std::isfinite(s) ? s : 0.f;
        if (++at == samples_.size()) at = 0;
    }
    return true;
}

}  // namespace engine
