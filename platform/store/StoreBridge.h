#pragma once
// The application store's review and update bridges, as the store's own plug-ins behave: every
// call returns at once, may throw, and the store answers later through a listener, on a thread
// of its own. The framework opens a bridge by its class name (Bridges::Open*), calls its one
// static method with the listener as the only argument and releases it.
//
// Review: Launch shows the store's review flow, then calls exactly one of OnComplete or OnFailed.
// Update: Check asks whether an update exists; OnSkippedAppUpdate whenever no update is going to
// be installed; when a download starts, OnBeginLoadAppUpdate(total bytes), then
// OnLoadProgressAppUpdated(loaded bytes) as it proceeds.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace store {

inline constexpr std::string_view kReviewBridgeClass = "com.rivazaridure.review.AppReviewBridge";
inline constexpr std::string_view kUpdateBridgeClass = "com.rivazaridure.appupdate.AppUpdateBridge";
inline constexpr std::string_view kReviewListenerInterface = "com.rivazaridure.review.AppReviewListener";
inline constexpr std::string_view kUpdateListenerInterface = "com.rivazaridure.appupdate.AppUpdateListener";

class IReviewListener {
public:
    virtual ~IReviewListener() = default;
    virtual void onComplete() = 0;
    virtual void onFailed() = 0;
};

class IUpdateListener {
public:
    virtual ~IUpdateListener() = default;
    virtual void onSkippedAppUpdate() = 0;
    virtual void onBeginLoadAppUpdate(std::int64_t totalBytes) = 0;
    virtual void onLoadProgressAppUpdated(std::int64_t loadedBytes) = 0;
};

class IReviewBridge {
public:
    virtual ~IReviewBridge() = default;
    // The static method "launch".
    virtual void launch(std::shared_ptr<IReviewListener> listener) = 0;
};

class IUpdateBridge {
public:
    virtual ~IUpdateBridge() = default;
    // The static method "check".
    virtual void check(std::shared_ptr<IUpdateListener> listener) = 0;
};

// The bridge classes of the running process, by class name. Installed at start-up by the
// application (the desktop bridges, or scripted ones in tests); opening a class that is not
// installed throws, as the store's class loader does. Safe from any thread.
namespace Bridges {
void InstallReview(std::string className, std::shared_ptr<IReviewBridge> bridge);
void InstallUpdate(std::string className, std::shared_ptr<IUpdateBridge> bridge);
void Clear();
// Throws std::runtime_error("class not found: <name>") when none is installed.
std::shared_ptr<IReviewBridge> OpenReview(std::string_view className);
std::shared_ptr<IUpdateBridge> OpenUpdate(std::string_view className);
}  // namespace Bridges

}  // namespace store
