#pragma once
// Why a load or a show failed. Each code has a name (its member name) and a message text for
// people; load failures carry the code, show failures carry the message.

#include <string_view>

namespace adsdk {

enum class AdError : int {
    Internal = 0,
    NoFill = 1,
    NotReady = 2,
    NotInitialized = 3,
    FormatDisabled = 4,
    AlreadyShowing = 5,
    IntervalNotPassed = 6,
    NoConnection = 7,
    Timeout = 8,
};

// "NoFill", "NotReady", ...; "Unknown" for a value outside the list.
std::string_view AdErrorName(AdError error);
// "No ad is available to fill the request", ...
std::string_view AdErrorMessage(AdError error);

}  // namespace adsdk
