/*
 * Runs timed routines for the current world and implements the coroutine type behind them.
 * Starting a routine wraps it in an entry with a stack of enumerators, runs its first step at once
 * and records the wait it yielded; three stage hooks then go over the entries and step those whose
 * wait is over. Stopping only marks an entry as finished, and Cleanup frees marked entries once no
 * step is on the call stack. The public functions reach the runner through g_runner: starting uses
 * it directly, while stopping and querying go through TryGet and accept that there may be none.
 */
#include "platform/engine/routine/Routine.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/engine/core/CallGuard.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

// ----- Routine (coroutine) -----

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // A coroutine handle does not free its frame by itself, so the frame held here is
        // destroyed before being overwritten. The exchange empties the source, so the two
        // destructors cannot destroy the same frame.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
        factory_ = std::move(other.factory_);
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

Routine Routine::Restartable(std::function<Routine()> factory) {
    // The factory runs once here for the first coroutine and is then kept for Reset. An empty
    // factory throws std::bad_function_call at this point.
    Routine r = factory();
    r.factory_ = std::move(factory);
    return r;
}

bool Routine::MoveNext() {
    // Resuming a coroutine that is at its final suspend point is undefined behaviour, so done() is
    // tested first.
    if (!handle_ || handle_.done()) return false;
    handle_.resume();
    if (handle_.promise().error) {
        // The promise parked an exception that escaped the body. Taking it out and rethrowing
        // hands it to whoever stepped the routine; the coroutine is done by then, so another call
        // returns false.
        std::exception_ptr error = std::exchange(handle_.promise().error, nullptr);
        std::rethrow_exception(error);
    }
    return !handle_.done();
}

const Wait& Routine::Current() const {
    static const Wait kNone{};
    return handle_ ? handle_.promise().current : kNone;
}

bool Routine::Reset() {
    if (!factory_) return false;
    // The replacement is made before the old frame is destroyed, so a factory that throws leaves
    // the current coroutine untouched. Only the handle is taken over; factory_ stays, and Reset
    // can be repeated.
    Routine fresh = factory_();
    if (handle_) handle_.destroy();
    handle_ = std::exchange(fresh.handle_, {});
    return true;
}

// ----- the runner -----

namespace {

std::uint64_t NextId() {
    // Numbering starts at 1, which leaves 0 free to mean "no routine" or "no group". Relaxed order
    // is enough because only uniqueness matters.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

enum class Stage { Routines, EndOfFrame, PhysicsStep };

class Runner {
public:
    Runner() {
        World& world = CurrentWorld();
        hooks_[0] = world.AddStageHook(FrameStage::Routines, [this] { Resume(Stage::Routines); });
        hooks_[1] = world.AddStageHook(
            FrameStage::EndOfFrame, [this] { Resume(Stage::EndOfFrame); }, -100);
        hooks_[2] = world.AddStageHook(FrameStage::PhysicsStepBegin, [this] {
            // Counting comes before resuming. A routine armed at count 4 wakes when the count
            // becomes 5; if it waits for physics again in this pass, it records 5 and sleeps until
            // 6.
            ++physicsSteps_;
            Resume(Stage::PhysicsStep);
        });
    }
    ~Runner() {
        if (World* world = World::Current()) {
            for (int id : hooks_)
                world->RemoveStageHook(id);
        }
    }

    RoutineHandle Start(std::shared_ptr<IEnumerator> routine, Component* owner, std::uint64_t group) {
        if (!routine) return {};
        if (owner && (!owner->IsAlive() || !owner->gameObject().ActiveInHierarchy())) {
            Log::Error("StartRoutine: '" + owner->gameObject().Name() +
                       "' is inactive or destroyed; the routine was not started");
            return {};
        }
        auto entry = std::make_unique<Entry>();
        entry->id = NextId();
        entry->owner = Ref<Component>(owner);
        entry->hasOwner = owner != nullptr;
        entry->group = group;
        entry->stack.push_back(std::move(routine));
        Entry* e = entry.get();
        entries_.push_back(std::move(entry));
        // The handle is made before stepping, because the entry may finish in its first step and
        // be freed by Cleanup.
        RoutineHandle handle{e->id};
        Step(*e);  // the first step runs inside Start
        Cleanup();
        return handle;
    }

    void Stop(std::uint64_t id) {
        // A routine may stop itself or another one in the middle of a step, so the entry is only
        // marked here. Inside a step Cleanup does nothing, and the outer Start or Resume frees it
        // later.
        for (auto& e : entries_)
            if (e->id == id) e->finished = true;
        Cleanup();
    }
    void StopOwner(const Component* owner) {
        for (auto& e : entries_)
            if (e->hasOwner && e->owner.Get() == owner) e->finished = true;
        Cleanup();
    }
    void StopGroup(std::uint64_t group) {
        // Routines outside a group carry group 0, which NextId never hands out, so they cannot
        // match a group's id.
        for (auto& e : entries_)
            if (e->group == group) e->finished = true;
        Cleanup();
    }
    bool IsRunning(std::uint64_t id) const {
        for (const auto& e : entries_)
            if (e->id == id) return !e->finished;
        return false;
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& e : entries_)
            n += !e->finished;
        return n;
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        Ref<Component> owner;
        // Tells a routine whose owner has gone from one that never had an owner; the reference
        // alone would look empty in both cases.
        bool hasOwner = false;
        std::uint64_t group = 0;
        // The back element is the one being stepped; those below wait for it to end.
        std::vector<std::shared_ptr<IEnumerator>> stack;
        Wait wait;
        double wakeAt = 0.0;
        int armedFrame = 0;
        std::uint64_t armedStep = 0;
        bool finished = false;
    };

    bool OwnerGone(const Entry& e) const {
        if (!e.hasOwner) return false;
        const Component* c = e.owner.Get();
        // An inactive object counts as gone, so its routine ends for good instead of pausing.
        return !c || !c->gameObject().ActiveInHierarchy();
    }

    bool Ready(const Entry& e, Stage stage) const {
        const TimeState& t = Time::State();
        // These two kinds are settled before the frame check below, so they can end in the same
        // frame in which they were armed.
        switch (e.wait.kind) {
            case Wait::Kind::EndOfFrame:
                return stage == Stage::EndOfFrame;
            case Wait::Kind::PhysicsStep:
                return stage == Stage::PhysicsStep && physicsSteps_ > e.armedStep;
            default:
                break;
        }
        // A wait armed in frame 7 is first looked at in frame 8, even one of zero seconds.
        if (stage != Stage::Routines || t.frameCount <= e.armedFrame) return false;
        switch (e.wait.kind) {
            case Wait::Kind::NextFrame:
                return true;
            case Wait::Kind::Seconds:
                return t.time >= e.wakeAt;
            case Wait::Kind::Realtime:
                return t.unscaledTime >= e.wakeAt;
            case Wait::Kind::Routine:
                // An empty handle has id 0, matches no entry and so counts as already ended.
                return !IsRunning(e.wait.handle.id);
            case Wait::Kind::Until:
                return !e.wait.predicate || e.wait.predicate();
            case Wait::Kind::While:
                return !e.wait.predicate || !e.wait.predicate();
            default:
                return false;
        }
    }

    void Arm(Entry& e, Wait wait) {
        const TimeState& t = Time::State();
        e.wait = std::move(wait);
        e.armedFrame = t.frameCount;
        e.armedStep = physicsSteps_;
        // A wait armed inside a fixed step counts from the fixed clock: at fixedTime 2.0 a wait of
        // 0.5 gives wakeAt 2.5, which Ready compares with the frame's time.
        if (e.wait.kind == Wait::Kind::Seconds)
            e.wakeAt = (t.inFixedStep ? t.fixedTime : t.time) + e.wait.seconds;
        if (e.wait.kind == Wait::Kind::Realtime) e.wakeAt = t.unscaledTime + e.wait.seconds;
    }

    // Runs the routine until it waits again or ends. Nested routines run their first step at
    // once; when one ends its parent continues in the same step.
    void Step(Entry& e) {
        // A depth and not a flag, since a routine can start another from inside its own step.
        // While it is above zero Cleanup keeps the entries, so e stays valid throughout.
        ++stepping_;
        for (int transitions = 0; !e.finished; ++transitions) {
            if (OwnerGone(e) || e.stack.empty()) {
                e.finished = true;
                break;
            }
            if (transitions > 1000) {
                // A chain of routines that end at once: go on next frame rather than spin.
                Log::Warning(
                    "a routine chain ended more than 1000 nested routines in one step; resuming next frame");
                Arm(e, Wait::NextFrame());
                break;
            }
            std::shared_ptr<IEnumerator> top = e.stack.back();
            bool more = false;
            try {
                // A failure ends the whole entry, including the parents lower in the stack; a
                // parent coroutine does not get to catch what its nested routine threw.
                more = top->MoveNext();
            } catch (const std::exception& ex) {
                LogFailure(e, ex.what());
                e.finished = true;
                break;
            } catch (...) {
                LogFailure(e, "unknown exception");
                e.finished = true;
                break;
            }
            if (e.finished) break;  // stopped from inside its own step
            if (!more) {
                e.stack.pop_back();
                if (e.stack.empty()) e.finished = true;
                continue;
            }
            const Wait& wait = top->Current();
            if (wait.kind == Wait::Kind::Nested) {
                // With A on the stack, yielding B makes it A, B, and B runs on the next turn; once
                // B is popped, A continues. A null enumerator pushes nothing, so the same routine
                // simply resumes.
                if (wait.nested) e.stack.push_back(wait.nested);
                continue;
            }
            Arm(e, wait);
            break;
        }
        --stepping_;
    }

    void LogFailure(const Entry& e, const char* what) {
        std::string where = e.hasOwner && e.owner ? " of " + DescribeComponent(e.owner.Get()) : std::string();
        Log::Error("exception in a routine" + where + ": " + what + "; the routine ended");
    }

    void Resume(Stage stage) {
        // Steps can add or remove entries, so the pass works from a list of ids and looks each one
        // up again. Routines started meanwhile are not in the list; Start has already run their
        // first step.
        std::vector<std::uint64_t> ids;
        ids.reserve(entries_.size());
        for (const auto& e : entries_)
            if (!e->finished) ids.push_back(e->id);
        for (std::uint64_t id : ids) {
            Entry* e = Find(id);
            if (!e || e->finished) continue;
            if (OwnerGone(*e)) {
                e->finished = true;
                continue;
            }
            if (Ready(*e, stage)) Step(*e);
        }
        Cleanup();
    }

    Entry* Find(std::uint64_t id) {
        for (auto& e : entries_)
            if (e->id == id) return e.get();
        return nullptr;
    }

    void Cleanup() {
        if (stepping_ > 0) return;
        // Destroying a coroutine frame can run destructors that stop other routines: take them out first.
        std::vector<std::unique_ptr<Entry>> done;
        for (auto& e : entries_)
            if (e->finished) done.push_back(std::move(e));
        // Moving entries out leaves null pointers that the other loops would dereference, so they
        // must be gone before a destructor below can call back in.
        std::erase_if(entries_, [](const auto& e) { return !e; });
        done.clear();
    }

    std::vector<std::unique_ptr<Entry>> entries_;
    int hooks_[3] = {0, 0, 0};
    std::uint64_t physicsSteps_ = 0;
    int stepping_ = 0;
};

WorldLocal<Runner> g_runner;

}  // namespace

bool RoutineHandle::IsRunning() const {
    Runner* runner = g_runner.TryGet();
    return runner && id && runner->IsRunning(id);
}

RoutineHandle Routines::Start(Routine routine, Component* owner) {
    return g_runner->Start(std::make_shared<Routine>(std::move(routine)), owner, 0);
}
RoutineHandle Routines::Start(std::shared_ptr<IEnumerator> routine, Component* owner) {
    return g_runner->Start(std::move(routine), owner, 0);
}
void Routines::Stop(RoutineHandle handle) {
    if (Runner* runner = g_runner.TryGet()) runner->Stop(handle.id);
}
void Routines::StopAll(const Component* owner) {
    if (Runner* runner = g_runner.TryGet()) runner->StopOwner(owner);
}
bool Routines::IsRunning(RoutineHandle handle) {
    return handle.IsRunning();
}
std::size_t Routines::Count() {
    Runner* runner = g_runner.TryGet();
    return runner ? runner->Count() : 0;
}

RoutineGroup::RoutineGroup() : id_(NextId()) {}
RoutineGroup::~RoutineGroup() {
    StopAll();
}
RoutineHandle RoutineGroup::Start(Routine routine) {
    // No owner is passed, so deactivating an object does not end a group's routines.
    return g_runner->Start(std::make_shared<Routine>(std::move(routine)), nullptr, id_);
}
RoutineHandle RoutineGroup::Start(std::shared_ptr<IEnumerator> routine) {
    return g_runner->Start(std::move(routine), nullptr, id_);
}
void RoutineGroup::StopAll() {
    if (Runner* runner = g_runner.TryGet()) runner->StopGroup(id_);
}

// Component conveniences.
RoutineHandle Component::StartRoutine(Routine routine) {
    return Routines::Start(std::move(routine), this);
}
RoutineHandle Component::StartRoutine(std::shared_ptr<IEnumerator> routine) {
    return Routines::Start(std::move(routine), this);
}
void Component::StopRoutine(RoutineHandle handle) {
    Routines::Stop(handle);
}
void Component::StopAllRoutines() {
    Routines::StopAll(this);
}

}  // namespace engine
