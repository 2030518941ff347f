#include "platform/engine/system/WorldLocal.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
thread_local WorldLocalStorage* t_current = nullptr;
}

WorldLocalStorage* WorldLocalStorage::Current() {
    return t_current;
}

WorldLocalStorage::Scope::Scope(WorldLocalStorage* storage) : previous_(t_current) {
    t_current = storage;
}
WorldLocalStorage::Scope::~Scope() {
    t_current = previous_;
}

void WorldLocalStorage::Reset(std::size_t slot) {
    if (slot >= slots_.size() || !slots_[slot]) return;
    // The destructor may reach other locals (or log): they must be this world's.
    Scope scope(this);
    std::unique_ptr<SlotBase> doomed = std::move(slots_[slot]);
    order_.erase(std::remove(order_.begin(), order_.end(), slot), order_.end());
    doomed.reset();
}

void WorldLocalStorage::Clear() {
    // A destructor may touch other locals (or even create one), so take them one at a time,
    // with this storage current: the owner usually destroys it after its Scope has ended, and
    // a destructor must not reach another world's locals (or none, and abort).
    Scope scope(this);
    while (!order_.empty()) {
        std::size_t slot = order_.back();
        order_.pop_back();
        std::unique_ptr<SlotBase> doomed = std::move(slots_[slot]);
        doomed.reset();
    }
    slots_.clear();
}

std::size_t NextWorldLocalSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void NoCurrentWorld(const char* typeName) {
    std::fprintf(stderr, "fatal: per-world state %s used on a thread that runs no world\n", typeName);
    std::abort();
}

}  // namespace engine
