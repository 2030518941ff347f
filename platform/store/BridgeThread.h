#pragma once
// The thread a store bridge answers on: tasks run one after another, in order, away from the
// caller's thread. Destroying it runs what is queued, then joins.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace store {

class BridgeThread {
public:
    BridgeThread();
    ~BridgeThread();
    BridgeThread(const BridgeThread&) = delete;
    BridgeThread& operator=(const BridgeThread&) = delete;

    void Post(std::function<void()> task);
    // Returns once everything posted before the call has run.
    void Drain();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace store
