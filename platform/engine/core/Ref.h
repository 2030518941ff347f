#pragma once
// Ref<T>: a weak handle to an Object that reads null as soon as its target is destroyed or
// marked for destruction. Copying is cheap (one shared block per target).

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) block_ = static_cast<Object*>(target)->RefBlockOf();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : block_(other.Block()) {}

    // The target, or null once it is destroyed.
    T* Get() const { return block_ && block_->target ? static_cast<T*>(block_->target) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() { block_.reset(); }

    // Same target (both null compare equal).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

    const std::shared_ptr<detail::RefBlock>& Block() const { return block_; }

private:
    std::shared_ptr<detail::RefBlock> block_;
};

// A Ref to an object that may be of a derived type: null when the target is not a T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}

}  // namespace engine
