/*
 * Keeps a process-wide table of bridges by class name, one map for each kind, under a shared
 * mutex. Installing a name again replaces its bridge, and opening an unknown name throws.
 */
#include "platform/store/StoreBridge.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace store {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<IReviewBridge>, std::less<>> review;
    std::map<std::string, std::shared_ptr<IUpdateBridge>, std::less<>> update;
};

// Built on first use, so it is ready even for calls made during static initialization.
Registry& registry() {
    static Registry instance;
    return instance;
}

// Returns a shared_ptr copied under the lock, so a caller's bridge outlives Clear or a
// replacement. A null entry counts as not found.
template <class Map>
auto Find(Map& map, std::string_view name) {
    std::lock_guard lock(registry().mutex);
    const auto it = map.find(name);
    if (it == map.end() || !it->second) throw std::runtime_error("class not found: " + std::string(name));
    return it->second;
}

}  // namespace

void Bridges::InstallReview(std::string className, std::shared_ptr<IReviewBridge> bridge) {
    std::lock_guard lock(registry().mutex);
    registry().review[std::move(className)] = std::move(bridge);
}

void Bridges::InstallUpdate(std::string className, std::shared_ptr<IUpdateBridge> bridge) {
    std::lock_guard lock(registry().mutex);
    registry().update[std::move(className)] = std::move(bridge);
}

void Bridges::Clear() {
    std::lock_guard lock(registry().mutex);
    registry().review.clear();
    registry().update.clear();
}

std::shared_ptr<IReviewBridge> Bridges::OpenReview(std::string_view className) {
    return Find(registry().review, className);
}

std::shared_ptr<IUpdateBridge> Bridges::OpenUpdate(std::string_view className) {
    return Find(registry().update, className);
}

}  // namespace store
