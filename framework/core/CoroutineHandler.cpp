/*
 * Runs routines on one of two runner components, each with its own RoutineBook of what it started.
 * Start picks the runner, and its book hands the routine to the engine, whose first step runs
 * before the book knows the handle; much of the bookkeeping exists for that gap. Stop asks both
 * books, since callers need not say where a routine runs. Wait and WaitRealtime are routines
 * stepped through MoveNext: after a true result Current tells what to wait for, and Reset prepares
 * them for another round.
 */
#include "framework/core/CoroutineHandler.h"

#include <algorithm>

#include "framework/core/CatchedException.h"
#include "platform/engine/core/Time.h"

namespace Korvi {

namespace {

struct SceneRunnerState {
    engine::Ref<CoroutineHandler::ForThisScene> runner;
};
engine::WorldLocal<SceneRunnerState> g_sceneRunner;

// OnDestroy clears the reference when the runner goes, so the next scene-bound start makes a new
// object here.
CoroutineHandler::ForThisScene& CheckSceneRunner() {
    SceneRunnerState& state = g_sceneRunner.Get();
    if (auto* runner = state.runner.Get()) return *runner;
    engine::GameObject* object =
        engine::GameObject::Create(std::string(CoroutineHandler::ForThisScene::kObjectName));
    auto& runner = object->AddComponent<CoroutineHandler::ForThisScene>();
    state.runner = &runner;
    return runner;
}

}  // namespace

// ----- RoutineBook -----

void RoutineBook::Prune() {
    // An entry without a handle is still inside its first step. Dropping it would lose a stop
    // request, and Start could no longer store the handle.
    std::erase_if(entries_, [](const Entry& e) { return e.handle && !e.handle.IsRunning(); });
}

engine::RoutineHandle RoutineBook::Start(engine::Component& owner,
                                         std::shared_ptr<engine::IEnumerator> routine) {
    if (!routine) return {};
    Prune();
    // Booked before the first step, which runs inside Routines::Start and may stop the routine.
    const engine::IEnumerator* key = routine.get();
    entries_.push_back({{}, routine, false});
    engine::RoutineHandle handle = engine::Routines::Start(std::move(routine), &owner);
    // Searched afresh because the first step may have started or stopped other routines on this
    // book, which moves entries and invalidates earlier iterators.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.routine.get() == key && !e.handle; });
    if (it != entries_.end()) {
        it->handle = handle;
        // A stop asked for during the first step can be carried out only now that there is a
        // handle. An empty handle leaves nothing to track.
        if (!handle || it->stopRequested) {
            entries_.erase(it);
            engine::Routines::Stop(handle);
        }
    }
    Prune();
    return handle;
}

bool RoutineBook::Stop(engine::RoutineHandle handle) {
    if (!handle) return false;
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.handle == handle; });
    // A routine that ended by itself stays booked until the next Prune, so finding the entry does
    // not prove that it still runs.
    if (it == entries_.end() || !handle.IsRunning()) return false;
    entries_.erase(it);
    engine::Routines::Stop(handle);
    return true;
}

bool RoutineBook::Stop(const engine::IEnumerator* routine) {
    if (!routine) return false;
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.routine.get() == routine; });
    if (it == entries_.end()) return false;
    // With no handle yet the engine cannot be told to stop, so the request is noted and Start acts
    // on it.
    if (!it->handle) {
        it->stopRequested = true;  // still inside its first step
        return true;
    }
    const engine::RoutineHandle handle = it->handle;
    entries_.erase(it);
    if (!handle.IsRunning()) return false;
    engine::Routines::Stop(handle);
    return true;
}

void RoutineBook::StopAll() {
    std::vector<Entry> entries;
    // Emptying the book first keeps the loop valid even if stopping a routine leads back into this
    // book.
    entries.swap(entries_);
    for (const Entry& e : entries)
        engine::Routines::Stop(e.handle);
}

std::size_t RoutineBook::Count() {
    Prune();
    return entries_.size();
}

// ----- runners -----

void CoroutineHandler::ForThisScene::OnDestroy() {
    book_.StopAll();
    // Cleared only while it still names this runner, so a newer runner's registration is left
    // alone.
    if (SceneRunnerState* state = g_sceneRunner.TryGet(); state && state->runner.Get() == this)
        state->runner.Reset();
}

void CoroutineHandler::Agent::OnAgentDestroy() {
    book_.StopAll();
}

CoroutineHandler::Agent* CoroutineHandler::Agent::Ensure() {
    CheckAgent();
    return Instance();
}

CoroutineHandler::ForThisScene* CoroutineHandler::SceneRunner() {
    SceneRunnerState* state = g_sceneRunner.TryGet();
    return state ? state->runner.Get() : nullptr;
}

engine::RoutineHandle CoroutineHandler::Start(std::shared_ptr<engine::IEnumerator> routine,
                                              bool bindOnScene) {
    if (!routine) return {};
    if (bindOnScene) {
        ForThisScene& runner = CheckSceneRunner();
        return runner.Book().Start(runner, std::move(routine));
    }
    Agent* agent = Agent::Ensure();
    if (!agent) return {};
    return agent->Book().Start(*agent, std::move(routine));
}

engine::RoutineHandle CoroutineHandler::Start(engine::Routine routine, bool bindOnScene) {
    return Start(std::make_shared<engine::Routine>(std::move(routine)), bindOnScene);
}

engine::RoutineHandle CoroutineHandler::Start(engine::Wait instruction, Action callback, bool bindOnScene,
                                              bool repeating) {
    return Start(std::make_shared<Wait>(std::move(instruction), std::move(callback), repeating), bindOnScene);
}

void CoroutineHandler::Stop(engine::RoutineHandle handle) {
    if (!handle) return;
    if (Agent* agent = Instance()) agent->Book().Stop(handle);
    if (ForThisScene* runner = SceneRunner()) runner->Book().Stop(handle);
}

void CoroutineHandler::Stop(const std::shared_ptr<engine::IEnumerator>& routine) {
    if (!routine) return;
    if (Agent* agent = Instance()) agent->Book().Stop(routine.get());
    if (ForThisScene* runner = SceneRunner()) runner->Book().Stop(routine.get());
}

void CoroutineHandler::StopAllOnScene() {
    if (ForThisScene* runner = SceneRunner()) runner->Book().StopAll();
}

std::shared_ptr<CoroutineHandler::Wait> CoroutineHandler::InstructionCallback(engine::Wait instruction,
                                                                              Action callback,
                                                                              bool repeating) {
    return std::make_shared<Wait>(std::move(instruction), std::move(callback), repeating);
}

// ----- Wait -----

CoroutineHandler::Wait::Wait(engine::Wait instruction, Action callback, bool repeating)
    : instruction_(std::move(instruction)), callback_(std::move(callback)), repeating_(repeating) {}

// A null instruction turns into a one-frame wait, so the callback still runs.
CoroutineHandler::Wait::Wait(std::shared_ptr<engine::IEnumerator> instruction, Action callback,
                             bool repeating)
    : Wait(instruction ? engine::Wait::Run(std::move(instruction)) : engine::Wait::NextFrame(),
           std::move(callback), repeating) {}

// In the realtime case the clock starts here, at construction, and not when the Wait is first
// stepped.
CoroutineHandler::Wait::Wait(float delay, Action callback, bool repeating, bool realtime)
    : Wait(realtime ? engine::Wait::Run(std::make_shared<WaitRealtime>(delay)) : engine::Wait::Seconds(delay),
           std::move(callback), repeating) {}

void CoroutineHandler::Wait::Yield() {
    current_ = instruction_;
    yieldFrame_ = engine::Time::FrameCount();
}

// The first call only yields the instruction. The next call means that it was satisfied: the
// callback runs, and the Wait either ends or re-arms and yields again, so a repeating Wait makes
// one callback per later call, apart from deferred ones.
bool CoroutineHandler::Wait::MoveNext() {
    if (ended_) return false;
    if (!callAction_) {
        callAction_ = true;
        Yield();
        return true;
    }
    // A nested routine that ended in the frame it was yielded in (for example a zero delay) would
    // otherwise call back, re-arm and end again without the frame ever moving on.
    if (!deferred_ && instruction_.kind == engine::Wait::Kind::Nested &&
        yieldFrame_ == engine::Time::FrameCount()) {
        // The flag lets the next step through to the callback. A nested routine yielded and
        // finished in frame 10 thus has its callback run in frame 11.
        deferred_ = true;
        current_ = engine::Wait::NextFrame();
        return true;
    }
    deferred_ = false;
    try {
        callback_();
    } catch (const std::exception& e) {
        CatchedException::Log("CoroutineHandler", e);
    } catch (...) {
        CatchedException::LogCurrent("CoroutineHandler");
    }
    if (!repeating_) {
        ended_ = true;
        return false;
    }
    // Re-arming comes after the callback, so a realtime delay counts from this moment and not from
    // the time it was due. With a delay of 2 that was due at 2.0 but handled at 2.1, the next one
    // is due at 4.1.
    if (!Rearm()) {
        engine::Log::Warning(
            "CoroutineHandler: the instruction of a repeating Wait cannot be re-armed; it ends");
        ended_ = true;
        return false;
    }
    Yield();
    return true;
}

bool CoroutineHandler::Wait::Rearm() {
    switch (instruction_.kind) {
        case engine::Wait::Kind::Nested:
            if (!instruction_.nested) return false;
            try {
                // A false result and an exception both mean that the routine cannot restart.
                return instruction_.nested->Reset();
            } catch (...) {
                return false;
            }
        case engine::Wait::Kind::Routine:
            // Another routine ends once; waiting for it again would return at once, every frame.
            return false;
        default:
            return true;
    }
}

// Unlike the repeat inside MoveNext, this clears callAction_ too, so the instruction is yielded
// again before any callback. If re-arming fails the Wait counts as ended, and MoveNext returns
// false from then on.
bool CoroutineHandler::Wait::Reset() {
    const bool rearmed = Rearm();
    callAction_ = false;
    deferred_ = false;
    ended_ = !rearmed;
    return rearmed;
}

// ----- WaitRealtime -----

CoroutineHandler::WaitRealtime::WaitRealtime(float time)
    : delay(time), waitTime(engine::Time::UnscaledTime() + static_cast<double>(time)) {}

// The comparison is strict, so a delay of zero or less ends on the first step; this is the
// same-frame case that Wait::MoveNext defers.
bool CoroutineHandler::WaitRealtime::MoveNext() {
    return engine::Time::UnscaledTime() < waitTime;
}

bool CoroutineHandler::WaitRealtime::Reset() {
    // Uses delay as it stands now; the field is public, so a changed value takes effect here.
    waitTime = engine::Time::UnscaledTime() + static_cast<double>(delay);
    return true;
}

// ----- extensions -----

namespace CoroutineExtensions {

void Kill(engine::RoutineHandle handle) {
    CoroutineHandler::Stop(handle);
}

// The returned handle belongs to the new Wait, so killing it cancels the callback and leaves the
// watched routine running. When bound to the scene, the callback is lost with that scene even if
// the watched routine lives on.
engine::RoutineHandle OnComplete(engine::RoutineHandle handle, Action complete, bool bindOnScene) {
    return CoroutineHandler::Start(engine::Wait::For(handle), std::move(complete), bindOnScene);
}

}  // namespace CoroutineExtensions

}  // namespace Korvi
