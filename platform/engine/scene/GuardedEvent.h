#pragma once
// GuardedEvent: a multicast event of delegates (with identity, dying with a bound engine Object)
// whose raise calls every subscriber inside its own try/catch, so that one failing subscriber is
// logged and the others still run. Scene and operation events use it: a broken listener must
// not stop a scene load half-way or hide the completion from the other listeners.
//
// Safe to change while raised: a raise walks the entries present when it began, skips entries
// removed during the walk, and calls entries added during it from the next raise on.

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/Delegate.h"
#include "platform/engine/system/Log.h"

namespace engine {

template <class... Args>
class GuardedEvent {
public:
    using DelegateType = Delegate<Args...>;

    // `what` names the event in the error line of a failing subscriber.
    explicit GuardedEvent(const char* what = "event") : what_(what) {}
    GuardedEvent(const GuardedEvent&) = delete;
    GuardedEvent& operator=(const GuardedEvent&) = delete;

    void Add(DelegateType d) {
        if (!d.IsEmpty()) entries_.push_back({std::move(d), true});
    }
    // Convenience for anonymous callbacks; returns the delegate so that it can be removed.
    DelegateType Add(typename DelegateType::Fn fn) {
        DelegateType d = DelegateType::Anonymous(std::move(fn));
        Add(d);
        return d;
    }
    // Removes the most recently added equal delegate; returns whether one was found.
    bool Remove(const DelegateType& d) {
        for (std::size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i].live && entries_[i].delegate == d) {
                entries_[i].live = false;
                Compact();
                return true;
            }
        }
        return false;
    }
    bool Contains(const DelegateType& d) const {
        for (const Entry& e : entries_)
            if (e.live && e.delegate == d) return true;
        return false;
    }
    // Live subscribers (bound objects that were destroyed do not count).
    std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& e : entries_)
            n += e.live && e.delegate.IsAlive();
        return n;
    }
    void Clear() {
        for (Entry& e : entries_)
            e.live = false;
        Compact();
    }

    GuardedEvent& operator+=(DelegateType d) {
        Add(std::move(d));
        return *this;
    }
    GuardedEvent& operator-=(const DelegateType& d) {
        Remove(d);
        return *this;
    }

    void Invoke(Args... args) {
        struct Depth {
            GuardedEvent* e;
            ~Depth() {
                if (--e->raising_ == 0) e->Compact();
            }
        } depth{this};
        ++raising_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!entries_[i].live) continue;
            if (!entries_[i].delegate.IsAlive()) {
                entries_[i].live = false;
                continue;
            }
            DelegateType d = entries_[i].delegate;  // the vector may grow inside the call
            try {
                d(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("a subscriber of ") + what_ + " failed: " + e.what());
            } catch (...) {
                Log::Error(std::string("a subscriber of ") + what_ + " failed");
            }
        }
    }

private:
    struct Entry {
        DelegateType delegate;
        bool live;
    };
    void Compact() {
        if (raising_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    }

    const char* what_;
    std::vector<Entry> entries_;
    int raising_ = 0;
};

}  // namespace engine
