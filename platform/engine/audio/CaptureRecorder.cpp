/*
 * Records capture devices into clips, with at most one recording per device name. Start resolves
 * the device, ends its earlier recording, then creates the clip and opens the stream; Pump must be
 * called repeatedly to move waiting samples into the clips. A recording lasts until End, CloseAll
 * or, without looping, a full clip. An empty device name means the default one, whose name is
 * cached between calls.
 */
#include "platform/engine/audio/CaptureRecorder.h"

#include <algorithm>
#include <span>
#include <utility>

#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/io/LogText.h"
#include "platform/engine/system/Log.h"

namespace engine {

namespace {
namespace T = AudioTunables;
// Size of one read only: Pump repeats until the stream has nothing left. Clips are mono, so a
// frame is one sample.
constexpr std::size_t kReadFrames = 4096;
}  // namespace

CaptureRecorder::CaptureRecorder() = default;
CaptureRecorder::~CaptureRecorder() = default;

// An empty result means no usable device: either none is listed or the given name is not among
// them.
std::string CaptureRecorder::Resolve(AudioBackend& backend, std::string_view device) {
    std::vector<std::string> devices = backend.CaptureDevices();
    if (device.empty()) return devices.empty() ? std::string() : devices.front();
    auto it = std::find(devices.begin(), devices.end(), device);
    return it == devices.end() ? std::string() : *it;
}

// A given name is returned unchecked; an unknown one simply matches no recording later. The cached
// default is refreshed by a Start with an empty name and dropped by CloseAll.
std::string CaptureRecorder::Lookup(AudioBackend& backend, std::string_view device) const {
    if (!device.empty()) return std::string(device);
    // Listing devices can be slow on a real output; the default rarely changes mid-run.
    if (defaultDevice_.empty()) defaultDevice_ = Resolve(backend, device);
    return defaultDevice_;
}

// The pointer goes into recordings_, so it is invalid after the next insertion or removal.
const CaptureRecorder::Recording* CaptureRecorder::Find(const std::string& device) const {
    auto it = std::find_if(recordings_.begin(), recordings_.end(),
                           [&](const Recording& r) { return r.device == device; });
    return it == recordings_.end() ? nullptr : &*it;
}

std::shared_ptr<AudioClip> CaptureRecorder::Start(AudioBackend& backend, std::string_view device, bool loop,
                                                  int lengthSeconds, int frequency) {
    if (lengthSeconds < 1 || lengthSeconds > T::kMaxRecordSeconds) {
        Log::Error("Microphone.Start: length " + std::to_string(lengthSeconds) + " s is outside 1.." +
                   std::to_string(T::kMaxRecordSeconds));
        return nullptr;
    }
    if (frequency < T::kMinCaptureFrequency || frequency > T::kMaxCaptureFrequency) {
        Log::Error("Microphone.Start: " + std::to_string(frequency) + " Hz is outside " +
                   std::to_string(T::kMinCaptureFrequency) + ".." + std::to_string(T::kMaxCaptureFrequency));
        return nullptr;
    }
    const std::string name = Resolve(backend, device);
    if (device.empty()) defaultDevice_ = name;
    if (name.empty()) {
        Log::Error(device.empty() ? std::string("Microphone.Start: there is no capture device")
                                  : "Microphone.Start: no capture device " + QuoteForLog(device));
        return nullptr;
    }
    // The earlier recording stays ended even when a step below fails.
    End(backend, name);  // a new start replaces the running recording of that device
    std::shared_ptr<AudioClip> clip =
        AudioClip::Create("Microphone", lengthSeconds * frequency, 1, frequency);
    if (!clip) return nullptr;
    std::unique_ptr<CaptureStream> stream = backend.OpenCapture(name, frequency);
    if (!stream) return nullptr;
    recordings_.push_back({name, std::move(stream), clip, loop, 0});
    return clip;
}

// Removing the entry destroys its stream; the caller's clip keeps the samples pumped so far.
// Without a match nothing happens.
void CaptureRecorder::End(AudioBackend& backend, std::string_view device) {
    const std::string name = Lookup(backend, device);
    std::erase_if(recordings_, [&](const Recording& r) { return r.device == name; });
}

bool CaptureRecorder::IsRecording(AudioBackend& backend, std::string_view device) const {
    return Find(Lookup(backend, device)) != nullptr;
}

// The frame where the next sample will be written; 0 also when the device is not recording.
int CaptureRecorder::Position(AudioBackend& backend, std::string_view device) const {
    const Recording* r = Find(Lookup(backend, device));
    return r ? r->position : 0;
}

void CaptureRecorder::Pump() {
    scratch_.resize(kReadFrames);
    for (Recording& r : recordings_) {
        const int frames = r.clip->Samples();
        std::size_t n = 0;
        while (r.stream && (n = r.stream->Read(scratch_)) > 0) {
            // Cuts the read to the space left. In a 48000-frame clip at position 45000, a read of
            // 4096 becomes 3000 and the other 1096 samples are dropped.
            if (!r.loop) n = std::min(n, static_cast<std::size_t>(frames - r.position));
            r.clip->SetData(std::span<const float>(scratch_.data(), n), r.position);
            // Keeps position within 0..frames-1. A looping clip of 48000 frames goes from 45000 +
            // 4096 to 1096.
            r.position = static_cast<int>((static_cast<std::size_t>(r.position) + n) %
                                          static_cast<std::size_t>(frames));
            // At least one frame was just written, so position 0 here can only mean the end was
            // reached. Resetting the stream also ends the while loop.
            if (!r.loop && r.position == 0) r.stream.reset();  // full: the recording is over
        }
    }
    // Finished entries are removed after the walk, since erasing inside it would invalidate the
    // loop's iterators.
    std::erase_if(recordings_, [](const Recording& r) { return !r.stream; });
}

// The cached default goes too, because the next backend may list other devices.
void CaptureRecorder::CloseAll() {
    recordings_.clear();
    defaultDevice_.clear();
}

}  // namespace engine
