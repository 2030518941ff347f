#pragma once
// Delegates with identity and events that are safe to change while they are raised.
//
// A Delegate is a callable that can be found again: a member function bound to a target
// (identity = target + member), a free function (identity = the function), or any callable with
// an explicit key. A delegate bound to an engine Object holds it weakly: once the object is
// destroyed the delegate is dead and an Event skips and drops it, so a callback never runs on a
// destroyed component.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/engine/system/Log.h"

namespace engine {

template <class... Args>
class Delegate {
public:
    using Fn = std::function<void(Args...)>;

    Delegate() = default;

    // target->*Member(args...). Identity: (target, Member).
    template <auto Member, class C>
    static Delegate Bind(C* target) {
        Delegate d;
        d.target_ = target;
        d.method_ = reinterpret_cast<const void*>(&Thunk<Member, C>);
        d.fn_ = [target](Args... args) { (target->*Member)(std::forward<Args>(args)...); };
        if constexpr (std::is_base_of_v<Object, C>) d.weak_ = static_cast<Object*>(target)->RefBlockOf();
        return d;
    }

    // A free function. Identity: the function.
    template <auto Function>
    static Delegate Static() {
        Delegate d;
        d.method_ = reinterpret_cast<const void*>(&StaticThunk<Function>);
        d.fn_ = [](Args... args) { Function(std::forward<Args>(args)...); };
        return d;
    }

    // Any callable; identity is (key, tag). Pass an engine Object as `owner` to make the delegate
    // die with it.
    static Delegate Keyed(const void* key, Fn fn, Object* owner = nullptr, const void* tag = nullptr) {
        Delegate d;
        d.target_ = key;
        d.method_ = tag;
        d.fn_ = std::move(fn);
        if (owner) d.weak_ = owner->RefBlockOf();
        return d;
    }

    // An anonymous callable: equal only to copies of itself.
    static Delegate Anonymous(Fn fn) {
        Delegate d;
        d.anonymous_ = std::make_shared<int>(0);
        d.target_ = d.anonymous_.get();
        d.fn_ = std::move(fn);
        return d;
    }

    bool IsEmpty() const { return !fn_; }
    // False once a bound engine Object is gone.
    bool IsAlive() const { return fn_ && (!weak_ || weak_->target); }

    void operator()(Args... args) const {
        if (IsAlive()) fn_(std::forward<Args>(args)...);
    }

    bool SameAs(const Delegate& other) const { return target_ == other.target_ && method_ == other.method_; }
    friend bool operator==(const Delegate& a, const Delegate& b) { return a.SameAs(b); }

    const void* Target() const { return target_; }

private:
    template <auto Member, class C>
    static void Thunk() {}
    template <auto Function>
    static void StaticThunk() {}

    const void* target_ = nullptr;
    const void* method_ = nullptr;
    Fn fn_;
    std::shared_ptr<detail::RefBlock> weak_;
    std::shared_ptr<int> anonymous_;
};

// A multicast event. Raising walks the entries present when the raise began: entries removed
// during the walk are skipped, entries added during it run from the next raise on. Nested raises
// are allowed. Exceptions from callbacks propagate to the raiser of Invoke; InvokeGuarded logs them
// and goes on.
template <class... Args>
class Event {
public:
    using DelegateType = Delegate<Args...>;

    void Add(DelegateType d) {
        if (!d.IsEmpty()) entries_.push_back({std::move(d), true});
    }
    // Adds unless an equal delegate is already subscribed.
    bool AddUnique(DelegateType d) {
        if (Contains(d)) return false;
        Add(std::move(d));
        return true;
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
    void Clear() {
        for (Entry& e : entries_)
            e.live = false;
        Compact();
    }
    bool Contains(const DelegateType& d) const {
        for (const Entry& e : entries_)
            if (e.live && e.delegate == d) return true;
        return false;
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& e : entries_)
            n += e.live && e.delegate.IsAlive();
        return n;
    }

    void Invoke(Args... args) {
        Walk([&](DelegateType& d) { d(args...); });
    }
    // Like Invoke, but each callback runs inside its own try/catch: a failing one is logged
    // (naming `what`) and the others still run.
    void InvokeGuarded(const char* what, Args... args) {
        Walk([&](DelegateType& d) {
            try {
                d(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("a subscriber of ") + what + " failed: " + e.what());
            } catch (...) {
                Log::Error(std::string("a subscriber of ") + what + " failed");
            }
        });
    }
    void operator()(Args... args) { Invoke(args...); }

    Event& operator+=(DelegateType d) {
        Add(std::move(d));
        return *this;
    }
    Event& operator-=(const DelegateType& d) {
        Remove(d);
        return *this;
    }

private:
    struct Entry {
        DelegateType delegate;
        bool live;
    };
    template <class Call>
    void Walk(Call&& call) {
        struct Depth {
            Event* e;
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
            call(d);
        }
    }
    void Compact() {
        if (raising_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    }

    std::vector<Entry> entries_;
    int raising_ = 0;
};

}  // namespace engine
