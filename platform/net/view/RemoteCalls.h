#pragma once
// Remote calls by handler name. Only methods registered here can be reached from the network:
// a call names a handler, and each component of the view's object whose type registered that
// name runs it with the arguments decoded to its parameter types. A call whose handler is not
// registered, or whose arguments do not match the parameters, is refused and counted.
//
//   RemoteCalls::Register<PlayerManager>("TakeDamage", &PlayerManager::TakeDamage);
//   void PlayerManager::TakeDamage(float damage, std::string from, const net::RpcInfo& info);
//
// Parameter types: std::int32_t, float, bool, std::string, engine::Vector3, engine::Quaternion,
// net::PlayerRef, net::Value (anything); optionally a last `const RpcInfo&`, which carries the
// sender's actor number. Registrations belong to the current world.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/net/protocol/Value.h"

namespace net {

// Delivered with every remote call.
struct RpcInfo {
    std::int32_t sender = 0;  // actor number of the player who sent it (the local one for All)
    std::int32_t viewId = 0;
};

namespace detail {

template <class T>
struct RpcArg;
template <class T>
struct RpcScalar {
    static bool From(const Value& v, T& out) {
        const T* p = v.TryGet<T>();
        if (!p) return false;
        out = *p;
        return true;
    }
    static Value To(const T& v) { return Value(v); }
};
template <>
struct RpcArg<std::int32_t> : RpcScalar<std::int32_t> {};
template <>
struct RpcArg<float> : RpcScalar<float> {};
template <>
struct RpcArg<bool> : RpcScalar<bool> {};
template <>
struct RpcArg<std::string> : RpcScalar<std::string> {};
template <>
struct RpcArg<engine::Vector3> : RpcScalar<engine::Vector3> {};
template <>
struct RpcArg<engine::Quaternion> : RpcScalar<engine::Quaternion> {};
template <>
struct RpcArg<PlayerRef> : RpcScalar<PlayerRef> {};
template <>
struct RpcArg<Value> {
    static bool From(const Value& v, Value& out) {
        out = v;
        return true;
    }
    static Value To(const Value& v) { return v; }
};

template <class T>
constexpr bool kIsInfo = std::is_same_v<std::decay_t<T>, RpcInfo>;

template <class... A>
constexpr std::size_t NetworkArgCount() {
    return (std::size_t{0} + ... + (kIsInfo<A> ? 0 : 1));
}

template <class A>
bool Unpack(const Array& args, std::size_t index, const RpcInfo& info, std::decay_t<A>& out) {
    if constexpr (kIsInfo<A>) {
        out = info;
        return true;
    } else {
        return RpcArg<std::decay_t<A>>::From(args[index], out);
    }
}

}  // namespace detail

class RemoteCalls {
public:
    // Runs one registered handler on a component; false when the arguments do not fit.
    using Invoker = std::function<bool(engine::Component&, const Array&, const RpcInfo&)>;

    // Makes `method` of T reachable under `name` in the current world. Registering the same name
    // for the same type again replaces it.
    template <class T, class... A>
    static void Register(std::string name, void (T::*method)(A...)) {
        static_assert(std::is_base_of_v<engine::Component, T>, "remote calls run on components");
        constexpr std::size_t count = detail::NetworkArgCount<A...>();
        Add(typeid(T), std::move(name),
            [method](engine::Component& target, const Array& args, const RpcInfo& info) {
                if (args.size() != count) return false;
                return Call(static_cast<T&>(target), method, args, info, std::index_sequence_for<A...>());
            });
    }

    // Whether any type registered `name` (a receiver refuses calls of unknown names at once).
    static bool IsRegistered(std::string_view name);
    // The handler of `name` for a component's exact type, or null.
    static const Invoker* Find(const engine::Component& component, std::string_view name);

    // Packs arguments as the receiving side unpacks them.
    template <class... A>
    static Array Pack(const A&... args) {
        return Array{detail::RpcArg<std::decay_t<A>>::To(args)...};
    }

private:
    template <class T, class... A, std::size_t... I>
    static bool Call(T& target, void (T::*method)(A...), const Array& args, const RpcInfo& info,
                     std::index_sequence<I...>) {
        std::tuple<std::decay_t<A>...> values;
        const bool ok = (detail::Unpack<A>(args, I, info, std::get<I>(values)) && ...);
        if (!ok) return false;
        (target.*method)(std::get<I>(values)...);
        return true;
    }

    static void Add(std::type_index type, std::string name, Invoker invoker);
};

}  // namespace net
