#pragma once
// SafeEvent<void(Args...)>: the multicast event of every framework event. An ordered list of
// callbacks without duplicates (equal = same function on the same target) in which a callback
// that throws is logged with the prefix "SafeEvent" and dropped, while the others still run.
//
// Raising walks a snapshot of the list: a callback may unsubscribe itself or any other one, or
// clear the event, and the walk goes on with the entries still subscribed; callbacks subscribed
// during the walk run from the next raise on. A callback bound to a destroyed engine object is
// dropped without being called.
//
//   SafeEvent<void(bool)> OnPause;
//   auto token = OnPause += [](bool paused) { ... };   // anonymous: keep the token to remove it
//   OnPause -= token;

#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/core/Callback.h"
#include "framework/core/CatchedException.h"
#include "platform/engine/system/Log.h"

namespace Korvi {

template <class Signature>
class SafeEvent {
    static_assert(std::is_function_v<Signature>, "Supported Delegate types only.");
};

template <class... Args>
class SafeEvent<void(Args...)> {
public:
    using CallbackType = Callback<Args...>;

    SafeEvent() = default;
    // An event holding one callback.
    SafeEvent(CallbackType callback) { Add(std::move(callback)); }
    // Copies share nothing: the copy starts with the same callbacks.
    SafeEvent(const SafeEvent& other) {
        for (const auto& e : other.entries_)
            entries_.push_back(std::make_shared<Entry>(Entry{e->callback, true}));
    }
    SafeEvent& operator=(const SafeEvent& other) {
        if (this != &other) {
            SafeEvent copy(other);
            Clear();
            entries_ = std::move(copy.entries_);
        }
        return *this;
    }

    // Appends the callback unless an equal one is subscribed; an empty callback changes nothing.
    // Returns the callback, so that an anonymous one can be removed later.
    CallbackType Add(CallbackType callback) {
        if (callback.IsEmpty() || Contains(callback)) return callback;
        entries_.push_back(std::make_shared<Entry>(Entry{callback, true}));
        return callback;
    }
    // Removes the first equal callback; false when none is subscribed.
    bool Remove(const CallbackType& callback) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->callback == callback) {
                (*it)->live = false;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    CallbackType operator+=(CallbackType callback) { return Add(std::move(callback)); }
    SafeEvent& operator-=(const CallbackType& callback) {
        Remove(callback);
        return *this;
    }

    bool Contains(const CallbackType& callback) const {
        for (const auto& e : entries_)
            if (e->callback == callback) return true;
        return false;
    }
    void Clear() {
        for (const auto& e : entries_)
            e->live = false;
        entries_.clear();
    }
    int Count() const { return static_cast<int>(entries_.size()); }
    // True when at least one callback is subscribed.
    explicit operator bool() const { return !entries_.empty(); }

    std::vector<CallbackType> CopyToList() const {
        std::vector<CallbackType> list;
        list.reserve(entries_.size());
        for (const auto& e : entries_)
            list.push_back(e->callback);
        return list;
    }
    std::vector<CallbackType> GetInvocationList() const { return CopyToList(); }

    // Calls every callback subscribed when the raise began and still subscribed when its turn
    // comes, in subscription order. Dead and failing callbacks are removed.
    void Invoke(Args... args) {
        if (entries_.empty()) return;
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& entry : snapshot) {
            if (!entry->live) continue;
            if (!entry->callback.IsAlive()) {
                Drop(entry);
                continue;
            }
            if (!Call(entry->callback, "SafeEvent remove with TargetInvocationException: ", args...))
                Drop(entry);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

    // Empties the event first (callbacks subscribed during the walk stay for the next raise), then
    // calls each of the old callbacks in order; a failure is logged and the walk goes on.
    void InvokeAndClear(Args... args) {
        if (entries_.empty()) return;
        std::vector<std::shared_ptr<Entry>> old;
        old.swap(entries_);
        for (const auto& entry : old)
            entry->live = false;
        for (const auto& entry : old) {
            if (entry->callback.IsAlive())
                Call(entry->callback, "SafeEvent TargetInvocationException: ", args...);
        }
    }

private:
    struct Entry {
        CallbackType callback;
        bool live;
    };

    void Drop(const std::shared_ptr<Entry>& entry) {
        entry->live = false;
        std::erase(entries_, entry);
    }

    // False when the callback threw. A standard exception is logged as a caught exception; anything
    // else thrown is logged as `plainLine` + the thrown type's name.
    static bool Call(const CallbackType& callback, const char* plainLine, Args&... args) {
        try {
            callback(args...);
            return true;
        } catch (const std::exception& e) {
            CatchedException::Log("SafeEvent", e);
        } catch (...) {
            engine::Log::Error(std::string(plainLine) + CurrentExceptionTypeName());
        }
        return false;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace Korvi
