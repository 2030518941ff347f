#pragma once
// StaticRegistry: the process-wide list behind the static registration helpers (templates,
// build-list scenes, start-up hooks). Game code fills it from static initialisers; the first
// world that needs it freezes it and copies it into its own per-world table. After that the
// list never changes, so worlds on different threads read it without further coordination.

#include <mutex>
#include <utility>
#include <vector>

namespace engine {

template <class Entry>
class StaticRegistry {
public:
    StaticRegistry() = default;
    StaticRegistry(const StaticRegistry&) = delete;
    StaticRegistry& operator=(const StaticRegistry&) = delete;

    // Appends an entry; false (nothing added) once the registry is frozen: a late entry would
    // be missing from the worlds that already copied the list.
    bool Add(Entry entry) {
        std::lock_guard lock(mutex_);
        if (frozen_) return false;
        entries_.push_back(std::move(entry));
        return true;
    }

    // Freezes the registry and returns its entries in registration order. The reference stays
    // valid and unchanged for the rest of the process.
    const std::vector<Entry>& Freeze() {
        std::lock_guard lock(mutex_);
        frozen_ = true;
        return entries_;
    }

private:
    std::mutex mutex_;
    std::vector<Entry> entries_;
    bool frozen_ = false;
};

}  // namespace engine
