#pragma once
// Vibration: the switchable vibration service. The user's choice is persisted ("vibroEnabled",
// default on). On a phone it calls the application's native vibration class through a bridge;
// this build ships none, so the first call there says vibration is not supported and switches it
// off for the run. On the desktop a stand-in takes the calls: one log line each and a counter
// (there is no vibrator to drive). In the editor and on other platforms nothing happens. Per
// world, main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "framework/core/SafeEvent.h"
#include "platform/engine/system/PlatformTypes.h"

namespace Korvi {

class Vibration {
public:
    static constexpr std::string_view native_android_class_name =
        "com.rivazaridure.nativevibration.Vibration";
    static constexpr std::string_view settings_enabled = "vibroEnabled";
    static constexpr int code_invalid = -5;
    static constexpr int code_unknown = -1;
    static constexpr int code_disabled = 0;
    static constexpr int code_enabled = 1;

    // What drives a vibrator: the native class's three static methods. A call that throws counts
    // as a failed native call.
    class Bridge {
    public:
        virtual ~Bridge() = default;
        virtual void Vibrate(std::int64_t milliseconds) = 0;
        virtual void VibratePattern(std::span<const std::int64_t> pattern) = 0;
        virtual void Stop() = 0;
    };

    // Android only (the platform with a native vibration class).
    static bool IsAllowPlatform(engine::RuntimePlatform platform);
    static bool IsEnabled();
    static void SetEnabled(bool enabled, bool save_settings);
    static void Vibrate(std::int64_t milliseconds);
    // A null or empty pattern is refused (an error line) before any native call.
    static void VibratePattern(std::span<const std::int64_t> pattern);
    static void Cancel();
    static SafeEvent<void(bool)>& OnVibroEnabled();

    // The state code (-1, 0, 1 or -5).
    static int valid_state();
    // Replaces the phone's native bridge (tests, a platform port); null: none (not supported).
    static void SetNativeBridge(std::shared_ptr<Bridge> bridge);
    // Calls the desktop stand-in took.
    static int StandInCalls();
};

}  // namespace Korvi
