#pragma once
// Reading environment variables through a function, so that code which derives facts from the
// environment (folders, language) can be given a made-up environment in tests.

#include <cstdlib>
#include <functional>

namespace engine {

// Returns the value of the named variable, or null when it is not set. The pointer is valid
// until the environment changes; copy it before doing anything else.
using EnvLookup = std::function<const char*(const char* name)>;

// The process environment (getenv).
inline EnvLookup ProcessEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

}  // namespace engine
