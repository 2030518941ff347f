/*
 * Queues actions per world and runs them at that world's next-frame stage. The static functions
 * look up the current world's queue, while a Poster holds on to one and needs no current world.
 * Push() appends under the mutex and asks the world for one Drain() per batch; Drain() moves the
 * batch aside and runs it without the lock, so actions may queue further ones for a later drain.
 */
#include "framework/core/NextFrameCall.h"

#include <algorithm>

#include "framework/core/CatchedException.h"
#include "platform/engine/core/World.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

class NextFrameCall::Queue {
public:
    explicit Queue(engine::World* world) : world_(world) {
        queue_.reserve(8);
        buffer_.reserve(8);
    }

    // The world is about to go: later requests are dropped.
    void Detach() {
        // The lock keeps world_ from being cleared between a Push()'s test of it and its
        // PostNextFrame call.
        std::lock_guard lock(mutex_);
        world_ = nullptr;
    }

    void Push(Action action, bool oneTime, const std::shared_ptr<Queue>& self) {
        if (action.IsEmpty()) {
            engine::Log::Error("NextFrameCall Please remove call to empty Action");
            return;
        }
        std::lock_guard lock(mutex_);
        if (!world_) return;
        // Looks only at waiting actions, not at the batch being run, so an action may queue itself
        // again while it runs.
        if (oneTime && ContainsLocked(action)) return;
        queue_.push_back(std::move(action));
        // Only the push that turns the flag from false to true posts a drain: three pushes in one
        // frame give one drain with three actions.
        if (!pending_.exchange(true, std::memory_order_acq_rel)) {
            // One drain per batch, handed to the world's own next-frame stage.
            std::weak_ptr<Queue> weak = self;
            world_->PostNextFrame([weak] {
                if (auto queue = weak.lock()) queue->Drain();
            });
        }
    }

    bool Contains(const Action& action) {
        std::lock_guard lock(mutex_);
        return ContainsLocked(action);
    }

    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

    // Main thread, at the next-frame stage.
    void Drain() {
        if (!pending_.load(std::memory_order_acquire)) return;
        {
            // Emptying the queue and clearing the flag share one lock, so a push comes either
            // before both and joins this batch, or after both and posts a new drain.
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            buffer_.insert(buffer_.end(), std::make_move_iterator(queue_.begin()),
                           std::make_move_iterator(queue_.end()));
            queue_.clear();
            pending_.store(false, std::memory_order_release);
        }
        for (const Action& action : buffer_) {
            // Caught per action, so one that throws does not keep the rest of the batch from
            // running.
            try {
                action();
            } catch (const std::exception& e) {
                CatchedException::Log("NextFrameCall", e);
            } catch (...) {
                CatchedException::LogCurrent("NextFrameCall");
            }
        }
        buffer_.clear();
    }

private:
    bool ContainsLocked(const Action& action) const {
        return std::any_of(queue_.begin(), queue_.end(), [&](const Action& a) { return a == action; });
    }

    std::mutex mutex_;
    engine::World* world_;
    std::vector<Action> queue_;
    std::vector<Action> buffer_;  // main thread only
    std::atomic<bool> pending_{false};
};

namespace {

struct QueueHolder {
    QueueHolder() : queue(std::make_shared<NextFrameCall::Queue>(engine::World::Current())) {}
    // A Poster may keep the queue alive longer than the world; detaching makes its later pushes
    // drop their actions.
    ~QueueHolder() { queue->Detach(); }
    std::shared_ptr<NextFrameCall::Queue> queue;
};
engine::WorldLocal<QueueHolder> g_queue;

// Refuses requests made where no world runs: the caller must post through a Poster.
std::shared_ptr<NextFrameCall::Queue> CurrentQueue() {
    if (!engine::World::Current()) {
        engine::Log::Error(
            "NextFrameCall: no world runs on this thread; post through NextFrameCall::GetPoster()");
        return nullptr;
    }
    return g_queue->queue;
}

void FlushStore() {
    Prefs::Flush();
}

struct FlushState {
    std::uint64_t count = 0;
};
engine::WorldLocal<FlushState> g_flush;

}  // namespace

void NextFrameCall::Add(Action action) {
    if (auto queue = CurrentQueue()) queue->Push(std::move(action), false, queue);
}

void NextFrameCall::AddOneTimeCall(Action action) {
    if (auto queue = CurrentQueue()) queue->Push(std::move(action), true, queue);
}

bool NextFrameCall::Contains(const Action& action) {
    auto queue = CurrentQueue();
    return queue && queue->Contains(action);
}

void NextFrameCall::SavePrefs() {
    // A request equal to one still waiting is skipped, so several save requests in a frame can
    // share one write.
    AddOneTimeCall(Action::Static<&FlushStore>());
}

std::size_t NextFrameCall::QueuedCount() {
    auto queue = CurrentQueue();
    return queue ? queue->Count() : 0;
}

NextFrameCall::Poster NextFrameCall::GetPoster() {
    // Without a current world the Poster gets a null queue, and its methods then do nothing.
    return Poster(CurrentQueue());
}

void NextFrameCall::Poster::Add(Action action) const {
    if (queue_) queue_->Push(std::move(action), false, queue_);
}

void NextFrameCall::Poster::AddOneTimeCall(Action action) const {
    if (queue_) queue_->Push(std::move(action), true, queue_);
}

bool NextFrameCall::Poster::Contains(const Action& action) const {
    return queue_ && queue_->Contains(action);
}

void NextFrameCall::Poster::SavePrefs() const {
    AddOneTimeCall(Action::Static<&FlushStore>());
}

void Prefs::Flush() {
    engine::Settings::Store().Save();
    // Counted after Save() returns, in the state of the world that is current at the flush.
    ++g_flush->count;
}

std::uint64_t Prefs::FlushCount() {
    const FlushState* state = g_flush.TryGet();
    return state ? state->count : 0;
}

}  // namespace Korvi
