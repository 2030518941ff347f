#pragma once
// CoroutineHandler: the framework's runner of timed routines that belong to no scene object. A
// routine runs either on the persistent agent (on the service host; it survives scene changes) or,
// on request, on the scene-bound runner: a component on an object "CoroutineOnScene" made lazily
// in the active scene, which ends with that scene together with its routines.
//
// Wait is the small routine that calls a callback after an instruction (a delay, the end of the
// frame, a physics step, another routine), once or repeatedly; WaitRealtime waits unscaled seconds.
// A failing callback is logged with the prefix "CoroutineHandler" and a repeating Wait goes on.
//
//   CoroutineHandler::Start(engine::Wait::EndOfFrame(), [] { ... });      // bound to the scene
//   CoroutineHandler::Start(std::make_shared<CoroutineHandler::Wait>(2.f, cb, true, true));

#include <memory>
#include <vector>

#include "framework/core/AgentObject.h"
#include "framework/core/Callback.h"
#include "platform/engine/routine/Routine.h"

namespace Korvi {

// The routines one runner component started, so that Stop can tell its own from others'.
class RoutineBook {
public:
    engine::RoutineHandle Start(engine::Component& owner, std::shared_ptr<engine::IEnumerator> routine);
    // False when the routine is not one of this runner's running routines.
    bool Stop(engine::RoutineHandle handle);
    bool Stop(const engine::IEnumerator* routine);
    void StopAll();
    std::size_t Count();

private:
    struct Entry {
        engine::RoutineHandle handle;
        std::shared_ptr<engine::IEnumerator> routine;
        bool stopRequested;
    };
    void Prune();
    std::vector<Entry> entries_;
};

// The routines are started through this static class; the persistent runner is its agent
// component CoroutineHandler::Agent on the service host. (The agent is a nested component because
// the engine finds a component's Start hook by that name.)
class CoroutineHandler {
public:
    // The persistent runner.
    class Agent final : public AgentObject<Agent> {
    public:
        RoutineBook& Book() { return book_; }
        // Creates the agent when missing.
        static Agent* Ensure();

    protected:
        void OnAgentDestroy() override;

    private:
        RoutineBook book_;
    };

    // The scene-bound runner.
    class ForThisScene final : public engine::Component {
    public:
        static constexpr std::string_view kObjectName = "CoroutineOnScene";
        void OnDestroy() override;
        RoutineBook& Book() { return book_; }

    private:
        RoutineBook book_;
    };

    // Calls `callback` after `instruction` was satisfied; with `repeating`, after every full wait
    // until stopped. An instruction that is a hand-steppable routine (Wait::Run) is reset before it
    // is yielded again; one that cannot be re-armed (a routine that cannot restart, another
    // routine's handle) ends a repeating Wait after its callback instead of firing every frame. A
    // nested routine that ends in the frame it was yielded resumes the Wait on the next frame.
    class Wait final : public engine::IEnumerator {
    public:
        Wait(engine::Wait instruction, Action callback, bool repeating = false);
        Wait(std::shared_ptr<engine::IEnumerator> instruction, Action callback, bool repeating = false);
        // `delay` seconds: unscaled (a WaitRealtime) when `realtime`, else game time.
        Wait(float delay, Action callback, bool repeating = false, bool realtime = false);

        bool MoveNext() override;
        const engine::Wait& Current() const override { return current_; }
        // Re-arms the instruction and starts over; false when the instruction cannot be re-armed.
        bool Reset() override;

        bool callAction() const { return callAction_; }
        bool repeating() const { return repeating_; }
        const engine::Wait& instruction() const { return instruction_; }

    private:
        bool Rearm();
        void Yield();

        engine::Wait instruction_;
        engine::Wait current_;
        Action callback_;
        bool repeating_ = false;
        bool callAction_ = false;
        bool deferred_ = false;  // a NextFrame wait was put between the instruction and the callback
        bool ended_ = false;
        int yieldFrame_ = -1;
    };

    // Waits `delay` unscaled seconds from its construction (or its last Reset), also while the
    // time scale is 0.
    class WaitRealtime final : public engine::IEnumerator {
    public:
        explicit WaitRealtime(float time);
        bool MoveNext() override;
        const engine::Wait& Current() const override { return next_; }
        bool Reset() override;

        float delay = 0.f;
        double waitTime = 0.0;

    private:
        engine::Wait next_ = engine::Wait::NextFrame();
    };

    // Starts `routine` on the scene-bound runner (created when missing) or the persistent agent.
    // Its first step runs before this returns. Returns its handle (empty for a null routine).
    static engine::RoutineHandle Start(std::shared_ptr<engine::IEnumerator> routine,
                                       bool bindOnScene = false);
    static engine::RoutineHandle Start(engine::Routine routine, bool bindOnScene = false);
    // Starts a new Wait. Note the other default: bound to the current scene.
    static engine::RoutineHandle Start(engine::Wait instruction, Action callback, bool bindOnScene = true,
                                       bool repeating = false);
    static engine::RoutineHandle StartOnScene(std::shared_ptr<engine::IEnumerator> routine) {
        return Start(std::move(routine), true);
    }
    static engine::RoutineHandle StartOnScene(engine::Routine routine) {
        return Start(std::move(routine), true);
    }

    // Stops a routine of either runner; nothing for an empty handle or a routine of neither.
    static void Stop(engine::RoutineHandle handle);
    static void Stop(const std::shared_ptr<engine::IEnumerator>& routine);
    // Stops every routine of the scene-bound runner.
    static void StopAllOnScene();

    // A new Wait, not started.
    static std::shared_ptr<Wait> InstructionCallback(engine::Wait instruction, Action callback,
                                                     bool repeating = false);

    // The scene-bound runner if it exists.
    static ForThisScene* SceneRunner();
    // The persistent agent if it exists.
    static Agent* Instance() { return Agent::Instance(); }
};

namespace CoroutineExtensions {
// = CoroutineHandler::Stop(handle).
void Kill(engine::RoutineHandle handle);
// Calls `complete` once the routine of `handle` has ended (at the earliest next frame).
engine::RoutineHandle OnComplete(engine::RoutineHandle handle, Action complete, bool bindOnScene = true);
}  // namespace CoroutineExtensions

}  // namespace Korvi
