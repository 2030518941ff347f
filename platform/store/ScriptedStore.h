#pragma once
// Store bridges that play a script, for tests: what launch and check do, and which callbacks the
// store then sends, on the bridge's own thread. Drain() waits until the script has been sent.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/store/BridgeThread.h"
#include "platform/store/StoreBridge.h"

namespace store {

class ScriptedReviewBridge final : public IReviewBridge {
public:
    enum class Answer { Complete, Failed, Never, Throw };

    explicit ScriptedReviewBridge(Answer answer) : answer_(answer) {}
    void launch(std::shared_ptr<IReviewListener> listener) override;
    void Drain() { thread_.Drain(); }
    int Launches() const { return launches_; }

private:
    Answer answer_;
    int launches_ = 0;
    BridgeThread thread_;
};

class ScriptedUpdateBridge final : public IUpdateBridge {
public:
    struct Step {
        enum Kind { Skip, Begin, Progress } kind = Skip;
        std::int64_t bytes = 0;
    };

    // `throwOnCheck`: check throws instead of answering. `steps` are sent in order.
    ScriptedUpdateBridge(std::vector<Step> steps, bool throwOnCheck = false)
        : steps_(std::move(steps)), throwOnCheck_(throwOnCheck) {}
    void check(std::shared_ptr<IUpdateListener> listener) override;
    // Sends further steps to the listener of the last check.
    void Send(std::vector<Step> steps);
    void Drain() { thread_.Drain(); }
    int Checks() const { return checks_; }

private:
    void Play(const std::shared_ptr<IUpdateListener>& listener, std::vector<Step> steps);

    std::vector<Step> steps_;
    bool throwOnCheck_;
    int checks_ = 0;
    std::shared_ptr<IUpdateListener> listener_;
    BridgeThread thread_;
};

}  // namespace store
