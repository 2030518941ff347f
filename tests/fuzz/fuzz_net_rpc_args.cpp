// Fuzz target for the unpacking of remote-call arguments (net::RemoteCalls): the input is an
// RpcRelay message, or else a value message holding the arguments, as another peer sent them.
// Each registered handler of a test component is offered the arguments; the check is an oracle
// written apart from the unpacking: a handler runs exactly when the count and every type match,
// and it is given the values that were sent.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/net/protocol/Codec.h"
#include "platform/net/protocol/MessageCodec.h"
#include "platform/net/view/RemoteCalls.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTarget = "fuzz_net_rpc_args";

struct Target : engine::Component {
    int ran = 0;
    net::Array got;

    void None() { ++ran; }
    void Damage(std::int32_t amount, float scale, std::string from) {
        ++ran;
        got = {net::Value(amount), net::Value(scale), net::Value(std::move(from))};
    }
    void Place(engine::Vector3 at, engine::Quaternion turn, net::PlayerRef who, const net::RpcInfo&) {
        ++ran;
        got = {net::Value(at), net::Value(turn), net::Value(who)};
    }
    void Any(bool flag, net::Value anything) {
        ++ran;
        got = {net::Value(flag), std::move(anything)};
    }
};

// The argument types each handler takes, in order (RpcInfo is not sent).
struct Handler {
    const char* name;
    std::vector<net::ValueType> types;  // Null stands for "any value"
};
const Handler kHandlers[] = {
    {"None", {}},
    {"Damage", {net::ValueType::Int32, net::ValueType::Float, net::ValueType::String}},
    {"Place", {net::ValueType::Vector3, net::ValueType::Quaternion, net::ValueType::Player}},
    {"Any", {net::ValueType::Bool, net::ValueType::Null}},
};

struct Fixture {
    fuzz::QuietWorld quiet;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>([] {
        engine::WorldConfig config;
        config.persistentSettings = false;
        return config;
    }());
    engine::WorldScope scope{*world};
    engine::GameObject* object = nullptr;

    Fixture() {
        net::RemoteCalls::Register<Target>("None", &Target::None);
        net::RemoteCalls::Register<Target>("Damage", &Target::Damage);
        net::RemoteCalls::Register<Target>("Place", &Target::Place);
        net::RemoteCalls::Register<Target>("Any", &Target::Any);
        object = engine::GameObject::Create("target");
        object->AddComponent<Target>();
    }
};

bool Fits(const Handler& handler, const net::Array& args) {
    if (args.size() != handler.types.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (handler.types[i] != net::ValueType::Null && args[i].Type() != handler.types[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    const std::span<const std::uint8_t> bytes(data, size);
    net::Value args;
    net::msg::Message message;
    if (net::msg::DecodeMessage(bytes, message) == net::CodecError::None) {
        const auto* relay = std::get_if<net::msg::RpcRelay>(&message);
        if (!relay) return 0;
        args = relay->args;
    } else if (net::DecodeValueMessage(bytes, args) != net::CodecError::None) {
        return 0;
    }
    const net::Array* array = args.TryGet<net::Array>();
    if (!array) return 0;  // the client takes arrays only (null is no arguments)

    Target* target = fixture.object->GetComponent<Target>();
    for (const Handler& handler : kHandlers) {
        const net::RemoteCalls::Invoker* invoker = net::RemoteCalls::Find(*target, handler.name);
        if (!invoker) fuzz::Fail(kTarget, std::string("no invoker for ") + handler.name);
        target->ran = 0;
        target->got.clear();
        const bool ran = (*invoker)(*target, *array, net::RpcInfo{2, 1000});
        const bool fits = Fits(handler, *array);
        if (ran != fits || target->ran != (fits ? 1 : 0))
            fuzz::Fail(kTarget, std::string(handler.name) + (fits ? " refused arguments that fit"
                                                                  : " ran with arguments that do not fit"));
        if (ran && !handler.types.empty() && !(target->got == *array))
            fuzz::Fail(kTarget, std::string(handler.name) + " was given other values than were sent");
    }
    return 0;
}
