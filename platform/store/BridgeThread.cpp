/*
 * Runs posted tasks one at a time on a single worker thread. The queue and both flags are guarded
 * by one mutex; one condition wakes the worker, the other wakes those waiting for it to go idle.
 */
#include "platform/store/BridgeThread.h"

#include <exception>

namespace store {

BridgeThread::BridgeThread() : thread_([this] { Run(); }) {}

BridgeThread::~BridgeThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BridgeThread::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void BridgeThread::Drain() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last task leaves it before it runs.
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void BridgeThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping with nothing left
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        // Tasks run unlocked, so one may call Post itself.
        lock.unlock();
        try {
            task();
        } catch (const std::exception&) {
            // A listener's failure stays on the store's side, as on a device.
        }
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
}

}  // namespace store
