/*
 * Runs a loadable in the foreground, stepped by a transition through GetEnumerator, or in the
 * background through LoadAsync; as an offer it can also queue itself when a transition heads for a
 * scene that depends on it. Both ways use DefaultLoader around GetInstruction, and loading_,
 * generation_ and background_ keep two loaders from running side by side. isDone_ is set only at a
 * loader's end, and later requests to load then do nothing or log an error. The object must be
 * owned by a std::shared_ptr, since Self() passes it on.
 */
#include "framework/scenes/LoadableObject.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "framework/core/CoroutineHandler.h"
#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/system/AsciiText.h"

namespace Korvi::SceneManagement {

namespace {

// Rounds to two decimals without trailing zeros: 3.254 gives "3.25" and 3.0 gives "3".
// std::to_chars ignores the locale, so the separator is a point everywhere.
std::string Shortest(double value) {
    if (!std::isfinite(value)) value = 0.0;
    value = std::round(value * 100.0) / 100.0;
    if (value == 0.0) value = 0.0;  // no "-0"
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

bool Contains(const std::vector<std::string>& scenes, const std::string& scene) {
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

}  // namespace

LoadableObject::LoadableObject(std::string identifier) : identifier_(std::move(identifier)) {}

// Null, with an error line, when no std::shared_ptr owns the object. That includes calls from a
// constructor, where the ownership is not set up yet.
std::shared_ptr<LoadableObject> LoadableObject::Self() {
    std::shared_ptr<LoadableObject> self = weak_from_this().lock();
    if (!self)
        KorviDebugExtensions::Error(KorviDebug::SceneLoader,
                                    "LoadableObject " + identifier_ + " must be made with std::make_shared");
    return self;
}

// Both numbers use the unit chosen from total, so they can be compared directly. For 1572864 of
// 3407872 bytes, total passes 1024 and 1048576 but not 1073741824, which gives "1.5/3.25 Mb".
std::string LoadableObject::BytesToString(double current, double total) {
    static constexpr std::array<const char*, 4> kUnits{"b", "Kb", "Mb", "Gb"};
    std::size_t e = 0;
    double unit = 1.0;
    if (std::isfinite(total) && total > 0.0) {
        while (e + 1 < kUnits.size() && total >= unit * 1024.0) {
            unit *= 1024.0;
            ++e;
        }
    }
    return Shortest(current / unit) + "/" + Shortest(total / unit) + " " + kUnits[e];
}

// The current bytes are worked out from progress() and not counted; without a known length there
// is no text.
std::string LoadableObject::GetProgressBytesString() const {
    if (content_length <= 0) return {};
    const double total = static_cast<double>(content_length);
    return BytesToString(static_cast<double>(progress()) * total, total);
}

bool LoadableObject::IsLoading() const {
    // A background loader ended by the runner (its routine failed) no longer loads, even though
    // its frame, and so its flag, may outlive it for a while.
    return loading_ && (!background_ || background_.IsRunning());
}

// Taking self by value keeps the object alive as long as the frame. The raw pointer in LoadingFlag
// relies on this: a coroutine's locals are destroyed before its parameters.
engine::Routine LoadableObject::DefaultLoader(std::shared_ptr<LoadableObject> self) {
    // Cleared however the loader ends (finished, stopped, failed), unless a newer loader runs.
    struct LoadingFlag {
        LoadableObject* target;
        int generation;
        ~LoadingFlag() {
            if (target->generation_ == generation) target->loading_ = false;
        }
    };
    self->loading_ = true;
    // If the frame of loader 1 is destroyed late, while loader 2 runs, it finds generation 2 and
    // leaves loading_ alone.
    const LoadingFlag flag{self.get(), ++self->generation_};
    self->isDone_ = false;
    // If this is false when the instruction has ended, isDone_ stays false and the object can be
    // loaded again. A null instruction goes straight to the end and counts as done.
    self->loadPrepared = true;
    if (std::shared_ptr<engine::IEnumerator> instruction = self->GetInstruction())
        co_yield engine::Wait::Run(std::move(instruction));
    if (self->loadPrepared) self->isDone_ = true;
}

std::shared_ptr<engine::IEnumerator> LoadableObject::GetEnumerator() {
    loadMode = modeLoadForNextScene;
    std::shared_ptr<LoadableObject> self = Self();
    if (!self) return nullptr;
    // A second DefaultLoader would run the instruction twice, so the caller gets a routine that
    // waits for the one under way.
    if (IsLoading()) return std::make_shared<WaitUntilDone>(self);
    // Drops the handle of an ended background loader. If it stayed, IsLoading would ask that dead
    // handle and answer false while the new loader runs.
    background_ = {};
    return std::make_shared<engine::Routine>(DefaultLoader(self));
}

LoadableObject& LoadableObject::LoadForNextScene() {
    if (isDone_) {
        KorviDebugExtensions::Error(KorviDebug::SceneLoader,
                                    "LoadableObject already loaded, but you try call LoadForNextScene().");
        return *this;
    }
    SceneLoaderBase::AddLoadable(Self());
    return *this;
}

LoadableObject& LoadableObject::LoadAsync() {
    if (isDone_ || IsLoading()) return *this;
    std::shared_ptr<LoadableObject> self = Self();
    if (!self) return *this;
    loadMode = modeLoadAsync;
    background_ = {};
    const engine::RoutineHandle handle = CoroutineHandler::Start(DefaultLoader(std::move(self)), false);
    // A loader that already finished inside Start has cleared loading_, and its handle is not
    // worth keeping.
    if (loading_) background_ = handle;
    return *this;
}

LoadableObject& LoadableObject::LoadOnZeroScene() {
    if (isDone_) {
        KorviDebugExtensions::Error(KorviDebug::SceneLoader,
                                    "LoadableObject already loaded, but you try call LoadOnZeroScene().");
        return *this;
    }
    // On the zero scene the load is left to the transition that steps the queued loadables.
    // Elsewhere it starts now in the background, and the transition only waits for what remains.
    if (!IsLoading() && SceneLoaderBase::GetCurrentSceneName() != SceneLoaderBase::zero_scene) LoadAsync();
    SceneLoaderBase::AddLoadable(Self());
    return *this;
}

LoadableObject& LoadableObject::SetNecessaryFor(std::vector<std::string> scenes) {
    if (isDone_) return *this;
    std::shared_ptr<LoadableObject> self = Self();
    if (!self) return *this;
    // A transition already heading for a dependent scene may have asked its offers before, so the
    // object joins its loadables directly. Otherwise it registers as an offer, once, and TryShow
    // queues it later. An empty list means every scene.
    const auto transition = SceneLoaderBase::GetTransitionHandler();
    if (transition && (scenes.empty() || Contains(scenes, transition->target_scene()))) {
        SceneLoaderBase::AddLoadable(self);
        if (SceneLoaderBase::HasOffer(this)) SceneLoaderBase::RemoveOffer(self);
    } else if (!SceneLoaderBase::HasOffer(this)) {
        SceneLoaderBase::AddOffer(self);
    }
    dependent_scenes = std::move(scenes);
    return *this;
}

LoadableObject& LoadableObject::ClearNecessaryAll() {
    if (isDone_) return *this;
    std::shared_ptr<LoadableObject> self = Self();
    if (!self) return *this;
    SceneLoaderBase::RemoveOffer(self);
    SceneLoaderBase::ForgetLoadable(self);
    // Reset and not emptied: TryShow takes an empty list as every scene and a missing one as none.
    dependent_scenes.reset();
    return *this;
}

// Checks the form only: https in any letter case, no blanks or control characters, and a host that
// is not empty. Nothing is looked up or contacted.
bool LoadableObject::IsValidURL() const {
    const std::string_view url = identifier_;
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || !engine::EqualsIgnoreCaseAscii(url.substr(0, scheme.size()), scheme))
        return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // here; they may appear after the host.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    const std::string_view rest = url.substr(scheme.size());
    // Ends at the first path, query or fragment mark, or at the end of the text, since substr cuts
    // an npos length to what is there. A port stays part of it, hence the ':' allowed below; the
    // brackets admit IPv6 literals.
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.find('@') != std::string_view::npos) return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == ':' || c == '[' || c == ']';
    });
}

// Uses the offer question only as a signal to queue the object and answers Skipped in any case, so
// the next offer is still asked. A reload of the current scene queues nothing.
OfferReply LoadableObject::TryShow(const std::string& current_scene, const std::string& target_scene) {
    if (current_scene != target_scene && dependent_scenes &&
        (dependent_scenes->empty() || Contains(*dependent_scenes, target_scene)))
        SceneLoaderBase::AddLoadable(Self());
    return OfferReply::Skipped;
}

// ----- LoadableEnumerator -----

LoadableObject::LoadableEnumerator::LoadableEnumerator(std::shared_ptr<engine::IEnumerator> routine,
                                                       std::string identifier)
    : LoadableObject(std::move(identifier)), routine_(std::move(routine)) {}

LoadableObject::LoadableEnumerator::LoadableEnumerator(engine::Routine routine, std::string identifier)
    : LoadableEnumerator(std::make_shared<engine::Routine>(std::move(routine)), std::move(identifier)) {}

// Not a measure of the routine: a value that climbs from 0 towards 1 in about 3.3 seconds of game
// time and starts over. At 5 seconds, 5 * 0.3 = 1.5 leaves 0.5.
float LoadableObject::LoadableEnumerator::progress() const {
    return static_cast<float>(std::fmod(engine::Time::GameTime() * 0.3, 1.0));
}

}  // namespace Korvi::SceneManagement
