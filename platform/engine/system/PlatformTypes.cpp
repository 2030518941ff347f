/*
 * Converts platform and reachability values to fixed names and back. The parsers compare against
 * the same functions that produce the names, so both directions agree. A new enumerator needs a
 * case in its switch and an entry in its parser's list.
 */
#include "platform/engine/system/PlatformTypes.h"

#include "platform/engine/system/AsciiText.h"

namespace engine {

const char* RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Desktop:
            return "Desktop";
        case RuntimePlatform::Editor:
            return "Editor";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhone:
            return "IPhone";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "?";
}

std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view name) {
    for (RuntimePlatform p : {RuntimePlatform::Desktop, RuntimePlatform::Editor, RuntimePlatform::Android,
                              RuntimePlatform::IPhone}) {
        // "android" passes over Desktop and Editor and matches the third entry; an unlisted name,
        // "?" included, gives nullopt.
        if (EqualsIgnoreCaseAscii(name, RuntimePlatformName(p))) return p;
    }
    return std::nullopt;
}

const char* NetworkReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    return "?";
}

std::optional<NetworkReachability> ParseNetworkReachability(std::string_view name) {
    struct Alias {
        const char* name;
        NetworkReachability value;
    };
    static constexpr Alias kAliases[] = {
        {"none", NetworkReachability::NotReachable},
        {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
        {"lan", NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const Alias& alias : kAliases) {
        // Either form selects the entry: "LAN" matches the short name of the last one,
        // "notreachable" the full name of the first.
        if (EqualsIgnoreCaseAscii(name, alias.name) ||
            EqualsIgnoreCaseAscii(name, NetworkReachabilityName(alias.value)))
            return alias.value;
    }
    return std::nullopt;
}

}  // namespace engine
