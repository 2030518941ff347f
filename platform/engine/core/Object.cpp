#include "platform/engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
int NextInstanceId() {
    // Identity only (no state shared between worlds is read from it): a process-wide counter.
    static std::atomic<int> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Object::Object(std::string name) : name_(std::move(name)), instanceId_(NextInstanceId()) {}

Object::~Object() {
    if (block_) block_->target = nullptr;
}

const std::shared_ptr<detail::RefBlock>& Object::RefBlockOf() {
    if (!block_) {
        block_ = std::make_shared<detail::RefBlock>();
        block_->target = alive_ ? this : nullptr;
    }
    return block_;
}

void Object::MarkDead() {
    alive_ = false;
    if (block_) block_->target = nullptr;
}

}  // namespace engine
