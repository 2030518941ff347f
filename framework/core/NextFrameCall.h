#pragma once
// NextFrameCall: actions run once at the next frame, on the world's main thread, in request order.
// The queue is the one lock of the framework, so requests may come from any thread:
//   - on the main thread: NextFrameCall::Add(action);
//   - on another thread: a Poster taken on the main thread (NextFrameCall::GetPoster()), which
//     reaches its world's queue without touching any other per-world state.
// The queue is drained at the world's next-frame stage (stage 3 of the frame: after time, before
// physics and updates). Actions queued while the queue is being drained run at the following frame.
// A failing action is logged with the prefix "NextFrameCall" and the next one runs.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/core/Callback.h"

namespace engine {
class World;
}

namespace Korvi {

class NextFrameCall {
public:
    // The shared queue of one world.
    class Queue;

    // A thread-safe handle on one world's queue. Requests after the world has gone are dropped.
    class Poster {
    public:
        Poster() = default;
        void Add(Action action) const;
        void AddOneTimeCall(Action action) const;
        bool Contains(const Action& action) const;
        void SavePrefs() const;
        explicit operator bool() const { return static_cast<bool>(queue_); }

    private:
        friend class NextFrameCall;
        explicit Poster(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}
        std::shared_ptr<Queue> queue_;
    };

    // Runs `action` at the next frame; every request runs, duplicates included. An empty action is
    // refused with the error "NextFrameCall Please remove call to empty Action".
    static void Add(Action action);
    // Runs `action` at the next frame unless an equal action is already queued.
    static void AddOneTimeCall(Action action);
    // An equal action is queued (the actions being run this frame are not counted).
    static bool Contains(const Action& action);
    // Flushes the persistent settings store at the next frame, once however often it is asked.
    static void SavePrefs();
    // Number of queued actions.
    static std::size_t QueuedCount();

    // The current world's queue for other threads. Main thread only.
    static Poster GetPoster();
};

// Flushing the persistent settings store.
namespace Prefs {
// Moves every committed write of the current world's store to its file now.
void Flush();
// How many flushes the current world ran (diagnostics).
std::uint64_t FlushCount();
}  // namespace Prefs

}  // namespace Korvi
