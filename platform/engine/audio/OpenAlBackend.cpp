/*
 * Plays clips through OpenAL by streaming: each voice owns one source and a few buffers, which
 * Fill loads from the clip and queues, and Service takes back once played. Advance services the
 * voices, and on a loopback device first renders the mix in slices. Restart rebuilds a queue from
 * a given frame, for Start, Seek and switching a loop off. A deque in each voice mirrors the
 * source's queue, so that Position can turn OpenAL's queue offset back into a clip frame. Bind
 * must come before the al* calls, which act on the current context.
 */
#include "platform/engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioTunables.h"
#include "platform/engine/io/LogText.h"
#include "platform/engine/system/Log.h"

namespace engine {

namespace {

namespace T = AudioTunables;

// Check stops logging after this many lines per backend, as a call that fails during Service could
// otherwise log on each frame.
constexpr int kMaxErrorLines = 8;

// One queued buffer: `frames` frames of the clip from `start` (wrapping round for a loop).
struct Chunk {
    ALuint buffer = 0;
    std::int64_t start = 0;
    int frames = 0;
};

// The playback state of one source. Each name in `buffers` is at any time either in `free` or in
// `queued`; Fill moves it one way, Unqueue the other, and Restart frees them all at once.
struct Voice {
    ALuint source = 0;
    std::vector<ALuint> buffers;
    std::vector<ALuint> free;
    std::deque<Chunk> queued;  // mirrors the source's queue, oldest first
    std::shared_ptr<const AudioClip> clip;
    // Stays below the clip length while looping. It equals the length once a non-looping clip is
    // queued to its end.
    std::int64_t feed = 0;  // next clip frame to queue
    bool feedDone = false;  // a non-looping clip is queued to its end
    bool loop = false;
    // What the caller asked for, not the state of the source: a running voice may have a source
    // that ran dry and waits for the next Service.
    bool running = false;
    // Set by Service alone, when a non-looping clip has played out. SetRunning and Seek then do
    // nothing; Restart clears it, so Start can use the voice again.
    bool ended = false;
};

// Captures 16-bit mono (the format every capture driver offers) and converts to float.
class OpenAlCapture final : public CaptureStream {
public:
    // Takes ownership of an open capture device; the destructor stops and closes it.
    explicit OpenAlCapture(ALCdevice* device) : device_(device) {}
    ~OpenAlCapture() override {
        alcCaptureStop(device_);
        alcCaptureCloseDevice(device_);
    }
    OpenAlCapture(const OpenAlCapture&) = delete;
    OpenAlCapture& operator=(const OpenAlCapture&) = delete;

    // Asks how many samples wait and requests no more than that, since OpenAL treats a larger
    // request as an error. What does not fit into `out` stays in the device's buffer for the next
    // call, unless that buffer overflows first.
    std::size_t Read(std::span<float> out) override {
        ALCint available = 0;
        alcGetIntegerv(device_, ALC_CAPTURE_SAMPLES, 1, &available);
        const std::size_t n = std::min(static_cast<std::size_t>(std::max(available, 0)), out.size());
        if (n == 0) return 0;
        scratch_.resize(n);
        alcCaptureSamples(device_, scratch_.data(), static_cast<ALCsizei>(n));
        // Dividing by 32768 keeps the result within -1 up to just under 1: -32768 becomes -1.0 and
        // 32767 becomes about 0.99997.
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<float>(scratch_[i]) / 32768.f;
        return n;
    }

private:
    ALCdevice* device_;
    std::vector<std::int16_t> scratch_;
};

// Splits OpenAL's device list, in which each name ends with a zero byte and an empty name ends the
// list. "A\0B\0\0" gives A and B; a null list gives no names.
std::vector<std::string> SplitList(const ALCchar* list) {
    std::vector<std::string> names;
    while (list && *list) {
        names.emplace_back(list);
        // The extra 1 steps over the name's terminator, on to the next name or to the zero byte
        // that ends the list.
        list += names.back().size() + 1;
    }
    return names;
}

}  // namespace

// Owns the device, the context and the voices. The factories fill it step by step and may drop it
// at any point, so the destructor copes with a missing device or context.
struct OpenAlBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 0;
    bool floatFormat = false;
    // Non-null only when getThreadContext was found too, so testing this one pointer decides for
    // both.
    PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
    PFNALCGETTHREADCONTEXTPROC getThreadContext = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;

    std::map<VoiceId, Voice> voices;
    VoiceId nextVoice = 1;
    std::vector<float> mixBuffer;
    std::vector<float> floatScratch;
    std::vector<std::int16_t> shortScratch;
    // The part of a frame that earlier loopback Advance calls could not render yet.
    double pendingFrames = 0.0;
    std::array<float, 2> peak{};
    int errorLines = 0;

    ~Impl() {
        if (!context) {
            if (device) alcCloseDevice(device);
            return;
        }
        // Sources and buffers are deleted while their context is current. The context is then
        // released from the thread before it is destroyed, and the device is closed last, because
        // it cannot close while it still has a context.
        Bind();
        for (auto& [id, v] : voices)
            Delete(v);
        voices.clear();
        if (setThreadContext && getThreadContext() == context) setThreadContext(nullptr);
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    // Finishes construction once the device and context exist; false when unusable.
    bool Setup() {
        if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) {
            setThreadContext = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
                alcGetProcAddress(nullptr, "alcSetThreadContext"));
            getThreadContext = reinterpret_cast<PFNALCGETTHREADCONTEXTPROC>(
                alcGetProcAddress(nullptr, "alcGetThreadContext"));
            // With only one of the two functions, the backend falls back to the process-wide
            // context, which Bind and the destructor choose when this pointer is null.
            if (!setThreadContext || !getThreadContext) setThreadContext = nullptr;
        }
        Bind();
        // Clears an older error, so that the Check at the end reports only what went wrong here.
        alGetError();
        alDistanceModel(AL_NONE);  // AudioMix computes the roll-off
        floatFormat = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        ALCint frequency = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
        // The device may report no rate; Advance multiplies by this value, so it must be positive.
        rate = frequency > 0 ? frequency : (loopback ? T::kLoopbackSampleRate : 44100);
        return Check("setting up the context");
    }

    // Makes this backend's context current on the calling thread.
    void Bind() const {
        // The thread's own context is preferred, as setting it leaves the process-wide one alone.
        // The comparison skips the switch when the context is already current.
        if (setThreadContext) {
            if (getThreadContext() != context) setThreadContext(context);
        } else if (alcGetCurrentContext() != context) {
            alcMakeContextCurrent(context);
        }
    }

    // Reads and clears OpenAL's error flag, so it covers all calls since the last read and not
    // just the one that `what` names. Returns false on an error even after the log limit is
    // reached.
    bool Check(const char* what) {
        const ALenum error = alGetError();
        if (error == AL_NO_ERROR) return true;
        if (errorLines < kMaxErrorLines) {
            const ALchar* text = alGetString(error);
            // The counter goes up inside this expression, so the eighth line is the one that
            // carries the closing notice.
            Log::Error(std::string("OpenAL: ") + what + " failed: " + (text ? text : "unknown error") +
                       (++errorLines == kMaxErrorLines ? " (further OpenAL errors are not logged)" : ""));
        }
        return false;
    }

    Voice* Find(VoiceId id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }
    const Voice* Find(VoiceId id) const {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }

    // The order matters: OpenAL refuses to delete a buffer that is still attached to a source, so
    // the source is stopped, emptied and deleted before its buffers. The caller must have bound
    // the context.
    void Delete(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        alDeleteBuffers(static_cast<ALsizei>(v.buffers.size()), v.buffers.data());
    }

    ALint State(const Voice& v) const {
        ALint state = AL_INITIAL;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Takes the oldest `count` chunks off both the source and its mirror, and hands their buffers
    // back for Fill. The caller must know that these chunks have played, as OpenAL unqueues only
    // processed buffers.
    void Unqueue(Voice& v, std::size_t count) {
        count = std::min(count, v.queued.size());
        if (count == 0) return;
        std::vector<ALuint> ids;
        for (std::size_t i = 0; i < count; ++i) {
            ids.push_back(v.queued.front().buffer);
            v.queued.pop_front();
        }
        alSourceUnqueueBuffers(v.source, static_cast<ALsizei>(ids.size()), ids.data());
        v.free.insert(v.free.end(), ids.begin(), ids.end());
    }

    // Queues clip data into every free buffer.
    void Fill(Voice& v) {
        const AudioClip& clip = *v.clip;
        const std::int64_t frames = clip.Samples();
        const int channels = clip.Channels();
        const int outChannels = channels == 2 ? 2 : 1;  // more than two are mixed down to mono
        const std::span<const float> data = clip.Data();
        while (!v.free.empty() && !v.feedDone) {
            // A loop always fills whole chunks, while a non-looping clip gets a shorter last one.
            // If a chunk were 4096 frames, a 10000-frame clip would queue 4096, 4096 and 1808
            // frames; looping, the third chunk would run past the end and leave `feed` at 12288 %
            // 10000 = 2288.
            const int count =
                v.loop ? T::kStreamChunkFrames
                       : static_cast<int>(std::min<std::int64_t>(T::kStreamChunkFrames, frames - v.feed));
            floatScratch.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(outChannels));
            for (int i = 0; i < count; ++i) {
                // The remainder wraps within a chunk, so a loop has no gap at the seam and a clip
                // shorter than one chunk repeats inside it.
                const auto frame = static_cast<std::size_t>((v.feed + i) % frames);
                const float* in = data.data() + frame * static_cast<std::size_t>(channels);
                if (channels <= 2) {
                    for (int c = 0; c < outChannels; ++c)
                        floatScratch[static_cast<std::size_t>(i * outChannels + c)] = in[c];
                } else {
                    // The mean of all channels rather than the sum, so that the mono result stays
                    // within the range of the input: 0.4, 0.2, 0.0 and 0.2 give 0.2.
                    float sum = 0.f;
                    for (int c = 0; c < channels; ++c)
                        sum += in[c];
                    floatScratch[static_cast<std::size_t>(i)] = sum / static_cast<float>(channels);
                }
            }
            const ALuint buffer = v.free.back();
            if (floatFormat) {
                alBufferData(buffer, outChannels == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32,
                             floatScratch.data(), static_cast<ALsizei>(floatScratch.size() * sizeof(float)),
                             clip.Frequency());
            } else {
                // Without float buffers the samples become 16-bit. Clamping comes first because a
                // value such as 1.5 would not fit the integer; it becomes 32767, and -1 becomes
                // -32767.
                shortScratch.resize(floatScratch.size());
                for (std::size_t i = 0; i < floatScratch.size(); ++i)
                    shortScratch[i] =
                        static_cast<std::int16_t>(std::clamp(floatScratch[i], -1.f, 1.f) * 32767.f);
                alBufferData(
                    buffer, outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, shortScratch.data(),
                    static_cast<ALsizei>(shortScratch.size() * sizeof(std::int16_t)), clip.Frequency());
            }
            alSourceQueueBuffers(v.source, 1, &buffer);
            // On an error the buffer stays in `free` and `feed` does not move, so the same frames
            // are tried again at the next Fill.
            if (!Check("queueing a buffer")) return;
            v.free.pop_back();
            v.queued.push_back({buffer, v.feed, count});
            v.feed += count;
            if (v.loop) {
                v.feed %= frames;
            } else if (v.feed >= frames) {
                v.feed = frames;
                v.feedDone = true;
            }
        }
    }

    // Empties the queue and refills it from `frame`; plays when running, else waits at the start
    // of the queue (AL_INITIAL, so that nothing counts as processed).
    void Restart(Voice& v, double frame) {
        alSourceStop(v.source);
        // Setting the buffer to 0 detaches the whole queue of a stopped source, played or not.
        // That is why the mirror can simply be cleared and all buffers counted as free.
        alSourcei(v.source, AL_BUFFER, 0);
        v.queued.clear();
        v.free = v.buffers;
        const std::int64_t frames = v.clip->Samples();
        // A frame that is not finite means the start, and one outside the clip is moved to its
        // nearer end.
        v.feed =
            std::isfinite(frame) ? std::clamp<std::int64_t>(static_cast<std::int64_t>(frame), 0, frames) : 0;
        v.feedDone = false;
        v.ended = false;
        // At the very end a loop goes on from frame 0. A non-looping clip has nothing to queue, so
        // the next Service of a running voice marks it ended.
        if (v.feed == frames) {
            if (v.loop) {
                v.feed = 0;
            } else {
                v.feedDone = true;
            }
        }
        Fill(v);
        if (v.running) {
            alSourcePlay(v.source);
        } else {
            alSourceRewind(v.source);
        }
        Check("restarting a voice");
    }

    // Once per frame (and between loopback slices): returns played buffers, refills, restarts a
    // queue that ran dry, and notices the end of a non-looping clip. Keeps the rule that a
    // running voice leaves here playing or ended, so that a stopped source at the next call has
    // played everything it was given.
    void Service(Voice& v) {
        if (!v.clip || v.ended) return;
        // The state is read before the processed count. Should the source stop between the two,
        // `state` still says playing, and the check after the refill catches it.
        const ALint state = State(v);
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        // A stopped source has played its whole queue, so all of it can go; otherwise only the
        // chunks OpenAL reports as processed.
        Unqueue(v, state == AL_STOPPED ? v.queued.size() : static_cast<std::size_t>(std::max(processed, 0)));
        // Counts the old chunks left in front of the new ones, in case the source stops during
        // Fill.
        const std::size_t before = v.queued.size();
        Fill(v);
        if (!v.running) {
            // A held source that ran dry: back to AL_INITIAL, or the new buffers would count as played.
            if (State(v) == AL_STOPPED && !v.queued.empty()) alSourceRewind(v.source);
            return;
        }
        const ALint now = State(v);
        // Unqueue here removes only the chunks from before the refill. Without it, alSourcePlay
        // would begin at the head of the queue and repeat sound already heard.
        if (now == AL_PLAYING) return;
        // It ran dry while we refilled: what it held before the refill has played too.
        if (state == AL_PLAYING && now == AL_STOPPED) Unqueue(v, before);
        if (!v.queued.empty()) {
            alSourcePlay(v.source);
            // The queue still holds something, so playback starts or goes on; this is also how
            // SetRunning resumes a paused source.
            Check("resuming a voice");
        } else if (v.feedDone) {
            v.ended = true;
            v.running = false;
        }
    }

    void ServiceAll() {
        for (auto& [id, v] : voices)
            Service(v);
    }

    // Finds the clip frame being heard. OpenAL's offset counts from the head of the queue,
    // including chunks that have played but are not unqueued, so the mirror is walked from its
    // oldest chunk.
    double Position(const Voice& v) const {
        const std::int64_t frames = v.clip->Samples();
        // With nothing left to play, the position is the next frame that would be queued.
        if (v.queued.empty() || State(v) == AL_STOPPED) return static_cast<double>(v.feed);
        ALfloat offset = 0.f;
        alGetSourcef(v.source, AL_SAMPLE_OFFSET, &offset);
        double rest = std::max(static_cast<double>(offset), 0.0);
        for (const Chunk& chunk : v.queued) {
            // With 4096-frame chunks and an offset of 5000, the first chunk is passed and 904
            // frames remain; if the second starts at clip frame 2288, the result is 3192.
            if (rest < chunk.frames) {
                const double frame = static_cast<double>(chunk.start) + rest;
                // The wrap also applies with `loop` off, since SetLoop clears the flag before it
                // asks for the position in a queue that was built for looping. Frame 10300 of a
                // 10000-frame clip is then frame 300.
                return v.loop || frame >= static_cast<double>(frames)
                           ? std::fmod(frame, static_cast<double>(frames))
                           : frame;
            }
            rest -= chunk.frames;
        }
        return static_cast<double>(v.feed);
    }
};

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlBackend::~OpenAlBackend() = default;

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDevice() {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        Log::Info("Audio: no OpenAL output device opened");
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context) {
        Log::Info("Audio: the OpenAL output device refused a context");
        return nullptr;
    }
    // Returning early destroys `impl`, whose destructor closes whatever was opened so far.
    if (!impl->Setup()) return nullptr;
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::Error("Audio: this OpenAL has no loopback device (ALC_SOFT_loopback)");
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->loopback = true;
    impl->render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Both functions are required; the format query below is used only if the library offers it.
    impl->device = open && impl->render ? open(nullptr) : nullptr;
    if (!impl->device ||
        (supported && !supported(impl->device, T::kLoopbackSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))) {
        Log::Error("Audio: the OpenAL loopback device did not open for stereo float output");
        return nullptr;
    }
    std::vector<ALCint> attributes{ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                   ALC_FLOAT_SOFT,           ALC_FREQUENCY,   T::kLoopbackSampleRate};
    // Plain stereo panning whatever the user's configuration, so that renders are comparable.
    if (alcIsExtensionPresent(impl->device, "ALC_SOFT_HRTF")) {
        attributes.push_back(ALC_HRTF_SOFT);
        attributes.push_back(ALC_FALSE);
    }
    // The attribute list is made of key and value pairs and must end with a zero.
    attributes.push_back(0);
    impl->context = alcCreateContext(impl->device, attributes.data());
    if (!impl->context || !impl->Setup()) {
        Log::Error("Audio: the OpenAL loopback device refused a context");
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

AudioBackendKind OpenAlBackend::Kind() const {
    return impl_->loopback ? AudioBackendKind::OpenAlLoopback : AudioBackendKind::OpenAl;
}

int OpenAlBackend::OutputSampleRate() const {
    return impl_->rate;
}

void OpenAlBackend::Advance(double seconds) {
    Impl& m = *impl_;
    m.Bind();
    if (m.loopback) {
        m.peak = {0.f, 0.f};
        // Only whole frames can be rendered, so the fraction is carried over: 0.001 s at 44100 Hz
        // is 44.1 frames, of which 44 are rendered and 0.1 waits. Zero, negative or non-finite
        // time adds nothing.
        if (seconds > 0.0 && std::isfinite(seconds)) m.pendingFrames += seconds * m.rate;
        // The tolerance keeps float frame deltas that sum to a whole frame count from losing one.
        auto remaining = static_cast<std::int64_t>(std::floor(m.pendingFrames + 1e-6));
        // The tolerance can round up to a frame that is not quite complete, which would leave a
        // tiny negative rest; it is raised to zero.
        m.pendingFrames = std::max(m.pendingFrames - static_cast<double>(remaining), 0.0);
        // Servicing after each slice refills the queues, so a long Advance can play on beyond what
        // was queued when it began.
        while (remaining > 0) {
            const int slice = static_cast<int>(std::min<std::int64_t>(remaining, T::kLoopbackSliceFrames));
            m.mixBuffer.resize(static_cast<std::size_t>(slice) * 2);
            m.render(m.device, m.mixBuffer.data(), slice);
            // Cleared per slice, so that only the newest slice counts.
            m.peak = {0.f, 0.f};
            for (int i = 0; i < slice; ++i) {
                // The mix is interleaved stereo: left at even indices, right at odd ones.
                m.peak[0] = std::max(m.peak[0], std::fabs(m.mixBuffer[static_cast<std::size_t>(2 * i)]));
                m.peak[1] = std::max(m.peak[1], std::fabs(m.mixBuffer[static_cast<std::size_t>(2 * i + 1)]));
            }
            remaining -= slice;
            m.ServiceAll();
        }
    }
    m.ServiceAll();
}

VoiceId OpenAlBackend::CreateVoice() {
    Impl& m = *impl_;
    m.Bind();
    // Drops an older error, which would otherwise look like a failure to create the source.
    alGetError();
    Voice v;
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("OpenAL: no more sources (" + std::to_string(m.voices.size()) + " voices play)");
        return kNoVoice;
    }
    v.buffers.resize(T::kStreamBuffers);
    alGenBuffers(T::kStreamBuffers, v.buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        // The source already exists at this point and belongs to no voice yet, so it is deleted
        // here.
        alDeleteSources(1, &v.source);
        Log::Error("OpenAL: no more buffers for a voice");
        return kNoVoice;
    }
    v.free = v.buffers;
    // Positions are relative to the listener, so SetMix expects them in the listener's space.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.f);
    // Source looping stays off because it would repeat the queue instead of the clip, and its
    // buffers would not count as processed; Fill does the looping.
    alSourcei(v.source, AL_LOOPING, AL_FALSE);
    m.Check("setting up a source");
    const VoiceId id = m.nextVoice++;
    m.voices.emplace(id, std::move(v));
    return id;
}

void OpenAlBackend::DestroyVoice(VoiceId voice) {
    Impl& m = *impl_;
    auto it = m.voices.find(voice);
    if (it == m.voices.end()) return;
    m.Bind();
    m.Delete(it->second);
    m.voices.erase(it);
}

void OpenAlBackend::Start(VoiceId voice, std::shared_ptr<const AudioClip> clip, double frame, bool loop,
                          bool running) {
    Impl& m = *impl_;
    Voice* v = m.Find(voice);
    if (!v) return;
    m.Bind();
    v->clip = std::move(clip);
    v->loop = loop;
    v->running = running;
    // A null clip empties the voice but keeps its source and buffers for a later Start. Service
    // and Status skip a voice without a clip.
    if (!v->clip) {
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        v->queued.clear();
        v->free = v->buffers;
        v->running = false;
        return;
    }
    m.Restart(*v, frame);
}

void OpenAlBackend::SetRunning(VoiceId voice, bool running) {
    Impl& m = *impl_;
    Voice* v = m.Find(voice);
    if (!v || !v->clip || v->ended || v->running == running) return;
    m.Bind();
    v->running = running;
    if (!running) {
        // Pausing keeps the queue and the offset, so resuming goes on from the same sample. A
        // source that is not playing needs no pause; Service keeps it held while `running` is
        // false.
        if (m.State(*v) == AL_PLAYING) alSourcePause(v->source);
        m.Check("pausing a voice");
        return;
    }
    m.Service(*v);
}

void OpenAlBackend::Seek(VoiceId voice, double frame) {
    Impl& m = *impl_;
    Voice* v = m.Find(voice);
    if (!v || !v->clip || v->ended) return;
    m.Bind();
    m.Restart(*v, frame);
}

void OpenAlBackend::SetLoop(VoiceId voice, bool loop) {
    Impl& m = *impl_;
    Voice* v = m.Find(voice);
    if (!v || v->loop == loop) return;
    // Stored even for a voice without a clip. The queue is touched only when there is one that is
    // still playing or held.
    v->loop = loop;
    if (!v->clip || v->ended) return;
    m.Bind();
    if (loop) {
        // The clip is queued to its end, so feeding again from frame 0 joins the loop on without
        // interrupting what plays.
        if (v->feedDone) {
            v->feedDone = false;
            v->feed = 0;
        }
        m.Fill(*v);
    } else {
        // The queue may already hold the wrap to the start: rebuild it from where it plays.
        m.Restart(*v, m.Position(*v));
    }
}

void OpenAlBackend::SetMix(VoiceId voice, const VoiceMix& mix) {
    Impl& m = *impl_;
    Voice* v = m.Find(voice);
    if (!v) return;
    m.Bind();
    alSourcef(v->source, AL_GAIN, mix.gain);
    alSourcef(v->source, AL_PITCH, mix.pitch);
    // OpenAL's axes are right-handed (forward is -Z).
    if (mix.spatial) {
        alSource3f(v->source, AL_POSITION, mix.position.x, mix.position.y, -mix.position.z);
    } else {
        // For a source relative to the listener, the origin is the listener's own place, so the
        // sound is not panned to a side.
        alSource3f(v->source, AL_POSITION, 0.f, 0.f, 0.f);
    }
    m.Check("setting a voice's mix");
}

VoiceStatus OpenAlBackend::Status(VoiceId voice) const {
    const Impl& m = *impl_;
    const Voice* v = m.Find(voice);
    if (!v || !v->clip) return {};
    // An ended voice reports frame 0, not the clip's length.
    if (v->ended) return {0.0, true};
    m.Bind();
    return {m.Position(*v), false};
}

std::vector<std::string> OpenAlBackend::CaptureDevices() {
    std::vector<std::string> names = SplitList(alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER));
    const ALCchar* fallback = alcGetString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER);
    if (fallback) {
        auto it = std::find(names.begin(), names.end(), std::string(fallback));
        // Moves the default to the front and keeps the order of the others: A, B, C with default C
        // becomes C, A, B. A default missing from the list changes nothing.
        if (it != names.end()) std::rotate(names.begin(), it, it + 1);
    }
    return names;
}

std::unique_ptr<CaptureStream> OpenAlBackend::OpenCapture(const std::string& device, int frequency) {
    // The device must hold what arrives between two reads. The time-based size grows with the
    // rate, and 1024 frames is the least, so low rates still get some room.
    const auto bufferFrames = static_cast<ALCsizei>(
        std::max(1024.f, static_cast<float>(frequency) * T::kCaptureDeviceBufferSeconds));
    ALCdevice* capture =
        alcCaptureOpenDevice(device.c_str(), static_cast<ALCuint>(frequency), AL_FORMAT_MONO16, bufferFrames);
    if (!capture) {
        Log::Error("Microphone: cannot open capture device " + QuoteForLog(device) + " at " +
                   std::to_string(frequency) + " Hz");
        return nullptr;
    }
    // Capturing begins at once, and the returned stream takes over the device.
    alcCaptureStart(capture);
    return std::make_unique<OpenAlCapture>(capture);
}

std::array<float, 2> OpenAlBackend::LastPeak() const {
    return impl_->peak;
}

}  // namespace engine
