#pragma once
// Runs an engine callback so that an exception from it is logged and does not stop the frame.

#include <exception>
#include <string>
#include <typeinfo>

#include "platform/engine/system/Log.h"

namespace engine {

class Component;

// "TypeName on 'object name'" for log lines.
std::string DescribeComponent(const Component* component);

void LogCallbackException(const Component* component, const char* what, const char* message);

template <class F>
void CallGuarded(const Component* component, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogCallbackException(component, what, e.what());
    } catch (...) {
        LogCallbackException(component, what, "unknown exception");
    }
}

// Readable name of a C++ type (demangled).
std::string TypeName(const std::type_info& type);

}  // namespace engine
