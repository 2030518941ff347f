/*
 * Builds the log text for callbacks that threw, naming the component's concrete type in readable
 * form and the object it sits on.
 */
#include "platform/engine/core/CallGuard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/engine/core/GameObject.h"

namespace engine {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so std::free must release it; when it fails,
    // the raw type name is returned instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string DescribeComponent(const Component* component) {
    if (!component) return "(none)";
    std::string text = TypeName(typeid(*component));
    text += " on '";
    text += component->gameObject().Name();
    text += "'";
    return text;
}

void LogCallbackException(const Component* component, const char* what, const char* message) {
    Log::Error(std::string("exception in ") + what + " of " + DescribeComponent(component) + ": " + message);
}

}  // namespace engine
