/*
 * Turns the SDK's enumerations, and the error codes declared in AdError.h, into fixed texts. The
 * functions are independent lookups without shared state. Each is a switch with no default case,
 * which lets a compiler warn about a member that was not handled, followed by a return for numbers
 * outside the list. The views point at string literals, so they stay valid for the whole run and
 * callers need not copy them.
 */
#include "platform/ads/AdTypes.h"

#include "platform/ads/AdError.h"

namespace adsdk {

std::string_view ToString(AdType type) {
    switch (type) {
        case AdType::Banner:
            return "Banner";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Rewarded:
            return "Rewarded";
        case AdType::Native:
            return "Native";
        case AdType::None:
            return "None";
    }
    // Reached by a number cast to the enumeration that matches no member, such as 9; an
    // enumeration based on int can hold any int.
    return "Unknown";
}

std::string_view ToString(AdSize size) {
    switch (size) {
        case AdSize::None:
            // A size not chosen is a member of its own and reads "None", unlike a number outside
            // the list.
            return "None";
        case AdSize::Banner:
            return "Banner";
        case AdSize::AdaptiveBanner:
            return "AdaptiveBanner";
        case AdSize::SmartBanner:
            return "SmartBanner";
        case AdSize::Leaderboard:
            return "Leaderboard";
        case AdSize::MediumRectangle:
            return "MediumRectangle";
        case AdSize::AdaptiveFullWidth:
            return "AdaptiveFullWidth";
        case AdSize::ThinBanner:
            return "ThinBanner";
    }
    return "Unknown";
}

std::string_view ToString(AdPosition position) {
    switch (position) {
        case AdPosition::TopCenter:
            return "TopCenter";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomCenter:
            return "BottomCenter";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Undefined:
            return "Undefined";
    }
    // The gap in the numbering ends here: 6 matches no case and gives "Unknown", while 7 is a
    // member and gives "Undefined".
    return "Unknown";
}

std::string_view ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Undefined:
            return "Undefined";
        case ConsentStatus::Accepted:
            return "Accepted";
        case ConsentStatus::Denied:
            return "Denied";
    }
    return "Unknown";
}

// The numbers overlap with those of ConsentStatus, so the argument's type decides the text: 1 is
// "Children" here but "Accepted" there. A plain int converts to neither.
std::string_view ToString(Audience audience) {
    switch (audience) {
        case Audience::Undefined:
            return "Undefined";
        case Audience::Children:
            return "Children";
        case Audience::NotChildren:
            return "NotChildren";
    }
    return "Unknown";
}

// The header promises the member's name, so renaming a member means changing its string here too.
std::string_view AdErrorName(AdError error) {
    switch (error) {
        case AdError::Internal:
            return "Internal";
        case AdError::NoFill:
            return "NoFill";
        case AdError::NotReady:
            return "NotReady";
        case AdError::NotInitialized:
            return "NotInitialized";
        case AdError::FormatDisabled:
            return "FormatDisabled";
        case AdError::AlreadyShowing:
            return "AlreadyShowing";
        case AdError::IntervalNotPassed:
            return "IntervalNotPassed";
        case AdError::NoConnection:
            return "NoConnection";
        case AdError::Timeout:
            return "Timeout";
    }
    return "Unknown";
}

// A new error code needs a case here and in AdErrorName. With only one of them added, the other
// function falls through to its "Unknown" text.
std::string_view AdErrorMessage(AdError error) {
    switch (error) {
        case AdError::Internal:
            return "Internal error of the ad network";
        case AdError::NoFill:
            return "No ad is available to fill the request";
        case AdError::NotReady:
            return "The ad is not loaded yet";
        case AdError::NotInitialized:
            return "The mediation manager has not finished initialising";
        case AdError::FormatDisabled:
            return "The ad format is disabled on this manager";
        case AdError::AlreadyShowing:
            return "Another full-screen ad is on screen";
        case AdError::IntervalNotPassed:
            return "The minimum interval between interstitials has not passed";
        case AdError::NoConnection:
            return "No network connection";
        case AdError::Timeout:
            return "The ad network did not answer in time";
    }
    return "Unknown error";
}

}  // namespace adsdk
