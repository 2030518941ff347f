/*
 * Ties the sources, listeners and backend of a world together, whether the backend is chosen
 * before the system exists or replaced later. The constructor builds the backend from the stored
 * choice and, inside a world, registers two callbacks: BeginFrame advances the backend, drains
 * captures and collects ended clips, and UpdateMix later passes the listener pose to the live
 * tracked sources. Sources enter and leave the shared tracked_ list through Track and Untrack, so
 * a loop that can trigger either must walk a copy.
 */
#include "platform/engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/OpenAlBackend.h"
#include "platform/engine/audio/SilentAudioBackend.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/LogText.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {

// The backend a world asked for before its system existed.
struct BackendChoice {
    AudioBackendKind kind = AudioBackendKind::Auto;
};
WorldLocal<BackendChoice> g_choice;
WorldLocal<AudioSystem> g_system;

// The mix is computed after late updates (cameras settle there), before the renderer.
constexpr int kMixHookOrder = -1000;

}  // namespace

// The switch has no default, so a compiler that checks enum coverage can report a new kind; the
// last return covers values outside the enum.
const char* AudioBackendKindName(AudioBackendKind kind) {
    switch (kind) {
        case AudioBackendKind::Auto:
            return "auto";
        case AudioBackendKind::Silent:
            return "silent";
        case AudioBackendKind::OpenAl:
            return "OpenAL";
        case AudioBackendKind::OpenAlLoopback:
            return "OpenAL loopback";
    }
    return "unknown";
}

AudioSystem::AudioSystem() : backend_(MakeBackend(g_choice.Get().kind)), alive_(std::make_shared<int>(0)) {
    // Only hook into a world whose locals these are (a bare storage scope has no frame).
    World* world = World::Current();
    if (world && &world->Locals() == WorldLocalStorage::Current()) {
        world_ = world;
        mixHook_ = world->AddStageHook(
            FrameStage::Render, [this] { UpdateMix(); }, kMixHookOrder);
        // The destructor does not remove the begin-frame callback, so the callback holds a weak
        // token: once alive_ dies with the system, lock() fails and the captured this is not
        // touched.
        std::weak_ptr<int> alive = alive_;
        world->AddBeginFrame([this, alive](float unscaledSeconds) {
            if (alive.lock()) BeginFrame(unscaledSeconds);
        });
    }
}

AudioSystem::~AudioSystem() {
    // The hook captures this, so it must not outlive the system.
    if (world_ && mixHook_) world_->RemoveStageHook(mixHook_);
    recorder_.CloseAll();
    for (AudioSource* source : tracked_)
        source->ForgetVoices();
    tracked_.clear();
}

AudioSystem& AudioSystem::Current() {
    return g_system.Get();
}

// Never returns null. Silent leaves the pointer empty and shares the fallback below, without the
// log line that a failed device gets.
std::unique_ptr<AudioBackend> AudioSystem::MakeBackend(AudioBackendKind kind) {
    std::unique_ptr<AudioBackend> backend;
    switch (kind) {
        case AudioBackendKind::Auto:
        case AudioBackendKind::OpenAl:
            backend = OpenAlBackend::OpenDevice();
            break;
        case AudioBackendKind::OpenAlLoopback:
            backend = OpenAlBackend::OpenLoopback();
            break;
        case AudioBackendKind::Silent:
            break;
    }
    if (!backend) {
        if (kind != AudioBackendKind::Silent)
            Log::Info(std::string("Audio: ") + AudioBackendKindName(kind) +
                      " output unavailable; sound is silent");
        backend = std::make_unique<SilentAudioBackend>();
    }
    return backend;
}

AudioBackendKind AudioSystem::Use(AudioBackendKind kind) {
    // Stored first, because Get() below may create the system, whose constructor reads this
    // choice.
    g_choice.Get().kind = kind;
    if (AudioSystem* system = g_system.TryGet()) {
        // Compares with the kind in use, not the kind last asked for: after OpenAl fell back to
        // Silent, asking for OpenAl tries the device again, while asking for Silent does nothing.
        if (kind != system->Kind()) system->Replace(kind);
        return system->Kind();
    }
    return g_system.Get().Kind();
}

// Recordings and voices end while the old backend still exists. The handles are copied because
// stopping a source can untrack it, which would erase from tracked_ during the walk.
void AudioSystem::Replace(AudioBackendKind kind) {
    recorder_.CloseAll();
    std::vector<Ref<AudioSource>> sources(tracked_.begin(), tracked_.end());
    for (const Ref<AudioSource>& ref : sources)
        if (AudioSource* source = ref.Get()) source->Stop();
    for (AudioSource* source : tracked_)  // marked for destruction: drop without the backend
        source->ForgetVoices();
    tracked_.clear();
    backend_.reset();  // a device closes before the next one opens
    backend_ = MakeBackend(kind);
}

// Borrowed from backend_: do not keep the pointer across a Use call that may replace the backend.
SilentAudioBackend* AudioSystem::Silent() {
    return dynamic_cast<SilentAudioBackend*>(backend_.get());
}

OpenAlBackend* AudioSystem::OpenAl() {
    return dynamic_cast<OpenAlBackend*>(backend_.get());
}

void AudioSystem::BeginFrame(double unscaledSeconds) {
    // NaN, infinite and negative times count as 0.
    backend_->Advance(std::isfinite(unscaledSeconds) && unscaledSeconds > 0.0 ? unscaledSeconds : 0.0);
    recorder_.Pump();
    // Handlers may play, stop or destroy sources: walk handles, report after the walk.
    std::vector<Ref<AudioSource>> sources(tracked_.begin(), tracked_.end());
    std::vector<Ref<AudioSource>> ended;
    for (const Ref<AudioSource>& ref : sources) {
        AudioSource* source = ref.Get();
        // Skips a source that was destroyed or untracked after the handles were copied.
        if (!source || !source->tracked_) continue;
        if (source->Poll(*backend_)) ended.push_back(ref);
        source->UntrackIfIdle(*this);
    }
    // Polling is finished here, so a handler that destroys a later source only leaves an empty
    // handle to skip.
    for (const Ref<AudioSource>& ref : ended)
        if (AudioSource* source = ref.Get()) source->FinishClip();
}

// The pose is read once, so one pass mixes against a single listener position. The loop walks
// tracked_ itself, so ApplyMix must not track or untrack sources.
void AudioSystem::UpdateMix() {
    const ListenerPose pose = CurrentListenerPose();
    for (AudioSource* source : tracked_)
        if (source->IsAlive()) source->ApplyMix(*this, pose);
}

void AudioSystem::SetListenerVolume(float volume) {
    // A non-finite volume keeps the old one, while 1.5 is clamped to 1 and heard at once through
    // UpdateMix.
    if (!std::isfinite(volume)) return;
    listenerVolume_ = Mathf::Clamp01(volume);
    UpdateMix();
}

void AudioSystem::SetListenerPaused(bool paused) {
    if (paused == listenerPaused_) return;
    // Set before the loop, because each source is handed this system to work out whether it should
    // run.
    listenerPaused_ = paused;
    for (AudioSource* source : tracked_)
        source->RefreshRunning(*this);
}

ListenerPose AudioSystem::CurrentListenerPose() const {
    for (AudioListener* listener : listeners_) {
        if (!listener->IsActiveAndEnabled()) continue;
        const Transform& t = listener->transform();
        return {t.Position(), t.Rotation()};
    }
    return {};
}

void AudioSystem::Track(AudioSource* source) {
    // The flag mirrors membership of tracked_, which avoids a search and keeps duplicates out.
    if (source->tracked_) return;
    tracked_.push_back(source);
    source->tracked_ = true;
}

void AudioSystem::Untrack(AudioSource* source) {
    std::erase(tracked_, source);
    source->tracked_ = false;
}

void AudioSystem::AddListener(AudioListener* listener) {
    // Adding a listener twice keeps its first place. With A enabled before B, A is heard; removing
    // A moves B to the front.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
    if (listeners_.size() > 1) {
        Log::Warning("AudioListener: " + std::to_string(listeners_.size()) + " listeners are enabled; " +
                     QuoteForLog(listeners_.front()->gameObject().Name()) + " is the one heard");
    }
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    std::erase(listeners_, listener);
}

}  // namespace engine
