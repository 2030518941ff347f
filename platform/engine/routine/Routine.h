#pragma once
// Timed routines: C++20 coroutines that yield wait instructions, and hand-steppable
// enumerators, behind one interface (IEnumerator). Routines belong to a component (they end when
// it is destroyed or its object deactivated), to a RoutineGroup (they end with it), or to the
// world. The first step of a started routine runs synchronously inside Start.
//
//   engine::Routine Blink(engine::GameObject* o) {
//       while (true) {
//           o->SetActive(!o->ActiveSelf());
//           co_yield engine::Wait::Seconds(0.5f);
//       }
//   }
//   component.StartRoutine(Blink(lamp));

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
class IEnumerator;

// Identifies a started routine; stays valid (reading "not running") after it ends.
struct RoutineHandle {
    std::uint64_t id = 0;
    bool IsRunning() const;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

// What a routine waits for before its next step.
struct Wait {
    enum class Kind : std::uint8_t {
        NextFrame,    // the next frame's routine stage
        Seconds,      // game (scaled) seconds
        Realtime,     // unscaled seconds
        EndOfFrame,   // after rendering, this frame
        PhysicsStep,  // the next physics step, after FixedUpdate and before the simulation
        Routine,      // another started routine to end
        Nested,       // run an enumerator to its end first (its first step runs at once)
        Until,        // a predicate to turn true (checked once a frame)
        While,        // a predicate to turn false
    };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    RoutineHandle handle;
    std::shared_ptr<IEnumerator> nested;
    std::function<bool()> predicate;

    static Wait NextFrame() { return {}; }
    static Wait Seconds(double s) { return {Kind::Seconds, s, {}, nullptr, nullptr}; }
    static Wait Realtime(double s) { return {Kind::Realtime, s, {}, nullptr, nullptr}; }
    static Wait EndOfFrame() { return {Kind::EndOfFrame, 0.0, {}, nullptr, nullptr}; }
    static Wait PhysicsStep() { return {Kind::PhysicsStep, 0.0, {}, nullptr, nullptr}; }
    static Wait For(RoutineHandle h) { return {Kind::Routine, 0.0, h, nullptr, nullptr}; }
    static Wait Run(std::shared_ptr<IEnumerator> e) { return {Kind::Nested, 0.0, {}, std::move(e), nullptr}; }
    static Wait Until(std::function<bool()> p) { return {Kind::Until, 0.0, {}, nullptr, std::move(p)}; }
    static Wait While(std::function<bool()> p) { return {Kind::While, 0.0, {}, nullptr, std::move(p)}; }
    // An asynchronous operation: anything shared with an `IsDone()` member.
    template <class Op>
    static Wait Async(std::shared_ptr<Op> op) {
        return Until([op = std::move(op)] { return !op || op->IsDone(); });
    }
};

// A hand-steppable routine.
class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    // Runs to the next wait; false when the routine has finished. May throw.
    virtual bool MoveNext() = 0;
    // The wait yielded by the last MoveNext that returned true.
    virtual const Wait& Current() const = 0;
    // Back to the beginning; false when this routine cannot restart.
    virtual bool Reset() = 0;
};

// The coroutine type: a function returning Routine and using co_yield Wait / co_yield Routine.
class Routine final : public IEnumerator {
public:
    struct promise_type {
        Wait current;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Wait wait) {
            current = std::move(wait);
            return {};
        }
        std::suspend_always yield_value(Routine&& nested) {
            current = Wait::Run(std::make_shared<Routine>(std::move(nested)));
            return {};
        }
        std::suspend_always yield_value(RoutineHandle handle) {
            current = Wait::For(handle);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), factory_(std::move(other.factory_)) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() override;

    // A routine that Reset() can restart by calling the factory again.
    static Routine Restartable(std::function<Routine()> factory);

    bool MoveNext() override;
    const Wait& Current() const override;
    bool Reset() override;
    bool Done() const { return !handle_ || handle_.done(); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
    std::function<Routine()> factory_;
};

// Routines that end together: when the group is destroyed or StopAll is called.
class RoutineGroup {
public:
    RoutineGroup();
    ~RoutineGroup();
    RoutineGroup(const RoutineGroup&) = delete;
    RoutineGroup& operator=(const RoutineGroup&) = delete;

    RoutineHandle Start(Routine routine);
    RoutineHandle Start(std::shared_ptr<IEnumerator> routine);
    void StopAll();
    std::uint64_t Id() const { return id_; }

private:
    std::uint64_t id_;
};

// The current world's routine runner.
namespace Routines {
// owner may be null (the routine then belongs to the world). Starting on a destroyed owner or on
// one whose object is inactive is refused with an error line (returns an empty handle).
RoutineHandle Start(Routine routine, Component* owner = nullptr);
RoutineHandle Start(std::shared_ptr<IEnumerator> routine, Component* owner = nullptr);
void Stop(RoutineHandle handle);
void StopAll(const Component* owner);
bool IsRunning(RoutineHandle handle);
// Number of routines running in the current world.
std::size_t Count();
}  // namespace Routines

}  // namespace engine
