#pragma once
// Callback<Args...>: the framework's callback type. It is an engine::Delegate (so it has an
// identity and dies with the engine object it is bound to) that also converts implicitly from any
// callable, which then becomes an anonymous delegate equal only to its own copies:
//
//   Korvi::Action a = [] { ... };                                    // anonymous
//   Korvi::Action b = engine::Delegate<>::Bind<&Menu::Close>(this);  // identity (this, Close)
//
// An empty Callback stands for "none": events ignore it, queues refuse it.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/engine/core/Delegate.h"

namespace Korvi {

template <class... Args>
class Callback : public engine::Delegate<Args...> {
public:
    using DelegateType = engine::Delegate<Args...>;

    Callback() = default;
    Callback(std::nullptr_t) {}
    Callback(DelegateType delegate) : DelegateType(std::move(delegate)) {}

    template <class F>
    requires(std::is_invocable_v<F&, Args...> && !std::is_base_of_v<DelegateType, std::decay_t<F>> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t>) Callback(F&& fn)
        : DelegateType(MakeAnonymous(std::forward<F>(fn))) {}

    // A free function, with the function as its identity (so that it can be found again).
    template <auto Function>
    static Callback Static() {
        return Callback(DelegateType::template Static<Function>());
    }

private:
    template <class F>
    static DelegateType MakeAnonymous(F&& fn) {
        std::function<void(Args...)> wrapped(std::forward<F>(fn));
        if (!wrapped) return DelegateType();
        return DelegateType::Anonymous(std::move(wrapped));
    }
};

// A callback without arguments.
using Action = Callback<>;

}  // namespace Korvi
